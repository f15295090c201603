// Creation of the form with its long-lived objects, and the set-up when it is shown.
#include "transfer_screen/ui/mrq415.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>

#include "consumer_fiscal/uClass_Impressora_Termica.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "consumer_fiscal/uClass_SATConfig.h"
#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_CFG_Transf.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "fiscal/uClass_AmbienteSEFAZ.h"
#include "framework/Currency.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_Fornecedor.h"
#include "masterdata/uClass_Modalidade.h"
#include "masterdata/uClass_PIS_COFINS.h"
#include "masterdata/uClass_Parametros.h"
#include "masterdata/uClass_Vendedor.h"
#include "payments/SiloDigitalCTRL.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Patrimonio.h"
#include "products/uClass_Produto.h"
#include "products/uClass_TipoProduto.h"
#include "products/uClass_View_Produtos.h"
#include "tax/RegraUFCTRL.h"
#include "tax/TributacaoProdutoCTRL.h"
#include "tax/uClass_Impostos.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/LotesItem.h"
#include "transfer_screen/RegrasEntrega.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/VerificacoesNFe.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/ImpressaoRecibo.h"
#include "transfer_screen/ui/MenuFiscalTela.h"
#include "transfer_screen/ui/ProvedorServicosTela.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_carregadores.h"
#include "transfer_screen/ui/mrq415_entrega.h"
#include "transfer_screen/ui/mrq415_impressao.h"
#include "transfer_screen/ui/mrq415_itens.h"
#include "transfer_screen/ui/mrq415_manipuladores.h"
#include "transfer_screen/ui/mrq415_operacao.h"
#include "transfer_screen/ui/mrq415_partes.h"

namespace {

using P = ParametroHost;

// The user of the maker's support, who may always run the S@T test.
const QString kUsuarioSuporte = QStringLiteral("SUPORTE");

// The user name arrives as Win1252 bytes; once decoded, it is compared with the support user
// regardless of case.
QString usuario(const TReg_ParametrosModulo& p) {
    return Win1252::decode(p.usuario.bytes());
}

}  // namespace

// The areas come first because the handlers wired last call into them. Filters are installed after
// the widgets exist, since only the children found at that moment get one.
TFMRQ415::TFMRQ415(QWidget* owner, const TReg_ParametrosModulo& parametros)
    : QDialog(owner), parametros_(parametros), modo_(TModoInvocacao::De(parametros)) {
    Criar_Areas();
    Criar_Componentes();
    Criar_Impressora();
    Criar_RegrasTributacao();
    Instalar_Filtros(this);
    Ligar_Eventos();
}

