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

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int l = 120) {
    auto* r = criar<QLabel>(pai, nome, x, y, l, 16);
    r->setText(texto);
    return r;
}

// A check box's caption with its Alt key underlined, as Windows draws it. The key itself is the
// form's (a label buddy would click the box a second time); the caption keeps the 8-point size of
// the original layout, where the row's two captions fit between the left edge and the right column.
QLabel* rotuloAtalho(QWidget* pai, const char* nome, const QString& texto, int x, int y, int l) {
    auto* r = criar<QLabel>(pai, nome, x, y, l, 16);
    const int e = texto.indexOf('&');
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
    std::function<void()> Destacada;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        semEscolher([&] { QComboBox::keyPressEvent(e); });
    }
    void wheelEvent(QWheelEvent* e) override {
        semEscolher([&] { QComboBox::wheelEvent(e); });
    }

private:
    template <class F>
    void semEscolher(F&& evento) {
        const int antes = currentIndex();
        {
            const QSignalBlocker quieto(this);
            evento();
        }
        if (currentIndex() != antes && Destacada) Destacada();
    }
};

// The tag of the header fields that are locked and unlocked together.
void tag3(QWidget* w) {
    w->setProperty("Tag", 3);
}

TMMButton* botao(QWidget* pai, const char* nome, const QString& legenda, const QString& dica, int x) {
    auto* b = criar<TMMButton>(pai, nome, x, 8, 84, 40);
    b->SetCaption(legenda);
    b->setToolTip(dica);
    return b;
}

}  // namespace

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
    ovpTopo = criar<QFrame>(this, "ovpTopo", 0, 0, 800, 48);
    ovpTopo->setAutoFillBackground(true);
    ovpTopo->setStyleSheet(QStringLiteral("#ovpTopo { background-color: #1f4e79; }"));
    // The pictures of the program folder, when there are any, lie under everything else.
    oviFundo = criar<QLabel>(this, "oviFundo", 0, 0, 800, 600);
    oviFundo->lower();
    oviTopo = criar<QLabel>(ovpTopo, "oviTopo", 0, 0, 800, 48);
    LblCaption = criar<QLabel>(ovpTopo, "LblCaption", 12, 8, 560, 32);
    LblCaption->setText(QStringLiteral("Transferência de Mercadoria"));
    LblCaption->setStyleSheet(QStringLiteral("color: white; font-size: 18pt; font-weight: bold;"));
    lblHomologacao = criar<QLabel>(ovpTopo, "lblHomologacao", 590, 14, 200, 20);
    lblHomologacao->setText(QStringLiteral("HOMOLOGAÇÃO"));
    lblHomologacao->setStyleSheet(QStringLiteral("color: black; font-weight: bold;"));
    lblHomologacao->hide();
    lblVexoShare = criar<QLabel>(ovpTopo, "lblVexoShare", 728, 1, 68, 14);
    lblVexoShare->setText(QStringLiteral("VexoShare"));
    lblVexoShare->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVexoShare->setStyleSheet(QStringLiteral("color: white; font-size: 8pt;"));
    lblVexoShare->setCursor(Qt::PointingHandCursor);
    lblVexoShare->setToolTip(QStringLiteral("Base de conhecimento"));
    lblUltimaNota = criar<QLabel>(ovpTopo, "lblUltimaNota", 400, 30, 390, 16);
    lblUltimaNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblUltimaNota->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));

    lblOpcao = rotulo(this, "lblOpcao", QStringLiteral("Operação"), 10, 54);
    BoxOpcao = criar<QComboBox>(this, "BoxOpcao", 10, 70, 250, 22);
    lblTipoNota = rotulo(this, "lblTipoNota", QStringLiteral("Tipo Nota"), 268, 54, 80);
    BoxTipoNota = criar<QComboBox>(this, "BoxTipoNota", 268, 70, 80, 22);
    lblSerie = rotulo(this, "lblSerie", QStringLiteral("Série"), 440, 54, 70);
    BoxSerie = criar<QComboBox>(this, "BoxSerie", 440, 70, 72, 22);
    tag3(BoxSerie);
    lblfg = rotulo(this, "lblfg", QStringLiteral("Filial Destino"), 520, 54, 200);
    auto* filial = criar<TComboEscolhaConfirmada>(this, "BoxFilial", 520, 70, 270, 22);
    filial->Destacada = [filial] { SetHelpContext(filial, 1); };
    BoxFilial = filial;

    chSomar = criar<QCheckBox>(this, "chSomar", 10, 113, 16, 18);
    lblSomar =
        rotuloAtalho(this, "lblSomar",
                     QStringLiteral("Somar &1 automaticamente ao passar o Código de Barras"), 28, 114, 318);
    chAgruparItens = criar<QCheckBox>(this, "chAgruparItens", 344, 113, 16, 18);
    lblAgruparItens = rotuloAtalho(this, "lblAgruparItens", QStringLiteral("&Agrupar itens na fita detalhe"),
                                   361, 114, 158);
    chNaoMovEstoque = criar<QCheckBox>(this, "chNaoMovEstoque", 600, 83, 16, 18);
    lblNaoMovEstoque =
        rotuloAtalho(this, "lblNaoMovEstoque", QStringLiteral("&Não movimentar estoque"), 617, 83, 150);
}

