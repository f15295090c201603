#pragma once
// The posting run of the screen as one controller, apart from the widgets. It takes the entry's
// state (operation, lines, posting moment, and what the form gathered in TEstadoLancamento::Dados)
// and the invocation mode; runs every check before the transaction in one order, its own and, at
// their places, the screen's (TChecagensTelaLancamento), asking the clerk through the box policy's
// question; then runs the steps of the note's family inside one transaction
// (TProcessamentoNota): the automatic split, header, links, lines with stock and lots, information
// rows, delivery, cash diary, the fiscal stage, the destination's pre-entry, the closing records;
// and answers what became of the note. The form fills the callbacks, asks the controller and shows
// the outcome; tests post without a window. What the run reports as posted is exactly what it
// committed.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "framework/TReg_DesdobraAux.h"
#include "framework/TransacaoHost.h"
#include "platform/host/HostRecords.h"
#include "transfer_screen/CancelamentosParceiros.h"
#include "transfer_screen/EmissorFiscal.h"
#include "transfer_screen/LancamentoVenda.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/ReciboNota.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TransferenciaAutomatica.h"

class TClass_Compra;
class TClass_NFe;
class TEmissorNFe;
class TEmissorNFCe;
class TClass_NFCe;
class TEmissorSAT;
class TClass_NSU;
class TClass_Produto;
class TClass_Transferencia;
class TClass_Venda;
class TEstadoLancamento;
class TLancamentoCaixaNota;
class TLancamentoPerdas;
class TLotesItem;
class TTributacaoItem;
struct TPassoProcessar;
class TProcessamentoNota;

// What became of a posting.
enum class TResultadoLancamento {
    Lancado,         // the note committed whole
    Falhou,          // nothing of it committed: every row written was rolled back
    LancadoEmParte,  // a commit of the run went through (the automatic transfer's hand-over of its
                     // exit note and pre-entry), a later step failed: that part stays, the rest was
                     // rolled back
};

// Why a posting stopped, as the screen shows it.
struct TFalhaLancamento {
    QString Status;  // the step's status; never shown when "<.NO_MSG.>"
    QString Titulo;  // caption of the message ("" the plain message box)
    int Icone = 2;
    bool Aplicacao = false;  // shown as the application's own message
    bool Fechar = false;     // in an unattended mode the screen lets its caller go
    // LancadoEmParte: what stays committed, and the message that says so.
    QString Parte;
    QString MensagemParte;
    std::exception_ptr Excecao;  // LancadoEmParte after an exception: the exception
};

// The checks before the transaction that only the screen makes (its dialogs and widgets), each
// at its place in the run's order. Each answers true to go on; false stops the run, the screen
// having told the user why. Unset: nothing of the screen to check there (a run without a window).
struct TChecagensTelaLancamento {
    std::function<bool()> DocumentoReferenciado;   // the documents the note refers to
    std::function<bool()> Campos;                  // the entry's fields as typed (the series chosen)
    std::function<bool()> NFe;                     // an NF-e: its issuer, the pending notes, SEFAZ
    std::function<bool()> HomologacaoNFCe;         // the test run's issue, payment and availability
    std::function<bool()> NFManuscrita;            // the hand-written note's number and date
    std::function<bool()> InfoPsico;               // the controlled lines' prescription data
    std::function<void()> Totais;                  // the note's totals again
    std::function<bool()> InfoComplementares;      // the complementary texts the user types
    std::function<bool()> EmissorFiscal;           // the note's document and its issuer
    std::function<void()> Desistencia;             // the processing not confirmed
    std::function<bool()> Entrega;                 // the delivery's data
    std::function<bool()> CancelamentosParceiros;  // the payroll credit of a returned sale
    std::function<bool()> CancelamentoCartao;      // the card service's partial cancellation
    std::function<bool()> Senha;                   // a transfer's release by user and password
    std::function<bool()> ICMS;                    // the note's ICMS
    // The checks passed, before the transaction: the screen writes what the note's taxes read of
    // it and gathers the rest of the entry (TEstadoLancamento::Dados).
    std::function<void()> Preparar;
};

