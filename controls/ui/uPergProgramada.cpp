/*
 * Asks a timed yes/no question: Pergunta_Programada stores the question in one module-wide state
 * and gives PoliticaCaixas::Responder a builder of TFPerguntaProg, with "N" in the box
 * description. The dialog reads the state when shown, writes the elapsed seconds into its caption
 * on each tick and, past the limit, clicks No itself. Both buttons share one slot that records
 * whether Yes was the sender, and the builder turns that into "S" or "N".
 */
#include "controls/ui/uPergProgramada.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <memory>

#include "framework/PoliticaCaixas.h"

namespace {

// One question at a time, for the whole module.
struct EstadoPergunta {
    bool resposta = false;
    int segundos = 0;
    QString titulo;
    QString pergunta;
    bool padraoSim = false;
    int contador = 0;
};

EstadoPergunta& estadoPergunta() {
    static EstadoPergunta e;
    return e;
}

}  // namespace

int TFPerguntaProg::IntervaloMs = 1000;

TFPerguntaProg::TFPerguntaProg(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FPerguntaProg"));
    setWindowTitle(QStringLiteral("<>"));
    setFixedSize(362, 98);
    // Always placed at the same screen position, not centred on its parent.
    move(229, 254);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(14, 9, 34, 34);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    lblPergunta = new QLabel(this);
    lblPergunta->setObjectName(QStringLiteral("lblPergunta"));
    lblPergunta->setGeometry(72, 16, 281, 44);
    lblPergunta->setWordWrap(true);
    lblPergunta->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ovbSim = new QPushButton(QStringLiteral("&Sim"), this);
    ovbSim->setObjectName(QStringLiteral("ovbSim"));
    ovbSim->setGeometry(96, 64, 83, 25);
    ovbSim->setAutoDefault(true);
    ovbNao = new QPushButton(QStringLiteral("&Não"), this);
    ovbNao->setObjectName(QStringLiteral("ovbNao"));
    ovbNao->setGeometry(192, 64, 81, 25);
    ovbNao->setAutoDefault(true);
    connect(ovbSim, &QPushButton::clicked, this, &TFPerguntaProg::ovbSimClick);
    // Both buttons go to one slot, which tells them apart by sender().
    connect(ovbNao, &QPushButton::clicked, this, &TFPerguntaProg::ovbSimClick);

    tmrFechar = new QTimer(this);
    tmrFechar->setObjectName(QStringLiteral("tmrFechar"));
    tmrFechar->setInterval(IntervaloMs);
    connect(tmrFechar, &QTimer::timeout, this, &TFPerguntaProg::tmrFecharTimer);
}

void TFPerguntaProg::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    EstadoPergunta& e = estadoPergunta();
    setWindowTitle(e.titulo);
    lblPergunta->setText(e.pergunta);
    e.contador = 0;
    tmrFechar->setInterval(IntervaloMs);
    tmrFechar->start();
    (e.padraoSim ? ovbSim : ovbNao)->setFocus();
}

void TFPerguntaProg::tmrFecharTimer() {
    EstadoPergunta& e = estadoPergunta();
    ++e.contador;
    setWindowTitle(QString::number(e.contador) + QStringLiteral("s ") + e.titulo);
    // The box closes on the tick after the limit: with 10 seconds on tick 11, with 0 on the first
    // tick.
    if (e.contador > e.segundos) {
        tmrFechar->stop();
        ovbNao->setFocus();
        // The click reaches ovbSimClick with No as sender, so the recorded answer is false.
        ovbNao->click();
    }
}

void TFPerguntaProg::ovbSimClick() {
    estadoPergunta().resposta = sender() == ovbSim;
    tmrFechar->stop();
    accept();
}

char Pergunta_Programada(const QString& pergunta, const QString& titulo, bool padraoSim, int segundos) {
    EstadoPergunta& e = estadoPergunta();
    // Reset first so that Escape, which goes through reject() without the slot, also counts as no.
    e.resposta = false;
    e.segundos = segundos;
    // Only the caption is cut to 255 characters; the box passed to Responder keeps the full title.
    e.titulo = titulo.left(255);
    e.pergunta = pergunta;
    e.padraoSim = padraoSim;
    const PoliticaCaixas::Caixa caixa{PoliticaCaixas::Tipo::PerguntaProgramada, titulo, pergunta,
                                      QStringLiteral("N")};
    const QString r = PoliticaCaixas::Responder(caixa, [] {
        auto form = std::make_unique<TFPerguntaProg>(QApplication::activeWindow());
        form->exec();
        form.reset();
        return estadoPergunta().resposta ? QStringLiteral("S") : QStringLiteral("N");
    });
    // Any reply other than "S", including an empty one, becomes 'N'.
    return r == QLatin1String("S") ? 'S' : 'N';
}