// A homologation database paints the screen lime; the texts of the top, white on the usual dark
// blue, turn black on it.
void TFMRQ415::Mostrar_Homologacao() {
    setStyleSheet(QStringLiteral("#FMRQ415 { background-color: rgb(0,255,0); }"));
    ovpTopo->setStyleSheet(QStringLiteral("#ovpTopo { background-color: rgb(0,255,0); }"));
    lblHomologacao->show();
    for (QLabel* texto : {LblCaption, lblVexoShare, lblUltimaNota})
        texto->setStyleSheet(
            texto->styleSheet().replace(QStringLiteral("color: white"), QStringLiteral("color: black")));
}

// The customer page is tall enough for a two-line customer message under the seller.
void TFMRQ415::Criar_Partes() {
    BookOperacao = criar<QStackedWidget>(this, "BookOperacao", 10, 108, 500, 102);
    auto* cliente = new QWidget(BookOperacao);
    cliente->setObjectName(QStringLiteral("PageCliente"));
    lbl = rotulo(cliente, "lbl", QStringLiteral("Matricula"), 0, 0);
    ovtMatricula = criar<QLineEdit>(cliente, "ovtMatricula", 0, 16, 120, 22);
    tag3(ovtMatricula);
    ovtNomeCliente = criar<QLineEdit>(cliente, "ovtNomeCliente", 125, 16, 210, 22);
    soLeitura(ovtNomeCliente);
    ovtConvenio = criar<QLineEdit>(cliente, "ovtConvenio", 340, 16, 45, 22);
    ovtDconvenio = criar<QLineEdit>(cliente, "ovtDconvenio", 390, 16, 105, 22);
    for (QLineEdit* e : {ovtConvenio, ovtDconvenio}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    lblVendedor = rotulo(cliente, "lblVendedor", QStringLiteral("Vendedor"), 0, 44, 60);
    ovtVendedor = criar<QLineEdit>(cliente, "ovtVendedor", 60, 42, 60, 22);
    tag3(ovtVendedor);
    ovtDVendedor = criar<QLineEdit>(cliente, "ovtDVendedor", 125, 42, 370, 22);
    soLeitura(ovtDVendedor);
    lblMsgCliente = criar<QLabel>(cliente, "lblMsgCliente", 125, 69, 370, 32);
    lblMsgCliente->setWordWrap(true);
    lblMsgCliente->hide();

    auto* fornecedor = new QWidget(BookOperacao);
    fornecedor->setObjectName(QStringLiteral("PageFornecedor"));
    lblFornecedor = rotulo(fornecedor, "lblFornecedor", QStringLiteral("Fornecedor"), 0, 0);
    ovtFornecedor = criar<QLineEdit>(fornecedor, "ovtFornecedor", 0, 16, 100, 22);
    ovtNomeFornecedor = criar<QLineEdit>(fornecedor, "ovtNomeFornecedor", 105, 16, 390, 22);
    soLeitura(ovtNomeFornecedor);

    auto* bonificacao = new QWidget(BookOperacao);
    bonificacao->setObjectName(QStringLiteral("PageFornecedorBonificacao"));
    rotulo(bonificacao, "lblFornecedorBonificacao", QStringLiteral("Fornecedor Bonificação"), 0, 0, 200);
    ovtFornecedorBonificacao = criar<QLineEdit>(bonificacao, "ovtFornecedorBonificacao", 0, 16, 100, 22);
    ovtDFornecedorBonificacao = criar<QLineEdit>(bonificacao, "ovtDFornecedorBonificacao", 105, 16, 290, 22);
    ovtDFornecedorBonificacao->setReadOnly(true);
    ovtDFornecedorBonificacao->setFocusPolicy(Qt::NoFocus);
    rotulo(bonificacao, "lblNotaFiscal", QStringLiteral("Nota Fiscal"), 400, 0, 95);
    ovtNotaFiscal = criar<QLineEdit>(bonificacao, "ovtNotaFiscal", 400, 16, 95, 22);
    ovtNotaFiscal->setMaxLength(7);
    ovtNotaFiscal->setValidator(new QIntValidator(0, 9999999, ovtNotaFiscal));

    auto* convenio = new QWidget(BookOperacao);
    convenio->setObjectName(QStringLiteral("PageConvenio"));
    rotulo(convenio, "lblConvenio", QStringLiteral("Convênio"), 0, 0);
    ovtCodConvenio = criar<QLineEdit>(convenio, "ovtCodConvenio", 0, 16, 100, 22);
    ovtDCodConvenio = criar<QLineEdit>(convenio, "ovtDCodConvenio", 105, 16, 390, 22);
    soLeitura(ovtDCodConvenio);
    for (QWidget* p : {cliente, fornecedor, bonificacao, convenio}) BookOperacao->addWidget(p);

    lblSolicitante = rotulo(this, "lblSolicitante", QStringLiteral("Solicitante"), 520, 108);
    ovtSolicitante = criar<QLineEdit>(this, "ovtSolicitante", 520, 124, 270, 22);
    tag3(ovtSolicitante);
    lblEntrega = rotulo(this, "lblEntrega", QStringLiteral("Entrega"), 520, 150);
    BoxEntrega = criar<QComboBox>(this, "BoxEntrega", 520, 166, 270, 22);
    tag3(BoxEntrega);
    lblModalidadeFrete = rotulo(this, "lblModalidadeFrete", QStringLiteral("Modalidade do Frete"), 520, 150);
    BoxModalidadeFrete = criar<QComboBox>(this, "BoxModalidadeFrete", 520, 166, 270, 22);
    tag3(BoxModalidadeFrete);
    ovtVlrFrete = criar<QLineEdit>(this, "ovtVlrFrete", 700, 124, 90, 22);
    tag3(ovtVlrFrete);
    for (QWidget* w : {static_cast<QWidget*>(lblModalidadeFrete), static_cast<QWidget*>(BoxModalidadeFrete),
                       static_cast<QWidget*>(ovtVlrFrete)})
        w->hide();
}

void TFMRQ415::Criar_LinhaItem() {
    lblBarra = rotulo(this, "lblBarra", QStringLiteral("Código de Barra"), 10, 218);
    ovtBarra = criar<QLineEdit>(this, "ovtBarra", 10, 234, 120, 22);
    tag3(ovtBarra);
    lblDescricao = rotulo(this, "lblDescricao", QStringLiteral("Descrição do Produto"), 135, 218, 200);
    ovtDescricao = criar<QLineEdit>(this, "ovtDescricao", 135, 234, 385, 22);
    soLeitura(ovtDescricao);
    lblCFOPItem = rotulo(this, "lblCFOPItem", QStringLiteral("CFOP"), 428, 218, 90);
    BoxCFOPItem = criar<QComboBox>(this, "BoxCFOPItem", 428, 234, 92, 22);
    tag3(BoxCFOPItem);
    lblQtde = rotulo(this, "lblQtde", QStringLiteral("Quantidade"), 525, 218, 80);
    ovtQtde = criar<TCurrencyEdit>(this, "ovtQtde", 525, 234, 80, 22);
    tag3(ovtQtde);
    // Whole units, but a typed fraction is kept to be refused: with no decimals the separator would
    // be dropped while typing and "1,5" would become 15.
    ovtQtde->SetDecimalPlaces(4);
    ovtQtde->SetDisplayFormat(QStringLiteral("0.####"));
    ovtQtde->setMaxLength(6);
    lblUnitario = rotulo(this, "lblUnitario", QStringLiteral("Unitário"), 610, 218, 76);
    lblUnitario->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imgInfoPCusto = criar<QLabel>(this, "imgInfoPCusto", 690, 218, 16, 16);
    imgInfoPCusto->setText(QStringLiteral("i"));
    imgInfoPCusto->setAlignment(Qt::AlignCenter);
    imgInfoPCusto->setStyleSheet(
        QStringLiteral("color: white; background-color: #1f4e79; border-radius: 8px; font-weight: bold;"));
    ovtUnitario = criar<TCurrencyEdit>(this, "ovtUnitario", 610, 234, 100, 22);
    ovtUnitario->setMaxLength(9);
    Bevel1 = criar<QFrame>(this, "Bevel1", 10, 262, 780, 2);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    ViewProdutos = criar<TFitaDetalheView>(this, "ViewProdutos", 10, 268, 780, 220);
}

void TFMRQ415::Criar_Totais() {
    lbldolar = rotulo(this, "lbldolar", QStringLiteral("Dólar"), 10, 492, 60);
    ovtDolar = criar<TCurrencyEdit>(this, "ovtDolar", 10, 508, 70, 22);
    lblPeso = rotulo(this, "lblPeso", QStringLiteral("Peso"), 85, 492, 60);
    ovtPeso = criar<TCurrencyEdit>(this, "ovtPeso", 85, 508, 70, 22);
    lblGuarani = rotulo(this, "lblGuarani", QStringLiteral("Guarani"), 160, 492, 60);
    ovtGuarani = criar<TCurrencyEdit>(this, "ovtGuarani", 160, 508, 70, 22);
    lblEuro = rotulo(this, "lblEuro", QStringLiteral("Euro"), 235, 492, 60);
    ovtEuro = criar<TCurrencyEdit>(this, "ovtEuro", 235, 508, 70, 22);
    lblViasImpressao = rotulo(this, "lblViasImpressao", QStringLiteral("Vias de Impressão"), 315, 492, 110);
    ovtViasImpressao = criar<QLineEdit>(this, "ovtViasImpressao", 315, 508, 60, 22);
    lblViasImpressao_Total = criar<QLabel>(this, "lblViasImpressao_Total", 380, 508, 300, 30);
    lblViasImpressao_Total->setWordWrap(false);
    lblBruto = rotulo(this, "lblBruto", QStringLiteral("Total Bruto"), 690, 492, 100);
    ovtBruto = criar<TCurrencyEdit>(this, "ovtBruto", 690, 508, 100, 22);
    lblDesconto = rotulo(this, "lblDesconto", QStringLiteral("Vlr Descto"), 480, 492, 100);
    ovtDesconto = criar<TCurrencyEdit>(this, "ovtDesconto", 480, 508, 100, 22);
    lblLiquido = rotulo(this, "lblLiquido", QStringLiteral("Total"), 585, 492, 100);
    ovtLiquido = criar<TCurrencyEdit>(this, "ovtLiquido", 585, 508, 100, 22);
    for (TCurrencyEdit* e : {ovtBruto, ovtDesconto, ovtLiquido, ovtDolar, ovtPeso, ovtGuarani, ovtEuro})
        e->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (TCurrencyEdit* e : {ovtBruto, ovtLiquido, ovtDolar, ovtPeso, ovtGuarani, ovtEuro}) soLeitura(e);
}

void TFMRQ415::Criar_Botoes() {
    Panel1 = criar<QFrame>(this, "Panel1", 0, 540, 800, 60);
    Panel1->setFrameShape(QFrame::StyledPanel);
    ovbNovo1 =
        botao(Panel1, "ovbNovo1", QStringLiteral("F3 Novo"), QStringLiteral("Inicia uma Nova Digitação"), 8);
    ovbProcessar1 =
        botao(Panel1, "ovbProcessar1", QStringLiteral("F4 Processar"), QStringLiteral("Processar"), 96);
    ovbFalteiro = botao(Panel1, "ovbFalteiro", QStringLiteral("F5 Falteiro"),
                        QStringLiteral("Lança Falteiro de Estoque"), 184);
    ovbCopia = botao(Panel1, "ovbCopia", QStringLiteral("F7 Vias"), QStringLiteral("Vias de Impressão"), 272);
    ovbCalc1 = botao(Panel1, "ovbCalc1", QStringLiteral("F11 Calc."),
                     QStringLiteral("Exibe a Calculadora do Windows"), 360);
    ovbCliente = botao(Panel1, "ovbCliente", QStringLiteral("Alt+C Clien."), QStringLiteral("Clientes"), 448);
    ovbProdutos =
        botao(Panel1, "ovbProdutos", QStringLiteral("Alt+P Prod."), QStringLiteral("Produtos"), 536);
    ovbTitulos = botao(Panel1, "ovbTitulos", QStringLiteral("Alt+T Títulos"), QStringLiteral("Títulos"), 624);
    ovbFechar = botao(Panel1, "ovbFechar", QStringLiteral("Alt+F Fechar"), QStringLiteral("Fechar"), 712);
}

void TFMRQ415::Salvar_PosicaoControles() {
    posicoesSalvas_.clear();
    for (QWidget* w : {static_cast<QWidget*>(lblBarra),         static_cast<QWidget*>(lblDescricao),
                       static_cast<QWidget*>(lblCFOPItem),      static_cast<QWidget*>(lblQtde),
                       static_cast<QWidget*>(lblUnitario),      static_cast<QWidget*>(lblBruto),
                       static_cast<QWidget*>(lblDesconto),      static_cast<QWidget*>(lblLiquido),
                       static_cast<QWidget*>(lbldolar),         static_cast<QWidget*>(lblPeso),
                       static_cast<QWidget*>(lblGuarani),       static_cast<QWidget*>(lblEuro),
                       static_cast<QWidget*>(lblViasImpressao), static_cast<QWidget*>(lblViasImpressao_Total),
                       static_cast<QWidget*>(ovtBarra),         static_cast<QWidget*>(ovtDescricao),
                       static_cast<QWidget*>(BoxCFOPItem),      static_cast<QWidget*>(ovtQtde),
                       static_cast<QWidget*>(ovtUnitario),      static_cast<QWidget*>(ovtBruto),
                       static_cast<QWidget*>(ovtDesconto),      static_cast<QWidget*>(ovtLiquido),
                       static_cast<QWidget*>(ovtDolar),         static_cast<QWidget*>(ovtPeso),
                       static_cast<QWidget*>(ovtGuarani),       static_cast<QWidget*>(ovtEuro),
                       static_cast<QWidget*>(ovtViasImpressao), static_cast<QWidget*>(BookOperacao),
                       static_cast<QWidget*>(Bevel1),           static_cast<QWidget*>(Panel1),
                       static_cast<QWidget*>(ViewProdutos),     static_cast<QWidget*>(imgInfoPCusto),
                       static_cast<QWidget*>(BoxEntrega),       static_cast<QWidget*>(lblEntrega)})
        posicoesSalvas_.append({w, w->y()});
    alturaSalva_ = height();
}
