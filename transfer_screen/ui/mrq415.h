#pragma once
// The main form of the module, "Transferência de Mercadoria". The widgets show the entry and
// forward what the user does; the entry's state and rules live in TEstadoLancamento, OperacoesNota
// and RegrasNota. The form is split over several files by area: layout (mrq415_layout.cpp),
// creation and set-up on show (mrq415.cpp), operation choice and note type
// (mrq415_operacao.cpp), keys, buttons and new entry (mrq415_teclas.cpp), the item chain, list
// and totals (mrq415_itens.cpp, rules in TCadeiaItem and TLotesItem), printing after a posting
// (mrq415_impressao.cpp, the receipt in TReciboNota), entry function (mrq415_entrada.cpp). The
// larger areas are parts of their own, one header each beside it (mrq415_partes.h, mrq415_itens.h,
// mrq415_operacao.h, mrq415_carregadores.h, ...), created once with the form (mrq415_areas.h): each
// holds only the state, widget records and objects it works on, and asks the form through the small
// interface its header declares. The widgets are grouped by area in the records of
// mrq415_controles.h.

#include <QDialog>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

#include "framework/TReg_DadosTeleEntrega.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/HostRecords.h"
#include "transfer_screen/EmissorFiscal.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/PartesLancamento.h"
#include "transfer_screen/VinculosNota.h"
#include "transfer_screen/ui/mrq415_antes.h"
#include "transfer_screen/ui/mrq415_carregadores.h"
#include "transfer_screen/ui/mrq415_controles.h"
#include "transfer_screen/ui/mrq415_convenio.h"
#include "transfer_screen/ui/mrq415_entrega.h"
#include "transfer_screen/ui/mrq415_impressao.h"
#include "transfer_screen/ui/mrq415_itens.h"
#include "transfer_screen/ui/mrq415_operacao.h"
#include "transfer_screen/ui/mrq415_parceiros.h"
#include "transfer_screen/ui/mrq415_partes.h"
#include "transfer_screen/ui/mrq415_validacao.h"

struct TDocumentoImpresso;
struct TReg_ChaveCompra;

struct TServicosCadeia;
struct TDadosLancamento;
struct TEntradaNota;
struct TReg_ESTLCT1t;
struct TReg_ESTLCT1c;
struct TAreasTela;

