#pragma once
// The main form of the module, "Transferência de Mercadoria". The widgets show the entry and
// forward what the user does; the entry's state and rules live in TEstadoLancamento, OperacoesNota
// and RegrasNota. The form is split over several files by area: layout (mrq415_layout.cpp),
// creation and set-up on show (mrq415.cpp), operation choice and note type
// (mrq415_operacao.cpp), keys, buttons and new entry (mrq415_teclas.cpp), the item chain, list
// and totals (mrq415_itens.cpp, rules in TCadeiaItem and TLotesItem), printing after a posting
// (mrq415_impressao.cpp, the receipt in TReciboTela), entry function (mrq415_entrada.cpp).

#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "framework/TReg_DadosTeleEntrega.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/HostRecords.h"
#include "transfer_screen/ConvenioEntregue.h"
#include "transfer_screen/DocumentoEntregue.h"
#include "transfer_screen/EmissorFiscal.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/PartesLancamento.h"
#include "transfer_screen/RetornoEntregue.h"
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/VinculosNotaTela.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QStackedWidget;
class TFitaDetalheView;
class TLog_Auxiliar;
class TCurrencyEdit;
class TMMButton;
class TTitlebtn;
class TDKPrinter;
class TDKCustomReport;
class TReciboTela;
class TSiloDigitalCTRL;
struct TDadosRecibo;
struct TDocumentoImpresso;
struct TReg_ChaveCompra;
struct TReg_ItemVenda;

class TCadeiaItem;
class TLancamentoNota;
struct TDadosLancamento;
struct TEntradaNotaTela;
class TLotesItem;
class TClass_Filial;
class TClass_Impostos;
class TClass_Produto;
class TClass_TipoProduto;
class TClass_Transferencia;
class TClass_Fornecedor;
class TClass_Compra;
class TClass_CFOP;
class TClass_Venda;
class TClass_NFCe;
class TClass_PIS_COFINS;
class TClass_CNPJ_CPF;
class TClass_Patrimonio;
class TClass_Cidade;
class TClass_Vendedor;
class TClass_CFG_Transf;
class TClass_Modalidade;
class TObjetoParceiro;
class TTributacaoProdutoCTRL;
class TTributacaoItemTela;
class TClass_View_Produtos;
struct TParView_Reg_Produtos;
class TCaixaCFOP;
struct TReg_ESTLCT1t;
struct TReg_ESTLCT1c;
struct TEstadoParceirosCartao;
class TClass_Info_Orizon;
class TLcCancProd;

// Settings read on show that later steps use.
struct TConfigTela {
    int FilialFisica = 0;
    QString UF;
    bool SerieManuscrita = false;
    bool ChecarBaseCNPJ = true;
    bool MostrarFiliais = false;
    bool DuasVias = false;
    bool ReciboPapel = false;
    bool TransfAutomaticaOpcao = false;
    bool TransfAutomatica = false;
    bool ReciboOpcao = false;
    int CustoTransferencia = 0;
    int CustoPerdas = 0;
    bool SenhaEstoqueNegativo = false;
    bool ConfirmarImpressao = false;
    QString ClienteBalcao;
    QString Impressora;
    int TipoImpressora = 0;
    int ConfiguracaoRecibo = 0;
    int LinhasPagina = 60;
    int ColunasPagina = 0;
    bool DireitoExcluirItens = false;
    bool IcmsEfetivo = false;
    bool IcmsRetidoAntecipado = false;
    bool DestacarFCP = true;
    bool IsencaoParcial = false;
    bool TributaFrete = false;
    // Branch parameters.
    bool PedirSenhaVenda = false;
    bool ExigirConferencia = false;
    bool DispensarLotesAntigos = false;
    bool ComissaoPromocao = false;
    bool SomenteVendasDaNota = false;
    bool SenhaTransferencia = false;
    bool ControleLiberacao = false;
};

class TFMRQ415 : public QDialog {
    Q_OBJECT
public:
    TFMRQ415(QWidget* owner, const TReg_ParametrosModulo& parametros);
    ~TFMRQ415() override;

    const TReg_ParametrosModulo& Parametros() const { return parametros_; }
    const TModoInvocacao& Modo() const { return modo_; }
    TEstadoLancamento& Estado() { return estado_; }
    const TConfigTela& Config() const { return config_; }
    const TReg_Acesso& Acesso() const { return acesso_; }
    // 1 when the note moves stock; 0 when the visible "Não movimentar estoque" box is ticked or the
    // return is a loose note ("PRINT_NF_RETORNO_CLIENTE_MRQ600").
    int Get_MovimentaEstoque() const;
    // True once the set-up on show has run to its end: the form waits for the user.
    bool Pronta() const { return pronta_; }
    // How many long-lived objects of the folders below the form holds.
    int QtdeObjetosSuperiores() const { return static_cast<int>(superiores_.size()); }

    // Creation handler: the long-lived objects, in their fixed order. Raises on failure; the
    // entry function then destroys the partly built form.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();

