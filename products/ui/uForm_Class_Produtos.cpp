/*
 * A product search dialog: tabbed pages, one per search mode, sit above a result list and a detail
 * panel, with a key line in the status bar. The constructor creates vencimentos_ first, because
 * both lista_ and detalhe_ receive it by reference. FormShow must run before exec: it reads rights
 * and host parameters, fits columns and details, selects the start page and may search at once.
 * Pesquisar turns the controls and the current page into a Pedido, and Executa_Pesquisa turns that
 * into filtro_ and asks view_ to select. Carrega_View then fills the list, and moving the current
 * row shows details and loads linked bar codes. A double click decides whether the row becomes the
 * result, which Criar_Form_Class_Produtos copies out.
 */
#include "products/ui/uForm_Class_Produtos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/ui/MMButton.h"
#include "controls/ui/Titlebtn.h"
#include "controls/ui/UMsgProc.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "platform/host/dk_cmyf.h"
#include "products/ConsultaProdutosDados.h"
#include "products/ConsultaProdutosLista.h"
#include "products/uClass_Produto.h"
#include "products/ui/uForm_Class_Produtos_p.h"

using namespace ConsultaProdutos;
using namespace ConsultaProdutosTela;

namespace {

// Set only while Criar_Form_Class_Produtos shows the dialog, and null otherwise;
// Form_Class_Produtos returns it.
Tfform_class_produtos* g_formConsultaProdutos = nullptr;

// Shown when the selected row has no bar code.
const QString kSemIndexadorConsulta = QStringLiteral("Erro obtendo indexador para o produto selecionado");

}  // namespace

Tfform_class_produtos* Form_Class_Produtos() {
    return g_formConsultaProdutos;
}

// filtroChamador_ keeps the caller's filter unchanged, while filtro_ is rebuilt by each search;
// view_ refers to the caller's view, which holds the results.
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
    // Codigo 0 with an empty bar code means no product was chosen.
    resultado_.Codigo = 0;
    // Order matters: lista_ and detalhe_ take *vencimentos_, so it must exist first.
    vencimentos_ = std::make_unique<TVencimentoProdutos>(parametros_, filtro_);
    lista_ = std::make_unique<TListaConsultaProdutos>(*vencimentos_);
    detalhe_ = std::make_unique<TDetalheConsultaProdutos>(parametros_, *vencimentos_);
    produto_ = std::make_unique<TClass_Produto>(4);
    Monta_Tela();
    if (ParametrosHost::ProcessoDiferenciado(ChaveEstado::MenuFiscal)) {
        // The host's window takes the button's clicks; parameter 173 names it on Windows.
        menuFiscal_ = std::make_unique<TTitlebtn>(this);
        menuFiscal_->setObjectName(QStringLiteral("TitleBtnMenuFiscal"));
        menuFiscal_->setProperty("ValorMenuFiscal", ParametrosHost::Texto(ParametroHost::ValorMenuFiscal));
        menuFiscal_->Init(QStringLiteral("MENU FISCAL"), parent ? parent->window() : nullptr);
        menuFiscal_->SetVisible(true);
        menuFiscal_->SetEnabled(true);
    }
}

Tfform_class_produtos::~Tfform_class_produtos() = default;

// ---- layout -------------------------------------------------------------------------------------