// Signals of the widgets to the form's handlers; a failure in a handler is reported, never lost.
void TFMRQ415::Ligar_Eventos() {
    // Wraps an action so that a std::exception it throws is shown with the given place name
    // instead of escaping the signal. The text-edit connections further down are made without this
    // wrapper.
    const auto protegido = [this](const char* local, std::function<void()> acao) {
        return [this, local, acao] {
            try {
                acao();
            } catch (const std::exception& e) {
                Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QString::fromLatin1(local), e);
            }
        };
    };
    connect(cabecalho_.BoxOpcao, &QComboBox::activated, this,
            protegido("BoxOpcaoChange", [this] { BoxOpcaoChange(); }));
    connect(linhaItem_.ViewProdutos, &QAbstractItemView::doubleClicked, this,
            protegido("ViewProdutosDblClick", [this] { areas_->Itens->ViewProdutosKeyPress(); }));
    connect(linhaItem_.BoxCFOPItem, &QComboBox::activated, this,
            protegido("BoxCFOP_Change", [this] { areas_->Itens->BoxCFOPItemChange(); }));
    connect(cabecalho_.BoxTipoNota, &QComboBox::activated, this,
            protegido("BoxTipoNotaChange", [this] { areas_->Operacao->BoxTipoNotaChange(); }));
    connect(botoes_.ovbNovo1, &TMMButton::OnClick, this,
            protegido("ovbNovoclick", [this] { ovbNovoClick(true); }));
    connect(botoes_.ovbProcessar1, &TMMButton::OnClick, this,
            protegido("ovbProcessar", [this] { ovbProcessarClick(); }));
    connect(botoes_.ovbFalteiro, &TMMButton::OnClick, this,
            protegido("ovbFalteiro", [this] { ovbFalteiroClick(); }));
    connect(botoes_.ovbCopia, &TMMButton::OnClick, this, protegido("ovbCopia", [this] { ovbCopiaClick(); }));
    connect(botoes_.ovbCalc1, &TMMButton::OnClick, this,
            protegido("ovbCalc", [this] { ovbCalculadoraClick(); }));
    connect(botoes_.ovbFechar, &TMMButton::OnClick, this,
            protegido("ovbFechar", [this] { MMButton4Click(); }));
    // The three buttons share one handler, which receives the button that was clicked.
    for (TMMButton* b : {botoes_.ovbCliente, botoes_.ovbProdutos, botoes_.ovbTitulos})
        connect(b, &TMMButton::OnClick, this,
                protegido("ovbClienteClick", [this, b] { areas_->Partes->ovbClienteClick(b); }));
    Conectar_CheckBoxes();
    // textChanged also fires when code sets the text, unlike the textEdited connections that
    // follow.
    connect(totais_.ovtDesconto, &QLineEdit::textChanged, this,
            [this] { areas_->Manipuladores->ovtDescontoChange(); });
    // Only what the user types: the steps that fill an edit with the party they loaded keep it.
    connect(paginas_.ovtMatricula, &QLineEdit::textEdited, this,
            [this] { areas_->Manipuladores->ovtMatriculaChange(); });
    connect(paginas_.ovtVendedor, &QLineEdit::textEdited, this,
            [this] { estado_.Partes.ovtVendedorChange(); });
    connect(cabecalho_.BoxFilial, &QComboBox::activated, this,
            protegido("BoxFGChge", [this] { BoxFilialChange(); }));
    // currentIndexChanged also fires when code changes the index, so refilling or setting these
    // boxes runs their handlers.
    connect(cabecalho_.BoxEntrega, &QComboBox::currentIndexChanged, this,
            protegido("BoxEntregaChange", [this] { areas_->Entrega->BoxEntregaChange(); }));
    connect(cabecalho_.BoxModalidadeFrete, &QComboBox::currentIndexChanged, this,
            protegido("BoxModalidadeFreteChange", [this] { areas_->Entrega->BoxModalidadeFreteChange(); }));
    // The list's width holds for every drop-down.
    areas_->Manipuladores->BoxModalidadeFreteDropDown();
    connect(paginas_.ovtFornecedor, &QLineEdit::textEdited, this,
            [this] { areas_->Manipuladores->ovtFornecedorChange(); });
    connect(totais_.ovtViasImpressao, &QLineEdit::textChanged, this,
            [this] { areas_->Manipuladores->ovtViasImpressaoChange(); });
}

namespace {

// The form's seams are filled wherever the form is linked (the module, a test program of screens),
// before anything can open it; a program without the form keeps the engine's own.
[[maybe_unused]] const bool g_ServicosPreenchidos =
    (Preencher_ServicosLancamento(Servicos_Lancamento()), true);

}  // namespace