class TFMRQ415 : public QDialog,
                 public TFormaOperacao,
                 public TFormaImpressao,
                 public TFormaItens,
                 public TFormaEntrega,
                 public TFormaCarregadores,
                 public TFormaParceirosVenda,
                 public TFormaPartes,
                 public TFormaConvenio,
                 public TFormaValidacao,
                 public TFormaChecagens {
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
    int QtdeObjetosSuperiores() const { return static_cast<int>(objetos_.Superiores.size()); }

    // Creation handler: the long-lived objects, in their fixed order. Raises on failure; the
    // entry function then destroys the partly built form.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();

    // Operation choice.
    void BoxOpcaoChange();
    void SetFinalidadePrograma(int operacao) override;
    void Show_ViasImpressao(bool mostrar, bool focarBarra) override;
    void Show_BoxCFOPItem(bool esconder) override;

    void Set_Tipo_NotaLancar(int tipo) override;
    int Get_IndexTipoNota() const override;
    bool isTipoNota_NFe() override;

    // Per-item CFOP and taxes; the rules live in TTributacaoItem (TributacaoItem.h).
    TTributacaoItem& TributacaoItem() { return *objetos_.TributacaoItem; }
    // The tax facade of the chosen operation (none for operations 7 and 10).
    void Criar_TributacaoLancamento();
    // Fills a CFOP box with the operation's CFOPs towards that state; "" or the status to show.
    QString LoadNaturezaOperacao(QComboBox* box, const QString& ufDestino) override;
    // The CFOP nature step of a new recipient (customer, agreement, supplier), from the state it
    // had before; `devolucoesSempre`: operations 9, 11 and 12 reload whatever the state.
    QString Aplicar_NaturezaDestinatario(const QString& ufAnterior, bool devolucoesSempre) override;
    // The CFOP of every entered line again, for the current recipient; the first failure stops.
    void Reprocessar_CFOP_Itens(QString& status);
    int Get_CFOPItem_Selecionado() override;
    // Product look-up step: proposes the product's CFOP (moves BoxCFOPItem when `selecionar`).
    QString Process_CFOP_Item(TProdutos_Dig& item, bool selecionar);
    // The tax step of adding a line: "" admits it, "Processo completamente abortado" ends silently,
    // anything else is the refusal to show. Raises on unexpected failures.
    QString Admitir_TributacaoItem(TProdutos_Dig& item);
    // Every line's taxes again, with PIS/COFINS, and the note totals (before the posting).
    void CalcularICMS(QString& status) override;
    void CriaCadastroTributacao(const QString& codigoProduto, bool mostrarMensagem);

    // Keys, buttons, new entry.
    void ovbNovoClick(bool comSender) override;
    void Ler_FarmaceuticoAtual();
    void ovbProcessarClick() override;
    void ovbFalteiroClick();
    void ovbCalculadoraClick();
    void ovbCopiaClick();
    void MMButton4Click();
    void ovbFecharClick();
    // Header parties, destination branch and delivery (mrq415_partes.cpp, mrq415_destino.cpp,
    // mrq415_entrega.cpp).
    TPartesLancamento& Partes() { return estado_.Partes; }
    const TClienteNota& ClienteAtual() const { return estado_.Cliente; }
    QString UFDestinatario() const { return estado_.UFDestinatario(); }
    QString InscricaoDestinatario() const { return estado_.InscricaoDestinatario(); }
    void BoxFilialChange() override;
    QString LoadConfiguracaoTranf(int destino);
    QString Validar_BaseCNPJ_FilialDestino() override;
    int Get_TipoEntrega() const override;
    int Get_IndexModalidadeFrete() const override;
    // The freight value typed (comma or point as the decimal mark); 0 when empty or not a number.
    Currency Get_ValorFrete() const;
    QString Carrega_Dados_Transportadora() override;
    const TReg_DadosTransportadora& DadosTransportadora() const { return estado_.Transportadora; }
    // Home delivery (mrq415_teleentrega.cpp, rules in TeleEntregaNota): the data collected before
    // the posting's transaction, and the delivery row written inside it after the note's header.
    QString Carrega_Dados_TeleEntrega() override;
    TReg_DadosTeleEntrega& DadosTeleEntrega() { return estado_.TeleEntrega; }
    // The headers the posting run has just written, by family (the run's, TLancamentoNota).
    TReg_ESTLCT1t& CapaTransferenciaLancada();
    const TReg_ESTLCT1c& CapaCompraLancada() const;
    const TReg_CapaVenda& CapaVendaLancada() const override;
    // Item chain: Enter in the item edits, the list and its totals.
    TCadeiaItem& Cadeia() { return *objetos_.Cadeia; }
    void Calcular_Totais() override;
    // ---- the posting run (mrq415_processar.cpp; the posting itself is TLancamentoNota's) ----
    // Set only when the note the run set out to post was committed whole; the unattended loaders
    // read it.
    bool ProcessamentoConcluido() const override { return processamentoConcluido_; }
    // The posting controller, and the entry as the form hands it over.
    TLancamentoNota& Lancamento() { return *objetos_.Lancamento; }
    TDadosLancamento Dados_Lancamento() override;
    // The one validation of the entry before the run's questions: "" valid, "<.NO_MSG.>" shown,
    // else the message.
    QString Validar_Campos() override;
    QString Checar_NFe() override;
    bool isTransferenciaAutomatica() const;
    void Marcar_Passo_Processar(int passo);
    // The customer message: shown, and enabled, only with a text; placed under the seller (or the
    // delivery combo when that lies over the customer page), two lines high.
    void Show_MsgCliente(const QString& texto) override;
    void Ajustar_PosicaoMsgCliente() override;
    // The three check boxes over the item line and their labels.
    void chSomarClick();
    void chAgruparItensClick();
    void lblSomarClick(QLabel* rotulo);
    void Conectar_CheckBoxes();
    bool Filtro_CheckBoxes(QObject* obj, QEvent* ev);
    // Line 020 of a re-emission: the lines posted with its note.
    void Aplicar_InfoReemissao(const QString& valor) override;
    // The documents gathered for the note's links before posting.
    TVinculosDigitados& VinculosDigitados() { return estado_.VinculosDigitados; }
    // Offers the mirror of the entry an automatic transfer posted in the destination branch and
    // opens the mirror module on "Yes" (the timed question answers "No" by itself).
    void Espelho_EntradaDestino(const TReg_ChaveCompra& entrada);
    // The note the run has posted, as the steps of the folders above read it.
    const TNotaLancada& NotaLancada() const;
    // Before the posting of controlled drugs (operations 0 and 1): the prescription data of every
    // line is cleared, the register then takes the customer and the posting date. Raises on failure.
    QString Process_InfoPsico() override;
    // The item limit of the printed M1 note as last read from its print structure; 0 or less: no limit.
    int Get_LimiteItensImpressao() const;
    void Limpar_Campos();
    bool Pode_ChamarOutroPrograma() override;
    bool isDigitacaoBloqueada() const { return estado_.DigitacaoBloqueada; }
    // Answers true when the key was a shortcut of the form.
    bool FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores);
    bool FormKeyUp(int tecla, Qt::KeyboardModifiers modificadores);

    // ---- Printing after a posting (mrq415_impressao.cpp) ----
    // What the note type calls for: the model 1 note through the note-printing module, the paper
    // receipt of a D1 note. Raises "Erro em Imprimir_Documento " and the failure.
    void Imprimir_Documento();
    // The receipt report's line counter.
    void Avancar_LinhaRelatorio(int n);
    // The note the posting run posted last; the run fills it, printing reads it.
    TDocumentoImpresso& DocumentoLancado();
    const TDocumentoImpresso& DocumentoLancado() const override;

