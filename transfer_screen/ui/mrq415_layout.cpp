// The widgets of the form and their places. Positions are those of the original form; fonts fall
// back to the default sans font.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QWheelEvent>
#include <functional>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilForm.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

// Creates a W as a child of pai, so Qt's parent chain owns and deletes it, and gives it an
// absolute geometry. For example, criar<QLabel>(pai, "x", 10, 54, 120, 16) gives a 120x16 label
// whose top-left corner is at (10,54) of pai. The object name matters: style-sheet selectors such
// as "#ovpTopo" and "#FMRQ415" in this file match on it, so renaming a widget silently drops its
// styling.
template <class W>
W* criar(QWidget* pai, const char* nome, int x, int y, int l, int a) {
    auto* w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    w->setGeometry(x, y, l, a);
    return w;
}

// A field that only shows: read-only and out of the Tab chain, where it would take a stop with no
// caret to mark it.
void soLeitura(QLineEdit* e) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
}

// A plain caption of fixed height 16. The default width of 120 suits the one-column labels; wider
// or narrower captions pass l.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int l = 120) {
    auto* r = criar<QLabel>(pai, nome, x, y, l, 16);
    r->setText(texto);
    return r;
}

// A check box's caption with its Alt key underlined, as Windows draws it. The key itself is the
// form's (a label buddy would click the box a second time); the caption keeps the 8-point size of
// the original layout, where the row's two captions fit between the left edge and the right column.
QLabel* rotuloAtalho(QWidget* pai, const char* nome, const QString& texto, int x, int y, int l) {
    // Only the first '&' is handled. When there is none, or it is the last character, the whole
    // text is escaped and shown as is. For "&Não movimentar estoque", e = 0 gives "" + "<u>N</u>"
    // + "ão movimentar estoque". For "Somar &1 ...", e = 6 underlines the "1". For "Abc&", size 4
    // and e = 3 make 3 + 1 >= 4, so the text is shown plainly.
    auto* r = criar<QLabel>(pai, nome, x, y, l, 16);
    const int e = texto.indexOf('&');
    // Rich text is needed for the <u> tag. Every piece is HTML-escaped so that a '<' or '&' in a
    // caption shows as text and is not read as markup.
    r->setTextFormat(Qt::RichText);
    r->setText(e < 0 || e + 1 >= texto.size()
                   ? texto.toHtmlEscaped()
                   : texto.left(e).toHtmlEscaped() + "<u>" + texto.mid(e + 1, 1).toHtmlEscaped() + "</u>" +
                         texto.mid(e + 2).toHtmlEscaped());
    QFont f = r->font();
    f.setPointSize(8);
    r->setFont(f);
    return r;
}

// A drop-down list whose keys (arrows, Page keys, typed digits, the wheel) only move the highlight:
// the choice is confirmed by Enter, by leaving the list or by picking it in the opened list.
// `Destacada` runs when a key moved the highlight.
class TComboEscolhaConfirmada : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Empty unless set. semEscolher tests it before calling, so a box with no handler just moves
    // the highlight.
    std::function<void()> Destacada;

protected:
    // Every key, Enter included, goes through semEscolher. While the base class handles it, the
    // box emits no signal at all, so listeners on currentIndexChanged or activated never hear
    // about key moves.
    void keyPressEvent(QKeyEvent* e) override {
        semEscolher([&] { QComboBox::keyPressEvent(e); });
    }
    // The wheel gets the same treatment as keys, so scrolling over a closed box changes the
    // highlighted item silently.
    void wheelEvent(QWheelEvent* e) override {
        semEscolher([&] { QComboBox::wheelEvent(e); });
    }

private:
    template <class F>
    void semEscolher(F&& evento) {
        // Destacada fires only when the index really changed. Down on the last item, or a typed
        // digit that matches no entry, leaves the index as it was and calls nothing.
        const int antes = currentIndex();
        {
            // The blocker lives only in the inner block. It is released before Destacada runs, so
            // signals that Destacada's work causes on this box are delivered normally.
            const QSignalBlocker quieto(this);
            evento();
        }
        if (currentIndex() != antes && Destacada) Destacada();
    }
};

