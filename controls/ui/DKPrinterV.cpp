/*
 * Shows a report's pages in a modal preview window, each drawn as a sheet of continuous form.
 * TDKPrinter::Abre_Visualizacao runs a TPrintPreview, which is a toolbar (page of total, zoom,
 * copies, buttons) above a scroll area. The scroll area holds a TPreviewShower whose painting
 * calls back into the dialog; the dialog scales the painter by zoom_ and asks the printer to draw
 * page pagina_. The zoom spin box, the 100% button and mouse clicks all end in ajustaShower, which
 * resizes the paint box so the scroll area can scroll it. Printing and saving go back to the
 * printer object, and the failures they throw are shown as error messages.
 */
#include "controls/ui/DKPrinterV.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DKPrinter.h"
#include "controls/ui/DialogoArquivo.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The preview's sheet: 80 units to the inch; A4 with a 20-unit margin when the printer cannot
// tell its page.
constexpr double kUnidadesPorPolegada = 80;
// Without printer information the left margin is this value and the top margin is 0.
constexpr int kMargemPadrao = 20;
constexpr QSize kFolhaPadrao(660, 935);
// A condensed report runs past the 83 columns: the sheet and the frame grow to show it.
constexpr int kExtraComprimido = 449;
constexpr int kMolduraComprimido = 412;
constexpr int kFaixaComprimido = 395;
const QColor kCinzaFaixa(239, 239, 239);
constexpr int kPassoZoom = 40;

// Pads to at least two digits: 3 gives "03", while 123 stays "123".
QString doisDigitos(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A magnifying glass: the zoom cursor.
QCursor cursorZoom() {
    // Draws the lens and handle on a transparent 32-pixel square; the hot spot (11, 11) falls near
    // the centre of the lens circle.
    QPixmap px(32, 32);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QRectF(3, 3, 17, 17));
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.end();
    return QCursor(px, 11, 11);
}

// A flat, text-only tool button that shows its frame only under the mouse; the object name lets
// the dialog's controls be found by name.
QToolButton* botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

// Icon-only, from the style's standard pixmaps, and not auto-raised, so the navigation buttons
// keep a visible frame.
QToolButton* botaoNavegacao(QWidget* pai, const QString& nome, QStyle::StandardPixmap figura,
                            const QString& dica) {
    auto* b = botao(pai, nome, QString(), dica);
    b->setIcon(pai->style()->standardIcon(figura));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(false);
    return b;
}

}  // namespace

// ---- the page as the preview draws it -----------------------------------------------------------

QSize TDKPrinter::TamanhoVisualizacao() const {
    // Converts the printer's physical page from device pixels to preview units. Example: 4960
    // pixels at 600 dpi is 8.27 inches, which gives 661 units.
    if (!infoOk_ || resolucaoX_ <= 0 || resolucaoY_ <= 0) return kFolhaPadrao;
    return {static_cast<int>(std::lround(larguraFisicaPx_ / resolucaoX_ * kUnidadesPorPolegada)),
            static_cast<int>(std::lround(alturaFisicaPx_ / resolucaoY_ * kUnidadesPorPolegada))};
}