// The objects of the folders below go in the reverse of their creation.
void TFMRQ415::Criar_Areas() {
    areas_ = std::make_unique<TAreasTela>();
    TAreasTela& a = *areas_;
    // Each area receives the container a before the later areas are stored in it, so an area can
    // reach the others only after Criar_Areas returns.
    a.Validacao =
        std::make_unique<TValidacaoTela>(*this, *this, estado_, config_, modo_, parametros_, objetos_,
                                         cabecalho_, paginas_, linhaItem_, desabilitadosProcessar_, a);
    a.Impressao = std::make_unique<TImpressaoTela>(*this, *this, estado_, cabecalho_, paginas_, botoes_,
                                                   config_, parametros_, objetos_);
    a.Entrega = std::make_unique<TEntregaTela>(*this, estado_, cabecalho_);
    a.Operacao = std::make_unique<TOperacaoTela>(
        *this, a, TLayoutOperacao{*this, posicoesSalvas_, alturaSalva_}, estado_, cabecalho_, paginas_,
        linhaItem_, config_, parametros_, acesso_, objetos_.Filial);
    a.Itens = std::make_unique<TItensTela>(*this, *this, estado_, modo_, config_, parametros_, objetos_,
                                           cabecalho_, paginas_, linhaItem_, totais_, a);
    a.Manipuladores = std::make_unique<TManipuladoresTela>(*this, estado_, cabecalho_, paginas_, totais_,
                                                           esperaAnterior_, esperaRegistrada_);
    a.Checagens = std::make_unique<TChecagensTela>(*this, *this, estado_, config_, modo_, parametros_,
                                                   objetos_, linhaItem_, totais_);
    a.Carregadores =
        std::make_unique<TCarregadoresTela>(*this, *this, a, estado_, config_, modo_, parametros_, objetos_,
                                            cabecalho_, paginas_, linhaItem_, totais_, botoes_);
    a.ConvenioEntregue =
        std::make_unique<TConvenioEntregueTela>(*this, *this, estado_, modo_, objetos_, paginas_, totais_, a);
    a.Partes = std::make_unique<TPartesTela>(*this, *this, estado_, config_, modo_, parametros_, objetos_,
                                             cabecalho_, paginas_, linhaItem_, totais_, botoes_, a);
    a.ParceirosVenda = std::make_unique<TParceirosVendaTela>(*this, *this, estado_, modo_, objetos_);
}

TFMRQ415::~TFMRQ415() {
    // The widgets outlive the form's members (the dialog's base deletes them last, hiding itself
    // first): no handler or filter of the form may run on a form already taken apart.
    for (QObject* filho : findChildren<QObject*>()) {
        filho->removeEventFilter(this);
        QObject::disconnect(filho, nullptr, this, nullptr);
    }
    removeEventFilter(this);
    // Puts back the printer wait that the form replaced when it registered its own.
    if (esperaRegistrada_) Registrar_EsperaImpressora(esperaAnterior_);
    while (!objetos_.Superiores.empty()) objetos_.Superiores.pop_back();
}

void TFMRQ415::Instalar_Filtros(QWidget* raiz) {
    raiz->installEventFilter(this);
    // Covers the root and every descendant that exists now.
    for (QWidget* w : raiz->findChildren<QWidget*>()) w->installEventFilter(this);
    // A list box with the cursor looks like one without it (the style marks its focus with a faint
    // frame), and a clerk scans into it believing the cursor in the barcode: it is light yellow
    // while it has the focus, as an edit is.
    for (QComboBox* caixa : raiz->findChildren<QComboBox*>())
        caixa->setStyleSheet(QStringLiteral("QComboBox:focus { background-color: #FFFFB0; }"));
}

void TFMRQ415::FormCreate() {
    Resultado_Modulo().ProcessarHabilitado = 1;
    // Ler_FlagsTributacao creates the branch object, which Criar_ObjetosLongos relies on.
    // Publicar_Configuracao writes into the item chain and the lots, so it comes after they are
    // created. The TRNINF2 table needs the transfer object made in Criar_ObjetosLongos.
    areas_->Manipuladores->Registrar_Espera();
    estado_.DataHoraLancamento = QDateTime();
    estado_.PassoAtual.clear();
    areas_->Partes->Carregar_Fundo();
    Ler_FlagsTributacao();
    Criar_ObjetosLongos();
    Publicar_Configuracao();
    estado_.Free_CreatePtr();
    objetos_.Transferencia->Cria_Tabela_TRNINF2();
}

