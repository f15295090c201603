#include "products/ui/uForm_Class_Produtos.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/ui/MMButton.h"
#include "controls/ui/Titlebtn.h"
#include "controls/ui/UMsgProc.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/TReg_DesdobraAux.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "masterdata/uClass_Fornecedor.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "products/ConsultaProdutosLista.h"
#include "products/uClass_AuxiliarEst.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "products/uClass_Secao.h"
#include "products/uClass_TipoProduto.h"
#include "products/ui/uForm_Class_Produtos_PBM.h"

using namespace ConsultaProdutos;

namespace {

using P = ParametroHost;

Tfform_class_produtos* g_form = nullptr;

constexpr int kIconeAviso = 0;
// Width of a number column of the list.
constexpr int kLarguraColuna = 64;
// The search edits: their least width, and that of the compact window.
constexpr int kLarguraEdicao = 300;
constexpr int kLarguraCompacta = 207;
// The text of a cell drawn as a picture.
constexpr int kCelulaOculta = Qt::UserRole + 1;
const QString kSemIndexador = QStringLiteral("Erro obtendo indexador para o produto selecionado");
const QString kSemAlternativos =
    QStringLiteral("Não existem Produtos Alternativos zarivovdos para este item.");

struct DefPagina {
    const char* aba;
    const char* titulo;
    const char* edicao;
    int largura;
};
const DefPagina kPaginasDef[kPaginas] = {
    {"TabNome", "Por Nome", "ovtConsulta", 20},
    {"TabInativo", "Inativos", "ovtConsulta1", 20},
    {"tbPrincipal", "Por Produto Principal", "ovtConsulta2", 20},
    {"TabFornecedor", "Por Fornecedor", "ovtConsulta8", 13},
    {"tbRegistroMS", "Registro MS", "ovtConsulta3", 17},
    {"TabUsoConsumo", "Uso Consumo", "ovtConsulta4", 13},
    {"TabImobilizado", "Imobilizados", "ovtConsulta5", 13},
    {"TabAlerta", "Alerta", "ovtConsulta6", 13},
    {"TabSecao", "Seção", "ovtConsulta7", 13},
};

QString sufixo(int pagina) {
    return pagina == 0 ? QString() : QString::number(pagina);
}

QString texto(const ShortString& s) {
    return Win1252::decode(s.bytes());
}

// The type codes of the main groups of the bit set, joined by ","; the status of the lookup.
QString tiposDosGrupos(std::uint32_t grupos, QString& status) {
    TClass_TipoProduto t(4);
    QStringList l;
    t.Get_Lista_Tipos(grupos, l, status);
    return l.join(QLatin1Char(','));
}

// Main products of the linked-product table.
QString principais() {
    QStringList l;
    Envia_SQL(QStringLiteral("select distinct lig_principal from estlig order by lig_principal"));
    MapaLinha::Valores(4).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(4, EXEC_ABRIR);
    for (; !Exec_SQL(4, EXEC_EOF); Exec_SQL(4, EXEC_PROXIMO))
        l << QString::number(LeituraCampos::Inteiro(4, QStringLiteral("lig_principal")));
    return l.join(QLatin1Char(','));
}

// Open pre-sale reservations of the listed products in the branch.
QMap<std::int32_t, std::int32_t> reservasPreVenda(int canal, std::int32_t filial,
                                                  const QStringList& codigos) {
    QMap<std::int32_t, std::int32_t> r;
    if (codigos.isEmpty()) return r;
    QString pedidos = QStringLiteral("-1");
    Envia_SQL(QStringLiteral(
        "select ped_pedido from estped where ped_fg=:fg and ped_situacao=0 and ped_tipo_lcto=0"));
    MapaLinha::Valores(canal).add(SQL_INTEIRO, QString::number(filial));
    Exec_SQL(canal, EXEC_ABRIR);
    for (; !Exec_SQL(canal, EXEC_EOF); Exec_SQL(canal, EXEC_PROXIMO))
        pedidos +=
            QLatin1Char(',') + QString::number(LeituraCampos::Inteiro64(canal, QStringLiteral("ped_pedido")));
    if (pedidos == QStringLiteral("-1")) return r;
    Envia_SQL(QStringLiteral("select sum(ped_qtde) as ped_qtde, ped_codigo from estped1 where ped_fg=:fg and "
                             "ped_pedido in (") +
              pedidos + QStringLiteral(") and ped_codigo in (") + codigos.join(QLatin1Char(',')) +
              QStringLiteral(") and ped_cancelado=0 group by ped_codigo"));
    MapaLinha::Valores(canal).add(SQL_INTEIRO, QString::number(filial));
    Exec_SQL(canal, EXEC_ABRIR);
    for (; !Exec_SQL(canal, EXEC_EOF); Exec_SQL(canal, EXEC_PROXIMO))
        r.insert(LeituraCampos::Inteiro(canal, QStringLiteral("ped_codigo")),
                 LeituraCampos::InteiroVazio(canal, QStringLiteral("ped_qtde")));
    return r;
}

// The pictures of the list's image list, drawn here: a green tag (promotion), an orange tag (rule
// price), a red warning sign (alert) and a blue star (price list or tabloid).
QIcon figuraLista(int figura) {
    static QIcon figuras[4];
    if (figura < 0 || figura > 3) return {};
    if (!figuras[figura].isNull()) return figuras[figura];
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter g(&px);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor cores[4] = {QColor(0x2E, 0x9E, 0x3A), QColor(0xF0, 0x8C, 0x00), QColor(0xD0, 0x20, 0x20),
                             QColor(0x20, 0x5E, 0xD0)};
    g.setPen(cores[figura].darker(130));
    g.setBrush(cores[figura]);
    if (figura == FiguraAlerta) {
        g.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 14), QPointF(1, 14)}));
        g.setPen(QPen(Qt::white, 2));
        g.drawLine(QPointF(8, 5), QPointF(8, 9.5));
        g.drawPoint(QPointF(8, 12));
    } else if (figura == FiguraPrecoEspecial) {
        QPolygonF estrela;
        for (int i = 0; i < 10; ++i) {
            const double raio = i % 2 ? 3.2 : 7.5, ang = M_PI / 2 + i * M_PI / 5;
            estrela << QPointF(8 + raio * std::cos(ang), 8.5 - raio * std::sin(ang));
        }
        g.drawPolygon(estrela);
    } else {
        g.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
        g.setPen(QPen(Qt::white, 1.6));
        g.drawText(QRectF(1.5, 3.5, 13, 9), Qt::AlignCenter, figura == FiguraPromocao ? "%" : "$");
    }
    figuras[figura] = QIcon(px);
    return figuras[figura];
}

QLabel* rotulo(QWidget* pai, const QString& nome, const QString& legenda = {}) {
    auto* l = new QLabel(legenda, pai);
    l->setObjectName(nome);
    return l;
}

}  // namespace

Tfform_class_produtos* Form_Class_Produtos() {
    return g_form;
}

Tfform_class_produtos::Tfform_class_produtos(const TReg_ParametrosModulo& parametros,
                                             const TParView_FiltroProdutos& filtro,
                                             TClass_View_Produtos& view, std::uint8_t liberado,
                                             std::uint8_t opcoes, QWidget* parent)
    : QDialog(parent),
      parametros_(parametros),
      filtroChamador_(filtro),
      filtro_(filtro),
      view_(view),
      liberado_(liberado),
      opcoes_(opcoes) {
    setObjectName(QStringLiteral("fform_class_produtos"));
    setWindowTitle(QStringLiteral("Consulta Produto por Descrição"));
    resultado_.Codigo = 0;
    tipos_ = std::make_unique<TClass_TipoProduto>(4);
    lote_ = std::make_unique<TClass_Lote>(4);
    produto_ = std::make_unique<TClass_Produto>(4);
    Monta_Tela();
    if (ParametrosHost::ProcessoDiferenciado(ChaveEstado::MenuFiscal)) {
        // The host's window takes the button's clicks; parameter 173 names it on Windows.
        menuFiscal_ = std::make_unique<TTitlebtn>(this);
        menuFiscal_->setObjectName(QStringLiteral("TitleBtnMenuFiscal"));
        menuFiscal_->setProperty("ValorMenuFiscal", ParametrosHost::Texto(P::ValorMenuFiscal));
        menuFiscal_->Init(QStringLiteral("MENU FISCAL"), parent ? parent->window() : nullptr);
        menuFiscal_->SetVisible(true);
        menuFiscal_->SetEnabled(true);
    }
}

Tfform_class_produtos::~Tfform_class_produtos() = default;

// ---- layout -------------------------------------------------------------------------------------

