/*
 * Puts up and takes down one shared processing box. Mostra_MsgProc stores the caller's options in
 * a single static state, creates the box on first use and shows it. It then sets or hides the
 * command line and forces a repaint plus one pass of the event loop, so the box appears while the
 * caller keeps working. Fecha_MsgProc closes and deletes the box and clears the pointer, so the
 * next Mostra_MsgProc builds a new one. The box reads the same state when shown, for the progress
 * strip, and on each key press, for capture.
 */
#include "controls/ui/UMsgProc.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "controls/ui/uCapturaTeclado.h"
#include "platform/host/Exception.h"

namespace {

// State shared by the free functions and the box's own handlers; form is a QPointer, so it turns
// null by itself if the box is deleted by other code.
struct EstadoProc {
    QPointer<TFMsgProc> form;
    bool capturar = false;
    bool progresso = false;
    QString comando;
};

// Function-local static, built on the first call: one instance for the whole process.
EstadoProc& estadoProc() {
    static EstadoProc e;
    return e;
}

// Painted once per box as a horizontal gradient from dark to light blue, 530 by 15 pixels, the
// same size as oviProgress.
QPixmap faixaProgresso() {
    QPixmap px(530, 15);
    QPainter p(&px);
    QLinearGradient g(0, 0, 530, 0);
    g.setColorAt(0, QColor(0, 0, 128));
    g.setColorAt(1, QColor(120, 160, 255));
    p.fillRect(px.rect(), g);
    return px;
}

}  // namespace

TFMsgProc::TFMsgProc(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FMsgProc"));
    setWindowTitle(QStringLiteral("Processando... Aguarde..."));
    setFixedSize(542, 82);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    pnlPrincipal = new QLabel(QStringLiteral("Processando... Aguarde..."), this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    // By this point setFixedSize has made rect() 542 by 82, so the panel covers the whole box; the
    // strip and the command label are created later and lie on top of it.
    pnlPrincipal->setGeometry(rect());
    pnlPrincipal->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlPrincipal->setLineWidth(2);
    pnlPrincipal->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pnlPrincipal->setAutoFillBackground(true);
    QPalette pp = pnlPrincipal->palette();
    pp.setColor(QPalette::Window, pp.color(QPalette::Base));
    pp.setColor(QPalette::WindowText, Qt::blue);
    pnlPrincipal->setPalette(pp);
    QFont f = pnlPrincipal->font();
    f.setBold(true);
    f.setPixelSize(32);
    pnlPrincipal->setFont(f);

    oviProgress = new QLabel(this);
    oviProgress->setObjectName(QStringLiteral("oviProgress"));
    oviProgress->setGeometry(4, 59, 530, 15);
    oviProgress->setScaledContents(true);
    oviProgress->setPixmap(faixaProgresso());
    oviProgress->hide();

    lblNomeComando = new QLabel(QStringLiteral("< NOME COMANDO >"), this);
    lblNomeComando->setObjectName(QStringLiteral("lblNomeComando"));
    lblNomeComando->setGeometry(2, 62, 538, 18);
    lblNomeComando->setAlignment(Qt::AlignCenter);
    QFont fc = lblNomeComando->font();
    fc.setBold(true);
    lblNomeComando->setFont(fc);
    QPalette pc = lblNomeComando->palette();
    pc.setColor(QPalette::WindowText, Qt::red);
    lblNomeComando->setPalette(pc);
    lblNomeComando->hide();
}

void TFMsgProc::showEvent(QShowEvent* ev) {
    QWidget::showEvent(ev);
    // Centres the box on its current screen at every show: the screen's centre minus the box's own
    // centre gives the top-left corner.
    if (QScreen* s = screen()) move(s->geometry().center() - rect().center());
    if (estadoProc().progresso) oviProgress->show();
}

void TFMsgProc::keyPressEvent(QKeyEvent* ev) {
    // With capture on, the key never reaches QWidget; Captura_TeclaIndevida gets the box's object
    // name instead.
    if (estadoProc().capturar)
        Captura_TeclaIndevida(objectName());
    else
        QWidget::keyPressEvent(ev);
}

void Mostra_MsgProc(bool mostrarProgresso, const QString& nomeComando, bool capturarTeclas) {
    EstadoProc& e = estadoProc();
    try {
        // The options are stored before the box is touched, so a box created by this call shows
        // the progress strip in its first showEvent.
        e.capturar = capturarTeclas;
        e.progresso = mostrarProgresso;
        // Only the first 255 characters go into the state; the label below gets the whole name.
        e.comando = nomeComando.left(255);
        // A second call while the box exists reuses it and only refreshes the command label.
        if (!e.form) e.form = new TFMsgProc;
        if (!e.form->isVisible()) e.form->show();
        if (!nomeComando.isEmpty()) {
            e.form->lblNomeComando->setText(nomeComando);
            e.form->lblNomeComando->show();
        } else {
            e.form->lblNomeComando->hide();
        }
        // The caller goes on with blocking work and does not return to the event loop, so the box
        // is painted at once and queued show and move events are handled here.
        e.form->repaint();
        QCoreApplication::processEvents();
    } catch (const Exception&) {
    }
}

void Fecha_MsgProc() {
    EstadoProc& e = estadoProc();
    try {
        if (e.form) {
            e.form->close();
            delete e.form.data();
        }
    } catch (const Exception&) {
    }
    // Cleared outside the try, so the next Mostra_MsgProc creates a fresh box even if close or
    // delete threw.
    e.form = nullptr;
}

TFMsgProc* MsgProc_Form() {
    return estadoProc().form;
}
