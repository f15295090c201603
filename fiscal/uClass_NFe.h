#pragma once
// The NF-e driver: loads the NF-e engine library of a branch's configured layout version from the
// program folder, configures it once per load, exchanges command texts with it and reads every
// reply; hands it an NF-e block by block (identification, parties, items, totals, transport,
// billing, payments, references) and carries the small assembly rules the builders share.
// Every command answers the engine's CNFe_Retorno_ShortString as its status ("" success); a reply
// that is empty or lacks that pair is a failure, and no command ever reaches an engine that has
// not accepted the branch's configuration.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "fiscal/FonteConfigNFe.h"
#include "fiscal/NFeRegistros.h"
#include "fiscal/SessaoMotorNFe.h"
#include "fiscal/UtilNFe.h"
#include "framework/Currency.h"
#include "framework/uClass_Base.h"

class TClass_NFeConfig;
class TClass_Produto;
class TNI_LctoICMSEfetivo;
class TNI_LctoCFOP;
class TNI_ChaveItem;
class TNotaImpostoCTRL;
class TNI_LctoAjusteICMS;
class TNI_NotaImposto_Item;
struct TReg_ESTCAD;
struct TReg_PARICM1;
struct TReg_ChaveNotaVenda;
struct TReg_ChaveTransf;
struct TReg_ChaveCompra;
struct TReg_ChaveVenda;
struct TReg_ChaveNFeComplementar;
struct TNotaTransfNFe;
struct TMontagemNFe;
namespace montagemnfe {
template <class Nota, class Driver>
struct TMontador;
}
struct TReg_VinculoLcto;
class TMontagemNFeVenda;

class TClass_NFe : public TClass_Base {
public:
    // The branch's configuration and certificate are read from `config` (none: no branch has one).
    // With the configuration: the certificate is written under "Certificado/<subPasta>" of the
    // program folder (and extracted by the engine when `extrair` is set); a failure raises when
    // `levantar` is set. A branch of no number loads engine 004 at once; others load on demand.
    TClass_NFe(int canal, const QString& filial, bool trace, bool extrair, bool levantar,
               const QString& subPasta, bool carregarLogo, std::unique_ptr<TFonteConfigNFe> config);
    ~TClass_NFe() override;

    // ---- the engine ----
    // Engine number 0 to 3 ("QuorNFe001.dll" to "QuorNFe004.dll"), sending the branch's
    // configuration after loading when asked; a refused configuration leaves no engine loaded.
    void LoadDLL(int numero, bool enviarConfig, QString& status);
    // The engine of the configured version, always configured.
    void LoadDLL(QString& status);
    void UnloadDLL(QString& status);
    // Sends one command text and answers the trimmed reply. Loads and configures the engine first
    // when needed; raises when it cannot, or when an entry of the engine is missing.
    void QuorFormatTx(const QString comando, QString& resposta);

    // ---- commands ----
    void SetNFe_Config(const TReg_PARNFE& reg, QString& status);
    void AssinarXML(QString& status);
    void ValidarXML(QString& status);
    // Also fails unless the reply names a 44-digit key and a file that exists.
    void GerarXML(TReg_RetornoXML& retorno, QString& status);
    void EnviarNFe(TReg_RetornoEnvio& retorno, QString& status);
    // `mensagem` is "" when SEFAZ answered; otherwise why it could not be asked.
    void StatusServicoSEFAZ(TReg_StatusServico& retorno, QString& mensagem);
    void ExtractArquivoPFX(const QString& serie, const QString& senha, QString& status,
                           TReg_Certificado& certificado, const QString& caminho);

    // ---- replies ----
    QString Get_RetornoShortString(const QStringList& lista) const;
    void Get_RetornoStatusServico(const QStringList& lista, TReg_StatusServico& reg, QString& status) const;
    void Get_RetornoEnvio(const QStringList& lista, TReg_RetornoEnvio& reg, QString& status) const;
    void Get_RetornoCertificado(const QStringList& lista, TReg_Certificado& reg, QString& status,
                                bool todos) const;
    void Get_RetornoGerarXML(const QStringList& lista, TReg_RetornoXML& reg, QString& status) const;

