/*
 * Shows a timed message: Mostra_MsgProgramada fills one module-wide state and hands a builder of
 * TfMsgProgramada to PoliticaCaixas::Responder. The dialog reads that state when shown, turns the
 * seconds into milliseconds and runs its timer only in wait mode or when OK is hidden. Each tick
 * counts one second and, at the end, either enables OK (wait mode with OK shown) or closes the
 * box. Only the OK click and that timed close set podeFechar, so Escape and close requests are
 * ignored until then.
 */
#include "controls/ui/uMsgProgramada.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"

namespace {

// One timed message at a time, for the whole module.
struct EstadoMsg {
    QString titulo;
    QString mensagem;
    int total = 0;  // seconds as given, then milliseconds once shown
    int decorrido = 0;
    bool podeFechar = false;
    bool focoForaMemo = false;
    bool modoEspera = false;
    bool contagem = false;
    bool mostrarOK = true;
};

EstadoMsg& estadoMsg() {
    static EstadoMsg e;
    return e;
}

// The caption reads TEMPO [n], with the count passed through Alinha_Str at width 2.
QString legendaTempo(int segundos) {
    return QStringLiteral("TEMPO [") + Alinha_Str(QString::number(segundos), 2, false) + QLatin1Char(']');
}

}  // namespace

int TfMsgProgramada::IntervaloMs = 1000;

// Example: "a\rb" becomes "a\r\nb". The inserted line feed is the next character checked, so a
// pair is never doubled. The loop bound stops before the last character.
QString Normaliza_QuebrasMsgProgramada(const QString& mensagem) {
    QString s = mensagem;
    for (qsizetype i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == QLatin1Char('\r') && s[i + 1] != QLatin1Char('\n')) s.insert(i + 1, QLatin1Char('\n'));
    }
    return s;
}

TfMsgProgramada::TfMsgProgramada(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("fMsgProgramada"));
    setWindowTitle(QStringLiteral("<>"));
    setFixedSize(688, 156);

    ovmMsgProg = new QPlainTextEdit(this);
    ovmMsgProg->setObjectName(QStringLiteral("ovmMsgProg"));
    ovmMsgProg->setGeometry(8, 8, 670, 105);
    ovmMsgProg->setReadOnly(true);
    ovmMsgProg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ovmMsgProg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ovmMsgProg->setFocusPolicy(Qt::ClickFocus);
    QFont f = ovmMsgProg->font();
    f.setBold(true);
    ovmMsgProg->setFont(f);
    QPalette p = ovmMsgProg->palette();
    // The memo's base takes the window colour, so the read-only text looks like part of the form
    // rather than an edit.
    p.setColor(QPalette::Base, palette().color(QPalette::Window));
    ovmMsgProg->setPalette(p);

    ovbOK = new QPushButton(QStringLiteral("&OK"), this);
    ovbOK->setObjectName(QStringLiteral("ovbOK"));
    ovbOK->setGeometry(244, 120, 150, 25);
    connect(ovbOK, &QPushButton::clicked, this, &TfMsgProgramada::ovbOKClick);

    tmrProgramada = new QTimer(this);
    tmrProgramada->setObjectName(QStringLiteral("tmrProgramada"));
    connect(tmrProgramada, &QTimer::timeout, this, &TfMsgProgramada::tmrProgramadaTimer);
}

void TfMsgProgramada::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    EstadoMsg& e = estadoMsg();
    // Focus goes to the memo unless the caller asked to keep it off, and only while the memo is
    // enabled.
    if (!e.focoForaMemo && ovmMsgProg->isEnabled()) ovmMsgProg->setFocus();
    e.decorrido = 0;
    tmrProgramada->setInterval(IntervaloMs);
    // The caption first shows the whole time in seconds. From the next line on, total is in
    // milliseconds: 5 seconds become 5000.
    if (e.contagem) ovbOK->setText(legendaTempo(e.total));
    e.total *= 1000;
    // With OK shown and no wait mode the timer never starts, so only the OK click closes the box.
    if (e.modoEspera || !e.mostrarOK) tmrProgramada->start();
    // Once the box's own loop runs: bringing it forward lets queued events through.
    QTimer::singleShot(0, this, [this] { Forca_JanelaFrente(this); });
}

