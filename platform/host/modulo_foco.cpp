// A stand-in module for the host program's tests. Its window has a text field.
//   mode "foto": the window, painted green, gets a box on top of it at (300, 300) and then stands
//     ready (property "Pronta") for the host's picture;
//   mode "espera": before the window (green, at (40, 40), 640 x 480) stands ready, a blue dialog of
//     400 x 300 at (500, 300), beyond the window and the offscreen screen, waits over it;
//   mode "teclas": the window stands ready at once, for the host's keys;
//   otherwise: once the window is shown a box comes up and goes away by itself and the module writes
//     "digite" on standard output.
// Then the module takes what is typed into the field, up to Enter, as the document it posted
// (nothing after 15 seconds), and writes "campo=" and the field's text at each change.
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "platform/host/HostRecords.h"

namespace {

void caixaSobreAJanela(QDialog& janela) {
    janela.setStyleSheet(QStringLiteral("QDialog { background: #00c000; }"));
    QTimer::singleShot(300, &janela, [&janela] {
        auto* caixa = new QMessageBox(QMessageBox::Information, QStringLiteral("Aviso"),
                                      QStringLiteral("Uma caixa"), QMessageBox::Ok, &janela);
        caixa->setStyleSheet(QStringLiteral("QMessageBox { background: white; }"));
        caixa->setModal(false);
        caixa->setGeometry(300, 300, 240, 120);
        caixa->show();
        QTimer::singleShot(500, &janela, [&janela] { janela.setProperty("Pronta", true); });
    });
}

void caixaQueSeFecha(QDialog& janela) {
    QTimer::singleShot(500, &janela, [&janela] {
        QMessageBox caixa(QMessageBox::Information, QStringLiteral("Aviso"), QStringLiteral("Uma caixa"),
                          QMessageBox::Ok, &janela);
        QTimer::singleShot(500, &caixa, &QMessageBox::accept);
        caixa.exec();
        QTimer::singleShot(500, &janela, [] {
            std::printf("digite\n");
            std::fflush(stdout);
        });
    });
    QTimer::singleShot(15000, &janela, &QDialog::reject);
}

void dialogoQueEspera(QDialog& janela) {
    janela.setStyleSheet(QStringLiteral("QDialog { background: #00c000; }"));
    QTimer::singleShot(0, &janela, [&janela] {
        QDialog dialogo(&janela);
        dialogo.setObjectName(QStringLiteral("dlgEspera"));
        dialogo.setWindowTitle(QStringLiteral("Espera"));
        dialogo.setStyleSheet(QStringLiteral("QDialog { background: #0000c0; }"));
        dialogo.setGeometry(500, 300, 400, 300);
        dialogo.exec();
    });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void criar_modfoco(
    RegistroOpaco::RetornoModulo* retornoOpaco, RegistroOpaco::ParametrosModulo opaco) {
    auto* retorno = reinterpret_cast<TReg_RetornoModulo*>(retornoOpaco);
    TReg_ParametrosModulo parametros;
    std::memcpy(&parametros, &opaco, sizeof parametros);
    QDialog janela;
    janela.setWindowTitle(QStringLiteral("Foco"));
    janela.setGeometry(40, 40, 640, 480);
    auto* campo = new QLineEdit(&janela);
    (new QVBoxLayout(&janela))->addWidget(campo);
    // The field has the window's focus before any window manager activates it.
    campo->setFocus();
    QObject::connect(campo, &QLineEdit::returnPressed, &janela, &QDialog::accept);
    QObject::connect(campo, &QLineEdit::textChanged, [](const QString& texto) {
        std::printf("campo=%s\n", texto.toLatin1().constData());
        std::fflush(stdout);
    });
    if (parametros.modo.bytes() == "foto") {
        caixaSobreAJanela(janela);
    } else if (parametros.modo.bytes() == "espera") {
        dialogoQueEspera(janela);
    } else if (parametros.modo.bytes() == "teclas") {
        janela.setProperty("Pronta", true);
        QTimer::singleShot(15000, &janela, &QDialog::reject);
    } else {
        caixaQueSeFecha(janela);
    }
    janela.exec();
    retorno->lancado = 1;
    retorno->documento.set(campo->text().toLatin1());
}
