#pragma once
// The NFC-e driver (model 65): loads the NFC-e engine library from the program folder
// ("QuorNFC001.dll" for layout 3.10, "QuorNFC002.dll" for 4.00), configures it with the branch's
// NFC-e parameters, exchanges command texts with it and reads the replies; keeps the stored NFC-e
// record of a note (nfcelct and its companion rows); builds the QR code of layout 3.10 and finds the
// query addresses of a state. A command's status is the engine's CNFe_Retorno_ShortString ("" on
// success); an empty reply, or one without that pair, is a failure, and no command reaches an
// engine that has not accepted the branch's configuration.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "consumer_fiscal/NFCeRegistros.h"
#include "fiscal/SessaoMotorNFe.h"
#include "framework/Currency.h"
#include "framework/uClass_Base.h"

class TClass_NFCeConfig;
class TComandoNFe;
struct TReg_ChaveNotaTipo;
struct TReg_ChaveVenda;

class TClass_NFCe : public TClass_Base {
public:
    // With an NFC-e configuration the branch's parameters and certificate are prepared (a failed
    // certificate raises when `levantar`); without one, a branch of no number loads engine 002 at
    // once and others load on the first exchange.
    TClass_NFCe(int canal, const QString& filial, bool trace, bool extrair, const QString& subPasta,
                bool levantar);
    ~TClass_NFCe() override;

    // ---- the engine ----
    // Version 0 or 1: "QuorNFC001.dll"; 2: "QuorNFC002.dll". A refused configuration leaves no
    // engine loaded.
    void LoadDLL(int versao, bool enviarConfig, QString& status);
    void LoadDLL_ByConfig(QString& status);
    void UnLoadDLL(QString& status);
    void SetNFe_Config(const TReg_PARNFCE& reg, QString& status);
    // One exchange; loads and configures the engine first when needed, raising when it cannot.
    void QuorFormatTx(const QString comando, QString& resposta);
    QString Ler_StatusRetorno(const QStringList& lista) const;
    // A reply the engine answered, handed back to it; `texto` is cleared. The first names the
    // routine of engine 001, the second that of the single-byte engine 002, when the entry is missing.
    void QuorLiberar_PChar(char* resposta, QString& texto) const { sessao_.Liberar(resposta, texto, false); }
    void QuorLiberar_PAnsiChar(char* resposta, QString& texto) const {
        sessao_.Liberar(resposta, texto, true);
    }
    void Set_DispositivoSaida(std::uint8_t dispositivo) { dispositivoSaida_ = dispositivo; }

    // ---- block commands; the status is the engine's ----
    void SetNFe_IdNF(const TReg_IDNFCe& r, QString& status);
    void SetNFe_Emitente(const TReg_Emitente& r, QString& status);
    void SetNFe_Destinatario(const TReg_Destinatario& r, QString& status);
    // Not sent (status "") unless the record is to be informed; likewise the additional and the
    // supplementary information.
    void SetNFe_Transporte(const TReg_Transporte& r, QString& status);
    void SetNFe_FormaPgto(const TReg_FormaPgto& r, QString& status);
    void SetNFe_Item(const TReg_Item& r, QString& status);
    void SetNFe_TotalNF(const TReg_TotalNF& r, QString& status);
    void SetNFe_InfoAdicional(const TReg_InfoAdicional& r, QString& status);
    void SetNFe_InfoSupl(const TReg_InfoSupl& r, QString& status);
    // The query addresses (trimmed); not sent (status "") when both are blank.
    void SetNFe_URL(const QString& urlQRCode, const QString& urlDanfe, QString& status);
    void SetNFe_RespTecnico(const TReg_RespTecnico& r, QString& status);
    // The note's CSRT with its hash; the second names it to the engine's configuration too.
    void SetNFe_CSRT(const TReg_CSRT& r, const QString& hash, QString& status);
    void SetNFe_CSRTConfig(const TReg_CSRT& r, const QString& hash, QString& status);

    // ---- certificate ----
    void CarregarCertificado(const QString& pasta, bool extrair, bool& falhou, QString& mensagem,
                             QString& status);
    void ExtractArquivoPFX(const QString& serie, const QString& senha, TReg_Certificado& certificado,
                           QString& status, const QString& pasta);
    void Ler_RetornoCertificado(const QStringList& lista, TReg_Certificado& certificado, QString& status,
                                bool completo) const;