// A missing page (nullptr) still gets the sheet, frame and bands, so an empty report shows a blank
// form. The early return guards the division by linhasPorPagina_ below.
void TDKPrinter::Desenha_Pagina_Visualizacao(int pagina, QPainter& painter) {
    const TPaginaRelatorio* pg = Pagina(pagina);
    if (linhasPorPagina_ == 0) return;
    const QSize folha = TamanhoVisualizacao();
    const bool comInfo = infoOk_ && resolucaoX_ > 0 && resolucaoY_ > 0;
    // The printer's unprintable offsets become the left and top margins in units; the same margin
    // is taken off both sides of the sheet.
    const double me = comInfo ? std::round(offsetX_ / resolucaoX_ * kUnidadesPorPolegada) : kMargemPadrao;
    const double mt = comInfo ? std::round(offsetY_ / resolucaoY_ * kUnidadesPorPolegada) : 0;
    // An 80-column report is laid out on an 83-column grid; any other width is used as is, with at
    // least 1 to avoid dividing by zero. Example: a 660-wide sheet with 20 margins gives (660 -
    // 40) / 83 ≈ 7.47 units per column.
    const int colunas = Colunas == 80 ? 83 : std::max<int>(1, Colunas);
    const double coluna = (folha.width() - 2 * me) / colunas;
    // Example: a 935-high sheet, top margin 0 and 66 lines gives about 14.17 units per line.
    const double linha = (folha.height() - 2 * mt) / linhasPorPagina_;
    const bool comprimido = FonteRapida.Tem(TTipoFonte::Comprimido);

    painter.save();
    // For a condensed report the white area runs kExtraComprimido units past the sheet's right
    // edge, so the widened frame and bands sit on white.
    painter.fillRect(comprimido ? QRectF(0, 0, folha.width() + kExtraComprimido, folha.height() - 1)
                                : QRectF(0, 0, folha.width(), folha.height()),
                     Qt::white);
    // The printable area, framed with a dotted blue line.
    painter.setPen(QPen(Qt::blue, 0, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // The frame's right edge is the end of the last grid column, pushed further right for
    // condensed reports.
    const double direitaMoldura = std::round(colunas * coluna + me) + (comprimido ? kMolduraComprimido : 0);
    painter.drawRect(QRectF(QPointF(me, comprimido ? mt - 1 : mt),
                            QPointF(direitaMoldura, std::round(linhasPorPagina_ * linha + mt))));
    // Odd lines are shaded, as the bands of continuous form paper.
    const double inicioFaixa = std::round(me + coluna);
    // Bands start one column in, as the text does, and stop 5 units short of the last column, or
    // run past the sheet for condensed reports.
    const double fimFaixa =
        comprimido ? folha.width() + kFaixaComprimido : std::round(colunas * coluna + me) - 5;
    // l = 1, 3, 5, … shades the band from the top of line l to the top of line l + 1.
    for (int l = 1; l <= linhasPorPagina_; l += 2)
        painter.fillRect(QRectF(QPointF(inicioFaixa, std::round((l - 1) * linha + mt)),
                                QPointF(fimFaixa, std::round(l * linha + mt))),
                         kCinzaFaixa);
    if (pg) {
        for (const TEscritura& e : pg->entradas) {
            // Entries below the page's last line are not drawn.
            if (e.linha > linhasPorPagina_) continue;
            const qsizetype n = e.texto.size();
            // A condensed entry on a non-condensed page gets a width of n/140 of the sheet: 70
            // characters on a 660-wide sheet span 330 units. Any other entry spans n grid columns.
            // The left edge is column × width + margin, so column 1 starts one column in, where
            // the bands start.
            const double direita = e.fonte.Tem(TTipoFonte::Comprimido) && !comprimido
                                       ? folha.width() * double(n) / 140 + coluna * e.coluna + me
                                       : coluna * (n + e.coluna) + me;
            desenhaTexto(
                painter, e,
                QRectF(QPointF(std::round(e.coluna * coluna + me), std::round((e.linha - 1) * linha + mt)),
                       QPointF(std::round(direita), std::round(e.linha * linha + mt))));
        }
    }
    painter.restore();
}

// The dialog is built and run inside the callback given to PoliticaCaixas::Responder. The blocks
// are copied in before exec because FormShow reads them to enable the print and save buttons.
void TDKPrinter::Abre_Visualizacao() {
    const PoliticaCaixas::Caixa caixa{PoliticaCaixas::Tipo::Visualizacao, TituloControlador,
                                      QString::number(Paginas()) + QStringLiteral(" página(s)"), QString()};
    PoliticaCaixas::Responder(caixa, [this] {
        TPrintPreview preview(this, QApplication::activeWindow());
        preview.BloqueioGravacao = bloqueioGravacao_;
        preview.BloqueioImpressao = bloqueioImpressao_;
        preview.exec();
        return QString();
    });
}

// ---- the paint box --------------------------------------------------------------------------------

TPreviewShower::TPreviewShower(TPrintPreview* preview) : QWidget(nullptr), preview_(preview) {
    // The 13-pixel report font set here is also the font whose metrics give the box its first size
    // in the dialog's constructor.
    setObjectName(QStringLiteral("Shower"));
    QFont f = FonteRelatorio();
    f.setPixelSize(13);
    setFont(f);
    setCursor(cursorZoom());
}

void TPreviewShower::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The dialog owns the zoom and the current page, so the box only hands it the painter.
    preview_->ShowerPaint(p);
}

void TPreviewShower::mousePressEvent(QMouseEvent* ev) {
    preview_->ShowerMouseDown(ev->button(), ev->position().toPoint());
}

// ---- the window ---------------------------------------------------------------------------------

TPrintPreview::TPrintPreview(TDKPrinter* impressora, QWidget* parent)
    : QDialog(parent), impressora_(impressora) {
    setObjectName(QStringLiteral("PrintPreview"));
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    // Placed 30 pixels smaller than the available screen area; the window is maximized at the end
    // of construction.
    setGeometry(tela.left(), tela.top(), tela.width() - 30, tela.height() - 30);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    criarPainel();
    Scroller = new QScrollArea(this);
    Scroller->setObjectName(QStringLiteral("Scroller"));
    // Not resizable, so the Shower keeps the size ajustaShower gives it and the scroll bars appear
    // when the zoomed page is larger than the view.
    Scroller->setWidgetResizable(false);
    Scroller->setBackgroundRole(QPalette::Dark);
    Shower = new TPreviewShower(this);
    const QFontMetrics fm(Shower->font());
    // Room for 80 characters by 66 lines plus 20 pixels; FormShow replaces this size through
    // ajustaShower.
    Shower->resize(80 * fm.horizontalAdvance(QLatin1Char('X')) + 20, 66 * fm.height() + 20);
    Scroller->setWidget(Shower);
    layout->addWidget(Scroller, 1);
    // The window sees the keys before its controls do.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool TPrintPreview::eventFilter(QObject* alvo, QEvent* ev) {
    // Returning true swallows the key, so the control under focus never sees it.
    if (ev->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(ev))) return true;
    return QDialog::eventFilter(alvo, ev);
}