QWidget* Tfform_class_produtos::Monta_Pagina(int pagina) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(kPaginasDef[pagina].aba));
    figurasTopo_ << rotulo(w, QStringLiteral("oviTopo") + sufixo(pagina));
    auto* g = new QGridLayout(w);
    const char* cabec = pagina == PagRegistroMS ? "Digite o número do registro MS"
                                                : "Digite as iniciais do item que está procurando";
    int col = 0;
    if (pagina == PagFornecedor || pagina == PagSecao) {
        const bool forn = pagina == PagFornecedor;
        g->addWidget(new QLabel(forn ? QStringLiteral("Fornecedor") : QStringLiteral("Seção"), w), 0, 0);
        auto* cod = new QLineEdit(w);
        cod->setObjectName(forn ? QStringLiteral("ovtCodForn") : QStringLiteral("ovtCodSecao"));
        cod->setMaxLength(forn ? 5 : 4);
        cod->setFixedWidth(70);
        auto* nome = new QLineEdit(w);
        nome->setObjectName(forn ? QStringLiteral("ovtDescForn") : QStringLiteral("ovtDescSecao"));
        nome->setReadOnly(true);
        nome->setFocusPolicy(Qt::NoFocus);
        g->addWidget(cod, 1, 0);
        g->addWidget(nome, 1, 1);
        (forn ? ovtCodForn : ovtCodSecao) = cod;
        (forn ? ovtDescForn : ovtDescSecao) = nome;
        col = 2;
    }
    auto* cabecalho = new QLabel(QString::fromUtf8(cabec), w);
    cabecalho->setObjectName(QStringLiteral("lblCabecalho") + sufixo(pagina));
    g->addWidget(cabecalho, 0, col);
    auto* e = new QLineEdit(w);
    e->setObjectName(QString::fromLatin1(kPaginasDef[pagina].edicao));
    e->setMaxLength(kPaginasDef[pagina].largura);
    e->setMinimumWidth(kLarguraEdicao);
    edicoes_[pagina] = e;
    g->addWidget(e, 1, col);
    similares_[pagina] = rotulo(w, QStringLiteral("lblSimilar") + sufixo(pagina));
    similares_[pagina]->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    similares_[pagina]->setMinimumWidth(170);
    g->addWidget(similares_[pagina], 1, col + 1);
    if (pagina == PagUsoConsumo || pagina == PagImobilizado) {
        auto* ch = new QCheckBox(QStringLiteral("Pesquisar inativos"), w);
        ch->setObjectName(pagina == PagUsoConsumo ? QStringLiteral("chPesquisarInativoUsoConsumo")
                                                  : QStringLiteral("chPesquisarInativoImobilizado"));
        (pagina == PagUsoConsumo ? chInativoUso : chInativoImob) = ch;
        g->addWidget(ch, 1, col + 2);
    }
    auto* rotuloBox = new QLabel(QStringLiteral("&Visualização"), w);
    rotuloBox->setObjectName(QStringLiteral("lblVisualizacao") + sufixo(pagina));
    g->addWidget(rotuloBox, 0, 5);
    auto* box = new QComboBox(w);
    rotuloBox->setBuddy(box);
    box->setObjectName(QStringLiteral("BoxVisualizacao") + sufixo(pagina));
    box->addItems({QStringLiteral("40 Itens"), QStringLiteral("100 Itens"), QStringLiteral("500 Itens"),
                   QStringLiteral("1000 Itens")});
    boxes_[pagina] = box;
    g->addWidget(box, 1, 5);
    auto* fechar = new TMMButton(w);
    fechar->setObjectName(QStringLiteral("ovbFechar") + sufixo(pagina));
    fechar->SetMMButtonType(btFechar_F);
    fechar->SetCaption(QStringLiteral("&Fechar"));
    fechar->setToolTip(QStringLiteral("Alt+F"));
    fechar->setFixedSize(fechar->PicNormal().isNull() ? QSize(80, 26) : fechar->PicNormal().size());
    fechar_[pagina] = fechar;
    connect(fechar, &TMMButton::OnClick, this, [this] { ovbFecharClick(); });
    g->addWidget(fechar, 1, 6);
    alertas_[pagina] = rotulo(w, QStringLiteral("lbAlerta") + sufixo(pagina));
    alertas_[pagina]->setStyleSheet(QStringLiteral("color: #a00000"));
    alertas_[pagina]->setVisible(false);
    g->addWidget(alertas_[pagina], 2, 0, 1, 7);
    g->setColumnStretch(col, 1);
    connect(box, &QComboBox::currentIndexChanged, this, [this](int i) { BoxVisualizacaoChange(i); });
    return w;
}

void Tfform_class_produtos::Monta_Detalhe() {
    pnlConsulta = new QFrame(this);
    pnlConsulta->setObjectName(QStringLiteral("pnlConsulta"));
    pnlConsulta->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(pnlConsulta);
    g->setVerticalSpacing(2);
    // Caption and value label of each detail, in three columns.
    const std::vector<std::pair<const char*, const char*>> itens = {
        {"Código de Barra:", "lblBarra"},
        {"Tipo Produto:", "lblTipoProduto"},
        {"Seção:", "lblPrateleira"},
        {"Tipo Tributacao:", "lblTributacao"},
        {"Un. Medida:", "lblUnidade"},
        {"Fração:", "lblFracao"},
        {"Última Compra:", "lblUltCompra"},
        {"Última Venda:", "lblUltVenda"},
        {"Último Fornecedor:", "lblUltForn"},
        {"Vencimento:", "lblVecto"},
        {"NCM:", "lblNCM"},
        {"CEST:", "lblCEST"},
        {"% Promoção:", "lblPromocao"},
        {"Preço Promoção:", "lblAvista"},
        {"% Vip I:", "lblVip1"},
        {"Preço Vip I:", "lblPrecoVip1"},
        {"% Vip II:", "lblVip2"},
        {"Preço Vip II:", "lblPrecoVip2"},
        {"% Cesta Básica:", "lblCesta"},
        {"Preço Cesta Básica:", "lblPrecoCesta"},
        {"% Tabloide Ventrio:", "lblTabloide"},
        {"Preço Tabloide Ventrio:", "lblPrecoTabloide"},
        {"% Lista de Preço Ventrio:", "lblLista"},
        {"Preço Lista Ventrio:", "lblPrecoLista"},
        {"Valor de Venda Ventrio:", "lblPMC"},
        {"Dólar:", "lblDolar"},
        {"Peso:", "lblPeso"},
        {"Guarani:", "lblGuarani"},
        {"Euro:", "lblEuro"},
        {"Id Patrimônio:", "lblIdPatrimonio"},
    };
    for (std::size_t i = 0; i < itens.size(); ++i) {
        const int linha = static_cast<int>(i % 10);
        const int coluna = static_cast<int>(i / 10) * 2;
        auto* c = rotulo(pnlConsulta, QStringLiteral("cap_") + QString::fromLatin1(itens[i].second),
                         QString::fromUtf8(itens[i].first));
        auto* v = rotulo(pnlConsulta, QString::fromLatin1(itens[i].second));
        v->setMinimumWidth(120);
        g->addWidget(c, linha, coluna, Qt::AlignRight);
        g->addWidget(v, linha, coluna + 1);
        rotulos_.insert(v->objectName(), v);
        rotulos_.insert(c->objectName(), c);
    }
    // Room goes to the values, so that a long type or supplier name shows whole.
    for (int coluna = 1; coluna < 6; coluna += 2) g->setColumnStretch(coluna, 1);
}

void Tfform_class_produtos::Monta_Tela() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->setSpacing(3);
    PageForm_Consulta = new QTabWidget(this);
    PageForm_Consulta->setObjectName(QStringLiteral("PageForm_Consulta"));
    PageForm_Consulta->setFocusPolicy(Qt::NoFocus);
    for (int p = 0; p < kPaginas; ++p)
        PageForm_Consulta->addTab(Monta_Pagina(p), QString::fromUtf8(kPaginasDef[p].titulo));
    v->addWidget(PageForm_Consulta);
    auto* linha = new QHBoxLayout;
    auto* pnlMix = new QFrame(this);
    figurasTopo_ << rotulo(pnlMix, QStringLiteral("oviTopoMix"));
    pnlMix->setObjectName(QStringLiteral("pnlMix"));
    auto* hm = new QHBoxLayout(pnlMix);
    hm->setContentsMargins(0, 0, 0, 0);
    chSomenteMix = new QCheckBox(QStringLiteral("Somente &Mix"), pnlMix);
    chSomenteMix->setObjectName(QStringLiteral("chSomenteMix"));
    hm->addWidget(chSomenteMix);
    linha->addWidget(pnlMix);
    linha->addStretch();
    // The PAF-ECF identification of states that demand it.
    auto* lblPAF = rotulo(this, QStringLiteral("lblPAF"), QStringLiteral("IPPT: T    IAT: A"));
    lblPAF->setVisible(ParametrosHost::ProcessoDiferenciado(ChaveEstado::MenuFiscal));
    linha->addWidget(lblPAF);
    linha->addSpacing(12);
    pnlAvanco = rotulo(this, QStringLiteral("pnlAvanco"), QStringLiteral("<Ctrl+A - Avança Tabulação>"));
    linha->addWidget(pnlAvanco);
    v->addLayout(linha);
    ViewConsulta = new QTreeWidget(this);
    ViewConsulta->setObjectName(QStringLiteral("ViewConsulta"));
    ViewConsulta->setRootIsDecorated(false);
    ViewConsulta->setAllColumnsShowFocus(true);
    ViewConsulta->setUniformRowHeights(true);
    ViewConsulta->setSelectionMode(QAbstractItemView::SingleSelection);
    ViewConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ViewConsulta->setMinimumHeight(220);
    ViewConsulta->header()->setSectionsClickable(true);
    connect(ViewConsulta->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ViewConsultaColumnClick(c); });
    connect(ViewConsulta, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* atual) { Procura_Detalhamento(atual); });
    connect(ViewConsulta, &QTreeWidget::itemDoubleClicked, this, [this] { ViewConsultaDblClick(); });
    v->addWidget(ViewConsulta, 1);
    Monta_Detalhe();
    v->addWidget(pnlConsulta);
    stsForm_Consulta = new QStatusBar(this);
    stsForm_Consulta->setObjectName(QStringLiteral("stsForm_Consulta"));
    stsForm_Consulta->setSizeGripEnabled(false);
    // The key line in the size of the original status bar: in the screen's own size it would make
    // the window wider than a 1024x768 screen.
    QFont fonteStatus = stsForm_Consulta->font();
    fonteStatus.setPointSize(8);
    stsForm_Consulta->setFont(fonteStatus);
    stsForm_Consulta->addWidget(new QLabel(QStringLiteral("Form_Class_Produtos")));
    // The leaflet label lies over the start of the key panel: without the leaflet base it hides
    // "F2-Bula"; the rest of the panel shows beside it.
    auto* painelTeclas = new QWidget(stsForm_Consulta);
    auto* ht = new QHBoxLayout(painelTeclas);
    ht->setContentsMargins(0, 0, 0, 0);
    ht->setSpacing(0);
    lblbula = rotulo(painelTeclas, QStringLiteral("lblbula"),
                     QStringLiteral("F2-Bula  F3-Itens PBM  F5-Encomendas  F6-Alternativos  F7-Revista "
                                    "Eletrônica F8-Estoque Filiais"));
    ht->addWidget(lblbula);
    ht->addWidget(new QLabel(QStringLiteral("  F9-Substâncias  F10-Regras Descto"), painelTeclas));
    ht->addStretch();
    stsForm_Consulta->addWidget(painelTeclas, 1);
    stsForm_Consulta->addWidget(new QLabel(QStringLiteral("F11-Alerta Produto")));
    v->addWidget(stsForm_Consulta);
    // With a window frame it still fits a 1024x768 screen, and the list shows all its usual
    // columns (the removed ones widen the text columns).
    resize(1008, 700);
    connect(PageForm_Consulta, &QTabWidget::currentChanged, this,
            [this](int p) { PageForm_ConsultaChange(p); });
    // The window sees every key first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    installEventFilter(this);
}

