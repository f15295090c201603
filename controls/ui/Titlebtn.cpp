/*
 * Adds a drawn button to a form beside the classic caption buttons. TTitlebtn, a QObject child of
 * the form, works out size and place from the form's border kind and window flags, paints three
 * pictures of its caption, and creates a BotaoTitulo widget on the form when made visible.
 * BotaoTitulo turns the mouse into pressed or normal drawing and calls clicar on a release inside
 * after a press. A click emits OnClick and, if Init was given a target, posts a TMensagemJanela to
 * it. Resize events on the form keep the button a fixed distance from the right edge.
 */
#include "controls/ui/Titlebtn.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Metrics of the classic caption bar: caption buttons and frames.
constexpr int kBotaoLegendaL = 24;
constexpr int kBotaoLegendaA = 22;
constexpr int kMolduraRedim = 4;
constexpr int kMolduraDialogo = 3;

enum class Borda { Nenhuma, Redimensionavel, Simples, Dialogo };

// Checked in order: frameless, then any QDialog, then a fixed size (equal minimum and maximum),
// and anything else counts as resizable.
Borda bordaDe(const QWidget* form) {
    const Qt::WindowFlags f = form->windowFlags();
    if (f & Qt::FramelessWindowHint) return Borda::Nenhuma;
    if (qobject_cast<const QDialog*>(form)) return Borda::Dialogo;
    if (form->minimumSize() == form->maximumSize()) return Borda::Simples;
    return Borda::Redimensionavel;
}

}  // namespace

TMensagemJanela::TMensagemJanela(int mensagem, qintptr wParam, qintptr lParam)
    : QEvent(Tipo()), Mensagem(mensagem), WParam(wParam), LParam(lParam) {}

QEvent::Type TMensagemJanela::Tipo() {
    // Registered on the first call, and the same type is returned afterwards, so every
    // TMensagemJanela shares one event type.
    static const auto tipo = static_cast<QEvent::Type>(QEvent::registerEventType());
    return tipo;
}

// The drawn button: presses, moves and releases over it as the caption bar would see them.
class BotaoTitulo : public QWidget {
public:
    BotaoTitulo(TTitlebtn* dono, QWidget* form) : QWidget(form), dono_(dono) {
        setObjectName(QStringLiteral("Titlebtn"));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Draws whichever picture desenhar last chose.
        p.drawPixmap(0, 0, dono_->Figura(dono_->desenhado_));
    }
    void mousePressEvent(QMouseEvent* ev) override {
        // Any press brings the form forward, including right-button presses and presses on a
        // disabled button.
        window()->raise();
        window()->activateWindow();
        if (ev->button() != Qt::LeftButton) return;
        // A disabled button never becomes pressed, and desenhar turns its normal state into the
        // disabled picture.
        if (dono_->habilitado_) dono_->pressionado_ = true;
        dono_->desenhar(dono_->pressionado_ ? TTitlebtn::Estado::Pressionado : TTitlebtn::Estado::Normal);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        window()->raise();
        window()->activateWindow();
    }
    void mouseMoveEvent(QMouseEvent* ev) override {
        // While the press is held, dragging off the button draws it raised and dragging back draws
        // it pressed again.
        const bool dentro = rect().contains(ev->position().toPoint());
        dono_->desenhar(dentro && dono_->pressionado_ ? TTitlebtn::Estado::Pressionado
                                                      : TTitlebtn::Estado::Normal);
    }
    void mouseReleaseEvent(QMouseEvent* ev) override {
        if (ev->button() != Qt::LeftButton) return;
        const bool dentro = rect().contains(ev->position().toPoint());
        const bool estava = dono_->pressionado_;
        dono_->pressionado_ = false;
        dono_->desenhar(TTitlebtn::Estado::Normal);
        // A click needs a left press and a left release, both on the button, while it is enabled.
        if (dentro && estava && dono_->habilitado_) dono_->clicar();
    }

private:
    TTitlebtn* dono_;
};

TTitlebtn::TTitlebtn(QWidget* form) : QObject(form), form_(form) {
    setObjectName(QStringLiteral("Titlebtn"));
    calcularMetricas();
    // The metrics are computed once, above; the filter only moves the button.
    form_->installEventFilter(this);
}

bool TTitlebtn::eventFilter(QObject* obj, QEvent* ev) {
    // The button keeps its distance from the form's right edge.
    if (obj == form_ && ev->type() == QEvent::Resize && botao_)
        botao_->move(form_->width() - deslocamento_, topo_);
    return QObject::eventFilter(obj, ev);
}

TTitlebtn::~TTitlebtn() {
    if (botao_) delete botao_.data();
}