// The tag of the header fields that are locked and unlocked together.
void tag3(QWidget* w) {
    // Uses a dynamic property, not a member. Limpar_CamposTag3 finds every descendant of the form
    // whose "Tag" is 3 and locks or unlocks it in one pass, so a header field joins that group
    // only through this call.
    w->setProperty("Tag", 3);
}

TMMButton* botao(QWidget* pai, const char* nome, const QString& legenda, const QString& dica, int x) {
    // Every button sits at y = 8 in the panel and is 84x40. Criar_Botoes passes x in steps of 88
    // (8, 96, ... 712), so the last button ends at 796, inside the 800-wide panel.
    auto* b = criar<TMMButton>(pai, nome, x, 8, 84, 40);
    b->SetCaption(legenda);
    b->setToolTip(dica);
    return b;
}

}  // namespace

// Builds the form in a fixed order. The header comes first because Criar_Partes also fills
// cabecalho_ fields (the requester, delivery and freight widgets) and places them beside the
// pages. The width is locked at 800 to match the top band and the button panel. The height of 600
// is only a start: Ajustar_LayoutFinalidade later fixes it from the height that
// Salvar_PosicaoControles saves, so that call must come after this one.
void TFMRQ415::Criar_Componentes() {
    setObjectName(QStringLiteral("FMRQ415"));
    setWindowTitle(QStringLiteral("Transferência de Mercadoria"));
    setFixedWidth(800);
    resize(800, 600);
    Criar_Cabecalho();
    Criar_Partes();
    Criar_LinhaItem();
    Criar_Totais();
    Criar_Botoes();
}