int Tfform_class_produtos::Localiza_Coluna(const QString& titulo) const {
    return colunas_.indexOf(titulo);
}

void Tfform_class_produtos::Ajusta_Colunas() {
    colunas_ = Colunas(filtro_, direitos_, ParametrosHost::Ligado(P::ConsultaColunaAlternativos),
                       ParametrosHost::Ligado(P::ConsultaSemExtras));
    ViewConsulta->setColumnCount(static_cast<int>(colunas_.size()));
    ViewConsulta->setHeaderLabels(colunas_);
    ViewConsulta->setColumnWidth(0, 4);
    for (int i = 0; i < colunas_.size(); ++i) {
        const QString& c = colunas_[i];
        const bool texto = c == QStringLiteral("Descrição") || c == QStringLiteral("Apresentação") ||
                           c == QStringLiteral("Laboratório");
        ViewConsulta->headerItem()->setTextAlignment(i, texto ? Qt::AlignLeft : Qt::AlignRight);
        // Widths with every column shown; the removed ones widen the text columns below.
        if (c == QStringLiteral("Descrição"))
            ViewConsulta->setColumnWidth(i, 175);
        else if (c == QStringLiteral("Apresentação") || c == QStringLiteral("Laboratório"))
            ViewConsulta->setColumnWidth(i, 90);
        else if (c == QStringLiteral("Sazonalidade"))
            ViewConsulta->setColumnWidth(i, 90);
        else if (i > 0)
            ViewConsulta->setColumnWidth(i, c.isEmpty() ? 0 : kLarguraColuna);
        // A column of no width takes no room: the header's smallest section would show it as an
        // empty column.
        ViewConsulta->setColumnHidden(i, i > 0 && c.isEmpty());
    }
    // Each column removed before the stock gives a third of its width to each of the three text
    // columns, so the list keeps its width.
    int removidas = 0;
    for (const char* c : {"Custo", "Ult Cpr", "%Marg", "%Desc", "Preço"})
        if (!colunas_.contains(QString::fromUtf8(c))) ++removidas;
    for (int i = 1; i <= 3; ++i)
        ViewConsulta->setColumnWidth(i, ViewConsulta->columnWidth(i) + removidas * (kLarguraColuna / 3));
}

// ---- showing ------------------------------------------------------------------------------------

void Tfform_class_produtos::FormShow() {
    int passo = 0;
    try {
        passo = 2;
        if (ParametrosHost::Ligado(P::ConsultaSemExtras)) filtro_.MostrarPrecoAVista = false;
        passo = 3;
        chSomenteMix->setChecked(Le_SomenteMix());
        passo = 4;
        direitos_ = Direitos::Le(filtro_);
        passo = 5;
        acessoImobilizado_ = ParametrosHost::Ligado(P::AcessoImobilizado);
        passo = 6;
        const bool bula = isDatabaseExist(2, QStringLiteral("bulario"));
        lblbula->setText(
            bula ? QStringLiteral("F2-Bula  F3-Itens PBM  F5-Encomendas  F6-Alternativos  F7-Revista "
                                  "Eletrônica  F8-Estoque Filiais")
                 : QStringLiteral("F3-Itens PBM  F5-Encomendas  F6-Alternativos  F7-Revista Eletrônica  "
                                  "F8-Estoque Filiais") +
                       QString(13, QLatin1Char(' ')));
        passo = 7;
        // The pages and the mix panel carry the suite's top picture behind their controls.
        for (QLabel* figura : figurasTopo_) Carrega_Fundo_Form(this, figura, 2, true);
        passo = 8;
        Ajusta_Colunas();
        passo = 14;
        const bool moedas = ParametrosHost::Inteiro(P::CotacaoDolar) != 0;
        for (const char* n : {"lblDolar", "lblPeso", "lblGuarani", "lblEuro"}) {
            rotulos_.value(QString::fromLatin1(n))->setVisible(moedas);
            rotulos_.value(QStringLiteral("cap_") + QString::fromLatin1(n))->setVisible(moedas);
        }
        for (const char* n : {"lblIdPatrimonio", "cap_lblIdPatrimonio"})
            rotulos_.value(QString::fromLatin1(n))->hide();
        Visibilidade_Precos();
        passo = 15;
        const int pagina = std::clamp<int>(filtro_.PrimeiraPagina, 0, kPaginas - 1);
        PageForm_Consulta->setCurrentIndex(pagina);
        PageForm_ConsultaChange(pagina);
        passo = 16;
        Load_ICMS();
        passo = 17;
        if (isShowConsultaRapida()) AjustaTela_ConsultaRapida();
        const bool limites = !isShowConsultaRapida() && !direitos_.SemLimiteLinhas();
        for (int p = 0; p < kPaginas; ++p) {
            boxes_[p]->setVisible(limites);
            findChild<QLabel*>(QStringLiteral("lblVisualizacao") + sufixo(p))->setVisible(limites);
        }
        QString inicial = filtro_.Descricao;
        if (!filtro_.Apresentacao.isEmpty()) inicial += QLatin1Char('.') + filtro_.Apresentacao;
        if (!filtro_.Descricao.isEmpty() || !filtro_.Apresentacao.isEmpty()) {
            Edicao(pagina)->setText(inicial);
            Pesquisar(inicial);
        }
        passo = 18;
        if (filtro_.ModoAlternativos && ViewConsulta->topLevelItemCount() > 0) {
            ViewConsulta->setCurrentItem(ViewConsulta->topLevelItem(0));
            ViewConsultaKeyDown(Qt::Key_F6);
        }
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("frm_class_produtos2"), QString::fromUtf8(e.what()),
                    QStringLiteral("onshow-") + QString::number(passo), e);
    }
}

void Tfform_class_produtos::AjustaTela_ConsultaRapida() {
    for (int p = 1; p < kPaginas; ++p) PageForm_Consulta->setTabVisible(p, false);
    PageForm_Consulta->setCurrentIndex(0);
    // The code searched is shown, not typed: the edit takes the colour of its page.
    QLineEdit* edicao = edicoes_[0];
    edicao->setReadOnly(true);
    QPalette cores = edicao->palette();
    cores.setColor(QPalette::Base, edicao->parentWidget()->palette().color(QPalette::Window));
    edicao->setPalette(cores);
    const QString similar = similares_[0]->text();
    if (similar.isEmpty() || similar == QStringLiteral("<>")) {
        edicao->setMinimumWidth(kLarguraCompacta);
        edicao->setMaximumWidth(kLarguraCompacta);
    }
    fechar_[0]->hide();
    pnlAvanco->hide();
    // The mix box stands beside the edit, on the page itself.
    if (auto* mix = findChild<QFrame*>(QStringLiteral("pnlMix"))) {
        auto* grade = static_cast<QGridLayout*>(PageForm_Consulta->widget(0)->layout());
        grade->addWidget(mix, 1, 2);
    }
    findChild<QLabel*>(QStringLiteral("lblCabecalho"))->setText(QStringLiteral("Código de Barras"));
    // Half the list; the window only as tall as its parts.
    ViewConsulta->setFixedHeight(ViewConsulta->sizeHint().height() / 2);
    PageForm_Consulta->setTabText(0, QStringLiteral("Por Código de Barras"));
    // The hidden pages do not count for the header's height.
    PageForm_Consulta->setFixedHeight(PageForm_Consulta->widget(0)->minimumSizeHint().height() +
                                      PageForm_Consulta->tabBar()->sizeHint().height() + 4);
    setWindowTitle(QStringLiteral("Consulta Rápida Customizada"));
    setMinimumHeight(0);
    resize(width(), PageForm_Consulta->maximumHeight() + ViewConsulta->maximumHeight() +
                        pnlConsulta->sizeHint().height() + stsForm_Consulta->sizeHint().height() + 32);
    move(filtro_.JanelaEsquerda, filtro_.JanelaTopo);
    edicao->setFocus();
}