void Tfform_class_produtos::Monta_Tela() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->setSpacing(3);
    PageForm_Consulta = new QTabWidget(this);
    PageForm_Consulta->setObjectName(QStringLiteral("PageForm_Consulta"));
    PageForm_Consulta->setFocusPolicy(Qt::NoFocus);
    // Each page adds its picture to figurasTopo_, which FormShow fills with the background
    // picture.
    for (int p = 0; p < kPaginas; ++p) {
        paginas_.push_back(Nova_Pagina(*this, p, parametros_));
        PageForm_Consulta->addTab(paginas_.back()->Criar(), TituloPagina(p));
        figurasTopo_ << paginas_.back()->Figura();
    }
    v->addWidget(PageForm_Consulta);
    auto* linha = new QHBoxLayout;
    auto* pnlMix = new QFrame(this);
    // The mix panel's label also joins figurasTopo_.
    figurasTopo_ << Rotulo(pnlMix, QStringLiteral("oviTopoMix"));
    pnlMix->setObjectName(QStringLiteral("pnlMix"));
    auto* hm = new QHBoxLayout(pnlMix);
    hm->setContentsMargins(0, 0, 0, 0);
    chSomenteMix = new QCheckBox(QStringLiteral("Somente &Mix"), pnlMix);
    chSomenteMix->setObjectName(QStringLiteral("chSomenteMix"));
    hm->addWidget(chSomenteMix);
    linha->addWidget(pnlMix);
    linha->addStretch();
    // The PAF-ECF identification of states that demand it.
    auto* lblPAF = Rotulo(this, QStringLiteral("lblPAF"), QStringLiteral("IPPT: T    IAT: A"));
    lblPAF->setVisible(ParametrosHost::ProcessoDiferenciado(ChaveEstado::MenuFiscal));
    linha->addWidget(lblPAF);
    linha->addSpacing(12);
    pnlAvanco = Rotulo(this, QStringLiteral("pnlAvanco"), QStringLiteral("<Ctrl+A - Avança Tabulação>"));
    linha->addWidget(pnlAvanco);
    v->addLayout(linha);
    ViewConsulta = lista_->Criar(this);
    // A header click sorts, a change of current row shows its details, and a double click chooses
    // the row.
    connect(ViewConsulta->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { ViewConsultaColumnClick(c); });
    connect(ViewConsulta, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* atual) { Procura_Detalhamento(atual); });
    connect(ViewConsulta, &QTreeWidget::itemDoubleClicked, this, [this] { ViewConsultaDblClick(); });
    v->addWidget(ViewConsulta, 1);
    v->addWidget(detalhe_->Criar(this));
    Monta_Rodape(v);
    // With a window frame it still fits a 1024x768 screen, and the list shows all its usual
    // columns (the removed ones widen the text columns).
    resize(1008, 700);
    connect(PageForm_Consulta, &QTabWidget::currentChanged, this,
            [this](int p) { PageForm_ConsultaChange(p); });
    // The window sees every key first.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    installEventFilter(this);
}

// The status bar with the key line.
void Tfform_class_produtos::Monta_Rodape(QVBoxLayout* v) {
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
    // FormShow_Teclas replaces this text depending on whether the leaflet base exists.
    lblbula = Rotulo(painelTeclas, QStringLiteral("lblbula"),
                     QStringLiteral("F2-Bula  F3-Itens PBM  F5-Encomendas  F6-Alternativos  F7-Revista "
                                    "Eletrônica F8-Estoque Filiais"));
    ht->addWidget(lblbula);
    ht->addWidget(new QLabel(QStringLiteral("  F9-Substâncias  F10-Regras Descto"), painelTeclas));
    ht->addStretch();
    stsForm_Consulta->addWidget(painelTeclas, 1);
    stsForm_Consulta->addWidget(new QLabel(QStringLiteral("F11-Alerta Produto")));
    v->addWidget(stsForm_Consulta);
}

int Tfform_class_produtos::Localiza_Coluna(const QString& titulo) const {
    return lista_->Localiza_Coluna(titulo);
}

// ---- showing ------------------------------------------------------------------------------------

void Tfform_class_produtos::FormShow() {
    // passo records the last step reached, and the error report appends it to "onshow-"; for
    // example, an exception inside Load_ICMS reports "onshow-16".
    int passo = 0;
    try {
        passo = 2;
        // ConsultaSemExtras turns off the cash price before the rights are read from the filter.
        if (ParametrosHost::Ligado(ParametroHost::ConsultaSemExtras)) filtro_.MostrarPrecoAVista = false;
        passo = 3;
        chSomenteMix->setChecked(Le_SomenteMix());
        passo = 4;
        direitos_ = Direitos::Le(filtro_);
        passo = 5;
        acessoImobilizado_ = ParametrosHost::Ligado(ParametroHost::AcessoImobilizado);
        passo = 6;
        FormShow_Teclas();
        passo = 7;
        // The pages and the mix panel carry the suite's top picture behind their controls.
        for (QLabel* figura : figurasTopo_) Carrega_Fundo_Form(this, figura, 2, true);
        passo = 8;
        lista_->Ajusta_Colunas(filtro_, direitos_);
        passo = 14;
        detalhe_->Ajusta_Visibilidade(direitos_);
        passo = 15;
        // Out-of-range start pages go to the first or last page. The change handler is also called
        // directly, because setCurrentIndex emits nothing when that page is already current.
        const int pagina = std::clamp<int>(filtro_.PrimeiraPagina, 0, kPaginas - 1);
        PageForm_Consulta->setCurrentIndex(pagina);
        PageForm_ConsultaChange(pagina);
        passo = 16;
        Load_ICMS();
        passo = 17;
        // The compact layout is set up first; FormShow_Visualizacao then checks the same mode.
        if (isShowConsultaRapida()) AjustaTela_ConsultaRapida();
        FormShow_Visualizacao();
        FormShow_Inicial(pagina);
        passo = 18;
        // In alternatives mode, the first row is selected and handled as if F6 had been pressed.
        if (filtro_.ModoAlternativos && ViewConsulta->topLevelItemCount() > 0) {
            ViewConsulta->setCurrentItem(ViewConsulta->topLevelItem(0));
            ViewConsultaKeyDown(Qt::Key_F6);
        }
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("frm_class_produtos2"), QString::fromUtf8(e.what()),
                    QStringLiteral("onshow-") + QString::number(passo), e);
    }
}