void TfMsgProgramada::tmrProgramadaTimer() {
    EstadoMsg& e = estadoMsg();
    // Each tick counts 1000 ms whatever IntervaloMs is, so a shorter interval speeds the box up
    // without changing the count. Example: total 3000 shows 2, 1 and 0, and ends on the third
    // tick; 0 seconds ends on the first tick.
    e.decorrido += 1000;
    if (e.contagem) {
        ovbOK->setText(legendaTempo((e.total - e.decorrido) / 1000));
        QCoreApplication::processEvents();
    }
    if (e.decorrido < e.total) return;
    e.decorrido = 0;
    // Without its OK button nobody could close a waiting box: the time closes it.
    if (e.modoEspera && e.mostrarOK) {
        ovbOK->setEnabled(true);
        ovbOK->setFocus();
        if (e.contagem) {
            ovbOK->setText(QStringLiteral("OK"));
            e.contagem = false;
        }
    } else {
        // Set before close(), because closeEvent ignores the request while podeFechar is false.
        e.podeFechar = true;
        tmrProgramada->stop();
        close();
    }
}

void TfMsgProgramada::ovbOKClick() {
    estadoMsg().podeFechar = true;
    tmrProgramada->stop();
    close();
}

// Escape arrives here and does nothing until podeFechar is set.
void TfMsgProgramada::reject() {
    if (estadoMsg().podeFechar) QDialog::reject();
}

void TfMsgProgramada::closeEvent(QCloseEvent* ev) {
    if (!estadoMsg().podeFechar) {
        ev->ignore();
        return;
    }
    QDialog::closeEvent(ev);
}

void Mostra_MsgProgramada(const QString& titulo, const QString& mensagem, int segundos, bool mostrarOK,
                          bool focoForaMemo, bool modoEspera, bool contagem) {
    // Kept so that a box with OK hidden can put the blocking back as it found it.
    const bool bloqueadaAntes = Entrada_Bloqueada();
    EstadoMsg& e = estadoMsg();
    e.total = segundos;
    e.decorrido = 0;
    e.podeFechar = false;
    e.modoEspera = modoEspera;
    e.contagem = contagem;
    e.mostrarOK = mostrarOK;
    e.focoForaMemo = focoForaMemo;
    e.titulo = titulo;
    e.mensagem = Normaliza_QuebrasMsgProgramada(mensagem);

    const auto restaurar = [&] {
        if (!mostrarOK) Bloqueia_Entrada(bloqueadaAntes);
    };
    // Input is blocked only while OK is hidden. With OK shown this passes false and restaurar does
    // nothing, so input is left unblocked afterwards.
    Bloqueia_Entrada(!mostrarOK);
    // The catch restores the blocking state before rethrowing, so a failure while showing the box
    // does not leave input blocked.
    try {
        const PoliticaCaixas::Caixa caixa{PoliticaCaixas::Tipo::MsgProgramada, titulo, e.mensagem, QString()};
        PoliticaCaixas::Responder(caixa, [&] {
            auto form = std::make_unique<TfMsgProgramada>(QApplication::activeWindow());
            form->setWindowTitle(titulo);
            // The memo breaks lines at CR LF; a carriage return left alone shows nothing.
            form->ovmMsgProg->setPlainText(
                QString(e.mensagem).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).remove(u'\r'));
            form->ovbOK->setVisible(mostrarOK);
            if (modoEspera) form->ovbOK->setEnabled(false);
            // Blocks until podeFechar lets the box close; the form is deleted when the lambda
            // returns.
            form->exec();
            return QString();
        });
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}