protected:
    void showEvent(QShowEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;
    void reject() override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void Criar_Areas();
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
    void Criar_Impressora();
    void Carregar_ListaFiliais();
    void Ler_FlagsTributacao();
    void Criar_ObjetosLongos();
    void Mostrar_Homologacao();
    // The steps of FormShow.
    bool Checar_AmbienteSEFAZ();
    void Preparar_Controles();
    void Iniciar_Entrada();
    void Carregar_Configuracao();
    void Pedir_Fechamento() override;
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
    void Movimento_Padrao() override;
    // A destination highlighted by keys is taken when the box is left.
    void Confirmar_FilialPendente(QFocusEvent* ev);
    // Esc where the entry's walk does not lead: the screen closes only when the user says so.
    void Fechar_PorEsc();
    // The note just posted, its number and type, where the clerk sees it after the screen clears.
    void Mostrar_NotaLancada();
    // F6 of the NFC-e homologation: the branch's last test NFC-e cancelled at SEFAZ.
    void Cancelar_UltimaNFCe();
    // The settings the taxes, the item chain and the lots read, written where the form reads them.
    void Publicar_Configuracao() override;
    // What the header's boxes show that the taxes read, written as they change.
    void Escrever_TipoNota();
    void Mostrar_CFOPItem();
    void Escrever_VisibilidadeCFOPItem();
    void Criar_RegrasTributacao();
    void Criar_CadeiaItem();
    void Ligar_ServicosCadeia(TServicosCadeia& s);
    void Ligar_EscolhasLotes(TLotesItem& lotes);
    // What the item chain reads of the screen for a line.
    struct TValoresDigitados Valores_Digitados() const override;
    QString Get_SerieSelecionada() const override;
    bool Passo_SeriePendente();
    // The posting run's parts (mrq415_processar.cpp).
    void Criar_LancamentoNota();
    bool Checar_EmissorFiscal() override;
    void Lancar_Documento();
    void Mostrar_Falha(const struct TFalhaLancamento& falha);
    TEntradaNota Entrada_Nota() const;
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
    void Parar_Processamento(const QString& status, const QString& titulo, int icone, bool fechar) override;
    void Liberar_Tela_Processar();

    TReg_ParametrosModulo parametros_{};
    TModoInvocacao modo_;
    TEstadoLancamento estado_;
    TConfigTela config_;
    TReg_Acesso acesso_{};
    bool pronta_ = false;
    bool mostrada_ = false;
    bool fechando_ = false;
    bool primeiraSerie_ = true;
    int alturaSalva_ = 0;
    QList<QPair<QWidget*, int>> posicoesSalvas_;

    TObjetosLongosTela objetos_;
    // The areas of the form (mrq415_areas.h), created with it.
    std::unique_ptr<TAreasTela> areas_;
    std::function<void(bool, const QString&, const QString&)> esperaAnterior_;
    bool esperaRegistrada_ = false;
    // Item limit of the printed note; -1 until the print structure is read (each new entry).
    bool processamentoConcluido_ = false;
    QString passoProcessar_;
    QStringList desabilitadosProcessar_;

    // Widgets by area (objectName = field name).
    TControlesCabecalho cabecalho_;
    TControlesPartes paginas_;
    TControlesItem linhaItem_;
    TControlesTotais totais_;
    TControlesBotoes botoes_;
};