// The dialog's QVBoxLayout must already exist, because layout() is used here; adding the bar
// before the scroll area puts it on top.
void TPrintPreview::criarPainel() {
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFixedHeight(34);
    auto* h = new QHBoxLayout(painel);
    h->setContentsMargins(6, 2, 6, 2);
    criarPaginaZoomCopias(painel, h);
    criarBotoesPainel(painel, h);
    layout()->addWidget(painel);
    criarMenuSalvar();
    ligarPainel();
}

// The page shown of the total, the zoom and the copies, each after its label.
void TPrintPreview::criarPaginaZoomCopias(QWidget* painel, QHBoxLayout* h) {
    // Each label is appended to the bar in call order, so the order of these calls is the order on
    // screen.
    auto rotulo = [&](const QString& texto) {
        auto* l = new QLabel(texto, painel);
        h->addWidget(l);
        return l;
    };
    rotulo(QStringLiteral("Pag:"));
    lblPagina = rotulo(QStringLiteral("01"));
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblTotal = rotulo(QStringLiteral(" / 01"));
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    for (QLabel* l : {lblPagina, lblTotal}) {
        QFont f = l->font();
        f.setPixelSize(15);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: blue"));
    }
    rotulo(QStringLiteral("Zoom:"));
    ZoomShower = new QSpinBox(painel);
    ZoomShower->setObjectName(QStringLiteral("ZoomShower"));
    ZoomShower->setRange(20, 400);
    ZoomShower->setSingleStep(5);
    ZoomShower->setValue(20);
    h->addWidget(ZoomShower);
    rotulo(QStringLiteral("Copias"));
    ovtCopias = new TCurrencyEdit(painel);
    ovtCopias->setObjectName(QStringLiteral("ovtCopias"));
    ovtCopias->SetDecimalPlaces(0);
    ovtCopias->SetDisplayFormat(QStringLiteral("0"));
    // Copies are whole numbers from 1 to 99, at most two digits typed.
    ovtCopias->SetMinValue(Currency::fromInteger(1));
    ovtCopias->SetMaxValue(Currency::fromInteger(99));
    ovtCopias->setMaxLength(2);
    ovtCopias->SetValue(Currency::fromInteger(1));
    ovtCopias->setFixedWidth(32);
    h->addWidget(ovtCopias);
}