    // ---- certificate ----
    // True when the server's date is after the configured certificate's validity date: a
    // certificate is valid through the whole day it expires.
    bool isCertificadoVencido();
    void Carregar_Certificado(const QString& pasta, bool extrair, bool& comMensagem, QString& mensagem,
                              QString& status);

    // ---- block commands; a record whose `Informar` is false is not sent (status "") ----
    void SetNFe_IdNF(const TReg_ID& r, QString& status);
    void SetNFe_Emitente(const TReg_Emitente& r, QString& status);
    void SetNFe_Entrega(const TReg_Entrega& r, QString& status);
    void SetNFe_Retirada(const TReg_Retirada& r, QString& status);
    void SetNFe_Destinatario(const TReg_Destinatario& r, QString& status);
    void SetNFe_FormaPgto(const TReg_FormaPgto& r, QString& status);
    void SetNFe_Item(const TReg_Item& r, QString& status);
    void SetNFe_TotalNF(const TReg_TotalNF& r, QString& status);
    void SetNFe_Transporte(const TReg_Transporte& r, QString& status);
    void SetNFe_TransporteVolumes(const TReg_TransporteVolumes& r, QString& status);
    void SetNFe_Cobranca(const TReg_Cobranca& r, QString& status);
    void SetNFe_CobrancaDuplicatas(const TReg_Duplicata& r, QString& status);
    void SetNFe_InfoAdicional(const TReg_InfoAdicional& r, QString& status);
    void SetNFe_DoctoFiscalRef(const TReg_DoctoFiscalRef& r, QString& status);
    void SetNFe_AutObterXML(const TReg_AutObterXML& r, QString& status);
    void SetNFe_InfoIntermediador(const TReg_InfoIntermediador& r, QString& status);

    // ---- the NF-e of a stored note ----
    // A transfer note (any of the transfer kinds): reads the note and everything it names, sends
    // the blocks, then signs, writes and (with `validar`) validates the XML; `retorno` names the key
    // and the file. Status "" on success, else the first failure, prefixed by its step. Writes
    // nothing to the database; runs inside the caller's transaction.
    void GerarNota(const TReg_ChaveTransf& chave, TReg_NFELCT reg, TReg_RetornoXML& retorno, bool validar,
                   bool naoUsado, QString& status);
    // A purchase-side note (loss notes, returns to a supplier, ...), the same way; `naoContribuinte`
    // sends the supplier without state registration.
    void GerarNota(const TReg_ChaveCompra& chave, TReg_NFELCT reg, TReg_RetornoXML& retorno, bool validar,
                   bool reservado, bool naoContribuinte, QString& status);
    // A complementary note (nfecompl1/2 and its links), the same way.
    void GerarNota(const TReg_ChaveNFeComplementar& chave, TReg_NFELCT reg, TReg_RetornoXML& retorno,
                   bool validar, bool naoUsado, QString& status);
    // The NF-e of a stored record built again by the builder of its side (base operation 0 to 3);
    // `presenca` and `posEntrega` serve the sale side only. "--ERRO DEFAULT" when no builder ran.
    void GerarNota_ByNFELCT(const TReg_NFELCT& reg, TReg_RetornoXML& retorno, bool validar,
                            std::uint8_t presenca, std::uint8_t posEntrega, QString& status);
    // The key (first five fields) of the stored NF-e record of a purchase-side and a transfer note
    // (a sale note's: Get_ChaveNFELCT_Venda below).
    static void Get_ChaveNFELCT_Compra(const TReg_ChaveCompra& nota, TReg_NFELCT& chave);
    static void Get_ChaveNFELCT_Transferencia(const TReg_ChaveTransf& nota, TReg_NFELCT& chave);
    // A sale-side note (agreement, customer return, homologation and the other sale NF-e kinds),
    // the same way. `presenca` is the buyer's presence when the record names none; `reservado` is
    // not read; `forcarInterno` 0 makes a sub-kind-5 note internal to a final consumer; with
    // `posDelivery` every card payment is "POS DELIVERY"; `naoContribuinte` sends the recipient as a
    // non-contributor; `descricaoPadrao` names a payment row that has no description.
    void GerarNota(const TReg_ChaveNotaVenda& chave, TReg_NFELCT reg, TReg_RetornoXML& retorno,
                   std::uint8_t validar, std::uint8_t presenca, std::uint8_t reservado,
                   std::uint8_t forcarInterno, std::uint8_t posDelivery, std::uint8_t naoContribuinte,
                   const QString& descricaoPadrao, QString& status);
    // Who answers the number of the fiscal printer (sat false, by the link's printer serial) or of
    // the S@T equipment (sat true, by the linked note) of a referenced coupon: "" found, "<.EOF.>"
    // none, else the failure. Those registers live above this folder; without one a coupon
    // reference stops the note as not found.
    using TNumeroEquipamento =
        std::function<QString(bool sat, const TReg_VinculoLcto& vinculo, QString& numero)>;
    static void Set_NumeroEquipamento(TNumeroEquipamento busca);