// Effective ICMS, ICMS retained in advance, FCP highlight, partial exemption and freight taxation of
// the branch state.
void TFMRQ415::Ler_FlagsTributacao() {
    const QString uf = ParametrosHost::Texto(P::UFFilialLogada).toUpper();
    Envia_SQL(QStringLiteral("select icms_efetivo from paricm6 where icms_uf = :uf"));
    // Binds the branch state to :uf on channel 1 before the query is opened.
    MapaLinha::Valores(1).texto(uf);
    Exec_SQL(1, EXEC_ABRIR);
    // The flag is set only when a row exists and its value is 1; with no row it is false.
    config_.IcmsEfetivo =
        !Exec_SQL(1, EXEC_EOF) && LeituraCampos::InteiroPadrao(1, QStringLiteral("icms_efetivo"), 0) == 1;

    objetos_.Filial = std::make_unique<TClass_Filial>(2);
    // Defaults for a state without a rule: FCP highlighted, no partial exemption.
    config_.DestacarFCP = true;
    config_.IsencaoParcial = false;
    {
        // The rule controller lives only inside this block.
        TRegraUFCTRL regras(1);
        config_.IcmsRetidoAntecipado = regras.IsIcmsRetAntByUF(uf);
        auto chave = std::make_unique<TRegraUF>();
        // A branch whose enquadramento reads 0 searches with 2; any other value searches with 1.
        chave->SetEnquadramento(
            objetos_.Filial->Get_Enquadramento(ParametrosHost::Texto(P::FilialLogada)) == 0 ? 2 : 1);
        chave->SetUF(uf);
        if (TRegraUF* regra = regras.Find(std::move(chave))) {
            config_.DestacarFCP = regra->GetDestacarFCP() != 0;
            config_.IsencaoParcial = regra->GetIsencaoParcial() != 0;
        }
    }
    TTributacaoProdutoCTRL fretes(1);
    config_.TributaFrete = false;
    // Every freight entry of note type 2 overwrites the flag, so the last one found decides; with
    // none, freight stays untaxed.
    for (const auto& f : fretes.Search_Frete(TTributacaoFrete{}))
        if (f->TipoNota == 2) config_.TributaFrete = f->LancaImposto != 0;
}

// The long-lived objects in the creation order of the form; the branch object came first, with the
// tax flags. Those of the other folders come from the services; a folder that does not serve one
// leaves its place empty.
void TFMRQ415::Criar_ObjetosLongos() {
    using S = TObjetoSuperior;
    // Without a factory, or when the factory answers null, nothing is pushed, so Superiores holds
    // only the objects that were created, in call order.
    const auto superior = [this](S objeto) {
        if (!Servicos_Lancamento().CriarObjeto) return;
        if (auto o = Servicos_Lancamento().CriarObjeto(objeto, parametros_))
            objetos_.Superiores.push_back(std::move(o));
    };
    superior(S::NFeConfig);
    superior(S::NFCeConfig);
    superior(S::SATConfig);
    objetos_.Impostos = std::make_unique<TClass_Impostos>(3);
    superior(S::ClienteCTRL);
    superior(S::ContasReceber);
    superior(S::View_Clientes);
    objetos_.Cidade = std::make_unique<TClass_Cidade>(4);
    superior(S::Convenio);
    objetos_.Produto = std::make_unique<TClass_Produto>(2);
    objetos_.TipoProduto = std::make_unique<TClass_TipoProduto>(3);
    objetos_.Vendedor = std::make_unique<TClass_Vendedor>(3);
    objetos_.Transferencia = std::make_unique<TClass_Transferencia>(4);
    objetos_.Fornecedor = std::make_unique<TClass_Fornecedor>(2);
    superior(S::Diario);
    objetos_.Compra = std::make_unique<TClass_Compra>(3);
    objetos_.CfgTransf = std::make_unique<TClass_CFG_Transf>(4);
    objetos_.CFOP = std::make_unique<TClass_CFOP>(2);
    objetos_.Venda = std::make_unique<TClass_Venda>(3);
    Criar_LancamentoNota();
    objetos_.PisCofins = std::make_unique<TClass_PIS_COFINS>(3);
    objetos_.CnpjCpf = std::make_unique<TClass_CNPJ_CPF>();
    objetos_.Patrimonio = std::make_unique<TClass_Patrimonio>(1);
    objetos_.Modalidade = std::make_unique<TClass_Modalidade>(3);
    objetos_.TributacaoProduto = std::make_unique<TTributacaoProdutoCTRL>(4);
    Criar_CadeiaItem();
    objetos_.Silo = std::make_unique<TSiloDigitalCTRL>(1);
}