// The special prices by the user's rights; a store without the extras shows none of them.
void Tfform_class_produtos::Visibilidade_Precos() {
    const bool descontos = direitos_.VerDescontos();
    const bool semExtras = ParametrosHost::Ligado(P::ConsultaSemExtras);
    const auto mostra = [&](const char* nome, bool visivel) {
        rotulos_.value(QString::fromLatin1(nome))->setVisible(visivel);
        rotulos_.value(QStringLiteral("cap_") + QString::fromLatin1(nome))->setVisible(visivel);
    };
    mostra("lblPromocao", descontos);
    for (const char* n : {"lblVip1", "lblVip2", "lblCesta", "lblPrecoCesta"})
        mostra(n, descontos && !semExtras);
    for (const char* n : {"lblAvista", "lblPrecoVip1", "lblPrecoVip2"})
        mostra(n, descontos && direitos_.VerPrecos() && !semExtras);
    for (const char* n : {"lblTabloide", "lblPrecoTabloide", "lblLista", "lblPrecoLista", "lblPMC"})
        mostra(n, !semExtras);
    // Without the extras no price stands out until a product is detailed.
    if (semExtras)
        for (const char* n :
             {"lblTabloide", "lblPrecoTabloide", "lblLista", "lblPrecoLista", "lblAvista", "lblPromocao"})
            rotulos_.value(QString::fromLatin1(n))->setStyleSheet(QString());
}

QLineEdit* Tfform_class_produtos::Edicao(int pagina) const {
    return edicoes_[static_cast<std::size_t>(std::clamp(pagina, 0, kPaginas - 1))];
}

void Tfform_class_produtos::Foca_Entrada() {
    const int p = PageForm_Consulta->currentIndex();
    QLineEdit* e = p == PagFornecedor ? ovtCodForn : p == PagSecao ? ovtCodSecao : Edicao(p);
    e->setFocus();
    rotulos_.value(QStringLiteral("lblIdPatrimonio"))->setVisible(p == PagImobilizado);
    rotulos_.value(QStringLiteral("cap_lblIdPatrimonio"))->setVisible(p == PagImobilizado);
}

void Tfform_class_produtos::PageForm_ConsultaChange(int) {
    ultimaBusca_.clear();
    for (auto* e : edicoes_) e->clear();
    for (auto* e : {ovtCodForn, ovtDescForn, ovtCodSecao, ovtDescSecao}) e->clear();
    alternativos_ = false;
    ViewConsulta->clear();
    ocupado_ = false;
    Exibe_Similares(false);
    Foca_Entrada();
}

void Tfform_class_produtos::BoxVisualizacaoChange(int indice) {
    const bool lento = indice >= 2;
    for (int p = 0; p < kPaginas; ++p) {
        const QSignalBlocker b(boxes_[p]);
        boxes_[p]->setCurrentIndex(indice);
        alertas_[p]->setText(QStringLiteral(
            "Esta consulta poderá ficar lenta, devido quantidade de itens selecionados para visualização."));
        alertas_[p]->setVisible(lento);
    }
}

// ---- keys ---------------------------------------------------------------------------------------

bool Tfform_class_produtos::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(obj); e && !e->isReadOnly()) {
            e->setStyleSheet(QStringLiteral("background-color: #FFFFB0"));
            // The text is selected from its second character on, once the edit's own focus
            // handling is done, unless something was typed meanwhile.
            QMetaObject::invokeMethod(
                e,
                [e, texto = e->text()] {
                    if (e->hasFocus() && e->text() == texto && texto.size() > 1)
                        e->setSelection(1, texto.size() - 1);
                },
                Qt::QueuedConnection);
        }
        if (auto* c = qobject_cast<QCheckBox*>(obj))
            c->setStyleSheet(QStringLiteral("background-color: red"));
    } else if (ev->type() == QEvent::FocusOut) {
        if (auto* e = qobject_cast<QLineEdit*>(obj)) e->setStyleSheet(QString());
        if (auto* c = qobject_cast<QCheckBox*>(obj)) c->setStyleSheet(QString());
    }
    if ((ev->type() == QEvent::Enter || ev->type() == QEvent::HoverEnter ||
         ev->type() == QEvent::MouseMove) &&
        isAreaFechar(obj))
        Habilita_Fechar();
    if (ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    if (Tecla_Janela(k)) return true;
    // A character typed (not a shortcut) enables the close button again.
    if (!(k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && !k->text().isEmpty() &&
        k->text().at(0).isPrint())
        Habilita_Fechar();
    if (obj == ViewConsulta) return Tecla_Lista(k);
    if (auto* b = qobject_cast<QComboBox*>(obj)) return Tecla_Visualizacao(b, k);
    if (auto* e = qobject_cast<QLineEdit*>(obj)) {
        if (e == ovtCodForn || e == ovtCodSecao) return Tecla_Codigo(e, k);
        if (std::find(edicoes_.begin(), edicoes_.end(), e) != edicoes_.end()) return Tecla_Edicao(e, k);
    }
    return false;
}

bool Tfform_class_produtos::Tecla_Janela(QKeyEvent* k) {
    const auto mod = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mod == Qt::NoModifier && k->key() == Qt::Key_F1) {
        Abre_Ajuda(QStringLiteral("tov498"), QStringLiteral("tov498.htm"), QStringLiteral(">COMUM"), this);
        return true;
    }
    if (mod == Qt::NoModifier && k->key() == Qt::Key_F7) {
        TReg_ParametrosModulo copia = parametros_;
        copia.modo.set(QByteArray());
        copia.argumento.set(isOcultarUltDigitosCodBarra() ? QByteArray("OCULTAR_ULT_DIGITOS_COD_BARRA")
                                                          : QByteArray());
        copia.reservado1 = copia.reservado2 = 0;
        TReg_RetornoModulo r{};
        CriarDLL(r, copia, QStringLiteral("KEL501p"), 0, true, 0);
        return true;
    }
    if (mod == Qt::ControlModifier && k->key() == Qt::Key_A) {
        int p = PageForm_Consulta->currentIndex();
        do p = (p + 1) % kPaginas;
        while (!PageForm_Consulta->isTabVisible(p) && p != PageForm_Consulta->currentIndex());
        PageForm_Consulta->setCurrentIndex(p);
        return true;
    }
    if (mod == Qt::AltModifier) {
        switch (k->key()) {
            case Qt::Key_F:
                ovbFecharClick();
                return true;
            case Qt::Key_M:
                chSomenteMix->toggle();
                return true;
            case Qt::Key_V:
                if (boxes_[0]->isVisible())
                    boxes_[static_cast<std::size_t>(PageForm_Consulta->currentIndex())]->setFocus();
                return true;
            case Qt::Key_P:
                if (boxes_[0]->isVisible()) Pesquisar(Edicao(PageForm_Consulta->currentIndex())->text());
                return true;
            default:
                break;
        }
    }
    return false;
}

bool Tfform_class_produtos::Tecla_Edicao(QLineEdit* e, QKeyEvent* k) {
    const int p = PageForm_Consulta->currentIndex();
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Pesquisar(e->text());
            return true;
        case Qt::Key_Escape:
            if (p == PagSecao)
                ovtCodSecao->setFocus();
            else if (p == PagFornecedor)
                ovtCodForn->setFocus();
            else
                ovbFecharClick();
            return true;
        case Qt::Key_Down:
            if (ViewConsulta->isEnabled()) {
                ViewConsulta->setFocus();
                Linha_Focada();
            }
            return true;
        default:
            break;
    }
    // The MS registration accepts digits, "-" and "." only.
    if (p == PagRegistroMS && !k->text().isEmpty() && k->text().at(0).isPrint() &&
        !QStringLiteral("0123456789-.").contains(k->text().at(0)))
        return true;
    return false;
}

bool Tfform_class_produtos::Tecla_Codigo(QLineEdit* e, QKeyEvent* k) {
    const bool forn = e == ovtCodForn;
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Consulta_Codigo(e);
            return true;
        case Qt::Key_Escape:
            reject();  // Esc in a code edit closes the window itself
            return true;
        case Qt::Key_F2: {
            TReg_EntradaConsultaPadrao entrada{};
            Init_RetornoConsultaPadrao(entrada);
            TReg_RetornoConsultaPadrao retorno{};
            Criar_Consulta_Geral(forn ? 5 : 46, entrada, parametros_, QString(), QString(), 0, retorno);
            const QString codigo = CodigoConsulta(retorno);
            if (!codigo.isEmpty()) {
                e->setText(codigo);
                Consulta_Codigo(e);
            }
            return true;
        }
        default:
            break;
    }
    if (forn && !k->text().isEmpty() && k->text().at(0).isPrint() && !k->text().at(0).isDigit()) return true;
    return false;
}

