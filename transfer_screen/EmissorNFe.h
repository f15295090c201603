#pragma once
// The NF-e of a posted transfer-side note. Inside the run's transaction it stores the note's NF-e
// record, has the engine build, sign and validate the XML, and stores its access key and XML
// (nothing has left the house yet: a failure rolls the note back). The run then commits, and
// only then is the NF-e sent to SEFAZ; its answer is stored and becomes the outcome the user is
// shown once the run has ended. Every answer keeps the record: an authorised NF-e always has its
// record (key, protocol, XML), and a note whose answer is unknown stays pending for the NF-e
// manager, never marked as refused while SEFAZ may hold its authorisation.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "fiscal/NFeRegistros.h"
#include "framework/Currency.h"
#include "framework/TReg_DesdobraAux.h"
#include "masterdata/RegistrosNota.h"
#include "transfer_screen/EmissorFiscal.h"

class TClass_NFe;
struct TReg_ESTLCT1t;

// What the issuer reads of the entry beyond the posted note.
struct TContextoNFe {
    QString Tela;  // the form's name: log lines
    int Filial = 0;
    QString Usuario;
    int Operacao = 0;
    QString UFFilial;   // host parameter 22
    QString UFDestino;  // the recipient's state
    QString InscricaoDestino;
    QString Convenio;  // the recipient's agreement and customer code
    QString Cliente;
    bool DevolucaoCFOP = false;           // the note's CFOPs are return CFOPs (purpose 4)
    bool RetornoClienteImpresso = false;  // a customer-return print mode
    bool AvisoAutomatica = false;         // host parameter 83: the automatic entry waits for the NF-e
    std::optional<TReg_DesdobraAux> Desdobramento;  // a homologation run's payment split
};

// Purpose, destination and final-consumer flag of the NF-e record.
struct TDestinoNFe {
    int Finalidade = 1;       // 1 normal, 4 return
    int IdDestino = 1;        // 1 inside the state, 2 across states
    int ConsumidorFinal = 0;  // 1 the recipient has no state registration
    bool Consumidor = false;  // the run's consumer flag (a return to a consumer across states)
};

// What became of the NF-e, as the user is told.
struct TDesfechoNFe {
    bool Transmitida = false;
    int Situacao = 0;  // 0 no answer yet, 1 authorised, 2 denied, 3 rejected, 5 voided
    int CodigoMensagem = 0;
    QString Mensagem;
    QString Chave;
    QString Protocolo;
    QString ArquivoXML;  // exported authorised XML ("" none)
    QString Texto;       // the outcome box
    int Icone = 2;
    QStringList Avisos;  // what went wrong beside the NF-e (the number's confirmation)
    bool Autorizada = false;  // SEFAZ authorised it with its protocol, whether stored or not
    // Why SEFAZ's answer could not be stored ("" stored): the record stays as it was before the send,
    // pending for the retransmission, and `Situacao` is that stored one.
    QString FalhaGravacao;
};

class TEmissorNFe final : public IEmissorFiscal {
public:
    explicit TEmissorNFe(TContextoNFe contexto = {});
    ~TEmissorNFe() override;
    void Set_Contexto(TContextoNFe contexto) { contexto_ = std::move(contexto); }

    TTipoDocumentoFiscal Tipo() const override { return TTipoDocumentoFiscal::NFe; }
    QString Disponivel() const override;
    QString Emitir(const TNotaLancada& nota) override;
    bool Transmite() const override { return true; }
    QString Transmitir(const TNotaLancada& nota) override;
    void Encerrar() override;

    // The wait window around the engine's long steps (shown when `mostrar`).
    std::function<void(bool mostrar, const QString& texto)> Espera;
    // Tells the central server that the number of an NF-e was used: "" or why not. By default
    // through a sale object of the emitter's own.
    std::function<QString(int filial, int numero, const QString& serie)> ConfirmarNumero;
    // A driver of the caller's (tests); by default one for the logged branch on first use.
    std::function<std::unique_ptr<TClass_NFe>(int filial)> CriarDriver;
    // Shows the user the DANFE file that the engine wrote and printed nowhere.
    std::function<void(const QString& arquivo)> VisualizarDANFE;

    const TReg_NFELCT& Registro() const { return registro_; }
    const TDesfechoNFe& Desfecho() const { return desfecho_; }
    // Tells the central server that the note's number was used (operation 0 does it on sending,
    // the others once the run committed); a failure becomes a warning after the outcome.
    void Confirmar_Numero(const TReg_ESTLCT1t& capa);
    // The same for the stored record's note (any family), if it has a number: a homologation
    // note's number is the branch's own, never the central server's, and is not confirmed.
    void Confirmar_Registro();
    // A warning about what followed the NF-e, shown after its outcome.
    void Acrescentar_Aviso(const QString& aviso) { desfecho_.Avisos << aviso; }
    // Shows the outcome box of the transmission (nothing before one); without `texto` only the
    // warnings (the run tells the outcome in its own message).
    void Mostrar_Desfecho(bool texto = true) const;
    // After the run, for an authorised NF-e only: the DANFE printed, then the XML mailed to the
    // recipient unless the document silo is to send it. Each failure is told and undoes nothing; a
    // DANFE that failed skips the mail. The engine is unloaded afterwards.
    void Imprimir_DANFE(bool siloPendente);