// The key line offers the leaflet only where its base exists.
void Tfform_class_produtos::FormShow_Teclas() {
    // Without the leaflet base, the text drops "F2-Bula" and is padded with spaces.
    const bool bula = isDatabaseExist(2, QStringLiteral("bulario"));
    lblbula->setText(
        bula ? QStringLiteral("F2-Bula  F3-Itens PBM  F5-Encomendas  F6-Alternativos  F7-Revista "
                              "Eletrônica  F8-Estoque Filiais")
             : QStringLiteral("F3-Itens PBM  F5-Encomendas  F6-Alternativos  F7-Revista Eletrônica  "
                              "F8-Estoque Filiais") +
                   QString(13, QLatin1Char(' ')));
}

// The row-limit controls, unless compact or free of limits.
void Tfform_class_produtos::FormShow_Visualizacao() {
    // The limit box and its lblVisualizacao label on every page are hidden in compact mode or when
    // the rights carry no row limit.
    const bool limites = !isShowConsultaRapida() && !direitos_.SemLimiteLinhas();
    for (int p = 0; p < kPaginas; ++p) {
        Pagina(p).Box()->setVisible(limites);
        findChild<QLabel*>(QStringLiteral("lblVisualizacao") + Sufixo(p))->setVisible(limites);
    }
}

// The caller's description and presentation are searched at once.
void Tfform_class_produtos::FormShow_Inicial(int pagina) {
    // Description "ABC" with presentation "10" searches "ABC.10"; nothing is searched when both
    // are empty.
    QString inicial = filtro_.Descricao;
    if (!filtro_.Apresentacao.isEmpty()) inicial += QLatin1Char('.') + filtro_.Apresentacao;
    if (!filtro_.Descricao.isEmpty() || !filtro_.Apresentacao.isEmpty()) {
        Edicao(pagina)->setText(inicial);
        Pesquisar(inicial);
    }
}