void Tfform_class_produtos::Consulta_Codigo(QLineEdit* e) {
    const bool forn = e == ovtCodForn;
    const int p = forn ? PagFornecedor : PagSecao;
    QLineEdit* nome = forn ? ovtDescForn : ovtDescSecao;
    if (e->text().trimmed().isEmpty()) {
        nome->clear();
        Edicao(p)->setFocus();
        return;
    }
    QString status;
    QString descricao;
    if (forn) {
        TClass_Fornecedor f(4);
        f.Consultar(e->text().trimmed(), false, status);
        if (status.isEmpty()) {
            TReg_CPACDF r;
            f.Get_Registro(r);
            descricao = r.Razao;
        }
    } else {
        TClass_Secao s(4);
        s.Consultar(e->text().trimmed(), status);
        TReg_Secao r;
        s.Get_Registro(r);
        descricao = r.Descricao;
    }
    if (status == Status::kEof) {
        Mensagem(0,
                 forn ? QStringLiteral("Fornecedor não localizado") : QStringLiteral("Seção não localizada"),
                 kIconeAviso, 0);
        return;
    }
    if (!status.isEmpty()) {
        Mensagem(0, status, kIconeAviso, 0);
        return;
    }
    nome->setText(descricao);
    nome->setCursorPosition(0);  // the start of a long name shows
    Edicao(p)->setFocus();
}

bool Tfform_class_produtos::Tecla_Visualizacao(QComboBox* b, QKeyEvent* k) {
    Q_UNUSED(b);
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Pesquisar(Edicao(PageForm_Consulta->currentIndex())->text());
            return true;
        case Qt::Key_Escape:
            focusPreviousChild();
            return true;
        default:
            break;
    }
    if (!k->text().isEmpty() && k->text().at(0).isLetterOrNumber()) {
        Caractere_ParaBusca(k->text());
        return true;
    }
    return false;
}

void Tfform_class_produtos::Caractere_ParaBusca(const QString& t) {
    const int p = PageForm_Consulta->currentIndex();
    if (p == 0 && isShowConsultaRapida()) {
        Edicao(0)->setFocus();
        return;
    }
    QLineEdit* e = Edicao(p);
    e->setText(t);
    if (p == PagSecao)
        ovtCodSecao->setFocus();
    else
        e->setFocus();
}

bool Tfform_class_produtos::Tecla_Lista(QKeyEvent* k) {
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ViewConsultaDblClick();
            return true;
        case Qt::Key_Escape:
            ovbFecharClick();
            return true;
        case Qt::Key_F2:
        case Qt::Key_F3:
        case Qt::Key_F5:
        case Qt::Key_F6:
        case Qt::Key_F8:
        case Qt::Key_F9:
        case Qt::Key_F10:
        case Qt::Key_F11:
            ViewConsultaKeyDown(k->key());
            return true;
        default:
            break;
    }
    if (!k->text().isEmpty() && k->text().at(0).isLetterOrNumber()) {
        Caractere_ParaBusca(k->text());
        return true;
    }
    return false;
}

void Tfform_class_produtos::ovbFecharClick() {
    const bool habilitado = fechar_[static_cast<std::size_t>(PageForm_Consulta->currentIndex())]->isEnabled();
    Habilita_Fechar();
    if (habilitado) reject();
}

void Tfform_class_produtos::Habilita_Fechar() {
    for (TMMButton* b : fechar_) b->setEnabled(true);
}

// The page header (the page itself, around its controls), its picture and the close button.
bool Tfform_class_produtos::isAreaFechar(QObject* obj) const {
    if (std::find(fechar_.begin(), fechar_.end(), obj) != fechar_.end()) return true;
    if (std::find(figurasTopo_.begin(), figurasTopo_.end(), obj) != figurasTopo_.end()) return true;
    for (int p = 0; p < kPaginas; ++p)
        if (obj == PageForm_Consulta->widget(p)) return true;
    return false;
}

void Tfform_class_produtos::Linha_Focada() {
    if (ViewConsulta->topLevelItemCount() == 0) return;
    if (!ViewConsulta->currentItem()) ViewConsulta->setCurrentItem(ViewConsulta->topLevelItem(0));
}

// ---- the search run -----------------------------------------------------------------------------

void Tfform_class_produtos::Pesquisar(const QString& textoDigitado) {
    if (ocupado_) return;
    const int pagina = PageForm_Consulta->currentIndex();
    if (pagina == PagImobilizado && !acessoImobilizado_) {
        Mensagem(0, QStringLiteral("Usuário sem acesso a consultar imobilizado"), kIconeAviso, 0);
        return;
    }
    if (pagina == PagSecao && ovtCodSecao->text().trimmed().isEmpty()) {
        ovtCodSecao->setFocus();
        return;
    }
    if (pagina == PagFornecedor && ovtCodForn->text().trimmed().isEmpty()) {
        Mensagem(0, QStringLiteral("Falta informar Fornecedor."), kIconeAviso, 0);
        ovtCodForn->setFocus();
        return;
    }
    Bloqueia_Entrada(true);
    Mostra_MsgProc(false, QStringLiteral("Consultando Item"), false);
    ultimaBusca_ = textoDigitado;
    if (alternativos_) {
        for (auto* l : similares_) l->clear();
        alternativos_ = false;
    }
    ocupado_ = true;
    ViewConsulta->clear();
    try {
        Pedido p;
        p.pagina = pagina;
        p.texto = textoDigitado;
        p.somenteMix = chSomenteMix->isChecked();
        p.limiteEscolhido = boxes_[0]->currentText().section(QLatin1Char(' '), 0, 0);
        p.compacto = isShowConsultaRapida();
        p.modoInvocacao1 = texto(parametros_.modo) == QStringLiteral("1");
        p.acessoImobilizado = acessoImobilizado_;
        p.inativosMarcado = (pagina == PagUsoConsumo ? chInativoUso : chInativoImob) &&
                            (pagina == PagUsoConsumo ? chInativoUso : chInativoImob)->isChecked();
        p.codigoSecao = ovtCodSecao->text();
        p.codigoFornecedor = ovtCodForn->text();
        p.filialParametros = parametros_.filial;
        QString status;
        p.tiposUsoConsumo = tiposDosGrupos(1u << 16, status);
        if (status.isEmpty() || status == Status::kEof) p.tiposImobilizado = tiposDosGrupos(1u << 15, status);
        if (p.modoInvocacao1 && (status.isEmpty() || status == Status::kEof))
            p.tiposGrupos = tiposDosGrupos(0x7FEFFu & ~(1u << 14), status);
        if (!status.isEmpty() && status != Status::kEof) throw Exception(status);
        if (pagina == PagPrincipal) p.principais = principais();
        bool lista = false;
        bool parar = false;
        TParView_FiltroProdutos base = filtroChamador_;
        TClass_View_Produtos::Init_Parametros(base);
        base = filtroChamador_;
        filtro_ = MontaFiltro(base, direitos_, p, lista, parar);
        if (!parar) {
            if (lista)
                view_.Select_Produtos(filtro_, false, status);
            else
                view_.Select_Produtos(filtro_, false, false, false, status);
            if (!status.isEmpty() && status != Status::kEof)
                Mensagem(0, status, 2, 1);
            else
                Carrega_View();
        }
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("frm_class_produtos3"), QString::fromUtf8(e.what()),
                    QStringLiteral("ovtConsultaKeyPress"), e);
    }
    Fecha_MsgProc();
    Bloqueia_Entrada(false);
    ocupado_ = false;
    if (pagina == PagUsoConsumo || pagina == PagImobilizado) ViewConsulta->setFocus();
    if (ViewConsulta->currentItem()) Procura_Detalhamento(ViewConsulta->currentItem());
    if (opcoes_ & OpcoesConsulta::AbrirAlternativos) {
        alternativosAuto_ = true;
        ViewConsultaKeyDown(Qt::Key_F6);
        alternativosAuto_ = false;
        opcoes_ &= static_cast<std::uint8_t>(~OpcoesConsulta::AbrirAlternativos);
    }
}