void TFMRQ415::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    // Runs on every show; the one-time set-up below runs on the first show only.
    areas_->Manipuladores->FormActivate();
    if (mostrada_) return;
    mostrada_ = true;
    FormShow();
    // The form now serves the user, also when the set-up stopped early with its message: what an
    // unattended host waits for before it takes the picture and closes the screen.
    setProperty("Pronta", true);
}

void TFMRQ415::Pedir_Fechamento() {
    // A zero-delay timer closes the form from the event loop, after the current handler such as
    // FormShow has returned.
    QTimer::singleShot(0, this, [this] { close(); });
}

// Whether the database's SEFAZ environment lets the screen open (else told, and the screen closes),
// and the screen's look for it.
bool TFMRQ415::Checar_AmbienteSEFAZ() {
    // Starts as blocked, so a failed read follows the blocked path.
    bool bloqueado = true;
    try {
        bloqueado = TClass_AmbienteSEFAZ(4).AmbienteSEFAZBloqueado(parametros_.filial);
    } catch (const std::exception& e) {
        // Whether this is a test database could not be read: the screen does not open on a guess.
        Bloqueia_Entrada(false);
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("AmbienteSEFAZBloqueado"), e);
        Pedir_Fechamento();
        return false;
    }
    if (bloqueado) {
        Bloqueia_Entrada(false);
        Mensagem(0,
                 QStringLiteral("Processo bloqueado. Está sendo utilizada uma configuração como ambiente de "
                                "produção no banco de dados que é de homologação."),
                 0, 0);
        Pedir_Fechamento();
        return false;
    }
    // A homologation session gets its own look; otherwise the top and bottom backgrounds are
    // loaded.
    if (TClass_AmbienteSEFAZ::isSessaoHomologacao(4)) {
        Mostrar_Homologacao();
    } else {
        Carrega_Fundo_Form(this, cabecalho_.oviTopo, 0, true);
        Carrega_Fundo_Form(this, cabecalho_.oviFundo, 1, true);
    }
    return true;
}

// The controls as the branch sets them: help, state, series, operations and freight modalities.
void TFMRQ415::Preparar_Controles() {
    // Saves the positions before anything below moves the controls.
    Salvar_PosicaoControles();
    SetHelpContext(paginas_.ovtMatricula, 99);
    SetHelpContext(paginas_.ovtFornecedor, 99);
    paginas_.ovtConvenio->setToolTip(QString());
    config_.UF = ParametrosHost::Texto(P::UFFilialLogada).toUpper();
    config_.SerieManuscrita = objetos_.Filial->Existe_SerieManuscrita(parametros_.filial);
    config_.ChecarBaseCNPJ = true;
    // Publishes again so the state just read reaches the tax context and the item chain.
    Publicar_Configuracao();
    Carregar_ListaOperacoes();
    cabecalho_.BoxModalidadeFrete->clear();
    cabecalho_.BoxModalidadeFrete->addItems(RegrasEntrega::Tabela_ModalidadeFrete());
    // The modality texts are long: the open list is wider than the combo.
    cabecalho_.BoxModalidadeFrete->view()->setMinimumWidth(300);
}

