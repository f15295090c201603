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
#include <memory>

#include "consumer_fiscal/NFCeRegistros.h"
#include "framework/BibliotecaDinamica.h"
#include "framework/Currency.h"
#include "framework/uClass_Base.h"

class TClass_NFCeConfig;
class TComandoNFe;
struct TReg_ChaveNotaTipo;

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
    void Set_DispositivoSaida(std::uint8_t dispositivo) { dispositivoSaida_ = dispositivo; }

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
    // compressed in pieces of 1024 characters. Runs inside the caller's transaction.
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

    // ---- QR code and query addresses ----
    void GetURL_QRCODE(TReg_URL_Consulta& consulta, QString& status);
    void GetURL_DANFE(TReg_URL_Consulta& consulta, QString& status);
    void GetNFe_URL(const QStringList& lista, TReg_URL_Consulta& consulta) const;
    void Consultar_Token(int filial, QString& status, QString& identificador, QString& token);

    // ---- state ----
    const QString& Filial() const { return filial_; }
    bool Carregada() const { return motor_.Carregada(); }
    bool Configurada() const { return configurada_; }
    const QString& CaminhoMotor() const { return caminhoMotor_; }
    const QString& UltimaResposta() const { return ultimaResposta_; }
    const QString& ArquivoTrace() const { return arquivoTrace_; }
    std::uint8_t DispositivoSaida() const { return dispositivoSaida_; }
    TReg_PARNFCE RegPARNFCE() const;

private:
    void Trocar(const QString& comando, QString& resposta);
    QStringList Executar(const TComandoNFe& comando);
    void Inserir_NFCELCT(const TReg_NFCELCT& reg, const QString& xml);
    void Alterar_NFCELCT(const TReg_NFCELCT& reg, const QString& xml);
    void Acrescentar_XML(const TReg_NFCELCT& reg, const QString& xml);
    void Enviar_Alteracoes(const TReg_NFCELCT& reg);
    // The address of `coluna` in nfceparuf, then the engine's (`comando`).
    void GetURL(TReg_URL_Consulta& consulta, const char* coluna, const QString& comando, bool ignorarFalha);

    TReg_NFCELCT registro_;
    std::unique_ptr<TClass_NFCeConfig> config_;
    QString filial_;
    TBibliotecaDinamica motor_;
    QString caminhoMotor_;
    bool configurada_ = false;
    bool trace_ = false;
    bool comHoraVenda_ = false;
    QStringList linhasTrace_;
    QString arquivoTrace_;
    QString comando_;
    QString nomeComando_;
    QString ultimaResposta_;
    std::uint8_t dispositivoSaida_ = 2;
    bool textoEstreito_ = false;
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