// What the run asks of the screen around it.
struct TTelaLancamento {
    TChecagensTelaLancamento Checagens;
    // The processing window up (true) or down.
    std::function<void(bool mostrar)> Processando;
    // The processing window up with the text of the step under way (true) or down: the notices of
    // the exchange with the S@T device.
    std::function<void(bool mostrar, const QString& texto)> ProcessandoTexto;
    // Asks the screen to close (the count's losses note once its link failed).
    std::function<void()> Fechar;
    // The SEFAZ wait window with its command text up (true) or down, around the NF-e's long steps.
    std::function<void(bool mostrar, const QString& comando)> EsperaSefaz;
    // After the run's last commit or rollback (the partners' cancellations done): the run's outcome.
    // Never turns a posted note into a failure: what it raises is reported as such.
    std::function<void(TResultadoLancamento resultado)> AposTransacao;
    // Each milestone of the NF-e road as it is passed: "DB.1", "DB.2" (the record stored with its
    // XML), "Commit", "Enviando", "Resposta" (SEFAZ answered, nothing stored yet), "DB.3".
    std::function<void(const QString& marco)> MarcoNFe;
};

class TLancamentoNota {
public:
    // The screen's long-lived document objects (the header and lines of a note are posted on one
    // of them) and its item taxes.
    TLancamentoNota(TClass_Transferencia& transferencia, TClass_Produto& produto, TClass_Venda& venda,
                    TClass_Compra& compra, TTributacaoItem& tributacao, const TModoInvocacao& modo);
    ~TLancamentoNota();
    TLancamentoNota(const TLancamentoNota&) = delete;
    TLancamentoNota& operator=(const TLancamentoNota&) = delete;

    TTelaLancamento Tela;
    // Runs in all of one posting that meets other terminals on the same rows.
    int Tentativas = kTentativasConflito;
    // The NF-e driver of a posting (tests); by default one for the logged branch and its stored
    // configuration.
    std::function<std::unique_ptr<TClass_NFe>(int filial)> CriarDriverNFe;
    // The NFC-e driver of a branch (tests); by default the logged branch's.
    std::function<std::unique_ptr<TClass_NFCe>(int filial)> CriarDriverNFCe;
    // The pause between two polls of the S@T command queue (tests drive a clock); unset: a real one.
    std::function<void(int ms)> DormirSAT;

    // The issuer of the note's document; "" when it can be issued, else the refusal to show before
    // any transaction.
    QString Checar_EmissorFiscal(TTipoDocumentoFiscal tipo, int operacao = 0, int tipoNota = -1);
    // What the partners of a return chosen from its sale keep for the cancellations the run sends
    // after its commit; the screen's partner checks fill it before the transaction.
    TEstadoParceirosVenda& Parceiros() { return parceiros_; }
    // The NF-e of the last posting (null when the note was no NF-e).
    const TEmissorNFe* EmissorNFe() const;
    TEmissorNFe* EmissorNFe() { return emissorNFe_; }
    TEmissorNFCe* EmissorNFCe() { return emissorNFCe_; }
    // The S@T coupon of the last posting (null when the note was no S@T).
    TEmissorSAT* EmissorSAT() { return emissorSAT_; }

    // The lot rules of the entry's lines (the screen's, with its lot dialogs and its settings brought
    // up to date); unset: the run's own, with the host's settings.
    std::function<TLotesItem*()> Lotes;

    // Posts the note of the entry. An entry the checks refuse is Falhou before any transaction.
    // Raises what a step raised when nothing of the note was committed (after the rollback); a
    // failure after a commit of the run is LancadoEmParte.
    TResultadoLancamento Lancar(TEstadoLancamento& estado);

    // The delivery records of the note whose header the controller holds (the sale header for the
    // homologation notes, else the transfer header), inside the caller's transaction (the run's
    // step 9 alone); "" or the failure.
    QString Lancar_Entrega(TEstadoLancamento& estado);

    const TFalhaLancamento& Falha() const { return falha_; }
    // Runs of the last posting: more than 1 after conflicts with other terminals.
    int Execucoes() const { return execucoes_; }
    // The step marker of the run ("*8*" while the lines are posted).
    const QString& Passo() const { return passo_; }