void Tfform_class_produtos::Carrega_View() {
    try {
        QStringList codigos;
        for (const auto& r : view_.Resultado()) codigos << QString::number(r.Codigo);
        if (direitos_.DescontarPreVenda())
            reservas_ = reservasPreVenda(filtro_.Tabela, parametros_.filial, codigos);
        const QDate hoje = H_D_S(filtro_.Tabela, parametros_.filial, 2).date();
        const int colEstoque = Localiza_Coluna(QStringLiteral("Estoque"));
        const int colAlternat = Localiza_Coluna(QStringLiteral("Alternat."));
        QStringList tipos;
        QString status;
        tipos_->Get_Lista_TiposControleLote(tipos, false, status, QString(), false, false);
        if (!status.isEmpty() && status != Status::kEof) {
            Mensagem(0, status, kIconeAviso, 0);
            return;
        }
        tiposLote_ = tipos.isEmpty() ? QString() : QLatin1Char(',') + tipos.join(QLatin1Char(',')) + u',';
        lote_->Carrega_Lista_VctoAntigo_Batch(QString::number(ParametrosHost::FilialLogada()),
                                              QStringLiteral("-1,") + codigos.join(QLatin1Char(',')), status);
        if (!status.isEmpty())
            Mensagem_Titulo(status, kIconeAviso, QStringLiteral("Carrega_Lista_VctoAntigo_Batch"));
        // A caller that opens the alternatives at once wants those of the product it searched for.
        std::unique_ptr<TClass_Produto> vinculos;
        if (opcoes_ & OpcoesConsulta::AbrirAlternativos) vinculos = std::make_unique<TClass_Produto>(4);
        const QString buscado = TextoBuscado();
        for (int i = 0; i < view_.Count(); ++i) {
            // A long list keeps the window painting while it fills.
            QCoreApplication::processEvents();
            const TParView_Reg_Produtos& r = view_.Resultado()[static_cast<std::size_t>(i)];
            auto* item = new QTreeWidgetItem(Celulas(r, colunas_, direitos_, reservas_.value(r.Codigo)));
            const QString vencimento = VencimentoLote(r, r.DataVecto);
            const bool venc = vencimento != QStringLiteral("/") && TipoControlaLote(r)
                                  ? ConsultaProdutos::isVencendoMes(vencimento, hoje)
                                  : ConsultaProdutos::isVencendoMes(r.DataVecto, hoje);
            item->setIcon(0, figuraLista(Figura_Estado(r)));
            if (!r.MensagemAlerta.trimmed().isEmpty() && colunas_.size() > 1)
                item->setIcon(1, figuraLista(FiguraAlerta));
            item->setData(0, Qt::UserRole,
                          QString(r.UtilizaSimilar ? QStringLiteral("sim") : QStringLiteral("nao")) +
                              (venc ? QStringLiteral("venc") : QStringLiteral("val")) + QLatin1Char('#') +
                              QString::number(i));
            for (int c = 0; c < colunas_.size(); ++c) {
                const QString& t = colunas_[c];
                if (t != QStringLiteral("Descrição") && t != QStringLiteral("Apresentação") &&
                    t != QStringLiteral("Laboratório"))
                    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
                if (r.UtilizaSimilar) item->setBackground(c, QColor(0xC8, 0xFA, 0xD6));
                if (venc && colEstoque >= 0 && !item->text(colEstoque).isEmpty())
                    item->setForeground(c, Qt::red);
            }
            if (colAlternat >= 0) Figura_Similar(item, colAlternat, r.IconeSimilar);
            ViewConsulta->addTopLevelItem(item);
            if (vinculos) {
                QStringList barras;
                vinculos->ConsultarCodBarrasVinculado(r.Codigo, barras, status);
                if (isProdutoProcurado(r, buscado, barras)) ViewConsulta->setCurrentItem(item);
            }
        }
        ViewConsulta->setFocus();
        Linha_Focada();
        if (filtro_.ModoAlternativos && view_.Count() > 0) {
            similares_[0]->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
            similares_[0]->setText(QStringLiteral("Indique Produtos ") + view_.Resultado().back().NomeLab);
        }
    } catch (const std::exception& e) {
        Mostra_Erro(windowTitle(), QString::fromUtf8(e.what()), QStringLiteral("Carrega_View"), e);
    }
}

// The alternatives column shows the picture its cell names, when the file exists.
void Tfform_class_produtos::Figura_Similar(QTreeWidgetItem* item, int coluna, const QString& icone) {
    if (icone.trimmed().isEmpty()) return;
    const QString pasta = Host_PastaPrograma();
    const QString arquivo =
        icone.contains(pasta) ? icone : QDir(pasta).filePath(QStringLiteral("icones/") + icone.trimmed());
    if (!QFileInfo::exists(arquivo)) return;
    const QPixmap figura(arquivo);
    if (figura.isNull()) return;
    item->setIcon(coluna, QIcon(figura));
    // Only the picture shows; the cell's text stays for sorting.
    item->setData(coluna, kCelulaOculta, item->text(coluna));
    item->setToolTip(coluna, item->text(coluna));
    item->setText(coluna, QString());
}

QString Tfform_class_produtos::TextoBuscado() const {
    return filtro_.CodBarra.isEmpty() ? filtro_.Descricao : filtro_.CodBarra;
}

int Tfform_class_produtos::Get_Index(QTreeWidgetItem* item) const {
    if (!item) return -1;
    const QString d = item->data(0, Qt::UserRole).toString();
    const qsizetype p = d.indexOf(QLatin1Char('#'));
    return p < 0 ? -1 : d.mid(p + 1).toInt();
}

const TParView_Reg_Produtos* Tfform_class_produtos::Produto_Atual() const {
    const int i = Get_Index(ViewConsulta->currentItem());
    if (i < 0 || i >= view_.Count()) return nullptr;
    return &view_.Resultado()[static_cast<std::size_t>(i)];
}

// ---- details ------------------------------------------------------------------------------------

void Tfform_class_produtos::Procura_Detalhamento(QTreeWidgetItem* item) {
    const int i = Get_Index(item);
    if (i < 0 || i >= view_.Count()) return;
    try {
        const TParView_Reg_Produtos& r = view_.Resultado()[static_cast<std::size_t>(i)];
        // The previous row's linked bar codes must not let this row be chosen.
        barrasVinculadas_.clear();
        if (r.CodBarra.isEmpty()) {
            Mensagem(0, kSemIndexador, 1, 0);
            return;
        }
        const auto poe = [&](const char* nome, const QString& t) {
            rotulos_.value(QString::fromLatin1(nome))->setText(t);
        };
        const auto fmt = [](Currency v) { return v.toString(2); };
        poe("lblTipoProduto", r.NomeTipo);
        poe("lblBarra", isOcultarUltDigitosCodBarra() ? Oculta_UltDigitos(r.CodBarra) : r.CodBarra);
        const Currency perc = PercentualRegra(r.RegraPromocao);
        const Currency minimo = PercentualRegra(r.RegraPromocaoDesctoMinimo);
        poe("lblPromocao", perc.isZero() ? QString()
                           : minimo.isZero()
                               ? fmt(perc) + QLatin1Char('%')
                               : fmt(minimo) + QStringLiteral("% à ") + fmt(perc) + QLatin1Char('%'));
        poe("lblAvista", perc.isZero() ? QString() : fmt(MenosPercentual(r.PConsumo, perc)));
        // Only a product on promotion shows its promotion and, to who sees prices, its price.
        const bool promocao = !perc.isZero() && direitos_.VerDescontos();
        rotulos_.value(QStringLiteral("lblPromocao"))->setVisible(promocao);
        for (const char* n : {"lblAvista", "cap_lblAvista"})
            rotulos_.value(QString::fromLatin1(n))->setVisible(promocao && direitos_.VerPrecos());
        const bool precos = direitos_.VerPrecos();
        const auto vip = [&](const char* p, const char* v, Currency pc) {
            poe(p, precos && !pc.isZero() ? fmt(pc) + QLatin1Char('%') : QString());
            poe(v, precos && !pc.isZero() ? fmt(MenosPercentual(r.PConsumo, pc)) : QString());
        };
        vip("lblVip1", "lblPrecoVip1", r.PercDescVip1);
        vip("lblVip2", "lblPrecoVip2", r.PercDescVip2);
        poe("lblCesta", precos && !r.PercDescBasica.isZero() ? fmt(r.PercDescBasica) : QString());
        poe("lblPrecoCesta", precos && !r.PercDescBasica.isZero()
                                 ? fmt(MenosPercentual(r.PConsumo, r.PercDescBasica))
                                 : QString());
        poe("lblPrecoTabloide", r.PrecoTabloide > Currency() ? fmt(r.PrecoTabloide) : QString());
        poe("lblPrecoLista", r.PrecoLista > Currency() ? fmt(r.PrecoLista) : QString());
        poe("lblPMC", r.PMC > Currency() ? fmt(r.PMC) : QString());
        // A zero consumer price or maximum price leaves the percentage empty.
        const Currency cem = Currency::fromInteger(100);
        if (r.PrecoTabloide.isZero() || r.PConsumo.isZero())
            poe("lblTabloide", QString());
        else {
            const Currency t = cem - r.PrecoTabloide * cem / r.PConsumo;
            poe("lblTabloide", t < Currency() ? QStringLiteral("-") : fmt(t) + QLatin1Char('%'));
        }
        poe("lblLista", r.PrecoLista.isZero() || r.PMC.isZero()
                            ? QString()
                            : fmt(cem - r.PrecoLista * cem / r.PMC) + QLatin1Char('%'));
        // The lowest special price and its percentage stand out.
        const std::vector<std::pair<const char*, const char*>> pares = {
            {"lblPrecoTabloide", "lblTabloide"}, {"lblPrecoLista", "lblLista"}, {"lblAvista", "lblPromocao"},
            {"lblPrecoCesta", "lblCesta"},       {"lblPrecoVip1", "lblVip1"},   {"lblPrecoVip2", "lblVip2"}};
        QStringList valores;
        for (const auto& [preco, percentual] : pares) {
            valores << rotulos_.value(QString::fromLatin1(preco))->text();
            for (const char* n : {preco, percentual})
                rotulos_.value(QString::fromLatin1(n))->setStyleSheet(QString());
        }
        const int menor = MenorPreco(valores);
        if (menor >= 0)
            for (const char* n : {pares[static_cast<std::size_t>(menor)].first,
                                  pares[static_cast<std::size_t>(menor)].second})
                rotulos_.value(QString::fromLatin1(n))
                    ->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
        poe("lblTributacao", TextoTributacao(r));
        poe("lblUnidade", r.Unimed);
        poe("lblPrateleira", r.Prateleira);
        poe("lblUltCompra", r.DtUltCpr);
        poe("lblUltVenda", r.DtUltVda);
        poe("lblFracao", r.QtdeCaixaTexto);
        const bool porLote =
            lote_->Retorna_ControlaLote(parametros_.filial, r.Codigo, r.TipoProduto) || TipoControlaLote(r);
        QString vencimento = r.DataVecto;
        if (porLote) {
            vencimento = VencimentoLote(r, r.DataVecto);
            if (Filtra_Numeros(vencimento).isEmpty()) vencimento = r.DataVecto;
        }
        poe("lblVecto", vencimento);
        const bool vence =
            r.Estoque != 0 &&
            isVencendoMes(r, r.DataVecto, ConsultaProdutos::isTipoControlaLote(tiposLote_, r.TipoProduto));
        for (const char* n : {"lblVecto", "cap_lblVecto"})
            rotulos_.value(QString::fromLatin1(n))
                ->setStyleSheet(vence ? QStringLiteral("color: red") : QString());
        poe("lblNCM", r.NCM);
        poe("lblCEST", r.CEST);
        poe("lblUltForn", r.UltFornecedor.left(18));
        const Currency dolar = Currency::fromDbText(ParametrosHost::Texto(P::CotacaoDolar));
        const bool converte = !r.PConsumo.isZero() && !dolar.isZero();
        poe("lblDolar", converte ? fmt(Converte_Moeda(r.PConsumo, dolar)) : QStringLiteral("0"));
        poe("lblPeso",
            converte
                ? fmt(Converte_Moeda(r.PConsumo, Currency::fromDbText(ParametrosHost::Texto(P::CotacaoPeso))))
                : QStringLiteral("0"));
        poe("lblEuro",
            converte
                ? fmt(Converte_Moeda(r.PConsumo, Currency::fromDbText(ParametrosHost::Texto(P::CotacaoEuro))))
                : QStringLiteral("0"));
        poe("lblGuarani",
            converte
                ? (r.PConsumo * Currency::fromDbText(ParametrosHost::Texto(P::CotacaoGuarani))).toString(0)
                : QStringLiteral("0"));
        poe("lblIdPatrimonio", r.IdPatrimonio);
        if (!direitos_.SelecaoLivre()) Carrega_BarrasVinculadas(r);
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("Tfform_class_produtos"), QString::fromUtf8(e.what()),
                    QStringLiteral("Procura_Detalhamento"), e);
    }
}