void TFMRQ415::Criar_Cabecalho() {
    // The band spans the top 48 px. The id selector keeps the dark background on the frame itself;
    // with a plain selector, its child labels would inherit it.
    cabecalho_.ovpTopo = criar<QFrame>(this, "ovpTopo", 0, 0, 800, 48);
    cabecalho_.ovpTopo->setAutoFillBackground(true);
    cabecalho_.ovpTopo->setStyleSheet(QStringLiteral("#ovpTopo { background-color: #1f4e79; }"));
    // The pictures of the program folder, when there are any, lie under everything else.
    cabecalho_.oviFundo = criar<QLabel>(this, "oviFundo", 0, 0, 800, 600);
    // Created after the band, the picture would cover everything made before it; lower() sends it
    // to the bottom of the stack of siblings.
    cabecalho_.oviFundo->lower();
    // Made before the caption labels, so those later siblings are drawn over the picture.
    cabecalho_.oviTopo = criar<QLabel>(cabecalho_.ovpTopo, "oviTopo", 0, 0, 800, 48);
    cabecalho_.LblCaption = criar<QLabel>(cabecalho_.ovpTopo, "LblCaption", 12, 8, 560, 32);
    cabecalho_.LblCaption->setText(QStringLiteral("Transferência de Mercadoria"));
    // The text "color: white" must stay exactly as written. Mostrar_Homologacao swaps that
    // substring for black, and other spacing would leave the caption white on the lime background.
    cabecalho_.LblCaption->setStyleSheet(QStringLiteral("color: white; font-size: 18pt; font-weight: bold;"));
    cabecalho_.lblHomologacao = criar<QLabel>(cabecalho_.ovpTopo, "lblHomologacao", 590, 14, 200, 20);
    cabecalho_.lblHomologacao->setText(QStringLiteral("HOMOLOGAÇÃO"));
    cabecalho_.lblHomologacao->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
    // Hidden until Mostrar_Homologacao shows it.
    cabecalho_.lblHomologacao->hide();
    // Starts near the right end of the band. FormActivate moves it left of the fiscal-menu button.
    // Clicks and hover reach it through Filtro_Manipuladores, not through a signal, and its
    // "color: white" is swapped the same way as the caption's.
    cabecalho_.lblVexoShare = criar<QLabel>(cabecalho_.ovpTopo, "lblVexoShare", 728, 1, 68, 14);
    cabecalho_.lblVexoShare->setText(QStringLiteral("VexoShare"));
    cabecalho_.lblVexoShare->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cabecalho_.lblVexoShare->setStyleSheet(QStringLiteral("color: white; font-size: 8pt;"));
    cabecalho_.lblVexoShare->setCursor(Qt::PointingHandCursor);
    cabecalho_.lblVexoShare->setToolTip(QStringLiteral("Base de conhecimento"));
    // Spans 400..790 and is right-aligned, so text set later grows to the left from the band's
    // right edge.
    cabecalho_.lblUltimaNota = criar<QLabel>(cabecalho_.ovpTopo, "lblUltimaNota", 400, 30, 390, 16);
    cabecalho_.lblUltimaNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cabecalho_.lblUltimaNota->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));

    cabecalho_.lblOpcao = rotulo(this, "lblOpcao", QStringLiteral("Operação"), 10, 54);
    cabecalho_.BoxOpcao = criar<QComboBox>(this, "BoxOpcao", 10, 70, 250, 22);
    cabecalho_.lblTipoNota = rotulo(this, "lblTipoNota", QStringLiteral("Tipo Nota"), 268, 54, 80);
    cabecalho_.BoxTipoNota = criar<QComboBox>(this, "BoxTipoNota", 268, 70, 80, 22);
    cabecalho_.lblSerie = rotulo(this, "lblSerie", QStringLiteral("Série"), 440, 54, 70);
    cabecalho_.BoxSerie = criar<QComboBox>(this, "BoxSerie", 440, 70, 72, 22);
    // The series box is one of the Tag-3 fields locked and unlocked with the header.
    tag3(cabecalho_.BoxSerie);
    cabecalho_.lblfg = rotulo(this, "lblfg", QStringLiteral("Filial Destino"), 520, 54, 200);
    // BoxFilial uses the confirmed-choice box. Each key or wheel move stores help context 1 on it
    // through SetHelpContext. The lambda holds a raw pointer to the box that owns the function, so
    // the two die together.
    auto* filial = criar<TComboEscolhaConfirmada>(this, "BoxFilial", 520, 70, 270, 22);
    filial->Destacada = [filial] { SetHelpContext(filial, 1); };
    cabecalho_.BoxFilial = filial;

    // Each check box is only 16 px wide, with its caption in a separate label just right of it (10
    // + 16 + 2 = 28, 344 + 16 + 1 = 361, 600 + 17 = 617). Ajustar_LayoutFinalidade relies on that
    // 17 px gap when it moves the pair. This row is shown and put at y 113 only when that pass
    // adds the extra row.
    cabecalho_.chSomar = criar<QCheckBox>(this, "chSomar", 10, 113, 16, 18);
    cabecalho_.lblSomar =
        rotuloAtalho(this, "lblSomar",
                     QStringLiteral("Somar &1 automaticamente ao passar o Código de Barras"), 28, 114, 318);
    cabecalho_.chAgruparItens = criar<QCheckBox>(this, "chAgruparItens", 344, 113, 16, 18);
    cabecalho_.lblAgruparItens = rotuloAtalho(
        this, "lblAgruparItens", QStringLiteral("&Agrupar itens na fita detalhe"), 361, 114, 158);
    // Starts at y 83. Ajustar_LayoutFinalidade moves it to 113 with the extra row, or beside the
    // series caption when it is shown.
    cabecalho_.chNaoMovEstoque = criar<QCheckBox>(this, "chNaoMovEstoque", 600, 83, 16, 18);
    cabecalho_.lblNaoMovEstoque =
        rotuloAtalho(this, "lblNaoMovEstoque", QStringLiteral("&Não movimentar estoque"), 617, 83, 150);
}