void Tfform_class_produtos::AjustaTela_ConsultaRapida() {
    // Only page 0 stays visible in compact mode.
    for (int p = 1; p < kPaginas; ++p) PageForm_Consulta->setTabVisible(p, false);
    PageForm_Consulta->setCurrentIndex(0);
    // The code searched is shown, not typed: the edit takes the colour of its page.
    QLineEdit* edicao = Edicao(0);
    edicao->setReadOnly(true);
    QPalette cores = edicao->palette();
    cores.setColor(QPalette::Base, edicao->parentWidget()->palette().color(QPalette::Window));
    edicao->setPalette(cores);
    const QString similar = Pagina(0).Similar()->text();
    // The width is fixed only when the similar label is empty or "<>".
    if (similar.isEmpty() || similar == QStringLiteral("<>")) {
        edicao->setMinimumWidth(kLarguraCompacta);
        edicao->setMaximumWidth(kLarguraCompacta);
    }
    Pagina(0).Fechar()->hide();
    pnlAvanco->hide();
    // The mix box stands beside the edit, on the page itself.
    if (auto* mix = findChild<QFrame*>(QStringLiteral("pnlMix"))) {
        // Moves the mix frame to row 1, column 2 of page 0's grid; page 0's layout must be a
        // QGridLayout for this cast.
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
    // The height is the fixed header and list heights plus the detail panel and status bar hints,
    // plus 32.
    resize(width(), PageForm_Consulta->maximumHeight() + ViewConsulta->maximumHeight() +
                        detalhe_->Painel()->sizeHint().height() + stsForm_Consulta->sizeHint().height() + 32);
    // The window is placed at the coordinates the caller put in the filter.
    move(filtro_.JanelaEsquerda, filtro_.JanelaTopo);
    edicao->setFocus();
}

TPaginaConsultaProdutos& Tfform_class_produtos::Pagina(int pagina) const {
    // The index is clamped, so any out-of-range page number gives the first or last page.
    return *paginas_[static_cast<std::size_t>(std::clamp(pagina, 0, kPaginas - 1))];
}

TPaginaConsultaProdutos& Tfform_class_produtos::Pagina_Atual() const {
    return Pagina(PageForm_Consulta->currentIndex());
}

QLineEdit* Tfform_class_produtos::Edicao(int pagina) const {
    return Pagina(pagina).Edicao();
}

void Tfform_class_produtos::Foca_Entrada() {
    // The detail panel is told whether the current page is the fixed-assets page.
    Pagina_Atual().Entrada()->setFocus();
    detalhe_->Patrimonio(PageForm_Consulta->currentIndex() == PagImobilizado);
}

void Tfform_class_produtos::PageForm_ConsultaChange(int) {
    // Changing page discards the last search, the page states, alternatives mode and the list, and
    // clears ocupado_ so a new search can run.
    ultimaBusca_.clear();
    for (const auto& p : paginas_) p->Limpar();
    alternativos_ = false;
    ViewConsulta->clear();
    ocupado_ = false;
    Exibe_Similares(false);
    Foca_Entrada();
}

void Tfform_class_produtos::BoxVisualizacaoChange(int indice) {
    // Index 2 and above shows the slowness warning. All pages' boxes are kept on the same index,
    // and the blocker stops setCurrentIndex from emitting change signals for each box.
    const bool lento = indice >= 2;
    for (const auto& p : paginas_) {
        const QSignalBlocker b(p->Box());
        p->Box()->setCurrentIndex(indice);
        p->Alerta()->setText(QStringLiteral(
            "Esta consulta poderá ficar lenta, devido quantidade de itens selecionados para visualização."));
        p->Alerta()->setVisible(lento);
    }
}

void Tfform_class_produtos::ovbFecharClick() {
    // The state is read before Habilita_Fechar enables every close button. A click on a disabled
    // button only enables it, and the next click rejects the dialog.
    const bool habilitado = Pagina_Atual().Fechar()->isEnabled();
    Habilita_Fechar();
    if (habilitado) reject();
}

void Tfform_class_produtos::Habilita_Fechar() {
    for (const auto& p : paginas_) p->Fechar()->setEnabled(true);
}

// The page header (the page itself, around its controls), its picture and the close button.
bool Tfform_class_produtos::isAreaFechar(QObject* obj) const {
    // True for the pages' pictures, the mix label, each page's own widget and its close button.
    if (std::find(figurasTopo_.begin(), figurasTopo_.end(), obj) != figurasTopo_.end()) return true;
    return std::any_of(paginas_.begin(), paginas_.end(),
                       [obj](const auto& p) { return obj == p->Fechar() || obj == p->Widget(); });
}

void Tfform_class_produtos::Linha_Focada() {
    lista_->Linha_Focada();
}

// ---- the search run -----------------------------------------------------------------------------

// What the window's controls give a run.
Pedido Tfform_class_produtos::Monta_Pedido(const QString& texto) const {
    // limiteEscolhido is the first word of page 0's box text, for example "500" from "500 linhas";
    // all boxes share one index. modoInvocacao1 holds when the mode text is "1", and the current
    // page then adds its own fields.
    Pedido p;
    p.pagina = PageForm_Consulta->currentIndex();
    p.texto = texto;
    p.somenteMix = chSomenteMix->isChecked();
    p.limiteEscolhido = Pagina(0).Box()->currentText().section(QLatin1Char(' '), 0, 0);
    p.compacto = isShowConsultaRapida();
    p.modoInvocacao1 = Texto(parametros_.modo) == QStringLiteral("1");
    p.acessoImobilizado = acessoImobilizado_;
    p.filialParametros = parametros_.filial;
    Pagina_Atual().Preenche_Pedido(p);
    return p;
}

void Tfform_class_produtos::Pesquisar(const QString& textoDigitado) {
    // ocupado_ stops a second search, or a double click, while one is running.
    if (ocupado_) return;
    const int pagina = PageForm_Consulta->currentIndex();
    const Pedido pedido = Monta_Pedido(textoDigitado);
    if (!Pagina(pagina).PodePesquisar(pedido)) return;
    // Input stays blocked and the progress message stays shown until the search ends. Exceptions
    // are caught in between, so both are always undone. Leaving alternatives mode clears every
    // page's similar label.
    Bloqueia_Entrada(true);
    Mostra_MsgProc(false, QStringLiteral("Consultando Item"), false);
    ultimaBusca_ = textoDigitado;
    if (alternativos_) {
        for (const auto& p : paginas_) p->Similar()->clear();
        alternativos_ = false;
    }
    ocupado_ = true;
    ViewConsulta->clear();
    try {
        Executa_Pesquisa(pedido);
    } catch (const std::exception& e) {
        Mostra_Erro(QStringLiteral("frm_class_produtos3"), QString::fromUtf8(e.what()),
                    QStringLiteral("ovtConsultaKeyPress"), e);
    }
    Fecha_MsgProc();
    Bloqueia_Entrada(false);
    ocupado_ = false;
    // On the consumption and fixed-assets pages the focus goes to the list.
    if (pagina == PagUsoConsumo || pagina == PagImobilizado) ViewConsulta->setFocus();
    if (ViewConsulta->currentItem()) Procura_Detalhamento(ViewConsulta->currentItem());
    // AbrirAlternativos acts once: after the first search, F6 runs with alternativosAuto_ set, and
    // the bit is then cleared from opcoes_.
    if (opcoes_ & OpcoesConsulta::AbrirAlternativos) {
        alternativosAuto_ = true;
        ViewConsultaKeyDown(Qt::Key_F6);
        alternativosAuto_ = false;
        opcoes_ &= static_cast<std::uint8_t>(~OpcoesConsulta::AbrirAlternativos);
    }
}

void Tfform_class_produtos::Executa_Pesquisa(Pedido p) {
    Completa_Pedido(p);
    bool lista = false;
    bool parar = false;
    TParView_FiltroProdutos base = filtroChamador_;
    TClass_View_Produtos::Init_Parametros(base);
    base = filtroChamador_;
    // MontaFiltro builds filtro_ from the caller's filter, the rights and the request; lista
    // chooses which Select_Produtos form runs, and parar stops without searching.
    filtro_ = MontaFiltro(base, direitos_, p, lista, parar);
    if (parar) return;
    QString status;
    if (lista)
        view_.Select_Produtos(filtro_, false, status);
    else
        view_.Select_Produtos(filtro_, false, false, false, status);
    // kEof means no more rows rather than an error, so the list is still loaded.
    if (!status.isEmpty() && status != Status::kEof)
        Mensagem(0, status, 2, 1);
    else
        Carrega_View();
}

void Tfform_class_produtos::Carrega_View() {
    try {
        // When Carrega returns false, the list is neither focused nor its row handled.
        if (!lista_->Carrega(view_, filtro_, direitos_, parametros_,
                             opcoes_ & OpcoesConsulta::AbrirAlternativos, TextoBuscado()))
            return;
        ViewConsulta->setFocus();
        Linha_Focada();
        // In alternatives mode, page 0's similar label names the lab of the last result.
        if (filtro_.ModoAlternativos && view_.Count() > 0) {
            QLabel* similar = Pagina(0).Similar();
            similar->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
            similar->setText(QStringLiteral("Indique Produtos ") + view_.Resultado().back().NomeLab);
        }
    } catch (const std::exception& e) {
        Mostra_Erro(windowTitle(), QString::fromUtf8(e.what()), QStringLiteral("Carrega_View"), e);
    }
}

QString Tfform_class_produtos::TextoBuscado() const {
    // A bar code in the filter takes precedence over the description.
    return filtro_.CodBarra.isEmpty() ? filtro_.Descricao : filtro_.CodBarra;
}

const TParView_Reg_Produtos* Tfform_class_produtos::Produto_Atual() const {
    // Get_Index maps the row to an index into view_.Resultado(); no row or an out-of-range index
    // gives nullptr.
    const int i = TListaConsultaProdutos::Get_Index(ViewConsulta->currentItem());
    if (i < 0 || i >= view_.Count()) return nullptr;
    return &view_.Resultado()[static_cast<std::size_t>(i)];
}

// ---- details ------------------------------------------------------------------------------------

void Tfform_class_produtos::Procura_Detalhamento(QTreeWidgetItem* item) {
    const int i = TListaConsultaProdutos::Get_Index(item);
    if (i < 0 || i >= view_.Count()) return;
    try {
        const TParView_Reg_Produtos& r = view_.Resultado()[static_cast<std::size_t>(i)];
        // The previous row's linked bar codes must not let this row be chosen.
        barrasVinculadas_.clear();
        if (r.CodBarra.isEmpty()) {
            Mensagem(0, kSemIndexadorConsulta, 1, 0);
            return;
        }
        detalhe_->Mostra(r, direitos_, isOcultarUltDigitosCodBarra());
        // Linked codes are loaded only when selection is not free; PodeEscolher compares them with
        // the codes of the row chosen.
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
    // The dialog is accepted whatever happens. resultado_ changes only when PodeEscolher approves,
    // and an exception clears it, so Codigo 0 means nothing was chosen. The chosen product's
    // linked codes are read again at this moment.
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

void Tfform_class_produtos::ViewConsultaColumnClick(int coluna) {
    lista_->Ordena(coluna);
}

void Tfform_class_produtos::done(int r) {
    // accept and reject also end here, so every close stores the mix box state.
    Grava_SomenteMix(chSomenteMix->isChecked());
    QDialog::done(r);
}

void Tfform_class_produtos::Load_ICMS() {
    try {
        // When no ICMS loader is set, nothing is loaded.
        const auto& carregar = ConsultaProdutos::Get_Load_ICMS();
        if (!carregar) return;
        const QString status = carregar();
        if (!status.isEmpty() && status != Status::kEof) Mensagem(0, status, kIconeAviso, 0);
    } catch (const std::exception& e) {
        Mostra_Erro(windowTitle(), QString::fromUtf8(e.what()), QStringLiteral("Load_ICMS"), e);
    }
}

// ---- the entry ----------------------------------------------------------------------------------

void Criar_Form_Class_Produtos(const TReg_ParametrosModulo& parametros, const TParView_FiltroProdutos& filtro,
                               TClass_View_Produtos& view, std::uint8_t liberado, std::uint8_t opcoes,
                               TParView_Reg_Produtos& resultado) {
    // Cleared first, so any early return leaves no product.
    resultado.Codigo = 0;
    resultado.CodBarra.clear();
    // An empty ConsultaQuantidade text means no access: the message is shown and no dialog is
    // opened.
    if (ParametrosHost::Texto(ParametroHost::ConsultaQuantidade).isEmpty()) {
        Mensagem(0,
                 QStringLiteral(
                     "Usuário sem acesso ao programa Consulta de produtos - TOV498.\r\rSolução: Acesso o "
                     "menu parâmetros -> Usuários -> Libere o programa CONSULTA DE PRODUTOS para o seu "
                     "usuário"),
                 2, 0);
        return;
    }
    // A caller asking for rights restriction without free selection gets the hidden-last-digits
    // option.
    if (filtro.RestringirPorDireitos && !ParametrosHost::Ligado(ParametroHost::ConsultaSelecaoLivre))
        opcoes |= OpcoesConsulta::OcultarUltDigitos;
    Tfform_class_produtos form(parametros, filtro, view, liberado, opcoes, QApplication::activeWindow());
    // Published before FormShow so that code reached during show and exec can find the dialog
    // through Form_Class_Produtos; the pointer is reset once exec returns, since the form lives on
    // this stack.
    g_formConsultaProdutos = &form;
    form.FormShow();
    form.exec();
    g_formConsultaProdutos = nullptr;
    const TParView_Reg_Produtos& r = form.Resultado();
    // Copied only when a product was chosen, that is, a non-zero code or a non-empty bar code.
    if (r.Codigo != 0 || !r.CodBarra.isEmpty()) resultado = r;
}