    // The posted note: its identification (the result record's text), its family's header, its
    // lines as the folders above read them, and as printing reads it.
    const QString& DocumentoLancado() const { return documento_; }
    TReg_ESTLCT1t& CapaTransferencia();
    const TReg_ESTLCT1c& CapaCompra() const { return *capaCompra_; }
    const TReg_CapaVenda& CapaVenda() const { return *capaVenda_; }
    const TNotaLancada& NotaLancada() const { return notaLancada_; }
    TDocumentoImpresso& Documento() { return *documentoImpresso_; }
    const TDocumentoImpresso& Documento() const { return *documentoImpresso_; }
    // The entry the automatic transfer posted in the destination (number 0 when none).
    TReg_ChaveCompra EntradaDestino() const;
    // The note posted under another number than the one an earlier attempt of the entry kept
    // (another note took it meanwhile): what the clerk is told with the outcome; "" otherwise.
    const QString& Aviso_Numeracao() const { return avisoNumeracao_; }

    // Whether a product (by code or bar code, possibly with a scanner's zeros) is in the list.
    static bool Has_Produto_NaLista(const TListaItens& itens, const QString& codigo);

private:
    // The steps of Lancar.
    void Iniciar_Lancamento(TEstadoLancamento& estado);
    // The homologation answers the run reads: the payment split (operations 9 and 11), the
    // availability and the emission model (11); none outside them.
    std::optional<TReg_DesdobraAux> DesdobramentoValores() const;
    std::optional<TReg_DesdobraAux> DisponibilidadeNFCe() const;
    std::optional<TReg_DesdobraAux> ModeloEmissaoNFCe() const;
    void Preparar_Emissores();
    bool Checar_AntesTransacao();
    // The checks of the entry that need no window, run with the screen's (Tela.Checagens) in one
    // order before the transaction, so that no posting goes without them.
    // The lines' CFOPs against the return CFOPs: a mix, or a losses note of return CFOPs, is
    // refused; sets the entry's DevolucaoCFOP. "" or the refusal ("<.NO_MSG.>" once a failure to
    // read them was shown, as from `tela`).
    QString Checar_CFOPDevolucao(TEstadoLancamento& estado, const QString& tela);
    // A returned sale paid through the QR technology is refused: its return has its own screen.
    QString Checar_PagamentoQR(TEstadoLancamento& estado);
    // Every seller a customer return's lines name must exist; seller 990 is never accepted.
    QString Validar_VendedoresRetorno(const TEstadoLancamento& estado);
    // A losses note goes to the branch itself: the entry's supplier must be this branch.
    QString Checar_DestinoPerdas(const TEstadoLancamento& estado);
    // The lots of the lines that need them (chosen where missing) against the branch's stock.
    QString Validar_Lotes(TEstadoLancamento& estado);
    // A customer return of a sale made through Pharmalink goes on only when the clerk says so.
    bool Checar_Pharmalink(TEstadoLancamento& estado);
    bool Checar_Confirmacoes();
    bool Recusar(const QString& status, const QString& titulo, int icone, bool fechar);
    bool Checar_Tela(const std::function<bool()>& checar);
    bool isRetornoPharmalink(TEstadoLancamento& estado);
    void Ligar_Processamento(TProcessamentoNota& run);
    void Descrever_LancamentoEmParte();
    std::vector<TPassoProcessar> Passos(int familia);
    void Passos_Automatica(std::vector<TPassoProcessar>& passos, int etapa);
    void Passo_BalancoPerdas(std::vector<TPassoProcessar>& passos);
    void Passos_Finais();
    void Passos_Transmissao(std::vector<TPassoProcessar>& passos, int etapa);
    void Passos_SAT(std::vector<TPassoProcessar>& passos);
    void Passo_NFCeOrigem(std::vector<TPassoProcessar>& passos);
    QString Atualizar_NFCeOrigem();
    void Preparar_EmissorSAT();
    void Passos_NFCe(std::vector<TPassoProcessar>& passos);
    void Preparar_EmissorNFCe();
    // Runs a step after the commit: a fault is logged and shown, never raised.
    using TAcaoSegura = std::function<void(const QString& local, const std::function<void()>& acao)>;
    void Apos_NFCe(bool confirmou, const TAcaoSegura& seguro);
    TPassoProcessar passoCommitFinalNFe();
    void Atualizar_TiposPreEntrada();
    void Auditar_FalhaNFe();
    void Preparar_EmissorNFe();
    void Comecar_Tentativa();
    std::optional<bool> Nota_Gravada();
    void Apos_Transacao(TResultadoLancamento resultado);
    void Confirmar_Parte(const QString& parte);
    void Marcar_RespostaNFeGravada();
    // The message of a run stopped after a commit, by the document it issued.
    QString Mensagem_ParteSAT() const;
    QString Mensagem_ParteNFe() const;
    QString Mensagem_ParteGravada() const;
    // Where the run stopped, as those messages tell it.
    QString Etapa_Interrompida() const;
    void Publicar_Resultado() const;
    void Marcar_Passo(int passo);
    QString Calcular_ImpostosNota(int cfop);
    void log(const QString& texto) const;
    // A step's routine whose unexpected failure is shown and answers `falha`; a conflict with
    // another terminal or a lost transaction goes on to the run, which knows what to do with it.
    QString Protegido(const QString& local, const QString& falha, const std::function<QString()>& corpo);