void Tfform_class_produtos::Carrega_BarrasVinculadas(const TParView_Reg_Produtos& r) {
    QString status;
    produto_->ConsultarCodBarrasVinculado(r.Codigo, barrasVinculadas_, status);
    if (!status.isEmpty() && status != Status::kEof) Mensagem(0, status, kIconeAviso, 0);
}

// ---- choosing -----------------------------------------------------------------------------------

void Tfform_class_produtos::ViewConsultaDblClick() {
    if (ocupado_) return;
    ocupado_ = true;
    try {
        if (const TParView_Reg_Produtos* r = Produto_Atual()) {
            TClass_Produto produto(4);
            QStringList vinculadas;
            QString status;
            produto.ConsultarCodBarrasVinculado(r->Codigo, vinculadas, status);
            if (PodeEscolher(*r, TextoBuscado(), vinculadas, barrasVinculadas_, direitos_.SelecaoLivre(),
                             liberado_ != 0))
                resultado_ = *r;
        }
    } catch (const std::exception&) {
        resultado_.Codigo = 0;
        resultado_.CodBarra.clear();
    }
    ocupado_ = false;
    accept();
}

// ---- function keys ------------------------------------------------------------------------------

void Tfform_class_produtos::ViewConsultaKeyDown(int tecla) {
    if (ocupado_ || !ViewConsulta->currentItem()) return;
    const TParView_Reg_Produtos* atual = Produto_Atual();
    if (!atual) return;
    const TParView_Reg_Produtos r = *atual;
    ocupado_ = true;
    try {
        TReg_ParametrosModulo copia = parametros_;
        TReg_RetornoModulo retorno{};
        switch (tecla) {
            case Qt::Key_F2:
                if (isDatabaseExist(2, QStringLiteral("bulario"))) {
                    if (!isTableExist(2, QStringLiteral("bulario"), QStringLiteral("estblob"))) {
                        Mensagem(0, QStringLiteral("Tabela estblob não localizada no banco de dados bulário"),
                                 kIconeAviso, 0);
                        break;
                    }
                    copia.modo.set(Win1252::encode(r.CodBarra));
                    CriarDLL(retorno, copia, QStringLiteral("tov498ap"), 0, true, 0);
                } else if (lblbula->text().startsWith(QStringLiteral("F2"))) {
                    Mensagem(0, QStringLiteral("Banco de dados bulário não instalado em seu Quorvel"),
                             kIconeAviso, 0);
                }
                break;
            case Qt::Key_F9:
                Substancias(r);
                break;
            case Qt::Key_F3:
                if (r.PBM) {
                    fechar_[0]->setEnabled(false);
                    copia.modo.set(Win1252::encode(r.Descricao));
                    copia.argumento.set(Win1252::encode(r.Apresentacao));
                    copia.filial = r.Filial;
                    copia.reservado1 = r.Codigo;
                    Criar_Form_Class_Produtos_PBM(retorno, copia, r.PConsumo);
                    fechar_[0]->setEnabled(true);
                }
                break;
            case Qt::Key_F5:
                if (isOcultarUltDigitosCodBarra()) {
                    Mensagem(0, QStringLiteral("Esta funcionalidade está bloqueada nesta sessão"),
                             kIconeAviso, 0);
                } else {
                    copia.modo.set(Win1252::encode(r.CodBarra));
                    copia.argumento.set(QByteArray());
                    copia.reservado1 = copia.reservado2 = 0;
                    CriarDLL(retorno, copia, QStringLiteral("wyn455p"), 0, false, 0);
                }
                break;
            case Qt::Key_F6: {
                const int p = PageForm_Consulta->currentIndex();
                if (p == PagNome || p == PagInativo || p == PagPrincipal || p == PagRegistroMS ||
                    p == PagSecao) {
                    ocupado_ = false;
                    if (alternativos_)
                        Exibe_Similares(false);
                    else if (Carrega_Similares())
                        Exibe_Similares(true);
                }
                break;
            }
            case Qt::Key_F8:
                copia.argumento.set(Win1252::encode(r.Descricao + QLatin1Char(' ') + r.Apresentacao));
                copia.reservado1 = r.Codigo;
                CriarDLL(retorno, copia, QStringLiteral("tov498bp"), 0, true, 0);
                break;
            case Qt::Key_F10:
                if (r.RegraPromocao.trimmed().isEmpty()) {
                    Mensagem(
                        0,
                        QStringLiteral("O produto ") +
                            (isOcultarUltDigitosCodBarra() ? QString() : r.CodBarra + QStringLiteral(" - ")) +
                            r.Descricao + QLatin1Char(' ') + r.Apresentacao +
                            QStringLiteral(" não possui nenhum regra de promoção cadastrada"),
                        kIconeAviso, 0);
                } else {
                    QString regra = r.RegraPromocao;
                    if (!r.RegraPromocaoDesctoMinimo.trimmed().isEmpty())
                        regra += QStringLiteral("%MIN") + r.RegraPromocaoDesctoMinimo;
                    copia.modo.set(Win1252::encode(regra));
                    copia.argumento.set(r.PConsumo.toString(2).toLatin1());
                    copia.reservado1 = 999;
                    CriarDLL(retorno, copia, QStringLiteral("tov405p2"), 0, true, 0);
                }
                break;
            case Qt::Key_F11:
                Alerta_Produto(r);
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("frm_class_produtos4"), QString::fromUtf8(e.what()),
                    QStringLiteral("ViewConsultaKeyDown"), e);
    }
    ocupado_ = false;
}

void Tfform_class_produtos::Substancias(const TParView_Reg_Produtos& r) {
    TReg_ParametrosModulo copia = parametros_;
    TReg_RetornoModulo retorno{};
    copia.argumento.set(Win1252::encode(QLatin1Char(' ') + ViewConsulta->currentItem()->text(1)));
    copia.reservado1 = r.Codigo;
    CriarDLL(retorno, copia, QStringLiteral("tov498cp"), 0, true, 0);
    const QString codigos = texto(retorno.documento).trimmed();
    if (LeituraCampos::InteiroOuPadrao(codigos.section(QLatin1Char(','), 0, 0)) == 0) return;
    // The module answers the codes of the products with the chosen substance.
    TParView_FiltroProdutos f = filtroChamador_;
    TClass_View_Produtos::Init_Parametros(f);
    f.Codigos = codigos;
    QString status;
    view_.Select_Produtos(f, false, false, false, status);
    if (!status.isEmpty()) {
        Mensagem(0, status, kIconeAviso, 0);
        return;
    }
    if (view_.Count() > 0) resultado_ = view_.Resultado().front();
    accept();
}