    // ---- the stored record (nfcelct, nfcelct1, nfcelct2, nfcelct3) ----
    // The stored record of the key becomes the driver's: status "" or "<.EOF.>".
    void InfoNFe_Consultar(const TReg_ChaveNotaTipo& chave, bool comHoraVenda, QString& status);
    void InfoNFCe_MoveSqlToRecord(TReg_NFCELCT& reg);
    void Get_Registro(TReg_NFCELCT& reg) const { reg = registro_; }
    // Inserts the record, or sends only what changed (nothing when nothing did); the XML goes
    // compressed in pieces of 1024 characters. Runs inside the caller's transaction. The stored
    // record is read first, unless this driver wrote it last in the same open transaction; the
    // driver then holds the record as stored, its joined rows (contingency entry, linked request)
    // as last read (none after an insert).
    void InfoNFe_Gravar_Alterar(const TReg_NFCELCT& reg, QString& status);
    void InfoNFCe_RespTecnicoCSRT_Gravar(const TReg_ChaveNotaTipo& chave, const TReg_RespTecnico& resp,
                                         const TReg_CSRT& csrt, const QString& hash, QString& status);
    // The newest homologation NFC-e sale of the branch (highest number of its day); status "" when
    // its NFC-e record exists, else "<.EOF.>".
    void Get_Last_NFCe_Homologacao(int filial, TReg_ChaveNotaTipo& chave, QString& status);

    // ---- printing ----
    // Prints the stored note's DANFE on the terminal's thermal printer; status "" when printed.
    // Without a usable printer (the user was told) "" or, when `silencioso`, "<.NO_MSG.>".
    void ImprimirDANFE(const TReg_ChaveNotaTipo& chave, bool somenteVinculados, bool somenteDesdobra,
                       Currency valorTotal, bool silencioso, QString& status);

    // ---- transmission, cancellation and e-mail ----
    // Sends the document the engine holds, logs the answer in nfcelogenvio (a failed log goes to
    // the host log) and queues the customer's e-mail of an authorised note. The status is the
    // engine's.
    void EnviarNFe(TReg_RetornoEnvio& retorno, const QString& email, QString& status);
    void Ler_RetornoEnvio(const QStringList& lista, TReg_RetornoEnvio& retorno, QString& status) const;
    void CancelarNFe(const TReg_Cancelar& pedido, TReg_RetornoCancelamento& retorno, QString& status);
    void Ler_RetornoCancelamento(const QStringList& lista, TReg_RetornoCancelamento& retorno,
                                 QString& status) const;
    // Cancels a stored NFC-e (regenerating a missing XML first) and stores the cancellation; a
    // cancellation SEFAZ did not register is a failure. SEFAZ's duplicate event for a note not stored
    // as cancelled is an earlier request it took: stored as the cancellation. A justification of
    // fewer than 15 or more than 255 characters (blanks at the ends left out) is refused at once.
    void CancelarNota(const TReg_ChaveNotaTipo& chave, const QString& justificativa, QString& status,
                      TReg_RetornoCancelamento& retorno);
    void EnviarEMail(const TReg_ChaveNotaTipo& chave, const QString& email, QString& status);
    // True for the EnviarEMail statuses about the customer's registered address (none, or one
    // without "@"): nothing failed to send, the register lacks it.
    static bool isEmailCadastro_Ausente(const QString& status);
    // How a stored note without its XML gets it again: the document run of the note, signed, with
    // the access key and the file of the XML in the answer.
    using TGeradorXML = std::function<void(const TReg_ChaveNotaTipo&, TReg_RetornoXML&, QString&)>;
    void Set_GeradorXML(TGeradorXML gerador) { geradorXML_ = std::move(gerador); }
    // The note's XML file in the export folder ("<folder>/<key>-NFe.xml").
    static QString ArquivoXML(const QString& chave);