    // The steps.
    QString Lancar_Capa(int familia);
    void Avisar_Renumeracao(const TNFeReservada& guardado);
    QString Lancar_Itens(int familia);
    QString Lancar_Registro_MovimentacaoCompra();
    QString Lancar_Registro_MovimentacaoItensCompra();
    QString Lancar_Registro_MovimentacaoVda();
    QString Lancar_Registro_MovimentacaoItensVenda();
    QString Lancar_NSU_NotaSaida();
    void Devolver_NSU();
    QString Marka_EstornarVenda();
    void Confirmar_EstornoFidelidade();
    QString Lancar_VinculosLctos();
    void Lancar_RetornoPromocao();
    QString SuprimirPsico();
    QString Lancar_InfoComplementares_ObsFiscais();
    QString Lancar_Entrega();
    QString Lancar_Caixa_Diario();
    void Rastro_CaixaDiario(int nivel);
    QString Lancar_InfoECFs_NotaConvenio();
    QString Lancar_TRNINF1_ByStringList(const QStringList& linhas);
    QString Atualizar_OperacaoProduto();
    bool DesdobraTransferenciaAutomatica();
    TEntradaAutomatica EntradaAutomatica() const;
    void Gravar_EstatisticaUso();
    void Gravar_PrdsAtendidosTransf();
    void Guardar_CapaLancada(int familia);
    void Preencher_NotaLancada();
    std::unique_ptr<TLancamentoVenda> Criar_LancamentoVenda();
    // The losses note on the screen's purchase-side object, with what its register entries take.
    void Preparar_Perdas(TLancamentoPerdas& perdas);

    TClass_Transferencia& transferencia_;
    TClass_Produto& produto_;
    TClass_Venda& venda_;
    TClass_Compra& compra_;
    TTributacaoItem& tributacao_;
    TModoInvocacao modo_;
    std::unique_ptr<TLancamentoTransferencia> transferenciaTela_;
    std::unique_ptr<IEmissorFiscal> emissor_;
    TEmissorNFe* emissorNFe_ = nullptr;  // emissor_ when the note is an NF-e
    TEmissorNFCe* emissorNFCe_ = nullptr;  // emissor_ when the note is an NFC-e
    TEmissorSAT* emissorSAT_ = nullptr;  // emissor_ when the note is an S@T
    TEstadoParceirosVenda parceiros_;

    // The run in progress.
    TEstadoLancamento* estado_ = nullptr;
    TFalhaLancamento falha_;
    QString passo_;
    int execucoes_ = 0;
    bool rastroCaixa_ = false;
    // The cash-diary step and the trace of the run's end, which reads the entry the step last wrote.
    std::unique_ptr<TLancamentoCaixaNota> caixaDiario_;
    // The NSU object of the last note of a branch of "SC": the give-back asks it whether it took its
    // number in a transaction of its own.
    std::unique_ptr<TClass_NSU> nsu_;
    std::unique_ptr<TObjetoParceiro> estornoFidelidade_;
    std::unique_ptr<TEstadoAutomatica> automatica_;
    bool desdobrada_ = false;  // the split answered in this run (a rerun does not ask again)
    QString parteConfirmada_;  // what a commit of the run made permanent ("" none)
    bool respostaNFeGravada_ = false;  // a commit made SEFAZ's stored answer permanent
    QString interrupcao_;              // where a run that committed a part stopped, as the user is told
    QString avisoNumeracao_;           // the kept NF-e number went to another note

    // The posted note.
    QString documento_;
    std::unique_ptr<TNotaTransferenciaLancada> notaTransf_;
    std::unique_ptr<TReg_ESTLCT1c> capaCompra_;
    std::unique_ptr<TReg_CapaVenda> capaVenda_;
    std::unique_ptr<TDocumentoImpresso> documentoImpresso_;
    TNotaLancada notaLancada_;
};