    // ---- DANFE and e-mail of a stored NF-e (the record of the key's first five fields) ----
    // Writes the record's XML to exportacao/NFe/XML/<key>-NFe.xml (replacing it; a record stored
    // without XML keeps a file that holds the note) and has the engine print the DANFE. Status "" or
    // the message for the user.
    void ImprimirDANFE(const TReg_NFELCT& chave, QString& status);
    // Mails the XML to `email`, or, when it is empty, to the address of the note's recipient (a
    // missing or invalid one gives its message); a record stored without XML has it generated
    // again and stored first (all or nothing). The export file is written only when missing or empty.
    void EnviarEMail(const TReg_NFELCT& chave, const QString& email, QString& status);

    // ---- engine codes of the tax codes (program index or ordinal in, engine code out) ----
    // CST index 0..10 (00, 10, 20, 30, 40, 41, 50, 51, 60, 70, 90); others 13.
    static int Get_CSTICMSNFe(int indice);
    // CSOSN index 11..20 (101 ... 900) gives 1..10; others 1.
    static int Get_CSOSNNFe(int indice);
    static int Get_OrigemNFe(int origem);
    // Position of the ordinal's CST in the ascending list of PIS/COFINS CSTs; others 0.
    static int Get_CSTPISNFe(int ordinal);
    static int Get_CSTCOFINSNFe(int ordinal);

    // ---- assembly rules shared by the builders ----
    static int Get_IdDestino_ByUF(const QString& ufA, const QString& ufB, const QString& ie, int flag);
    static int Get_TipoNF_ByCFOP(int cfop);
    static int Get_IdDestino_ByCFOP(int cfop);
    // Seconds, minutes, hours and day of "hh:nn:ss" and "dd/mm/yyyy", 8 digits; raises when the
    // texts do not give digits.
    static QString Gerar_CodigoNumerico(const QString& hora, const QString& data);
    // The record's stored layout when it was read with its data, else the configured one.
    static Currency Get_VersaoNFe(int versaoConfigurada, const TReg_NFELCT& reg);
    static void Add_InfoFCP(const TReg_TotalNF& total, QStringList& info);
    static bool Add_InfoFECP(QString& texto, int tamanhoMaximo, Currency base, Currency aliquota,
                             Currency valor);
    void Descricao_AddNomeLaboratorio(TClass_Produto& produto, QString& texto, int tamanhoMaximo,
                                      QString& status);
    // The laboratory's name after the text for the main groups that carry it.
    static void Descricao_AddNomeLaboratorio(const TReg_ESTCAD& reg, std::uint8_t grupo, QString& texto,
                                             int tamanhoMaximo);
    static void Reduz_InfoItem(QString& texto, int tamanhoMaximo);
    static bool isRejeicaoTamanhoXML(const TReg_NFELCT& reg);
    void NFCeDoctoFiscalRef(const TReg_ChaveNotaTipo& chave, QString& chaveAcesso);
    void GetReducao_CST51_ByTrib(int tributacao, TReg_PARICM1& icms);
    int Get_AmbienteNFe(int filial);
    static void Set_ICMSEfetivoItem(const TNI_ChaveItem& chave, TReg_Item& item,
                                    const TNI_LctoICMSEfetivo* efetivo);