    // Operation choice.
    void BoxOpcaoChange();
    int GetFinalidadePrograma();
    void SetFinalidadePrograma(int operacao);
    void Ajustar_LayoutFinalidade(int operacao);
    void Limpar_CamposTag3(bool bloquear);
    void Show_ViasImpressao(bool mostrar, bool focarBarra);
    void Show_BoxCFOPItem(bool esconder);
    void Show_CustoTransferencia();

    // Note type and series.
    void Carregar_Certificado();
    void BoxTipoNotaChange();
    void Set_Tipo_NotaLancar(int tipo);
    bool Has_TipoNota_Disponivel(int tipo) const;
    int Get_IndexTipoNota() const;
    int getIndexBoxTipoNota();
    void setIndexBoxTipoNota(int tipo);
    // The note type an operation starts with, among those it offers: the one "mrq415.ini" remembers,
    // else the branch's default. Every choice of an operation takes it, the first on show included,
    // so that choosing the same operation again gives the same document.
    int TipoNota_Inicial(const QList<int>& oferecidos) const;
    QString Carregar_Series(bool mostrarMensagem);
    void Set_SerieSelecionada(const QString& serie);
    QString Get_SerieSelecionada() const;
    bool isTipoNota_NFe();
    bool Serie_HomologacaoNFe() const;
    bool isTipoNota_NFCe() const;
    bool isTipoNota_SAT() const;
    void Get_TipoCFOP_ByFinalidade(const QString& uf, std::uint8_t& tipo, QString& status) const;
    int Get_CFOPEntrada_ByCFOPSaida(int cfopSaida, const QString& ufDestino) const;

    // Per-item CFOP and taxes; the rules live in TTributacaoItemTela (TributacaoItemTela.h).
    TTributacaoItemTela& TributacaoItem() { return *tributacaoItem_; }
    // The tax facade of the chosen operation (none for operations 7 and 10).
    void Criar_TributacaoLancamento();
    // Fills a CFOP box with the operation's CFOPs towards that state; "" or the status to show.
    QString LoadNaturezaOperacao(QComboBox* box, const QString& ufDestino);
    // The CFOP nature step of a new recipient (customer, agreement, supplier), from the state it
    // had before; `devolucoesSempre`: operations 9, 11 and 12 reload whatever the state.
    QString Aplicar_NaturezaDestinatario(const QString& ufAnterior, bool devolucoesSempre);
    // The CFOP of every entered line again, for the current recipient; the first failure stops.
    void Reprocessar_CFOP_Itens(QString& status);
    void Selecionar_CFOPItem(const QString& cfop);
    int Get_CFOPItem_Selecionado();
    // Product look-up step: proposes the product's CFOP (moves BoxCFOPItem when `selecionar`).
    QString Process_CFOP_Item(TProdutos_Dig& item, bool selecionar);
    QString CalcularICMS_Item(TProdutos_Dig& item, bool skipPisCofins);
    // The tax step of adding a line: "" admits it, "Processo completamente abortado" ends silently,
    // anything else is the refusal to show. Raises on unexpected failures.
    QString Admitir_TributacaoItem(TProdutos_Dig& item);
    // Every line's taxes again, with PIS/COFINS, and the note totals (before the posting).
    void CalcularICMS(QString& status);
    void CriaCadastroTributacao(const QString& codigoProduto, bool mostrarMensagem);