void TTitlebtn::calcularMetricas() {
    const Borda b = bordaDe(form_);
    // Frameless forms get no metrics, and SetVisible refuses to show the button on them.
    if (b == Borda::Nenhuma) return;
    const int moldura = b == Borda::Redimensionavel ? kMolduraRedim : kMolduraDialogo;
    // Seven caption-button widths, 168 by 18 pixels; the top sits 2 pixels below the frame, at 6
    // on resizable forms and 5 on the others.
    largura_ = 7 * kBotaoLegendaL;
    altura_ = kBotaoLegendaA - 4;
    topo_ = moldura + 2;
    if (b == Borda::Dialogo) {
        // Dialogs place the button 8*24+4 = 196 pixels from the right edge.
        deslocamento_ = 8 * kBotaoLegendaL + 4;
        return;
    }
    // Other forms start from ten button widths and lose one for each of minimize and maximize
    // hidden under CustomizeWindowHint; with both hidden, 8*24+2 = 194 pixels.
    int n = 10;
    const Qt::WindowFlags f = form_->windowFlags();
    if (f & Qt::CustomizeWindowHint) {
        if (!(f & Qt::WindowMinimizeButtonHint)) --n;
        if (!(f & Qt::WindowMaximizeButtonHint)) --n;
    }
    deslocamento_ = n * kBotaoLegendaL + 2;
}

void TTitlebtn::Init(const QString& legenda, QObject* janelaAlvo) {
    // An empty caption becomes "Menu", and the three pictures are rebuilt with it.
    legenda_ = legenda.isEmpty() ? QStringLiteral("Menu") : legenda;
    alvo_ = janelaAlvo;
    criarFiguras();
}

void TTitlebtn::criarFiguras() {
    if (largura_ <= 0 || altura_ <= 0) return;
    const QPalette pal = form_->palette();
    QFont fonte = form_->font();
    fonte.setBold(true);
    fonte.setPointSize(10);
    // Each picture is a button-coloured face with a two-pixel bevel, light at top-left and dark at
    // bottom-right when raised, the reverse when sunk, with the bold 10-point caption starting one
    // fifth of the way across.
    const auto figura = [&](bool afundado, QColor corTexto, int y) {
        QPixmap px(largura_, altura_);
        px.fill(pal.color(QPalette::Button));
        QPainter p(&px);
        const QColor claro = pal.color(QPalette::Light), escuro = pal.color(QPalette::Dark);
        for (int i = 0; i < 2; ++i) {
            p.setPen(afundado ? escuro : claro);
            p.drawLine(i, i, largura_ - 1 - i, i);
            p.drawLine(i, i, i, altura_ - 1 - i);
            p.setPen(afundado ? claro : escuro);
            p.drawLine(largura_ - 1 - i, i, largura_ - 1 - i, altura_ - 1 - i);
            p.drawLine(i, altura_ - 1 - i, largura_ - 1 - i, altura_ - 1 - i);
        }
        p.setFont(fonte);
        p.setPen(corTexto);
        p.drawText(QRect(largura_ / 5, y, largura_, altura_), Qt::AlignLeft | Qt::AlignTop, legenda_);
        return px;
    };
    normal_ = figura(false, Qt::blue, 2);
    // The pressed picture draws the caption 2 pixels lower so it looks pushed in.
    apertado_ = figura(true, Qt::blue, 4);
    desabilitado_ = figura(false, Qt::gray, 2);
}

const QPixmap& TTitlebtn::Figura(Estado e) const {
    switch (e) {
        case Estado::Pressionado:
            return apertado_;
        case Estado::Desabilitado:
            return desabilitado_;
        default:
            return normal_;
    }
}

void TTitlebtn::SetEnabled(bool v) {
    habilitado_ = v;
    // Changing the enabled state drops any press in progress.
    pressionado_ = false;
    desenhar(Estado::Normal);
}

void TTitlebtn::SetVisible(bool v) {
    if (v) {
        // Showing is refused when the form has more than one TTitlebtn child or is frameless;
        // hiding is never refused here.
        if (form_->findChildren<TTitlebtn*>(Qt::FindDirectChildrenOnly).size() > 1) return;
        if (bordaDe(form_) == Borda::Nenhuma) return;
    }
    if (v == visivel_) return;
    visivel_ = v;
    if (v) {
        // If Init was not called, the pictures are created on first show with an empty caption.
        if (normal_.isNull()) criarFiguras();
        pressionado_ = false;
        auto* b = new BotaoTitulo(this, form_);
        b->setGeometry(form_->width() - deslocamento_, topo_, largura_, altura_);
        b->show();
        b->raise();
        botao_ = b;
        desenhar(Estado::Normal);
    } else if (botao_) {
        // Hiding deletes the widget, and the next show creates a new one.
        delete botao_.data();
    }
    form_->update();
}

void TTitlebtn::desenhar(Estado e) {
    // While disabled, the disabled picture is drawn whatever state is asked for.
    desenhado_ = habilitado_ ? e : Estado::Desabilitado;
    if (botao_) botao_->update();
}

void TTitlebtn::clicar() {
    emit OnClick(this);
    // The message is posted rather than sent, so the target handles it after the OnClick handlers
    // have returned.
    if (alvo_) QCoreApplication::postEvent(alvo_, new TMensagemJanela(2278, 1005, 0));
}
