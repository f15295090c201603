/*
 * Shows a non-modal wait panel: Mostra_WaitSefaz creates one parentless TFWaitSefaz on first use,
 * fills its texts, shows it and pumps events so it paints before the caller's long work.
 * Fecha_WaitSefaz hides it again without deleting it. Module state holds the panel through a
 * QPointer, plus a flag that makes the panel's key handler report keys instead of handling them.
 * The panel is freed by a post routine registered with the application.
 */
#include "controls/ui/uWaitSefaz.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/ui/uCapturaTeclado.h"

namespace {

const QString kMensagemPadrao = QStringLiteral("Aguarde... Comunicando com a SEFAZ...");

struct EstadoWait {
    // The QPointer turns null if the panel is deleted elsewhere, so the next Mostra_WaitSefaz
    // builds a new one.
    QPointer<TFWaitSefaz> form;
    bool capturar = false;
};

EstadoWait& estadoWait() {
    static EstadoWait e;
    return e;
}

// Runs when the QCoreApplication is destroyed. The panel has no parent, so nothing else deletes
// it. Deleting a null pointer does nothing.
void liberarForm() {
    EstadoWait& e = estadoWait();
    delete e.form.data();
}

QLabel* rotulo(const QString& nome, const QString& texto, QWidget* pai, QColor cor, bool negrito) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(negrito);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

}  // namespace

TFWaitSefaz::TFWaitSefaz(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FWaitSefaz"));
    setWindowTitle(QStringLiteral("Aguardando retorno da SEFAZ"));
    setFixedSize(634, 86);
    // Strong focus lets the frameless tool window receive the keys that keyPressEvent reports.
    setFocusPolicy(Qt::StrongFocus);

    pnlFundo = new QFrame(this);
    pnlFundo->setObjectName(QStringLiteral("pnlFundo"));
    // The frame covers the whole fixed-size window and draws its sunken border.
    pnlFundo->setGeometry(rect());
    pnlFundo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlFundo->setLineWidth(3);
    pnlFundo->setAutoFillBackground(true);
    QPalette pf = pnlFundo->palette();
    pf.setColor(QPalette::Window, pf.color(QPalette::Base));
    pnlFundo->setPalette(pf);
    auto* lay = new QVBoxLayout(pnlFundo);
    lay->setContentsMargins(4, 2, 4, 2);
    lay->setSpacing(0);

    Label1 = rotulo(QStringLiteral("Label1"), kMensagemPadrao, pnlFundo, QColor(0, 0, 128), true);
    QFont f1 = Label1->font();
    f1.setPixelSize(24);
    Label1->setFont(f1);
    Label1->setFixedHeight(47);
    lblNomeComando =
        rotulo(QStringLiteral("lblNomeComando"), QStringLiteral("< NOME COMANDO >"), pnlFundo, Qt::red, true);
    auto* linha = new QHBoxLayout;
    lblDecorrido = rotulo(QStringLiteral("lblDecorrido"), QStringLiteral("Tempo decorrido..: "), pnlFundo,
                          Qt::black, false);
    lblTempo = rotulo(QStringLiteral("lblTempo"), QStringLiteral("<> segundos"), pnlFundo, Qt::black, true);
    linha->addStretch();
    linha->addWidget(lblDecorrido);
    linha->addWidget(lblTempo);
    linha->addStretch();
    lay->addWidget(Label1);
    lay->addWidget(lblNomeComando);
    lay->addLayout(linha);

    tmrSefaz = new QTimer(this);
    tmrSefaz->setObjectName(QStringLiteral("tmrSefaz"));
}

void TFWaitSefaz::showEvent(QShowEvent* ev) {
    QWidget::showEvent(ev);
    // Centred on its own screen each time it is shown.
    if (QScreen* s = screen()) move(s->geometry().center() - rect().center());
}

void TFWaitSefaz::keyPressEvent(QKeyEvent* ev) {
    // With capture on, the key goes to Captura_TeclaIndevida and is not passed on to QWidget.
    if (estadoWait().capturar)
        Captura_TeclaIndevida(objectName());
    else
        QWidget::keyPressEvent(ev);
}

void Mostra_WaitSefaz(const QString& nomeComando, const QString& mensagem, bool capturarTeclas) {
    EstadoWait& e = estadoWait();
    e.capturar = capturarTeclas;
    if (!e.form) {
        e.form = new TFWaitSefaz;
        // Kept until the module goes away.
        static bool registrado = false;
        // The static flag stops the routine from being added again when the panel is recreated.
        if (!registrado) {
            registrado = true;
            qAddPostRoutine(liberarForm);
        }
    }
    TFWaitSefaz* f = e.form;
    f->Decorrido = 0;
    f->lblTempo->setText(QStringLiteral("0 segundo(s)"));
    // An empty message keeps whatever Label1 shows. That is the last custom text unless
    // Fecha_WaitSefaz restored the default.
    if (!mensagem.isEmpty()) f->Label1->setText(mensagem);
    f->lblNomeComando->setText(nomeComando);
    f->show();
    f->Aguardando = true;
    f->lblDecorrido->hide();
    f->lblTempo->hide();
    // Lets the panel paint before the caller starts work that blocks the event loop.
    QCoreApplication::processEvents();
}

void Fecha_WaitSefaz(bool restaurarTexto) {
    EstadoWait& e = estadoWait();
    // Nothing to do before the first Mostra_WaitSefaz.
    if (!e.form) return;
    if (restaurarTexto) e.form->Label1->setText(kMensagemPadrao);
    QCoreApplication::processEvents();
    e.form->Aguardando = false;
    // Hidden, not deleted, so the next Mostra_WaitSefaz reuses the same panel.
    e.form->hide();
    QCoreApplication::processEvents();
}

TFWaitSefaz* WaitSefaz_Form() {
    return estadoWait().form;
}
