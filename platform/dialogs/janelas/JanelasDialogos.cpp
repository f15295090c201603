/*
 * Draws the processing dialog and the message box with Qt Widgets, and hands these four functions
 * to the dialog libraries through Dialogos_SetJanelas. The processing window is one top-level
 * widget, built on first need and held in a function-local static. Later calls only update its
 * label and show or hide it.
 */
#include "platform/dialogs/janelas/JanelasDialogos.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The QPointer fields become null if the widgets are deleted, so garantirJanela builds them again.
struct JanelaProcessando {
    QPointer<QWidget> janela;
    QPointer<QLabel> comando;
};

JanelaProcessando& processando() {
    static JanelaProcessando p;
    return p;
}

// Widgets need a QApplication; under a plain QCoreApplication, or with none, nothing is shown.
bool haJanelas() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void garantirJanela() {
    JanelaProcessando& p = processando();
    if (p.janela) return;
    auto* w = new QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setObjectName(QStringLiteral("KTPPKGTaskDialogModal"));
    // Showing the dialog does not take focus from the window the user is working in.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->resize(420, 90);
    auto* lay = new QVBoxLayout(w);
    auto* titulo = new QLabel(QStringLiteral("Processando..."), w);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(14);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    auto* cmd = new QLabel(w);
    cmd->setObjectName(QStringLiteral("lblComando"));
    cmd->setAlignment(Qt::AlignCenter);
    lay->addWidget(titulo);
    lay->addWidget(cmd);
    p.janela = w;
    p.comando = cmd;
}

void mostrarProcessando(const QString& texto) {
    if (!haJanelas()) return;
    garantirJanela();
    JanelaProcessando& p = processando();
    p.comando->setText(texto);
    p.janela->show();
}

void esconderProcessando() {
    // Hiding a window that was never made does nothing.
    if (QWidget* w = processando().janela) w->hide();
}

bool processandoVisivel() {
    const QWidget* w = processando().janela;
    return w && w->isVisible();
}

void mensagem(const QString& texto) {
    if (!haJanelas()) return;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Mensagem"), texto, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MensagemQD"));
    box.exec();
}

}  // namespace

void Dialogos_InstalarJanelas() {
    Dialogos_SetJanelas({mostrarProcessando, esconderProcessando, processandoVisivel, mensagem});
}

QWidget* Processando_Janela() {
    garantirJanela();
    return processando().janela;
}