    // ---- SEFAZ service status, shared by every terminal ----
    // Whether the branch's SEFAZ service works (code 107): a 107 stored within ten minutes is
    // reused; otherwise StatusServicoVerificar asks (forced). A code other than 107 without a reason
    // says "Serviço paralisado momentaneamente." (108) or "Não informado.". `erro` is why it could
    // not be asked.
    void StatusServico(TReg_StatusServico& reg, QString& erro);
    // Asks SEFAZ and stores the answer in nfestatussefaz, unless a live session of the background
    // process 56 is asking for everyone or another terminal's answer is still fresh (within `limite`
    // minutes): then the stored answer is the record's (left at 0 when there is none within the
    // limit). A failed question stores 0 (108 when `forcado`) with the server time.
    void StatusServicoVerificar(TReg_StatusServico& reg, int filial, int limite, bool forcado, QString& erro);
    // The server's date and time by default; tests set their own clock.
    void Set_Relogio(std::function<QDateTime()> relogio) { relogio_ = std::move(relogio); }

    // ---- the stored NF-e record of a note (nfelct with nfelct1) ----
    // Inserts the record when its key (the first five fields) is not stored, else sends what
    // changed; the XML goes compressed ("+++++", unless it already is) in pieces of 1024
    // characters, and only when it changed. Runs inside the caller's transaction; raises on any
    // failure. An insert or a failure adds a line to the day's write log.
    void InfoNFe_Gravar_Alterar(TReg_NFELCT reg, QString& status);
    // The stored record of the key becomes the current one (Get_RegNFELCT), its XML inflated and
    // the recipient's name filled: status "", or "<.EOF.>" (the current record stays).
    void InfoNFe_Consultar(const TReg_NFELCT& chave, QString& status);
    // The key of a sale note's NF-e record: the note's low 32 bits, the stored type code of its
    // operation (raises for an operation without one), base operation 0.
    static TReg_NFELCT Get_ChaveNFELCT_Venda(const TReg_ChaveNotaVenda& venda);
    void InfoNFe_MoveSqlToRecord(TReg_NFELCT& reg);
    // Whether the branch has a record still pending (situations -1, 0, 2, 3). A branch working in
    // production (or without configuration) counts only the notes of real NF-e operations.
    bool ExisteNFePendente(int filial);
    // Who answers the corporate name of a coded customer (agreement and customer number; number 0
    // names the agreement itself): the customer register above this folder. Without one the name of
    // such a recipient stays empty.
    using TNomeCliente = std::function<QString(const QString& convenio, const QString& cliente)>;
    static void Set_NomeCliente(TNomeCliente busca);
    // Who answers the program version that an NF-e names after "QUORVEL ": the branch's PAF-ECF
    // records above this folder. Without one, "2.0".
    using TVersaoPrograma = std::function<QString()>;
    static void Set_VersaoPrograma(TVersaoPrograma busca);