// The buttons in the bar's order; closing stands apart at the right.
void TPrintPreview::criarBotoesPainel(QWidget* painel, QHBoxLayout* h) {
    BtnReal = botao(painel, QStringLiteral("BtnReal"), QStringLiteral("&100%"), QString());
    btnImpAtual = botao(painel, QStringLiteral("btnImpAtual"), QStringLiteral("&Página"),
                        QStringLiteral("Imprime Página Atual"));
    btnImpTodo = botao(painel, QStringLiteral("btnImpTodo"), QStringLiteral("&Tudo"),
                       QStringLiteral("Imprime Todo o Documento na Impressora"));
    BtnSalvar = botao(painel, QStringLiteral("BtnSalvar"), QStringLiteral("&Salvar"), QString());
    BtnPagPri = botaoNavegacao(painel, QStringLiteral("BtnPagPri"), QStyle::SP_MediaSkipBackward,
                               QStringLiteral("Primeira"));
    BtnPagAnt = botaoNavegacao(painel, QStringLiteral("BtnPagAnt"), QStyle::SP_MediaSeekBackward,
                               QStringLiteral("Anterior"));
    BtnPagSig = botaoNavegacao(painel, QStringLiteral("BtnPagSig"), QStyle::SP_MediaSeekForward,
                               QStringLiteral("Próxima"));
    BtnPagUlt = botaoNavegacao(painel, QStringLiteral("BtnPagUlt"), QStyle::SP_MediaSkipForward,
                               QStringLiteral("Última"));
    BtnCancelar =
        botao(painel, QStringLiteral("BtnCancelar"), QStringLiteral("Fechar"), QStringLiteral("Fechar"));
    for (QToolButton* b :
         {BtnReal, btnImpAtual, btnImpTodo, BtnSalvar, BtnPagPri, BtnPagAnt, BtnPagSig, BtnPagUlt})
        h->addWidget(b);
    // The stretch pushes the close button to the right end of the bar.
    h->addStretch(1);
    h->addWidget(BtnCancelar);
}

void TPrintPreview::criarMenuSalvar() {
    PopSalvar = new QMenu(this);
    PopSalvar->setObjectName(QStringLiteral("PopSalvar"));
    SlvPagina = PopSalvar->addAction(QStringLiteral("&Salvar Página Atual"));
    SlvPagina->setObjectName(QStringLiteral("SlvPagina"));
    SlvTudo = PopSalvar->addAction(QStringLiteral("Salvar &Todas as Páginas"));
    SlvTudo->setObjectName(QStringLiteral("SlvTudo"));
}

// Both save actions go to SlvPaginaClick, which tells them apart by sender().
void TPrintPreview::ligarPainel() {
    // Fires for typed or stepped values; SetZoom blocks this signal so that setting the box from
    // code does not re-enter.
    connect(ZoomShower, &QSpinBox::valueChanged, this, &TPrintPreview::ZoomShowerChange);
    connect(BtnPagPri, &QToolButton::clicked, this, &TPrintPreview::BtnPagPriClick);
    connect(BtnPagAnt, &QToolButton::clicked, this, &TPrintPreview::BtnPagAntClick);
    connect(BtnPagSig, &QToolButton::clicked, this, &TPrintPreview::BtnPagSigClick);
    connect(BtnPagUlt, &QToolButton::clicked, this, &TPrintPreview::BtnPagUltClick);
    connect(BtnReal, &QToolButton::clicked, this, &TPrintPreview::BtnRealClick);
    connect(btnImpAtual, &QToolButton::clicked, this, &TPrintPreview::btnImpAtualClick);
    connect(btnImpTodo, &QToolButton::clicked, this, &TPrintPreview::btnImpTodoClick);
    connect(BtnSalvar, &QToolButton::clicked, this, &TPrintPreview::BtnSalvarClick);
    connect(SlvPagina, &QAction::triggered, this, &TPrintPreview::SlvPaginaClick);
    connect(SlvTudo, &QAction::triggered, this, &TPrintPreview::SlvPaginaClick);
    connect(BtnCancelar, &QToolButton::clicked, this, &TPrintPreview::BtnCancelarClick);
}