    // Keys, buttons, new entry.
    void ovbNovoClick(bool comSender);
    void ovbProcessarClick();
    void ovbFalteiroClick();
    void ovbCalculadoraClick();
    void ovbCopiaClick();
    void MMButton4Click();
    void ovbFecharClick();
    // Shared click of the module buttons ovbCliente, ovbTitulos and ovbProdutos.
    void ovbClienteClick(TMMButton* botao);
    // Ctrl+O: the complementary information of the note, once the party is entered.
    void Abrir_InfoComplementar();
    // Supplier field (operation 2 and the bonus page): Enter step and its lookups.
    void ovtFornecedorEnter();
    // Page 2: the bonus supplier, and the number of the bonus entry proposed.
    void ovtFornecedorBonificacaoEnter();
    bool Hit_Fornecedor(const QString& codigo, QString& status);
    bool Show_InfoFornecedor(QString& status);
    // Enter in a supplier edit (page 1 or 2); false when the supplier was not taken.
    bool Entrar_Fornecedor(QLineEdit* campo);
    // Customer field: Enter step (the register's lookup and the admission) and F2.
    void ovtMatriculaEnter();
    void ovtMatriculaPesquisa();
    // Seller field: Enter step and its lookups.
    void ovtVendedorEnter();
    bool Hit_Vendedor(const QString& codigo, QString& status);
    // F2 in the seller and supplier fields: the standard lookup dialog.
    void Consultar_Parte(QLineEdit* campo);
    // ---- Header parties and destination branch (mrq415_partes.cpp, mrq415_destino.cpp) ----
    // The customer of an agreement link (with `pesquisa`, `codigo` is a registration number and
    // several customers open the narrowed search): loaded and admitted; "" and false when the
    // search was cancelled or the release refused.
    bool Hit_Cliente(int convenio, qint64 codigo, bool pesquisa, QString& status);
    bool Show_InfoCliente_(QString& status);
    void Mostrar_MensagemParte(int opcao, const QString& texto);
    // Supervisor release through the password library; false when refused or failing.
    bool Criar_Senha(int tipoSenha, const QString& mensagem, const QString& senha);
    // The seller of that code identified by its password (password library).
    bool Validar_Colaborador(int codigo);
    TPartesLancamento& Partes() { return partes_; }
    const TClienteTela& ClienteAtual() const { return cliente_; }
    QString UFDestinatario() const { return ufDestinatario_; }
    QString InscricaoDestinatario() const { return inscricaoDestinatario_; }
    // Agreement page: the Enter step of the agreement code and its lookup.
    void ovtCodConvenioEnter();
    bool Hit_Convenio(const QString& codigo, QString& status);
    // The header a line needs before its product (asked by the barcode step); "" passes, else the
    // refusal, with the focus on the field to fill. The party edits are checked by their own steps.
    QString ValidaDados(QWidget* campo, bool habilitar);
    // Enter in a header field that leads elsewhere than the next field; false when it does not.
    bool Enter_Cabecalho(QWidget* campo);
    void BoxFilialChange();
    QString LoadConfiguracaoTranf(int destino);
    QString Validar_BaseCNPJ_FilialDestino();
    // Delivery and carrier (mrq415_entrega.cpp).
    void Carregar_BoxEntrega();
    void Show_BoxEntrega(int indice);
    int Get_TipoEntrega() const;
    int Get_IndexModalidadeFrete() const;
    // The freight value typed (comma or point as the decimal mark); 0 when empty or not a number.
    Currency Get_ValorFrete() const;
    void BoxEntregaChange();
    void BoxModalidadeFreteChange();
    QString Carrega_Dados_Transportadora();
    const TReg_DadosTransportadora& DadosTransportadora() const { return transportadora_; }
    // Home delivery (mrq415_teleentrega.cpp, rules in TeleEntregaTela): the data collected before
    // the posting's transaction, and the delivery row written inside it after the note's header.
    QString Carrega_Dados_TeleEntrega();
    TReg_DadosTeleEntrega& DadosTeleEntrega() { return dadosTeleEntrega_; }
    // The headers the posting run has just written, by family (the run's, TLancamentoNota).
    TReg_ESTLCT1t& CapaTransferenciaLancada();
    const TReg_ESTLCT1c& CapaCompraLancada() const;
    const TReg_CapaVenda& CapaVendaLancada() const;
    // ---- end of header parties ----
    // Item chain: Enter in the item edits, the list and its totals.
    TCadeiaItem& Cadeia() { return *cadeia_; }
    void ovtBarraKeyPress(QWidget* sender);
    // Product search from the barcode edit (mrq415_pesquisa.cpp): F2/F12 open it empty, a text that
    // is not a number opens it on that text.
    void ovtBarraKeyDown();
    void Pesquisar_Produto(const QString& texto);
    void Limpar_CamposItem();
    void Calcular_Totais();
    void Show_InfoFitaDetalhe();
    void ViewProdutosKeyPress();
    void ViewProdutosKeyDown();
    // The posting run's lot check; "" passes.
    QString Validar_Lotes_Informados();
    // ---- the posting run (mrq415_processar.cpp; the posting itself is TLancamentoNota's) ----
    // Set only when the note the run set out to post was committed whole; the unattended loaders
    // read it.
    bool ProcessamentoConcluido() const { return processamentoConcluido_; }
    // The posting controller, and the entry as the form hands it over.
    TLancamentoNota& Lancamento() { return *lancamentoNota_; }
    TDadosLancamento Dados_Lancamento();
    // The one validation of the entry before the run's questions: "" valid, "<.NO_MSG.>" shown,
    // else the message.
    QString Validar_Campos();
    QString Checar_NFe();
    bool isTransferenciaAutomatica() const;
    void Marcar_Passo_Processar(int passo);
    // The customer message: shown, and enabled, only with a text; placed under the seller (or the
    // delivery combo when that lies over the customer page), two lines high.
    void Show_MsgCliente(const QString& texto);
    void Ajustar_PosicaoMsgCliente();
    // The three check boxes over the item line and their labels.
    void chSomarClick();
    void chAgruparItensClick();
    void lblSomarClick(QLabel* rotulo);
    void Conectar_CheckBoxes();
    bool Filtro_CheckBoxes(QObject* obj, QEvent* ev);
    // The focused check box is red, the others the colour of a button.
    void chSomarEnter(QCheckBox* caixa);
    void chSomarExit(QCheckBox* caixa);
    // ---- small handlers (mrq415_manipuladores.cpp) ----
    // Copies typed: the total the printing makes, when the total label is shown.
    void ovtViasImpressaoChange();
    // Net total = gross - discount.
    void ovtDescontoChange();
    // A party edit typed anew no longer holds the party loaded: looked up again before use.
    void ovtMatriculaChange();
    void ovtFornecedorChange();
    // On activation: the fiscal-menu caption button (once), where the state demands it, with the
    // knowledge-base label beside it.
    void FormActivate();
    // The modality list opens wider than its box, so that the long names read whole.
    void BoxModalidadeFreteDropDown();
    // The "VexoShare" label: the knowledge base in the system's browser; underlined under the mouse.
    void lblVexoShareClick();
    void lblVexoShareMouseEnter();
    void lblVexoShareMouseLeave();
    // The knowledge-base address: "EnderecoVexoShare" of "mrq415.ini" [Geral], else the maker's.
    QString EnderecoVexoShare() const;
    bool Filtro_Manipuladores(QObject* obj, QEvent* ev);
    // While the thermal printer is prepared (another terminal's lease included), the wait box the
    // screen shows for SEFAZ is shown; the previous registration comes back when the form goes.
    void Registrar_Espera();
    // Line 020 of a re-emission: the lines posted with its note.
    void Aplicar_InfoReemissao(const QString& valor);
    // The documents gathered for the note's links before posting.
    TVinculosDigitados& VinculosDigitados() { return vinculosDigitados_; }
    // Offers the mirror of the entry an automatic transfer posted in the destination branch and
    // opens the mirror module on "Yes" (the timed question answers "No" by itself).
    void Espelho_EntradaDestino(const TReg_ChaveCompra& entrada);
    // The note the run has posted, as the steps of the folders above read it.
    const TNotaLancada& NotaLancada() const;
    // Before the posting of controlled drugs (operations 0 and 1): the prescription data of every
    // line is cleared, the register then takes the customer and the posting date. Raises on failure.
    QString Process_InfoPsico();
    // The item limit of the printed M1 note as last read from its print structure; 0 or less: no limit.
    int Get_LimiteItensImpressao() const;
    // The per-item CFOP changed: the item limit of its print structure is read again.
    void BoxCFOPItemChange();
    // Reads the item limit of the print structure into the form (-1 while none applies or when it
    // cannot be read); "" or the message that tells why it cannot be read.
    QString Ler_LimiteItensImpressao();
    // ---- the losses of a stock count, "--TOV535" (mrq415_balanco.cpp) ----
    // Enters the count's products as typed lines and leaves the note to the user's F4; "" loaded,
    // "<.NO_MSG.>" failed and shown, else the message.
    QString Carrega_Nota_Perdas_BalancoConfrontoTOV535();
    // Paints the form's background picture under the item list, when there is one.
    void Pintar_FundoFitaDetalhe(QPainter& pintor, const QRect& area);
    void Limpar_Campos();
    bool Pode_ChamarOutroPrograma();
    bool isDigitacaoBloqueada() const { return estado_.DigitacaoBloqueada; }
    void SetDigitacaoBloqueada(bool b) { estado_.DigitacaoBloqueada = b; }
    // Answers true when the key was a shortcut of the form.
    bool FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);
    bool FormKeyUp(int tecla, Qt::KeyboardModifiers modificadores);

    // ---- Printing after a posting (mrq415_impressao.cpp) ----
    // What the note type calls for: the model 1 note through the note-printing module, the paper
    // receipt of a D1 note. Raises "Erro em Imprimir_Documento " and the failure.
    void Imprimir_Documento();
    // ---- The document silo (mrq415_silo.cpp) ----
    // After the commit: the silo's pending kind of the note (3 for an authorised NF-e of a transfer
    // while the branch's silo is on); with one, the NF-e record is read for the silo and the NF-e is
    // not mailed by the screen.
    std::uint8_t Pendencia_Silo();
    void EnviarPendencia();
    // The receipt report's generation (DKRelatorio) and its line counter.
    void DKRelatorioGenerate();
    void Avancar_LinhaRelatorio(int n);
    // The note the posting run posted last; the run fills it, printing reads it.
    TDocumentoImpresso& DocumentoLancado();
    const TDocumentoImpresso& DocumentoLancado() const;