// A new entry on the first operation, with nothing posted yet.
void TFMRQ415::Iniciar_Entrada() {
    cabecalho_.BoxOpcao->setCurrentIndex(0);
    cabecalho_.chSomar->setChecked(false);
    for (QWidget* w :
         {static_cast<QWidget*>(cabecalho_.chSomar), static_cast<QWidget*>(cabecalho_.lblSomar),
          static_cast<QWidget*>(cabecalho_.chAgruparItens), static_cast<QWidget*>(cabecalho_.lblAgruparItens),
          static_cast<QWidget*>(cabecalho_.chNaoMovEstoque),
          static_cast<QWidget*>(cabecalho_.lblNaoMovEstoque)})
        w->hide();
    cabecalho_.chNaoMovEstoque->setChecked(false);
    // Records index 0, set just above, as the previous operation.
    estado_.SetPosicaoAnterior(cabecalho_.BoxOpcao->currentIndex());
    estado_.SuprimePerguntaNovo = false;
    Resultado_Modulo().DocumentoLancado.clear();
    Resultado_Modulo().ArquivoServidos.clear();
    Resultado_Modulo().Lancado = 0;
    estado_.RetornoSemVenda = false;
    primeiraSerie_ = true;
    estado_.SeriePendente = true;
    // primeiraSerie_ was set to true above, so the first series also shows its message.
    estado_.SerieMensagem = primeiraSerie_;
}

// The user's rights, the host's and the branch's parameters, and what they show.
void TFMRQ415::Carregar_Configuracao() {
    Get_Acesso(acesso_, 1, QStringLiteral("mrq415"), 2);
    // In customer-return print mode, deleting items is off whatever the access flags grant.
    config_.DireitoExcluirItens = modo_.isModo_PrintNFRetornoCliente() ? false : acesso_.flags[16];
    Ler_ParametrosHost();
    Ler_ParametrosFilial();
    estado_.Vias =
        OperacoesNota::Vias_Impressao(estado_.Operacao(), ParametrosHost::Texto(P::ViasTransferencia));
    areas_->Operacao->Show_CustoTransferencia();
    areas_->Impressao->Configurar_Impressora();
    // The currency edits and labels show only when the dollar quote reads as a nonzero amount; a
    // quote of 0 hides all eight.
    const bool moedas = Currency::fromDbText(ParametrosHost::Texto(P::CotacaoDolar)).raw() != 0;
    for (QWidget* w : {static_cast<QWidget*>(totais_.ovtDolar), static_cast<QWidget*>(totais_.ovtEuro),
                       static_cast<QWidget*>(totais_.ovtGuarani), static_cast<QWidget*>(totais_.ovtPeso),
                       static_cast<QWidget*>(totais_.lbldolar), static_cast<QWidget*>(totais_.lblEuro),
                       static_cast<QWidget*>(totais_.lblPeso), static_cast<QWidget*>(totais_.lblGuarani)})
        w->setVisible(moedas);
    // Publishes the rights and parameters just read.
    Publicar_Configuracao();
}

// What the taxes, the item chain and the lots read of the user's rights, the host's and the branch's
// parameters and the invocation: written each time the form reads them.
void TFMRQ415::Publicar_Configuracao() {
    // The consumers see config_ only through these copies, so each step that changes config_ calls
    // this again.
    TContextoTributacaoItem& t = estado_.ContextoTributacao;
    t.UFFilial = config_.UF;
    t.IcmsEfetivo = config_.IcmsEfetivo;
    t.IcmsRetidoAntecipado = config_.IcmsRetidoAntecipado;
    t.TributaFrete = config_.TributaFrete;
    t.DestacarFCP = config_.DestacarFCP;
    t.IsencaoParcial = config_.IsencaoParcial;
    t.ModoRetornoMRQ600 = modo_.isModo_PrintNFRetornoClienteMRQ600();
    t.ModoPrintRetornoCliente = modo_.isModo_PrintNFRetornoCliente();
    TConfigCadeia& c = objetos_.Cadeia->Config;
    c.Filial = ParametrosHost::FilialLogada();
    c.UF = config_.UF;
    c.SenhaEstoqueNegativo = config_.SenhaEstoqueNegativo;
    c.CustoTransferencia = config_.CustoTransferencia;
    c.CustoPerdas = config_.CustoPerdas;
    c.SemDireitoValorSaidas = acesso_.flags[19];
    c.SemDireitoValorRetorno = acesso_.flags[18];
    c.DireitoExcluirItens = config_.DireitoExcluirItens;
    c.IgnorarLimiteImpressao = ParametrosHost::Ligado(P::IgnorarLimiteEstrutura);
    c.VendedorPorItem = ParametrosHost::Ligado(P::VendedorPorItem);
    c.PedirSenhaVenda = config_.PedirSenhaVenda;
    c.AvisoSNGPC = ParametrosHost::Ligado(P::ControleLote);
    c.TributaFrete = config_.TributaFrete;
    TConfigLotes& l = objetos_.Lotes->Config;
    // The lots use the same branch as the item chain.
    l.Filial = c.Filial;
    l.DispensarLotesAntigos = config_.DispensarLotesAntigos;
    l.ConsultaPreVenda = ParametrosHost::Ligado(P::ConsultaPreVenda);
}