    // ---- state ----
    void Get_RegNFELCT(TReg_NFELCT& reg) const { reg = regNFELCT_; }
    // <program folder>/NFe_NFELCT_Log_<ddmmyyyy>.txt
    static QString Get_ArquivoLogNFELCT(const QDate& data);
    const QString& Filial() const { return filial_; }
    bool Carregada() const { return sessao_.Carregada(); }
    bool Configurada() const { return sessao_.Configurada(); }
    const QString& CaminhoMotor() const { return sessao_.Caminho(); }
    const QString& Comando() const { return sessao_.Comando(); }
    const QString& UltimaResposta() const { return sessao_.UltimaResposta(); }
    const QString& ArquivoTrace() const { return sessao_.ArquivoTrace(); }
    // The commands sent and the replies, when the driver traces.
    const QStringList& LinhasTrace() const { return sessao_.LinhasTrace(); }

private:
    friend class TMontagemNFeVenda;
    TReg_PARNFE RegPARNFE() const;
    // Signs, writes and (when asked) validates the document sent: "" or the failure.
    QString Concluir_XML(TReg_RetornoXML& retorno, bool validar);
    // Sends the command (loading and configuring on demand) and splits its reply.
    QStringList Executar(const TComandoNFe& comando);
    // A command without keys but its name; its status.
    QString Executar_Simples(const QString& nome);
    QString Enviar_Bloco(const TComandoNFe& comando);
    // The update of the stored record's changed columns, then the XML's pieces when it changed.
    void Alterar_NFELCT(const TReg_NFELCT& reg, const QString& xml);
    void Inserir_NFELCT(const TReg_NFELCT& reg, const QString& xml);
    void Acrescentar_XML(const TReg_NFELCT& reg, const QString& xml);
    QString Nome_Destinatario(const TReg_NFELCT& reg) const;
    QDateTime Agora() const;
    // Inside the verification's transaction: reads the stored status, asks SEFAZ when it must and
    // stores the answer.
    void Verificar_Armazenando(TReg_StatusServico& reg, int filial, int limite, bool forcado);
    // The stored status of the branch, when within `limite` minutes of now, into the record.
    void Ler_StatusArmazenado(TReg_StatusServico& reg, int filial, int limite);

    // The builders of the purchase side and of complementary notes work on these steps too.
    friend struct TMontadorCompraNFe;
    friend struct TMontadorComplementarNFe;
    template <class Nota, class Driver>
    friend struct montagemnfe::TMontador;
    // Runs a builder: `montar` reads and sends every block (false: status set, `passo` the step of
    // an exception), freeing its working objects; then the XML is signed, written and validated.
    void Executar_Montagem(const std::function<bool(QString& passo)>& montar, TReg_RetornoXML& retorno,
                           bool validar, QString& status);
    // Runs `montar`; an exception leaves in `passo` the builder's step (`passoAtual`) it came from.
    static bool Montar_Guardando(const QString& passoAtual, QString& passo,
                                 const std::function<bool()>& montar);
    bool Enviar_LeitoresXML(TMontagemNFe& n, QString& status);
    // The readers authorised to download the XML, one block each; `passo` names the step.
    bool Enviar_LeitoresXML(TClass_NFeConfig& config, QString& passo, QString& status);
    // The identification every builder fills alike: number, series, nature, issue moment (the
    // date with the time of `hora`), place, environment, version and numeric code.
    void Montar_ID_Comum(const TMontagemNFe& n, std::int32_t nota, const QString& serie, const QString& natureza,
                         const QDate& data, const QString& hora, TReg_ID& id);
    // An item's product and its description with the laboratory's name.
    bool Ler_ProdutoItem(TMontagemNFe& n, TClass_Produto& produto, std::int32_t codigo, std::int32_t filial,
                         TReg_ESTCAD& p, QString& descricao, QString& status);
    // The tax entries of every item of a note, by sequence; and an item's, which must name its CFOP.
    bool Ler_EntradasNota(TMontagemNFe& n, TNotaImpostoCTRL& ctrl, const TNI_ChaveItem& chave,
                          std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>>& entradas,
                          QString& status);
    static const TNI_NotaImposto_Item* Entradas_Item(
        TMontagemNFe& n, const std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>>& entradas,
        std::int32_t seq, QString& status);
    // Billing and duplicates cleared: nothing of them is written.
    bool Enviar_CobrancaVazia(TMontagemNFe& n, QString& status);
    // The system's ICMS adjustment of the item (its benefit code), when it has one.
    bool Ler_AjusteICMS(QString& passo, TNotaImpostoCTRL& ctrl, const TNI_ChaveItem& item,
                        const TNI_NotaImposto_Item& e, std::shared_ptr<TNI_LctoAjusteICMS>& ajuste,
                        QString& status);