bool Tfform_class_produtos::Carrega_Similares() {
    const TParView_Reg_Produtos* atual = Produto_Atual();
    if (!atual) return false;
    if (atual->CodBarra.isEmpty()) {
        Mensagem(0, kSemIndexador, 1, 0);
        return false;
    }
    ocupado_ = true;
    bool carregado = false;
    try {
        TClass_AuxiliarEst aux(4);
        QString status;
        // Alternatives only (kind set 8): the product itself comes first among them. Missing links are
        // collected unless the filter is in alternatives mode; every alternative is listed, with or
        // without a campaign (no caller of this screen asks for the campaign ones only).
        aux.Load_LigacoesProduto(aux.Canal(), atual->Codigo, status, !filtro_.ModoAlternativos, true,
                                 1u << 3);
        if (!status.isEmpty() && !status.contains(QStringLiteral("não localizada/Inativo"))) {
            if (status.contains(Status::kEof) && !alternativosAuto_) Mensagem(0, kSemAlternativos, 1, 0);
            ocupado_ = false;
            return false;
        }
        QStringList codigos;
        for (int i = 0; i < aux.Count_LigacoesProduto(); ++i) {
            TReg_ESTAUX l;
            aux.Get_LigacoesProduto(i, l, status);
            if (!status.isEmpty()) {
                ocupado_ = false;
                return false;
            }
            codigos << QString::number(LeituraCampos::InteiroEstrito(l.Codigo));
        }
        status.clear();
        if (codigos.isEmpty()) {
            if (!alternativosAuto_) Mensagem(0, kSemAlternativos, 1, 0);
        } else {
            const int pagina = PageForm_Consulta->currentIndex();
            TParView_FiltroProdutos f = filtro_;
            f.Situacao = TriEstado::Todos;
            f.Descricao.clear();
            f.Apresentacao.clear();
            f.CodBarra.clear();
            f.Codigos = codigos.join(QLatin1Char(','));
            f.Ordenacao = 5;
            ViewConsulta->clear();
            if (pagina == PagSecao) {
                f.Situacao = TriEstado::Sem;
                f.Prateleira.clear();
                view_.Select_Produtos(f, false, status);
            } else {
                view_.Select_Produtos(f, false, f.ModoAlternativos, false, status);
            }
            if (!status.isEmpty() && !status.contains(Status::kEof)) {
                Mensagem(0, kSemAlternativos, 1, 0);
            } else {
                Carrega_View();
                carregado = true;
            }
        }
    } catch (const std::exception& e) {
        Mostra_Erro(windowTitle(), QString::fromUtf8(e.what()), QStringLiteral("Carrega_Similares"), e);
    }
    ocupado_ = false;
    return carregado;
}

void Tfform_class_produtos::Exibe_Similares(bool mostrar) {
    for (auto* l : similares_) l->setText(mostrar ? QStringLiteral("Produtos Alternativos") : QString());
    // The search edits narrow beside the label while alternatives are listed.
    const int largura = isShowConsultaRapida() ? kLarguraCompacta
                        : mostrar              ? kLarguraEdicao
                                               : QWIDGETSIZE_MAX;
    for (auto* e : edicoes_) {
        e->setMinimumWidth(std::min(kLarguraEdicao, largura));
        e->setMaximumWidth(largura);
    }
    alternativos_ = mostrar;
    if (mostrar) return;
    alternativosAuto_ = false;
    if (ultimaBusca_.isEmpty() || !ViewConsulta->topLevelItemCount()) return;
    const int p = PageForm_Consulta->currentIndex();
    if (p == PagNome || p == PagInativo || p == PagPrincipal || p == PagRegistroMS || p == PagSecao) {
        const QString t = ultimaBusca_;
        Edicao(p)->setText(t);
        ViewConsulta->clear();
        Pesquisar(t);
    }
}

// ---- sorting ------------------------------------------------------------------------------------

void Tfform_class_produtos::ViewConsultaColumnClick(int coluna) {
    if (coluna == colunaOrdem_)
        ordemAscendente_ = !ordemAscendente_;
    else {
        colunaOrdem_ = coluna;
        ordemAscendente_ = true;
    }
    const QString titulo = colunas_.value(coluna);
    QList<QTreeWidgetItem*> itens;
    while (ViewConsulta->topLevelItemCount()) itens << ViewConsulta->takeTopLevelItem(0);
    std::stable_sort(itens.begin(), itens.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const auto celula = [coluna](QTreeWidgetItem* i) {
            const QVariant oculta = i->data(coluna, kCelulaOculta);
            return oculta.isValid() ? oculta.toString() : i->text(coluna);
        };
        const int c = QString::compare(ChaveOrdenacao(titulo, celula(a)), ChaveOrdenacao(titulo, celula(b)),
                                       Qt::CaseInsensitive);
        return ordemAscendente_ ? c < 0 : c > 0;
    });
    ViewConsulta->addTopLevelItems(itens);
    Linha_Focada();
}

void Tfform_class_produtos::done(int r) {
    Grava_SomenteMix(chSomenteMix->isChecked());
    QDialog::done(r);
}

// ---- the entry ----------------------------------------------------------------------------------

void Criar_Form_Class_Produtos(const TReg_ParametrosModulo& parametros, const TParView_FiltroProdutos& filtro,
                               TClass_View_Produtos& view, std::uint8_t liberado, std::uint8_t opcoes,
                               TParView_Reg_Produtos& resultado) {
    resultado.Codigo = 0;
    resultado.CodBarra.clear();
    if (ParametrosHost::Texto(ParametroHost::ConsultaQuantidade).isEmpty()) {
        Mensagem(0,
                 QStringLiteral(
                     "Usuário sem acesso ao programa Consulta de produtos - TOV498.\r\rSolução: Acesso o "
                     "menu parâmetros -> Usuários -> Libere o programa CONSULTA DE PRODUTOS para o seu "
                     "usuário"),
                 2, 0);
        return;
    }
    if (filtro.RestringirPorDireitos && !ParametrosHost::Ligado(ParametroHost::ConsultaSelecaoLivre))
        opcoes |= OpcoesConsulta::OcultarUltDigitos;
    Tfform_class_produtos form(parametros, filtro, view, liberado, opcoes, QApplication::activeWindow());
    g_form = &form;
    form.FormShow();
    form.exec();
    g_form = nullptr;
    const TParView_Reg_Produtos& r = form.Resultado();
    if (r.Codigo != 0 || !r.CodBarra.isEmpty()) resultado = r;
}

// ---- expiry, alert and tax codes ----------------------------------------------------------------

QString Tfform_class_produtos::VencimentoLote(const TParView_Reg_Produtos& r, const QString& padrao) const {
    QString texto;
    lote_->Get_VctoAntigo_Batch(parametros_.filial, r.Codigo, texto, padrao);
    return texto;
}

bool Tfform_class_produtos::isVencendoMes(const TParView_Reg_Produtos& r, const QString& texto,
                                          bool usarLotes) const {
    const QString t = usarLotes ? VencimentoLote(r, texto) : texto;
    return ConsultaProdutos::isVencendoMes(t, H_D_S(filtro_.Tabela, parametros_.filial, 2).date());
}

// The type's own lot-control switch in the logged branch.
bool Tfform_class_produtos::TipoControlaLote(const TParView_Reg_Produtos& r) {
    QString status;
    tipos_->Consultar(parametros_.filial, r.TipoProduto, status, true);
    TReg_ESTTDP tipo;
    tipos_->Get_Registro(tipo);
    return status.isEmpty() && tipo.ControlarLotes;
}

void Tfform_class_produtos::Posiciona_Alerta(TReg_DesdobraAux& reg) const {
    const QRect lista = ViewConsulta->geometry();
    const QPoint janela = mapToGlobal(QPoint(0, 0));
    const QLabel* prateleira = rotulos_.value(QStringLiteral("lblPrateleira"));
    reg.Left = janela.x() + lista.left() + (prateleira ? prateleira->mapTo(this, QPoint(0, 0)).x() : 0);
    reg.Width = lista.width() / 2 - 20;
    if (isShowConsultaRapida()) {
        reg.Height = lista.height() + pnlConsulta->height() + 30;
        reg.Top = janela.y() + Edicao(PageForm_Consulta->currentIndex())->mapTo(this, QPoint(0, 0)).y() + 30;
    } else {
        reg.Height = lista.height() - 25;
        reg.Top = janela.y() + lista.top() + 30;
    }
}

// F11: the alert message on the message page of the complementary-information dialog.
void Tfform_class_produtos::Alerta_Produto(const TParView_Reg_Produtos& r) {
    if (r.MensagemAlerta.trimmed().isEmpty()) return;
    TReg_DesdobraAux entrada;
    Init_Reg_DesdobraAux(entrada);
    entrada.Opcao = OpcaoDesdobraAux::Mensagem;
    entrada.Texto = r.MensagemAlerta.trimmed();
    Posiciona_Alerta(entrada);
    TReg_DesdobraAux saida;
    if (!AberturaDesdobraAux::Abrir(entrada, parametros_, saida))
        Mensagem(0, entrada.Texto, 1, 0);  // a module without the dialog still shows the alert
}

void Tfform_class_produtos::Load_ICMS() {
    try {
        const auto& carregar = ConsultaProdutos::Get_Load_ICMS();
        if (!carregar) return;
        const QString status = carregar();
        if (!status.isEmpty() && status != Status::kEof) Mensagem(0, status, kIconeAviso, 0);
    } catch (const std::exception& e) {
        Mostra_Erro(windowTitle(), QString::fromUtf8(e.what()), QStringLiteral("Load_ICMS"), e);
    }
}