    // ---- QR code and query addresses ----
    // The nfceparuf row of a state, environment and layout version, read beforehand (by
    // Consultar_Token) so that the two URLs need no statement of their own.
    struct TURLsLidas {
        bool lidas = false;  // the row was looked for
        bool achou = false;  // and it exists
        QString qrcode, web;
    };
    // With `lidas` read, the URL comes from it instead of a select of its own.
    void GetURL_QRCODE(TReg_URL_Consulta& consulta, QString& status, const TURLsLidas* lidas = nullptr);
    void GetURL_DANFE(TReg_URL_Consulta& consulta, QString& status, const TURLsLidas* lidas = nullptr);
    void GetNFe_URL(const QStringList& lista, TReg_URL_Consulta& consulta) const;
    // With `tabelas`, the same statement tells whether that note's taxes are in the tables by tax
    // (lctcfop and the others) into `novasTabelas`; with `urls`, it also reads the nfceparuf row of
    // `consultaURL` into it: the document run's first reads as one.
    void Consultar_Token(int filial, QString& status, QString& identificador, QString& token,
                         const TReg_ChaveNotaTipo* tabelas = nullptr, bool* novasTabelas = nullptr,
                         const TReg_URL_Consulta* consultaURL = nullptr, TURLsLidas* urls = nullptr);

    // ---- the document: header, payments, items and totals, the run ----
    // Builds the NFC-e of a stored sale in the engine, signs it (with `assinar`), writes its XML
    // and validates it (with `validar`); `retorno` gets the access key, the XML file, the digest
    // value, the QR-code text and the CSRT hash. Status "" on success, otherwise why it stopped
    // ("<GerarNota.STEP>: message" for a failure while reading). Nothing is raised.
    void GerarNota(const TReg_ChaveVenda& chave, TReg_RetornoXML& retorno, bool validar, bool forcarContingencia,
                   bool ignorarContingencia, bool cartaoComoOutros, bool indicadorPagamento2, bool assinar,
                   const QString& pathXML, QString& status);
    void GerarNota(const TReg_ChaveVenda& chave, TReg_RetornoXML& retorno, const TOpcoesGerarNota& opcoes,
                   QString& status);
    // The same for a typed key (as the NFC-e records are kept).
    void GerarNota_ByChave(const TReg_ChaveNotaTipo& chave, TReg_RetornoXML& retorno, QString& status,
                           const TOpcoesGerarNota& opcoes);
    void GerarXML(TReg_RetornoXML& retorno, const QString& path, QString& status);
    void Ler_RetornoXML(const QStringList& lista, TReg_RetornoXML& retorno, QString& status) const;
    void AssinarXML(QString& status);
    void ValidarXML(QString& status);
    // 4 (home delivery) when the note's linked requisition charged a freight that the note type's
    // freight taxation leaves untaxed and host parameter 260 allows it; else 1 (in person).
    std::uint8_t GetPresencaComprador(const TReg_ChaveVenda& chave);
    // Whether the issuer's state asks for the effective-ICMS group (paricm6.icms_efetivo); the
    // item block takes the group's values from the item's row when it does.
    bool Get_ICMSEfetivo(const QString& uf);
    // The note has a card payment without a registered brand.
    bool IsVendaCartaoLancarOutros99(const TReg_ChaveNotaTipo& chave);
    // The header blocks are kept for the last run (the identification's environment and exit,
    // the issuer's CRT and city, the technical responsible and CSRT).
    const TReg_IDNFCe& UltimaIdentificacao() const { return id_; }