void TPrintPreview::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    // Runs the set-up only for the show that exec causes, not for spontaneous shows from the
    // window system, such as restoring from minimized.
    if (!ev->spontaneous()) FormShow();
}

// Later steps only disable buttons, so a block from the host's rights is never undone by the
// page-count or printer-information rules.
void TPrintPreview::FormShow() {
    BtnSalvar->setEnabled(!BloqueioGravacao);
    btnImpAtual->setEnabled(!BloqueioImpressao);
    btnImpTodo->setEnabled(!BloqueioImpressao);
    setWindowTitle(QStringLiteral("Visualização de Relatório - DKPrinter - versão: ") +
                   impressora_->Versao());
    pagina_ = 1;
    lblPagina->setText(doisDigitos(pagina_));
    // With 0 or 1 pages all navigation and the print-current-page button are off. Otherwise the
    // dialog starts on page 1, so only the backward buttons are off.
    if (impressora_->Paginas() <= 1) {
        for (QToolButton* b : {BtnPagPri, BtnPagAnt, BtnPagSig, BtnPagUlt, btnImpAtual}) b->setEnabled(false);
    } else {
        BtnPagPri->setEnabled(false);
        BtnPagAnt->setEnabled(false);
    }
    if (!impressora_->InfoImpressoraOk()) {
        btnImpAtual->setEnabled(false);
        btnImpTodo->setEnabled(false);
    }
    lblTotal->setText(QStringLiteral("/ ") + doisDigitos(impressora_->Paginas()));
    const QSize folha = impressora_->TamanhoVisualizacao();
    const int larguraTela = QGuiApplication::primaryScreen()->geometry().width();
    const int larguraPainel = lblPagina->parentWidget()->width();
    // The zoom value goes through the spin box, whose valueChanged sets zoom_. The box clamps the
    // value to 20..400, and setting the value it already holds emits nothing, which is why
    // ajustaShower is also called afterwards.
    switch (impressora_->Zoom) {
        case TInitialZoom::zReal:
            BtnReal->click();
            break;
        case TInitialZoom::zWidth:
            ZoomShower->setValue(
                static_cast<int>(std::lround((larguraTela - larguraPainel - 36) * 100.0 / folha.width())));
            break;
        case TInitialZoom::zHeight:
            // Fits the smaller of the width and the height; the height fit leaves 10 pixels.
            // Example: a 945-pixel-high scroll area and a 935-unit sheet give 100 × 935 / 935 =
            // 100%.
            ZoomShower->setValue(static_cast<int>(
                std::lround(std::min((larguraTela - larguraPainel) * 100.0 / folha.width(),
                                     (Scroller->height() * 100.0 - 1000) / folha.height()))));
            break;
    }
    ajustaShower();
    ovtCopias->SetValue(Currency::fromInteger(1));
    ovtCopias->setFocus();
}

// zoom_ keeps the exact percentage while the box shows it rounded. The blocker stops
// ZoomShowerChange from replacing zoom_ with the rounded integer.
void TPrintPreview::SetZoom(double percentual) {
    zoom_ = percentual;
    const QSignalBlocker bloqueio(ZoomShower);
    ZoomShower->setValue(static_cast<int>(std::lround(percentual)));
    ajustaShower();
}

void TPrintPreview::ZoomShowerChange(int valor) {
    zoom_ = valor;
    ajustaShower();
}

// Only these exact screen widths have their own value: 640 gives 88, 800 gives 110, 1024 gives
// 138, and any other width gives 154.
int TPrintPreview::ZoomReal(int larguraTela) {
    switch (larguraTela) {
        case 640:
            return 88;
        case 800:
            return 110;
        case 1024:
            return 138;
        default:
            return 154;
    }
}