protected:
    void showEvent(QShowEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;
    void reject() override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void Criar_Componentes();
    void Criar_Cabecalho();
    void Criar_Partes();
    void Criar_LinhaItem();
    void Criar_Totais();
    void Criar_Botoes();
    void Salvar_PosicaoControles();
    void Instalar_Filtros(QWidget* raiz);
    void Ligar_Eventos();
    void Carregar_ListaOperacoes();
    void Ler_ParametrosHost();
    void Ler_ParametrosFilial();
    void Configurar_Impressora();
    void Criar_Impressora();
    void Imprimir_NotaM1();
    void Imprimir_ReciboD1();
    TDadosRecibo Dados_Recibo() const;
    void Carregar_ListaFiliais();
    void Ler_FlagsTributacao();
    void Criar_ObjetosLongos();
    void Preparar_Homologacao(int operacao, bool& parar);
    void Mostrar_Homologacao();
    void Aplicar_ParteOperacao(int operacao);
    void Pedir_Fechamento();
    bool Rodar_Atalho(const std::function<void()>& acao);
    bool Tecla_Descartada(QObject* obj, const QString& texto) const;
    static void Cor_Foco(QLineEdit* campo, bool entrando);
    // Esc in an entry control steps back through the entry (from the operation box it closes);
    // false for a control outside the entry's walk.
    bool Passo_Esc(QWidget* campo);
    // The controls whose Enter and Esc walk the entry (the item edits, the header boxes and edits,
    // the check boxes).
    QList<QWidget*> Controles_Entrada() const;
    // Enter that no step of the walk takes: on to the next control, as Tab does.
    void Movimento_Padrao();
    // A destination highlighted by keys is taken when the box is left.
    void Confirmar_FilialPendente(QFocusEvent* ev);
    // Esc where the entry's walk does not lead: the screen closes only when the user says so.
    void Fechar_PorEsc();
    // The note just posted, its number and type, where the clerk sees it after the screen clears.
    void Mostrar_NotaLancada();
    void Mostrar_NaoDisponivel(const QString& funcao);
    // F6 of the NFC-e homologation: the branch's last test NFC-e cancelled at SEFAZ.
    void Cancelar_UltimaNFCe();
    // Opens a sibling module with the form locked, as every hand-over of the screen does.
    void Chamar_ModuloIrmao(const QString& modulo, const TReg_ParametrosModulo& copia);
    void Processar_RetornoCliente(int operacao);
    // The return chosen from a sale (mrq415_retornovenda.cpp).
    QString ProcessRetornoClienteByVenda(const QString& arquivoSelecao);
    QString Carregar_VendaRetornada(const QString& chaveTexto);
    QString Carrega_Pre_Venda(qint64 numero);
    void Entrar_ItemBalanco(const QString& codigo, std::int32_t quantidade);
    QString Entrar_ItemPreVenda(const TReg_ItemVenda& item, int sequenciaVenda, const QString& listaLotes);
    QString Mostrar_VendedorRetorno(std::int32_t vendedorPreVenda);
    void Bloquear_RetornoCarregado();
    void Limpar_RetornoVenda();
    void Preparar_FornecedorPerdas();
    void Carregar_Fundo();
    // The loader of an unattended mode and what its status asks; false stops the set-up.
    // The form's values that the tax rules read, refreshed before each of their calls.
    void Atualizar_ContextoTributacao();
    void Escrever_ContextoTributacao();
    void Mostrar_CFOPItem();
    void Escrever_VisibilidadeCFOPItem();
    void Atualizar_SerieHomologacaoNFe();
    void Garantir_DataTributacao();
    void Criar_RegrasTributacao();
    bool Rodar_Carregador();
    QString Carregar_Documento(DocumentoEntregue::Carregador carregador);
    void Aplicar_LinhaDocumento(DocumentoEntregue::Carregador carregador,
                                const DocumentoEntregue::TLinha& linha, QString& serie, QString& status);
    void Bloquear_Navegacao();
    QString Aplicar_ParteReemissao(int codigo, const QString& valor);
    QString Entrar_ItemDocumento(DocumentoEntregue::Carregador carregador, const QString& valor);
    // A handed-in line of the agreement or customer-return file into the list with the file's own
    // discount; its index, or -1 with the chain's status in `status`.
    int Adicionar_ItemComDesconto(const DocumentoEntregue::TItemValores& item, QString& status);
    // The file's line of a line of the note, and the lines of its lot entries in order.
    struct TOrigemItem {
        int Linha = 0;
        QList<int> Lotes;
    };
    QString Conferir_LotesEntregues(const QList<TOrigemItem>& origens, bool exigirLotes);
    // The customer-return file (mrq415_retornoarquivo.cpp).
    void Preparar_RetornoArquivo(const QList<DocumentoEntregue::TLinha>& linhas);
    QString Aplicar_LinhaRetorno(const DocumentoEntregue::TLinha& linha, QString& serie);
    QString Entrar_ItemRetorno(const RetornoEntregue::TItemRetorno& item);
    // The product of a handed-in item line into the chain's current item, with its unit value;
    // `erroInfo` heads a failure to show the product (the re-emission names it apart).
    QString Consultar_ProdutoEntregue(const QString& codigo, Currency* unitario = nullptr,
                                      const QString& erroInfo = QStringLiteral("Erro consultando produto: "));
    // A lot line of a handed-in file appended to the last item read.
    void Adicionar_LoteEntregue(const QString& valor);
    // The agreement payment file (mrq415_convenio.cpp).
    void Preparar_Convenio();
    void Criar_ArvoreNotasOrigem();
    void Adicionar_NotaOrigem(const TReg_CapaVenda& capa);
    QString Aplicar_LinhaConvenio(const DocumentoEntregue::TLinha& linha, QString& serie);
    QString Entrar_ItemConvenio(const ConvenioEntregue::TItemConvenio& item);
    QString Show_InfoConvenio_();
    // The step of Show_InfoConvenio_ its failure report names.
    static void Marcar_Passo_InfoConvenio(QString& marca, int passo);
    void Preencher_NotaConvenio(TNotaLancada& n) const;
    void Show_InfoVendedor();
    void Criar_CadeiaItem();
    void Atualizar_ConfigCadeia();
    bool Passo_SeriePendente();
    void Passo_Vias();
    bool Passo_Barra();
    TParView_Reg_Produtos Abrir_PesquisaProduto(const QString& texto, bool sobAEdicao);
    void Bipar_Escolhido(const QString& codBarra);
    bool Passo_Qtde();
    void Desistir_Item();
    void Passo_Unitario();
    void Mover_ParaPartes();
    void Mostrar_ProdutoNaoLocalizado();
    void Habilitar_EditValor(TCurrencyEdit* edit, bool habilitar, bool limpar);
    void Mostrar_Linha(int linha, bool nova);
    struct TValoresTela Valores_Tela() const;
    // The posting run's parts (mrq415_processar.cpp).
    void Criar_LancamentoNota();
    bool Checar_AntesTransacao();
    bool Coletar_InfoComplDigitadas();
    bool Checar_Confirmacoes();
    bool Checar_Entrega();
    bool Checar_EmissorFiscal();
    void Lancar_Documento();
    void Mostrar_Falha(const struct TFalhaLancamento& falha);
    TEntradaNotaTela Entrada_Nota() const;
    struct TEntradaVenda Entrada_Venda() const;
    TNotaLancada Nota_Tela();
    // After the commit: printing (only a note committed whole), the result kept for the host and a
    // new entry. Nothing here turns the posted note into a failure.
    void Depois_Commit(bool completo);
    // The run's exception handler: logged, the screen closed in the modes that wait for it, reported.
    void Relatar_ExcecaoProcessar(const std::exception& e, const QString& prefixo = QString());
    // The automatic transfer's entry: what the split, the pre-entry and the receiving module read
    // (mrq415_automatica.cpp).
    struct TEntradaAutomatica Entrada_Automatica() const;
    void Dados_Automatica(TDadosLancamento& dados) const;
    void Parar_Processamento(const QString& status, const QString& titulo, int icone, bool fechar);
    void Liberar_Tela_Processar();
    QString Validar_Parte();
    QString Validar_Destino();
    QString Validar_CFOPImobilizado();
    void Validar_CFOPDevolucao(bool& todasDevolucao, QString& status);
    bool Checar_CFOPDevolucao();
    // Referenced documents (mrq415_referenciados.cpp): the items' CFOPs in list order, the
    // gathering and its place in the run.
    QList<int> Get_CFOPsItens() const;
    void DocumentoReferenciadoOutrasSaidas(QString& status);
    bool Checar_DocumentoReferenciado();
    bool Reunir_Referenciados();
    TReg_DesdobraAux Entrada_Referenciado();
    void Preencher_DocumentoReferenciado(TNotaLancada& nota);
    bool Checar_DestinoPerdas();
    // mrq415_antes.cpp
    bool Checar_NFManuscrita();
    QString Validar_VendedoresRetorno();
    bool Checar_PagamentoQR();
    QString Ler_VendaRetornada(TReg_CapaVenda& capa);
    bool isRetornoPharmalink();
    bool Checar_Pharmalink();
    void Get_RetanguloFitaDetalhe(TReg_DesdobraAux& registro) const;
    // A dialog of the complementary information over the item list, inside the window.
    void Posicionar_SobreLista(TReg_DesdobraAux& registro, int acima = 10) const;
    bool Checar_HomologacaoNFCe();
    // mrq415_parceiros.cpp: the partners of a returned sale
    bool isRetornoPorVenda() const;
    TRetornoParceiros Dados_VendaParceiros();
    QString Consignet_CancelarVenda();
    bool Checar_CancelamentosParceiros();
    bool isVendaXavierCard(QString& autorizacao, int tamanho);
    QString Avisar_ParceirosVenda();
    // Partner cancellations of a return chosen from its sale (mrq415_parceiros_cartao.cpp).
    TEstadoParceirosCartao& Parceiros_Cartao();
    bool isRetornoPorVendaCartao() const;
    bool Checar_CancelamentoCartao();
    QString Cancelar_ProdutosCartao(IControleVexoZarivov& vexo, const TReg_CapaVenda& capa,
                                    const QString& codigoAdm, std::int32_t transacao);
    std::vector<std::unique_ptr<TLcCancProd>> Produtos_CancelamentoCartao(const TReg_CapaVenda& capa);
    void Cancelamentos_AposCommit();
    void Log_Orizon(const QString& texto);
    QString Enviar_CancelamentoOrizon(IPontePBM& ponte, const TClass_Info_Orizon& info,
                                      QStringList& resposta);

public:
    // The card administrator's partial cancellation of the returned items; "" done or nothing to do.
    QString VexoZarivov_CancelarProdTrans();
    // The Orizon data of a sale into `info` (created when null); status "" read or not an Orizon sale.
    void GetInfoTrn_OrizonWS(int filial, qint64 nota, QString& status,
                             std::unique_ptr<TClass_Info_Orizon>& info, const QString& serie, int tipo);
    void Cancelar_TransacaoOrizonWS(const TClass_Info_Orizon* info, QString& status);
    void PBMOrizon_Cancelamento();

private:
    TReg_ParametrosModulo parametros_{};
    TModoInvocacao modo_;
    TEstadoLancamento estado_;
    TConfigTela config_;
    TReg_Acesso acesso_{};
    bool pronta_ = false;
    bool mostrada_ = false;
    bool fechando_ = false;
    bool primeiraTroca_ = true;
    bool primeiraSerie_ = true;
    bool suprimeD1_ = false;
    bool processarHabilitado_ = true;
    int alturaSalva_ = 0;
    QList<QPair<QWidget*, int>> posicoesSalvas_;

    // Long-lived business objects, in creation order.
    std::unique_ptr<TClass_Filial> filial_;
    std::function<void(bool, const QString&, const QString&)> esperaAnterior_;
    bool esperaRegistrada_ = false;
    std::unique_ptr<TClass_Impostos> impostos_;
    std::unique_ptr<TClass_Cidade> cidade_;
    std::unique_ptr<TClass_Produto> produto_;
    std::unique_ptr<TClass_TipoProduto> tipoProduto_;
    std::unique_ptr<TClass_Transferencia> transferencia_;
    std::unique_ptr<TClass_Fornecedor> fornecedor_;
    std::unique_ptr<TClass_Compra> compra_;
    std::unique_ptr<TClass_CFOP> cfop_;
    std::unique_ptr<TClass_Venda> venda_;
    std::unique_ptr<TClass_PIS_COFINS> pisCofins_;
    std::unique_ptr<TClass_CNPJ_CPF> cnpjCpf_;
    std::unique_ptr<TClass_Patrimonio> patrimonio_;
    std::unique_ptr<TTributacaoProdutoCTRL> tributacaoProduto_;
    std::unique_ptr<TClass_Vendedor> vendedor_;
    std::unique_ptr<TClass_CFG_Transf> cfgTransf_;
    std::unique_ptr<TClass_Modalidade> modalidade_;
    std::unique_ptr<TCadeiaItem> cadeia_;
    std::unique_ptr<TClass_NFCe> nfceHomologacao_;  // kept until the screen closes
    std::unique_ptr<TClass_View_Produtos> viewProdutos_;
    bool pesquisaAberta_ = false;
    // Item limit of the printed note; -1 until the print structure is read (each new entry).
    int limiteItensImpressao_ = -1;
    QString chaveLimiteImpressao_;  // inputs of the last successful read of the limit
    std::unique_ptr<TLotesItem> lotes_;
    std::unique_ptr<TTributacaoItemTela> tributacaoItem_;
    // The objects of the folders below, in creation order (released in reverse).
    std::vector<std::unique_ptr<TObjetoParceiro>> superiores_;
    // The recipient of the note as the party steps set it.
    QString ufDestinatario_;
    QString inscricaoDestinatario_;
    QString codigoFornecedor_;
    QString codigoVendedor_;
    // Header parties: the message-once list, the loaded customer and the configured customer of
    // the destination branch.
    TPartesLancamento partes_;
    TClienteTela cliente_;
    // The NFC-e test run's answers: issue mode (26), payment split (27), availability (28).
    std::array<TReg_DesdobraAux, 3> homologacaoNFCe_{};
    bool devolucaoCFOP_ = false;  // the run's items carry return CFOPs only
    TConvenioTela convenio_;
    int convenioConfigurado_ = -1;
    qint64 clienteConfigurado_ = 0;
    // The carrier and cargo data of the note, as the carrier page last confirmed them.
    TReg_DadosTransportadora transportadora_;
    // The home-delivery data of the entry, as the delivery page last handed them back.
    TReg_DadosTeleEntrega dadosTeleEntrega_;
    // The returned sale's header as last read, so that the run's checks do not read it again.
    std::unique_ptr<TReg_CapaVenda> capaVendaRetornada_;
    // The payroll-credit object, from its first use to the form's end.
    std::unique_ptr<TObjetoParceiro> consignet_;
    // The branch's document silo, prepared when the form is created.
    std::unique_ptr<TSiloDigitalCTRL> silo_;
    std::uint8_t pendenciaSilo_ = 0;
    bool retornoParcial_ = false;  // the chooser gave back only part of the sale
    // The background picture of the item list ("icones/transparente.jpg"); null when absent.
    QPixmap fundoLista_;
    QStringList mensagens_;
    // The receipt while it prints.
    std::unique_ptr<TReciboTela> recibo_;
    bool reciboFalhou_ = false;
    // The posting run, and the fiscal document the checks chose for the note.
    std::unique_ptr<TLancamentoNota> lancamentoNota_;
    TTipoDocumentoFiscal documentoFiscal_ = TTipoDocumentoFiscal::Papel;
    // Packing-list number of the transfer request handed in (line 931); read by the pre-entry.
    QString romaneio_;
    // The request's own log of the steps of its load ("RomT" + the packing list), while it loads.
    std::unique_ptr<TLog_Auxiliar> logSolicitacao_;
    void Log_Solicitacao(const QString& linha);
    std::shared_ptr<struct TEstadoParceirosCartao> parceirosCartao_;
    bool processamentoConcluido_ = false;
    QString passoProcessar_;
    QString serieNota_ = QStringLiteral("--");
    QString horaLancamento_;
    QString infoComplTexto_;
    QStringList desabilitadosProcessar_;
    QStringList infoReemissao_;  // lines "000" of a re-emission, posted with its note
    QString infoECFsConvenio_;
    // The agreement file's closed sales, settlement and printed-note item limit (-1: none given).
    std::shared_ptr<TClass_BinTree> notasOrigem_;
    ConvenioEntregue::TAcertoConvenio acertoConvenio_;
    int maximoItensConvenio_ = -1;
    RetornoEntregue::TRetornoEntregue retornoEntregue_;
    std::int32_t vendedorPadraoRetorno_ = 0;
    QList<int> sequenciasVenda_;            // sale sequence of each chosen item, item order
    TVinculosDigitados vinculosDigitados_;  // line 003 of an agreement note: the coupons it closes

    // Widgets (objectName = member name).
    QFrame* ovpTopo = nullptr;
    QLabel* oviTopo = nullptr;
    QLabel* oviFundo = nullptr;
    QLabel* LblCaption = nullptr;
    QLabel* lblHomologacao = nullptr;
    QLabel* lblVexoShare = nullptr;
    // The last note the screen posted, in the top band (the new entry clears everything else).
    QLabel* lblUltimaNota = nullptr;
    QLabel* lblOpcao = nullptr;
    QComboBox* BoxOpcao = nullptr;
    QLabel* lblTipoNota = nullptr;
    QComboBox* BoxTipoNota = nullptr;
    QLabel* lblSerie = nullptr;
    QComboBox* BoxSerie = nullptr;
    QLabel* lblfg = nullptr;
    QComboBox* BoxFilial = nullptr;
    QLabel* lblSolicitante = nullptr;
    QLineEdit* ovtSolicitante = nullptr;
    QLabel* lblEntrega = nullptr;
    QComboBox* BoxEntrega = nullptr;
    QLabel* lblModalidadeFrete = nullptr;
    QComboBox* BoxModalidadeFrete = nullptr;
    QLineEdit* ovtVlrFrete = nullptr;
    QCheckBox* chSomar = nullptr;
    QLabel* lblSomar = nullptr;
    QCheckBox* chAgruparItens = nullptr;
    QLabel* lblAgruparItens = nullptr;
    QCheckBox* chNaoMovEstoque = nullptr;
    QLabel* lblNaoMovEstoque = nullptr;
    QStackedWidget* BookOperacao = nullptr;
    QLabel* lbl = nullptr;
    QLineEdit* ovtMatricula = nullptr;
    QLineEdit* ovtNomeCliente = nullptr;
    QLabel* lblVendedor = nullptr;
    QLineEdit* ovtVendedor = nullptr;
    QLineEdit* ovtDVendedor = nullptr;
    QLabel* lblMsgCliente = nullptr;
    QLabel* lblFornecedor = nullptr;
    QLineEdit* ovtFornecedor = nullptr;
    QLineEdit* ovtNomeFornecedor = nullptr;
    QLineEdit* ovtFornecedorBonificacao = nullptr;
    QLineEdit* ovtDFornecedorBonificacao = nullptr;
    QLineEdit* ovtNotaFiscal = nullptr;
    QLineEdit* ovtCodConvenio = nullptr;
    // The agreement of the customer's link, shown read-only beside the customer.
    QLineEdit* ovtConvenio = nullptr;
    QLineEdit* ovtDconvenio = nullptr;
    QLineEdit* ovtDCodConvenio = nullptr;
    QLabel* lblBarra = nullptr;
    QLineEdit* ovtBarra = nullptr;
    QLabel* lblDescricao = nullptr;
    QLineEdit* ovtDescricao = nullptr;
    QLabel* lblCFOPItem = nullptr;
    QComboBox* BoxCFOPItem = nullptr;
    QLabel* lblQtde = nullptr;
    TCurrencyEdit* ovtQtde = nullptr;
    QLabel* lblUnitario = nullptr;
    TCurrencyEdit* ovtUnitario = nullptr;
    QLabel* imgInfoPCusto = nullptr;
    QFrame* Bevel1 = nullptr;
    TFitaDetalheView* ViewProdutos = nullptr;
    QLabel* lblBruto = nullptr;
    TCurrencyEdit* ovtBruto = nullptr;
    QLabel* lblDesconto = nullptr;
    TCurrencyEdit* ovtDesconto = nullptr;
    QLabel* lblLiquido = nullptr;
    TCurrencyEdit* ovtLiquido = nullptr;
    QLabel* lbldolar = nullptr;
    TCurrencyEdit* ovtDolar = nullptr;
    QLabel* lblPeso = nullptr;
    TCurrencyEdit* ovtPeso = nullptr;
    QLabel* lblGuarani = nullptr;
    TCurrencyEdit* ovtGuarani = nullptr;
    QLabel* lblEuro = nullptr;
    TCurrencyEdit* ovtEuro = nullptr;
    QLabel* lblViasImpressao = nullptr;
    QLineEdit* ovtViasImpressao = nullptr;
    QLabel* lblViasImpressao_Total = nullptr;
    QFrame* Panel1 = nullptr;
    TMMButton* ovbNovo1 = nullptr;
    TMMButton* ovbProcessar1 = nullptr;
    TMMButton* ovbFalteiro = nullptr;
    TMMButton* ovbCopia = nullptr;
    TMMButton* ovbCalc1 = nullptr;
    TMMButton* ovbCliente = nullptr;
    TMMButton* ovbProdutos = nullptr;
    TMMButton* ovbTitulos = nullptr;
    TMMButton* ovbFechar = nullptr;
    TDKPrinter* DKImpressora = nullptr;
    TDKCustomReport* DKRelatorio = nullptr;
};