    // ---- state ----
    const QString& Filial() const { return filial_; }
    bool Carregada() const { return sessao_.Carregada(); }
    bool Configurada() const { return sessao_.Configurada(); }
    const QString& CaminhoMotor() const { return sessao_.Caminho(); }
    const QString& UltimaResposta() const { return sessao_.UltimaResposta(); }
    const QString& ArquivoTrace() const { return sessao_.ArquivoTrace(); }
    std::uint8_t DispositivoSaida() const { return dispositivoSaida_; }
    TReg_PARNFCE RegPARNFCE() const;

private:
    // The engine of the configuration when the first exchange finds none loaded.
    void Carregar_SobDemanda(QString& status);
    void Registrar_Troca(TSessaoMotorNFe::TEtapa etapa) const;
    QStringList Executar(const TComandoNFe& comando);
    void Inserir_NFCELCT(const TReg_NFCELCT& reg, const QString& xml);
    void Alterar_NFCELCT(const TReg_NFCELCT& reg, const QString& xml);
    void Gravar_XML(const TReg_NFCELCT& reg, const QString& xml);
    // The stored record of the key into registro_, its XML only when `comXML`; "", "<.EOF.>" or the
    // failure in `status`.
    void Ler_Registro(const TReg_ChaveNotaTipo& chave, bool comHoraVenda, bool comXML, QString& status);
    // registro_ after `reg` was written over what it held: what a read of the stored record gives.
    void Registro_Gravado(const TReg_NFCELCT& reg, bool novo, bool respTecnico);
    // Whether registro_ is the stored record of `chave` without a read: this driver wrote it last,
    // in the transaction still open, and no driver has written a record since.
    bool Registro_Conhecido(const TReg_ChaveNotaTipo& chave) const;
    // The address of `coluna` in nfceparuf, then the engine's (`comando`).
    void GetURL(TReg_URL_Consulta& consulta, const char* coluna, const QString& comando, bool ignorarFalha,
                const TURLsLidas* lidas);
    // The four values of a note key, in order, on the object's channel.
    void Ligar_Chave(const TReg_ChaveNotaTipo& chave) const;
    void Gravar_LogEnvio(const TReg_RetornoEnvio& retorno, const QString& status);
    void Enfileirar_EMail(const TReg_RetornoEnvio& retorno, const QString& email);
    // The stored record of the key into `reg`; "" or the caller's message.
    QString Consultar_Para(const TReg_ChaveNotaTipo& chave, TReg_NFCELCT& reg);
    QString Regerar_XML(const TReg_ChaveNotaTipo& chave, TReg_NFCELCT& reg);
    void Gravar_Cancelamento(TReg_NFCELCT reg, const QString& justificativa,
                             const TReg_RetornoCancelamento& r, QString& status);

    struct TNotaNFCe;
    void Gerar_Cabecalho(TNotaNFCe& n);
    void Gerar_Pagamentos(TNotaNFCe& n);
    void Gerar_Itens(TNotaNFCe& n);
    void Gerar_InfoAdicional(TNotaNFCe& n);
    void Gerar_Fechamento(TNotaNFCe& n, TReg_RetornoXML& retorno, QString& status);
    QString Enviar_Bloco(const TComandoNFe& comando);
    void Enviar_Bloco(const TComandoNFe& comando, QString& status);

    TReg_IDNFCe id_;
    TReg_NFCELCT registro_;
    std::unique_ptr<TClass_NFCeConfig> config_;
    QString filial_;
    TSessaoMotorNFe sessao_;
    bool comHoraVenda_ = false;
    bool linhaQRCodeLida_ = false;  // the record last read has its nfcelct1 row
    // Where registro_ was last written by this driver: the open transaction's number (0 when it is
    // not known to be stored) and the count of records written by any driver just after it.
    std::uint64_t transacaoGravada_ = 0;
    std::uint64_t escritaGravada_ = 0;
    std::uint8_t dispositivoSaida_ = 2;
    TGeradorXML geradorXML_;
};

// ---- QR code of layout 3.10 (QR-code version 1) ----

// What the QR code of a document is made of, as read from its XML.
struct TDadosQRCode {
    QString ChaveAcesso;  // 44 digits
    bool Homologacao = false;
    QString CPFCNPJDestinatario;
    QDateTime DataEmissao;
    QString FusoHorario;  // "-03:00"
    Currency ValorNota;
    Currency ValorICMS;
    QString DigestValue;
};

// Reads the first NFe of an XML text; false when it is not one.
bool Ler_DadosQRCode(const QString& xml, TDadosQRCode& dados);
// The UTC offset of a state's local time ("-03:00"; "-05:00" AC; "-04:00" AM, MT, MS, RO, RR).
QString Get_FusoHorarioUF(const QString& uf);
// The QR-code text: URL + parameters + "&cHashQRCode=" + SHA-1 of the parameters followed by the
// CSC. `ufTerminal` picks the letter case of the hexadecimal texts (PR and AC differ).
QString GerarQRCode(const TDadosQRCode& dados, const QString& idToken, const QString& csc, const QString& url,
                    const QString& ufTerminal);