void TPrintPreview::BtnRealClick() {
    SetZoom(ZoomReal(QGuiApplication::primaryScreen()->geometry().width()));
}

// At exactly 100% the box is the sheet plus 10 on every side, matching the painter's translate(10,
// 10). Otherwise it is the zoomed size plus 10. Example: 660 × 935 at 150% gives 1000 × 1413.
void TPrintPreview::ajustaShower() {
    const QSize folha = impressora_->TamanhoVisualizacao();
    if (std::lround(zoom_) == 100) {
        Shower->resize(folha.width() + 20, folha.height() + 20);
    } else {
        Shower->resize(static_cast<int>(std::lround(folha.width() * zoom_ / 100)) + 10,
                       static_cast<int>(std::lround(folha.height() * zoom_ / 100)) + 10);
    }
    Shower->update();
}

void TPrintPreview::ShowerPaint(QPainter& painter) {
    const QSize folha = impressora_->TamanhoVisualizacao();
    painter.translate(10, 10);
    if (std::lround(zoom_) != 100) {
        // The page fills the rectangle from (10, 10) to the zoomed size.
        const double largura = std::lround(folha.width() * zoom_ / 100) - 10;
        const double altura = std::lround(folha.height() * zoom_ / 100) - 10;
        // At 150% on a 660-wide sheet, largura is 990 - 10 = 980, so the scale is 980/660 ≈ 1.485
        // and the page ends at 990, 10 short of the box's edge.
        painter.scale(largura / folha.width(), altura / folha.height());
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    impressora_->Desenha_Pagina_Visualizacao(pagina_, painter);
}

// Left click zooms in and right click zooms out by kPassoZoom, stopping at the spin box's limits.
// Example: from 380 a left click gives 400, and at 400 nothing changes.
void TPrintPreview::ShowerMouseDown(Qt::MouseButton botaoMouse, const QPoint& pos) {
    const int maximo = ZoomShower->maximum();
    const int minimo = ZoomShower->minimum();
    if (botaoMouse == Qt::LeftButton) {
        if (zoom_ + kPassoZoom <= maximo)
            SetZoom(zoom_ + kPassoZoom);
        else if (zoom_ < maximo)
            SetZoom(maximo);
    } else if (botaoMouse == Qt::RightButton) {
        if (zoom_ - kPassoZoom >= minimo)
            SetZoom(zoom_ - kPassoZoom);
        else if (zoom_ > minimo)
            SetZoom(minimo);
    }
    // The view follows the click.
    if (Scroller->horizontalScrollBar()->isVisible()) {
        const int w = std::min(Scroller->viewport()->width(), Shower->width());
        Scroller->horizontalScrollBar()->setValue(pos.x() < w / 2 ? 0 : pos.x() - w / 2);
    }
    if (Scroller->verticalScrollBar()->isVisible()) {
        const int h = std::min(Scroller->viewport()->height(), Shower->height());
        Scroller->verticalScrollBar()->setValue(pos.y() < h / 2 ? 0 : pos.y() - h / 2);
    }
}

// Updates the label, repaints the box and refreshes the navigation buttons for the new page.
void TPrintPreview::irPara(int pagina) {
    pagina_ = pagina;
    lblPagina->setText(doisDigitos(pagina_));
    Shower->update();
    ajustaNavegacao();
}

void TPrintPreview::ajustaNavegacao() {
    const bool primeira = pagina_ <= 1;
    const bool ultima = pagina_ >= impressora_->Paginas();
    BtnPagPri->setEnabled(!primeira);
    BtnPagAnt->setEnabled(!primeira);
    BtnPagSig->setEnabled(!ultima);
    BtnPagUlt->setEnabled(!ultima);
}

// The bounds checks make the click a no-op on the first or last page. ajustaNavegacao still runs
// so the buttons match the page.
void TPrintPreview::BtnPagPriClick() {
    if (pagina_ > 1) irPara(1);
    ajustaNavegacao();
}

void TPrintPreview::BtnPagAntClick() {
    if (pagina_ > 1) irPara(pagina_ - 1);
    ajustaNavegacao();
}

void TPrintPreview::BtnPagSigClick() {
    if (pagina_ < impressora_->Paginas()) irPara(pagina_ + 1);
    ajustaNavegacao();
}

void TPrintPreview::BtnPagUltClick() {
    if (pagina_ < impressora_->Paginas()) irPara(impressora_->Paginas());
    ajustaNavegacao();
}

// Only std::exception failures are caught and shown; the dialog stays open after them.
void TPrintPreview::protege(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const std::exception& e) {
        MensagemErro(TextoDaFalha(e));
    }
}