void TFMRQ415::FormShow() {
    try {
        SetReplic(ParametrosHost::Inteiro(P::FilialFisica), 1);
        // A blocked environment has already shown its message and asked to close.
        if (!Checar_AmbienteSEFAZ()) return;
        estado_.PrimeiroItem = true;
        QString status;
        objetos_.Filial->Consultar(ParametrosHost::Texto(P::FilialLogada), status);
        // A failed branch lookup shows its status and stops the set-up, which leaves pronta_
        // false.
        if (!status.isEmpty()) {
            Mensagem(0, status, 2, 0);
            return;
        }
        Preparar_Controles();
        // An open transaction is undone only outside customer-return print mode.
        if (modo_.isNotModo_PrintNFRetornoCliente()) Desfazer_TransacaoAberta();
        Iniciar_Entrada();
        // Applies the first operation that Iniciar_Entrada selected.
        BoxOpcaoChange();
        Carregar_ListaFiliais();
        Carregar_Configuracao();
        // The operation's choice has taken the note type it starts with (TipoNota_Inicial); a
        // "remembered" type read here again would differ from the one a new choice of the same
        // operation takes.
        areas_->Operacao->BoxTipoNotaChange();
        // A loader that answers false stops the set-up, and the rest of the steps are skipped.
        if (!areas_->Carregadores->Rodar_Carregador()) return;
        Show_ViasImpressao(false, true);
        const int posicao = cabecalho_.BoxOpcao->currentIndex();
        // At positions 0 and 4 the cursor starts in the branch box, but only when that box is
        // shown.
        if ((posicao == 0 || posicao == 4) && cabecalho_.BoxFilial->isVisible())
            cabecalho_.BoxFilial->setFocus();
        else
            cabecalho_.BoxOpcao->setFocus();
        // Reached only when every step succeeded.
        pronta_ = true;
    } catch (const std::exception& e) {
        // A failure here, including the branch-parameter exception, is reported with the last step
        // recorded in PassoAtual.
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), estado_.PassoAtual + QStringLiteral("OnShow"),
                    e);
    }
}

void TFMRQ415::Carregar_ListaOperacoes() {
    OperacoesNota::TOferta oferta;
    oferta.ModoConvenio = modo_.isModo_PrintNFConvenio();
    // Only the support user, in any case, is offered the S@T test.
    oferta.UsuarioSuporte = usuario(parametros_).compare(kUsuarioSuporte, Qt::CaseInsensitive) == 0;
    oferta.NFe = VerificacoesNFe::Oferta_NFe(parametros_.filial);
    oferta.NFCe = Oferta_NFCe(parametros_.filial);
    oferta.SAT = Oferta_SAT(parametros_.filial);
    // The list is rebuilt from scratch, so each call shows only the operations the current offer
    // allows.
    cabecalho_.BoxOpcao->clear();
    for (int operacao : OperacoesNota::Lista_Operacoes(oferta))
        cabecalho_.BoxOpcao->addItem(OperacoesNota::Texto(operacao));
}