    // Sends again the pending NF-e of a committed note (the NF-e manager's retransmission): the XML
    // is generated again from the note under the stored key by the builder of the record's side
    // (sale, purchase, transfer or complementary), sent, and the answer stored in a transaction of
    // its own. An NF-e that SEFAZ already authorised comes back as a duplicate whose
    // authorisation the engine fetches. "" or why it could not be sent; the outcome in Desfecho().
    // An NF-e it authorises has its number confirmed to the central server (not a homologation
    // note's).
    QString Retransmitir(const TReg_NFELCT& chave);
    // Each milestone of the road as it is passed (see TTelaLancamento::MarcoNFe).
    std::function<void(const QString& marco)> Marco;

    static TDestinoNFe Destino_NFe(const TContextoNFe& contexto, int cfopNota);
    // Whether the notes of a document family (0 purchase side, 1 sale side, 2 transfer side) are
    // issued as NF-e; on the sale side, only the kinds `isNFe_Venda` names (`tipoVenda`).
    static bool Familia_ComNFe(int familia, TOperacaoVenda tipoVenda = TOperacaoVenda::Geral);
    // The sale-side kinds issued as NF-e: customer returns and agreement notes (on an NF-e or an
    // electronic M1 series), homologation notes, sales.
    static bool isNFe_Venda(TOperacaoVenda operacao);
    // The situation of SEFAZ's answer: 100 and 150 authorise (with their protocol, else no answer
    // yet); 204 and 539 mean SEFAZ already holds a note of this number, so the note waits for the
    // NF-e manager to query that authorisation instead of being marked rejected, unless the engine
    // found that the authorisation under this key is another document's (`protocoloOutroDocumento`):
    // then this note is rejected.
    static int Situacao_Resposta(int codigoMensagem, const QString& protocolo,
                                 const QString& protocoloOutroDocumento = QString());
    // The outcome text of a situation; `codigo` and `mensagem` fill the denied and rejected texts.
    static QString Texto_Desfecho(int situacao, int codigo, const QString& mensagem, bool avisoAutomatica);
    // The outcome text of a note whose key SEFAZ authorised for another document (protocol
    // `protocolo`): this note is not authorised.
    static QString Texto_DuplicidadeOutroDocumento(const QString& protocolo, const QString& mensagem,
                                                   bool avisoAutomatica);
    // What follows an unauthorised note's outcome when the destination's entry waits on it.
    static QString Aviso_TransferenciaAutomatica();
    // The outcome text when SEFAZ answered but its answer could not be stored (`falha`): the NF-e
    // stays pending and the retransmission completes it.
    static QString Texto_RespostaNaoGravada(int situacao, int codigo, const QString& mensagem,
                                            const QString& falha, bool avisoAutomatica);
    // No message code came back and the engine told why: the exchange with SEFAZ failed before any
    // answer (refused, reset, unreadable), as opposed to a wait that ran out after the note was sent.
    static bool Falha_Comunicacao(int codigo, const QString& mensagem);

private:
    // The posted note as its NF-e reads it: the stored record's key and data, and its builder
    // (none for a family without one).
    struct TNotaNFe {
        TReg_NFELCT Chave;
        Currency Valor;
        QDateTime Emissao;
        QString Hora;
        int CFOP = 0;
        QString Destinatario;
        std::function<void(TClass_NFe&, const TReg_NFELCT&, TReg_RetornoXML&, QString&)> Gerar;
    };
    TNotaNFe Nota_NFe(const TNotaLancada& nota) const;
    void Confirmar_Numero(int filial, int numero, const QString& serie);
    TClass_NFe& Driver();
    void log(const QString& texto) const;
    QString Gravar(const QString& etapa);
    QString Lancar_Pagamentos(const TNotaLancada& nota);
    QString Enviar_Registro();
    // The steps of Enviar_Registro.
    QString Transmitir_SEFAZ(TReg_RetornoEnvio& resposta);
    void Registrar_Resposta(const TReg_RetornoEnvio& resposta, const QString& status, int situacao);
    QString Gravar_Resposta(int situacao);
    void Montar_Desfecho(const TReg_RetornoEnvio& resposta, int situacao, const QString& gravacao);
    void Desfecho_RespostaNaoGravada(const TReg_RetornoEnvio& resposta, int situacao,
                                     const QString& gravacao);
    void marco(const QString& m) const {
        if (Marco) Marco(m);
    }
    void Exportar_XML();

    TContextoNFe contexto_;
    std::unique_ptr<TClass_NFe> driver_;
    TReg_NFELCT registro_;
    TReg_RetornoXML retornoXML_;
    TDesfechoNFe desfecho_;
    bool naoContribuinte_ = false;  // the run's consumer flag for the sale-side builder
};