void TPrintPreview::btnImpAtualClick() {
    protege([this] {
        // The copy count is stored on the printer and stays there after this print.
        impressora_->Copias = static_cast<int>(ovtCopias->Value().roundToInteger());
        impressora_->Imprime_Pagina(pagina_);
    });
}

void TPrintPreview::btnImpTodoClick() {
    protege([this] {
        impressora_->Copias = static_cast<int>(ovtCopias->Value().roundToInteger());
        impressora_->Imprimir();
    });
    // Closes even after a failed print, since protege has already shown the failure.
    close();
}

void TPrintPreview::BtnSalvarClick() {
    PopSalvar->popup(QCursor::pos());
}

void TPrintPreview::SlvPaginaClick() {
    const bool tudo = sender() == SlvTudo;
    QString arquivo = impressora_->TituloControlador;
    // Offers the program folder's "comunica" subfolder when it exists; otherwise an empty folder
    // string is passed. The suggested file name is the report title.
    const QString comunica = QDir(Host_PastaPrograma()).filePath(QStringLiteral("comunica"));
    const QString pasta = QFileInfo(comunica).isDir() ? comunica : QString();
    // Nothing is saved when the dialog is cancelled or returns an empty name.
    if (!Dialogo_Arquivo(this, QStringLiteral("txt"), QStringLiteral("txt"), 1, arquivo,
                         QStringLiteral("Salvar"), pasta) ||
        arquivo.isEmpty())
        return;
    protege([&] {
        if (tudo)
            impressora_->Salvar_Arquivo(1, impressora_->Paginas(), arquivo);
        else
            impressora_->Salvar_Arquivo(pagina_, pagina_, arquivo);
    });
}

void TPrintPreview::BtnCancelarClick() {
    close();
}

void TPrintPreview::keyPressEvent(QKeyEvent* ev) {
    // Handles keys that reach the dialog itself rather than one of the filtered children.
    if (!FormKeyDown(ev)) QDialog::keyPressEvent(ev);
}

bool TPrintPreview::FormKeyDown(QKeyEvent* ev) {
    // Any Shift, Ctrl or Alt chord is passed on, so Alt accelerators such as Alt+P still reach the
    // buttons.
    if (ev->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    QScrollBar* vertical = Scroller->verticalScrollBar();
    QScrollBar* horizontal = Scroller->horizontalScrollBar();
    switch (ev->key()) {
        case Qt::Key_PageUp:
            if (BtnPagAnt->isEnabled()) BtnPagAnt->click();
            break;
        case Qt::Key_PageDown:
            if (BtnPagSig->isEnabled()) BtnPagSig->click();
            break;
        case Qt::Key_End:
            // The scroll bar clamps 1000 to its own range.
            vertical->setValue(1000);
            break;
        case Qt::Key_Home:
            vertical->setValue(0);
            break;
        case Qt::Key_Up:
            vertical->setValue(vertical->value() - vertical->singleStep());
            break;
        case Qt::Key_Down:
            vertical->setValue(vertical->value() + vertical->singleStep());
            break;
        case Qt::Key_Left:
            horizontal->setValue(horizontal->value() - horizontal->singleStep());
            break;
        case Qt::Key_Right:
            horizontal->setValue(horizontal->value() + horizontal->singleStep());
            break;
        // Escape goes through the close button, like a click on it.
        case Qt::Key_Escape:
            BtnCancelar->click();
            break;
        default:
            return false;
    }
    // Accepting and returning true lets eventFilter consume the key.
    ev->accept();
    return true;
}