void TFMRQ415::Carregar_ListaFiliais() {
    config_.MostrarFiliais = ParametrosHost::Ligado(P::MostrarFiliaisDestino);
    if (!config_.MostrarFiliais) {
        cabecalho_.BoxFilial->hide();
        cabecalho_.lblfg->hide();
        return;
    }
    // No signal of the box fires while it is refilled.
    const QSignalBlocker bloqueio(cabecalho_.BoxFilial);
    cabecalho_.BoxFilial->clear();
    // The prompt takes index 0, so a real branch starts at index 1.
    cabecalho_.BoxFilial->addItem(QStringLiteral("     <<< SELECIONE UMA FILIAL >>>     "));
    const QString linhas = ParametrosHost::TextoLongo(P::ListaFiliais);
    // Splits on LF or CRLF and drops empty lines, so "A\r\n\r\nB" gives the two entries "A" and
    // "B".
    for (const QString& linha : linhas.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
        cabecalho_.BoxFilial->addItem(linha);
    cabecalho_.BoxFilial->setCurrentIndex(0);
    cabecalho_.BoxFilial->show();
    cabecalho_.lblfg->show();
}

void TFMRQ415::Ler_ParametrosHost() {
    config_.DuasVias = ParametrosHost::Ligado(P::TransferenciaDuasVias);
    config_.ReciboPapel = ParametrosHost::Ligado(P::ReciboPapel);
    config_.TransfAutomaticaOpcao = ParametrosHost::Ligado(P::TransferenciaAutomaticaOpcao);
    config_.CustoTransferencia = ParametrosHost::Inteiro(P::CustoTransferencia);
    config_.SenhaEstoqueNegativo = ParametrosHost::Ligado(P::SenhaEstoqueNegativo);
    config_.ConfirmarImpressao = ParametrosHost::Ligado(P::ConfirmarImpressao);
    config_.ClienteBalcao = ParametrosHost::Texto(P::ClienteBalcao);
    config_.CustoPerdas = ParametrosHost::Inteiro(P::CustoPerdas);
    // With no terminal printer type, the note printer and its type are used; otherwise the
    // terminal's pair is used.
    if (ParametrosHost::Texto(P::TipoImpressoraTerminal).isEmpty()) {
        config_.Impressora = ParametrosHost::Texto(P::ImpressoraNota);
        config_.TipoImpressora = ParametrosHost::Inteiro(P::TipoImpressoraNota);
    } else {
        config_.Impressora = ParametrosHost::Texto(P::ImpressoraTerminal);
        config_.TipoImpressora = ParametrosHost::Inteiro(P::TipoImpressoraTerminal);
    }
    config_.ConfiguracaoRecibo = ParametrosHost::Inteiro(P::ConfiguracaoRecibo);
    config_.MostrarFiliais = ParametrosHost::Ligado(P::MostrarFiliaisDestino);
    config_.TransfAutomatica = ParametrosHost::Ligado(P::TransferenciaAutomatica);
    config_.ReciboOpcao = ParametrosHost::Ligado(P::ReciboPapelOpcao);
    config_.FilialFisica = ParametrosHost::FilialFisica();
}

void TFMRQ415::Ler_ParametrosFilial() {
    TClass_Parametros parametros(2);
    QString status;
    parametros.Consultar(parametros_.filial, status);
    // The exception leaves Carregar_Configuracao and is reported by the catch in FormShow.
    if (!status.isEmpty())
        throw Exception(QStringLiteral("Houve erro consultando parâmetros para a filial \"%1\": %2")
                            .arg(parametros_.filial)
                            .arg(status));
    TReg_SCFPAR r;
    parametros.Get_Registro(r);
    config_.PedirSenhaVenda = r.par_pedir_senha_venda;
    config_.ExigirConferencia = r.par_exigir_conferencia_lcto;
    config_.DispensarLotesAntigos = r.par_dispensar_lotes_antigos;
    config_.ComissaoPromocao = r.par_usar_comissao_promtabl;
    // The flag is stored inverted: considering all sales means not only the note's sales.
    config_.SomenteVendasDaNota = !r.par_considerar_todas_vendas;
    config_.SenhaTransferencia = r.par_solicitar_senha_transf;
    // Any value above zero turns release control on.
    config_.ControleLiberacao = r.par_controle_liberacao > 0;
}