// A homologation database paints the screen lime; the texts of the top, white on the usual dark
// blue, turn black on it.
void TFMRQ415::Mostrar_Homologacao() {
    // The "#FMRQ415" selector matches the name given in Criar_Componentes, which must therefore
    // run first; lblHomologacao is also null until then.
    setStyleSheet(QStringLiteral("#FMRQ415 { background-color: rgb(0,255,0); }"));
    cabecalho_.ovpTopo->setStyleSheet(QStringLiteral("#ovpTopo { background-color: rgb(0,255,0); }"));
    cabecalho_.lblHomologacao->show();
    // Each label's sheet is rewritten in place. A second call finds no "color: white" and changes
    // nothing. For example, lblUltimaNota's "color: white; font-weight: bold;" becomes "color:
    // black; font-weight: bold;".
    for (QLabel* texto : {cabecalho_.LblCaption, cabecalho_.lblVexoShare, cabecalho_.lblUltimaNota})
        texto->setStyleSheet(
            texto->styleSheet().replace(QStringLiteral("color: white"), QStringLiteral("color: black")));
}

// The customer page is tall enough for a two-line customer message under the seller.
void TFMRQ415::Criar_Partes() {
    // The pages are added in the order customer 0, supplier 1, bonus supplier 2, agreement 3.
    // BoxOpcaoChange selects one with setCurrentIndex(Op::Pagina(operacao)), so that order must
    // not change.
    paginas_.BookOperacao = criar<QStackedWidget>(this, "BookOperacao", 10, 108, 500, 102);
    auto* cliente = new QWidget(paginas_.BookOperacao);
    cliente->setObjectName(QStringLiteral("PageCliente"));
    paginas_.lbl = rotulo(cliente, "lbl", QStringLiteral("Matricula"), 0, 0);
    paginas_.ovtMatricula = criar<QLineEdit>(cliente, "ovtMatricula", 0, 16, 120, 22);
    tag3(paginas_.ovtMatricula);
    paginas_.ovtNomeCliente = criar<QLineEdit>(cliente, "ovtNomeCliente", 125, 16, 210, 22);
    soLeitura(paginas_.ovtNomeCliente);
    paginas_.ovtConvenio = criar<QLineEdit>(cliente, "ovtConvenio", 340, 16, 45, 22);
    paginas_.ovtDconvenio = criar<QLineEdit>(cliente, "ovtDconvenio", 390, 16, 105, 22);
    // Same effect as soLeitura, applied to both agreement fields.
    for (QLineEdit* e : {paginas_.ovtConvenio, paginas_.ovtDconvenio}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    paginas_.lblVendedor = rotulo(cliente, "lblVendedor", QStringLiteral("Vendedor"), 0, 44, 60);
    paginas_.ovtVendedor = criar<QLineEdit>(cliente, "ovtVendedor", 60, 42, 60, 22);
    tag3(paginas_.ovtVendedor);
    paginas_.ovtDVendedor = criar<QLineEdit>(cliente, "ovtDVendedor", 125, 42, 370, 22);
    soLeitura(paginas_.ovtDVendedor);
    // Starts at y 69 and is 370 wide. Show_MsgCliente shows it only for a non-empty text, and
    // Ajustar_PosicaoMsgCliente recomputes its top and width.
    paginas_.lblMsgCliente = criar<QLabel>(cliente, "lblMsgCliente", 125, 69, 370, 32);
    paginas_.lblMsgCliente->setWordWrap(true);
    paginas_.lblMsgCliente->hide();

    auto* fornecedor = new QWidget(paginas_.BookOperacao);
    fornecedor->setObjectName(QStringLiteral("PageFornecedor"));
    paginas_.lblFornecedor = rotulo(fornecedor, "lblFornecedor", QStringLiteral("Fornecedor"), 0, 0);
    paginas_.ovtFornecedor = criar<QLineEdit>(fornecedor, "ovtFornecedor", 0, 16, 100, 22);
    paginas_.ovtNomeFornecedor = criar<QLineEdit>(fornecedor, "ovtNomeFornecedor", 105, 16, 390, 22);
    soLeitura(paginas_.ovtNomeFornecedor);

    auto* bonificacao = new QWidget(paginas_.BookOperacao);
    bonificacao->setObjectName(QStringLiteral("PageFornecedorBonificacao"));
    // These captions are not kept in paginas_; only their object names reach them.
    rotulo(bonificacao, "lblFornecedorBonificacao", QStringLiteral("Fornecedor Bonificação"), 0, 0, 200);
    paginas_.ovtFornecedorBonificacao =
        criar<QLineEdit>(bonificacao, "ovtFornecedorBonificacao", 0, 16, 100, 22);
    paginas_.ovtDFornecedorBonificacao =
        criar<QLineEdit>(bonificacao, "ovtDFornecedorBonificacao", 105, 16, 290, 22);
    paginas_.ovtDFornecedorBonificacao->setReadOnly(true);
    paginas_.ovtDFornecedorBonificacao->setFocusPolicy(Qt::NoFocus);
    rotulo(bonificacao, "lblNotaFiscal", QStringLiteral("Nota Fiscal"), 400, 0, 95);
    paginas_.ovtNotaFiscal = criar<QLineEdit>(bonificacao, "ovtNotaFiscal", 400, 16, 95, 22);
    // The length cap and the validator both keep the note number to at most 7 digits. The
    // validator's lower bound of 0 also refuses a minus sign. The validator is parented to the
    // edit, so it is deleted with it.
    paginas_.ovtNotaFiscal->setMaxLength(7);
    paginas_.ovtNotaFiscal->setValidator(new QIntValidator(0, 9999999, paginas_.ovtNotaFiscal));

    auto* convenio = new QWidget(paginas_.BookOperacao);
    convenio->setObjectName(QStringLiteral("PageConvenio"));
    rotulo(convenio, "lblConvenio", QStringLiteral("Convênio"), 0, 0);
    paginas_.ovtCodConvenio = criar<QLineEdit>(convenio, "ovtCodConvenio", 0, 16, 100, 22);
    paginas_.ovtDCodConvenio = criar<QLineEdit>(convenio, "ovtDCodConvenio", 105, 16, 390, 22);
    soLeitura(paginas_.ovtDCodConvenio);
    for (QWidget* p : {cliente, fornecedor, bonificacao, convenio}) paginas_.BookOperacao->addWidget(p);

    // The requester, delivery and freight widgets belong to cabecalho_ but are built here, to the
    // right of the pages (x 520).
    cabecalho_.lblSolicitante = rotulo(this, "lblSolicitante", QStringLiteral("Solicitante"), 520, 108);
    cabecalho_.ovtSolicitante = criar<QLineEdit>(this, "ovtSolicitante", 520, 124, 270, 22);
    tag3(cabecalho_.ovtSolicitante);
    cabecalho_.lblEntrega = rotulo(this, "lblEntrega", QStringLiteral("Entrega"), 520, 150);
    // The delivery box and the freight-mode box share the rectangle at 520,166, and their captions
    // share 520,150. Only one pair is visible at a time, and the freight pair starts hidden.
    cabecalho_.BoxEntrega = criar<QComboBox>(this, "BoxEntrega", 520, 166, 270, 22);
    tag3(cabecalho_.BoxEntrega);
    cabecalho_.lblModalidadeFrete =
        rotulo(this, "lblModalidadeFrete", QStringLiteral("Modalidade do Frete"), 520, 150);
    cabecalho_.BoxModalidadeFrete = criar<QComboBox>(this, "BoxModalidadeFrete", 520, 166, 270, 22);
    tag3(cabecalho_.BoxModalidadeFrete);
    // The freight value sits over the right end of the requester edit (700..790 inside 520..790).
    // It is hidden with the freight-mode pair.
    cabecalho_.ovtVlrFrete = criar<QLineEdit>(this, "ovtVlrFrete", 700, 124, 90, 22);
    tag3(cabecalho_.ovtVlrFrete);
    // The casts give the initializer list one element type; the three pointers have different
    // classes.
    for (QWidget* w : {static_cast<QWidget*>(cabecalho_.lblModalidadeFrete),
                       static_cast<QWidget*>(cabecalho_.BoxModalidadeFrete),
                       static_cast<QWidget*>(cabecalho_.ovtVlrFrete)})
        w->hide();
}

void TFMRQ415::Criar_LinhaItem() {
    linhaItem_.lblBarra = rotulo(this, "lblBarra", QStringLiteral("Código de Barra"), 10, 218);
    linhaItem_.ovtBarra = criar<QLineEdit>(this, "ovtBarra", 10, 234, 120, 22);
    tag3(linhaItem_.ovtBarra);
    linhaItem_.lblDescricao =
        rotulo(this, "lblDescricao", QStringLiteral("Descrição do Produto"), 135, 218, 200);
    // At 385 px, the description reaches 520 and covers the CFOP column (428..520).
    // Show_BoxCFOPItem narrows it to 288 (ending at 423) when the CFOP box is shown.
    linhaItem_.ovtDescricao = criar<QLineEdit>(this, "ovtDescricao", 135, 234, 385, 22);
    soLeitura(linhaItem_.ovtDescricao);
    linhaItem_.lblCFOPItem = rotulo(this, "lblCFOPItem", QStringLiteral("CFOP"), 428, 218, 90);
    linhaItem_.BoxCFOPItem = criar<QComboBox>(this, "BoxCFOPItem", 428, 234, 92, 22);
    tag3(linhaItem_.BoxCFOPItem);
    linhaItem_.lblQtde = rotulo(this, "lblQtde", QStringLiteral("Quantidade"), 525, 218, 80);
    linhaItem_.ovtQtde = criar<TCurrencyEdit>(this, "ovtQtde", 525, 234, 80, 22);
    tag3(linhaItem_.ovtQtde);
    // Whole units, but a typed fraction is kept to be refused: with no decimals the separator would
    // be dropped while typing and "1,5" would become 15.
    linhaItem_.ovtQtde->SetDecimalPlaces(4);
    // Up to four decimals are displayed, matching the four decimal places kept above.
    linhaItem_.ovtQtde->SetDisplayFormat(QStringLiteral("0.####"));
    // Six characters in all, so a typed separator and fraction count against the limit.
    linhaItem_.ovtQtde->setMaxLength(6);
    linhaItem_.lblUnitario = rotulo(this, "lblUnitario", QStringLiteral("Unitário"), 610, 218, 76);
    linhaItem_.lblUnitario->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A 16x16 label with a radius of 8 is drawn as a round "i" badge. Show_CustoTransferencia sets
    // its tooltip and visibility and moves lblUnitario to sit just left of it.
    linhaItem_.imgInfoPCusto = criar<QLabel>(this, "imgInfoPCusto", 690, 218, 16, 16);
    linhaItem_.imgInfoPCusto->setText(QStringLiteral("i"));
    linhaItem_.imgInfoPCusto->setAlignment(Qt::AlignCenter);
    linhaItem_.imgInfoPCusto->setStyleSheet(
        QStringLiteral("color: white; background-color: #1f4e79; border-radius: 8px; font-weight: bold;"));
    linhaItem_.ovtUnitario = criar<TCurrencyEdit>(this, "ovtUnitario", 610, 234, 100, 22);
    linhaItem_.ovtUnitario->setMaxLength(9);
    // A 2 px sunken line that separates the entry row from the list of items.
    linhaItem_.Bevel1 = criar<QFrame>(this, "Bevel1", 10, 262, 780, 2);
    linhaItem_.Bevel1->setFrameShape(QFrame::HLine);
    linhaItem_.Bevel1->setFrameShadow(QFrame::Sunken);

    // The item list fills y 268..488, between the entry row and the totals row.
    linhaItem_.ViewProdutos = criar<TFitaDetalheView>(this, "ViewProdutos", 10, 268, 780, 220);
}

void TFMRQ415::Criar_Totais() {
    totais_.lbldolar = rotulo(this, "lbldolar", QStringLiteral("Dólar"), 10, 492, 60);
    totais_.ovtDolar = criar<TCurrencyEdit>(this, "ovtDolar", 10, 508, 70, 22);
    totais_.lblPeso = rotulo(this, "lblPeso", QStringLiteral("Peso"), 85, 492, 60);
    totais_.ovtPeso = criar<TCurrencyEdit>(this, "ovtPeso", 85, 508, 70, 22);
    totais_.lblGuarani = rotulo(this, "lblGuarani", QStringLiteral("Guarani"), 160, 492, 60);
    totais_.ovtGuarani = criar<TCurrencyEdit>(this, "ovtGuarani", 160, 508, 70, 22);
    totais_.lblEuro = rotulo(this, "lblEuro", QStringLiteral("Euro"), 235, 492, 60);
    totais_.ovtEuro = criar<TCurrencyEdit>(this, "ovtEuro", 235, 508, 70, 22);
    totais_.lblViasImpressao =
        rotulo(this, "lblViasImpressao", QStringLiteral("Vias de Impressão"), 315, 492, 110);
    totais_.ovtViasImpressao = criar<QLineEdit>(this, "ovtViasImpressao", 315, 508, 60, 22);
    // Word wrap is off, so a long total text is cut at the label's 300 px, not wrapped into its 30
    // px height.
    totais_.lblViasImpressao_Total = criar<QLabel>(this, "lblViasImpressao_Total", 380, 508, 300, 30);
    totais_.lblViasImpressao_Total->setWordWrap(false);
    totais_.lblBruto = rotulo(this, "lblBruto", QStringLiteral("Total Bruto"), 690, 492, 100);
    totais_.ovtBruto = criar<TCurrencyEdit>(this, "ovtBruto", 690, 508, 100, 22);
    totais_.lblDesconto = rotulo(this, "lblDesconto", QStringLiteral("Vlr Descto"), 480, 492, 100);
    totais_.ovtDesconto = criar<TCurrencyEdit>(this, "ovtDesconto", 480, 508, 100, 22);
    totais_.lblLiquido = rotulo(this, "lblLiquido", QStringLiteral("Total"), 585, 492, 100);
    totais_.ovtLiquido = criar<TCurrencyEdit>(this, "ovtLiquido", 585, 508, 100, 22);
    // All seven money fields are right-aligned.
    for (TCurrencyEdit* e : {totais_.ovtBruto, totais_.ovtDesconto, totais_.ovtLiquido, totais_.ovtDolar,
                             totais_.ovtPeso, totais_.ovtGuarani, totais_.ovtEuro})
        e->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Six of them are read-only. ovtDesconto is left out because BoxOpcaoChange decides per
    // operation whether it can be typed in.
    for (TCurrencyEdit* e : {totais_.ovtBruto, totais_.ovtLiquido, totais_.ovtDolar, totais_.ovtPeso,
                             totais_.ovtGuarani, totais_.ovtEuro})
        soLeitura(e);
}

void TFMRQ415::Criar_Botoes() {
    // The panel takes the last 60 px of the 600 px form. The captions of its buttons name their
    // keys only as text.
    botoes_.Panel1 = criar<QFrame>(this, "Panel1", 0, 540, 800, 60);
    botoes_.Panel1->setFrameShape(QFrame::StyledPanel);
    botoes_.ovbNovo1 = botao(botoes_.Panel1, "ovbNovo1", QStringLiteral("F3 Novo"),
                             QStringLiteral("Inicia uma Nova Digitação"), 8);
    botoes_.ovbProcessar1 = botao(botoes_.Panel1, "ovbProcessar1", QStringLiteral("F4 Processar"),
                                  QStringLiteral("Processar"), 96);
    botoes_.ovbFalteiro = botao(botoes_.Panel1, "ovbFalteiro", QStringLiteral("F5 Falteiro"),
                                QStringLiteral("Lança Falteiro de Estoque"), 184);
    botoes_.ovbCopia = botao(botoes_.Panel1, "ovbCopia", QStringLiteral("F7 Vias"),
                             QStringLiteral("Vias de Impressão"), 272);
    botoes_.ovbCalc1 = botao(botoes_.Panel1, "ovbCalc1", QStringLiteral("F11 Calc."),
                             QStringLiteral("Exibe a Calculadora do Windows"), 360);
    botoes_.ovbCliente =
        botao(botoes_.Panel1, "ovbCliente", QStringLiteral("Alt+C Clien."), QStringLiteral("Clientes"), 448);
    botoes_.ovbProdutos =
        botao(botoes_.Panel1, "ovbProdutos", QStringLiteral("Alt+P Prod."), QStringLiteral("Produtos"), 536);
    botoes_.ovbTitulos =
        botao(botoes_.Panel1, "ovbTitulos", QStringLiteral("Alt+T Títulos"), QStringLiteral("Títulos"), 624);
    botoes_.ovbFechar =
        botao(botoes_.Panel1, "ovbFechar", QStringLiteral("Alt+F Fechar"), QStringLiteral("Fechar"), 712);
}

void TFMRQ415::Salvar_PosicaoControles() {
    // Cleared first, so a second call replaces the base instead of appending to it. Called while
    // the widgets are shifted, it makes the shifted places the new base.
    posicoesSalvas_.clear();
    // For each listed widget, its current y is kept with it, and the form's height goes to
    // alturaSalva_. A layout pass can then place widgets from this fixed base, not from wherever
    // an earlier pass left them. For example, lblBarra is saved at 218 and is put at 241 with the
    // extra row of check boxes and back at 218 without it. A widget missing from this list does
    // not follow those shifts.
    for (QWidget* w : {static_cast<QWidget*>(linhaItem_.lblBarra),
                       static_cast<QWidget*>(linhaItem_.lblDescricao),
                       static_cast<QWidget*>(linhaItem_.lblCFOPItem),
                       static_cast<QWidget*>(linhaItem_.lblQtde),
                       static_cast<QWidget*>(linhaItem_.lblUnitario),
                       static_cast<QWidget*>(totais_.lblBruto),
                       static_cast<QWidget*>(totais_.lblDesconto),
                       static_cast<QWidget*>(totais_.lblLiquido),
                       static_cast<QWidget*>(totais_.lbldolar),
                       static_cast<QWidget*>(totais_.lblPeso),
                       static_cast<QWidget*>(totais_.lblGuarani),
                       static_cast<QWidget*>(totais_.lblEuro),
                       static_cast<QWidget*>(totais_.lblViasImpressao),
                       static_cast<QWidget*>(totais_.lblViasImpressao_Total),
                       static_cast<QWidget*>(linhaItem_.ovtBarra),
                       static_cast<QWidget*>(linhaItem_.ovtDescricao),
                       static_cast<QWidget*>(linhaItem_.BoxCFOPItem),
                       static_cast<QWidget*>(linhaItem_.ovtQtde),
                       static_cast<QWidget*>(linhaItem_.ovtUnitario),
                       static_cast<QWidget*>(totais_.ovtBruto),
                       static_cast<QWidget*>(totais_.ovtDesconto),
                       static_cast<QWidget*>(totais_.ovtLiquido),
                       static_cast<QWidget*>(totais_.ovtDolar),
                       static_cast<QWidget*>(totais_.ovtPeso),
                       static_cast<QWidget*>(totais_.ovtGuarani),
                       static_cast<QWidget*>(totais_.ovtEuro),
                       static_cast<QWidget*>(totais_.ovtViasImpressao),
                       static_cast<QWidget*>(paginas_.BookOperacao),
                       static_cast<QWidget*>(linhaItem_.Bevel1),
                       static_cast<QWidget*>(botoes_.Panel1),
                       static_cast<QWidget*>(linhaItem_.ViewProdutos),
                       static_cast<QWidget*>(linhaItem_.imgInfoPCusto),
                       static_cast<QWidget*>(cabecalho_.BoxEntrega),
                       static_cast<QWidget*>(cabecalho_.lblEntrega)})
        posicoesSalvas_.append({w, w->y()});
    alturaSalva_ = height();
}