    // The transfer builder's steps (uClass_NFe_Transferencia.cpp): each answers false with the
    // status set when the builder must stop.
    QString Carregar_TributosItemTransferencia(TNotaTransfNFe& n);
    bool Ler_NotaTransferencia(TNotaTransfNFe& n, QString& status);
    bool Ler_Partes(TNotaTransfNFe& n, QString& status);
    bool Ler_Complementos(TNotaTransfNFe& n, QString& status);
    bool Enviar_Passo(TMontagemNFe& n, const QString& resposta, QString& status);
    // True when the engine took the block; else `status` is "<GerarNota.passo>: " + the reply.
    static bool Enviar_Passo(const QString& passo, const QString& resposta, QString& status);
    void Montar_ID(TNotaTransfNFe& n, TReg_ID& id);
    bool Enviar_Referencias(TNotaTransfNFe& n, QString& status);
    void Montar_Emitente(TMontagemNFe& n, TReg_Emitente& em);
    void Montar_Destinatario(TNotaTransfNFe& n, TReg_Destinatario& de);
    bool Enviar_Cabecalho(TNotaTransfNFe& n, QString& status);
    // What a builder's header differs by: whether an item carries a return CFOP, how many
    // documents the note refers to, and how it builds its identification (at REG_ID), sends those
    // documents and builds its recipient.
    struct TCabecalhoNFe {
        bool devolucao = false;
        int referencias = 0;
        std::function<void()> montarID;
        std::function<bool()> enviarReferencias;
        std::function<void(TReg_Destinatario&)> montarDestinatario;
    };
    // The header blocks of the transfer, purchase-side and complementary builders, in the engine's
    // order: identification (its purpose checked against the documents referred to), those
    // documents, issuer, recipient, and the readers allowed to download the XML.
    bool Enviar_Cabecalho(TMontagemNFe& n, const TCabecalhoNFe& cabecalho, QString& status);
    void Preencher_ICMSItem(TMontagemNFe& n, const TNI_NotaImposto_Item& e, TReg_Item& it);
    void Aplicar_CST51(TMontagemNFe& n, const TNI_LctoCFOP& cfop, TReg_Item& it);
    void Preencher_FCPItem(TMontagemNFe& n, const TNI_NotaImposto_Item& e, TReg_Item& it);
    bool Preencher_ProdutoItem(TNotaTransfNFe& n, int indice, const TNI_NotaImposto_Item& e, TReg_Item& it,
                               QString& status);
    void Preencher_TributosItem(TMontagemNFe& n, const TNI_ChaveItem& chave, const TNI_NotaImposto_Item& e,
                                int quantidade, TReg_Item& it);
    void Somar_Item(TNotaTransfNFe& n, const TReg_Item& it, Currency valorItem);
    bool Ler_ProdutosNota(TNotaTransfNFe& n, QString& status);
    bool Enviar_Itens(TNotaTransfNFe& n, QString& status);
    bool Enviar_Transporte(TNotaTransfNFe& n, QString& status);
    bool Enviar_InfoAdicional(TMontagemNFe& n, QString& status);

    bool Ler_RegistroNFe(const TReg_NFELCT& chave, TReg_NFELCT& reg, QString& status);
    QString Get_EmailDestinatario(const TReg_NFELCT& reg);
    bool Regerar_XML(TReg_NFELCT& reg, QString& status);

    TReg_NFELCT regNFELCT_;
    std::function<QDateTime()> relogio_;
    std::unique_ptr<TFonteConfigNFe> config_;
    QString filial_;
    TSessaoMotorNFe sessao_;
};
