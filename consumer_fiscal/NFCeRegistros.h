#pragma once
// The stored NFC-e record of a sale note (nfcelct with its QR-code, contingency and technical
// responsible rows) and the query address of a state, as the NFC-e driver fills and reads them.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "fiscal/NFeRegistros.h"
#include "framework/Currency.h"

// Note type codes of the NFC-e sales.
inline constexpr int kTipoNotaNFCe = 14;
inline constexpr int kTipoNotaNFCeHomologacao = 16;

struct TReg_NFCELCT {
    std::int32_t lct_fg = 0;
    std::int32_t lct_nota = 0;
    std::int32_t lct_tipo = 0;
    QString lct_serie;
    QString lct_chave_nfe;
    QString lct_recibo;
    QString lct_protocolo_transmissao;
    QString lct_protocolo_cancelamento;
    QString lct_xml;  // plain here; stored compressed
    std::uint8_t lct_situacao = 0;
    std::int32_t lct_last_status_cod = 0;
    QString lct_last_status;
    QDate lct_dt_processamento;
    QString lct_hr_processamento;
    QString lct_terminal;
    QString lct_usuario;
    QString lct_justificativa_cancelamento;
    Currency lct_vlr_nota;
    QDate lct_dt_emissao;
    std::int32_t lct_dest_empresa = 0;
    std::int32_t lct_cod_dest_cliente = 0;
    QString lct_cliente_nome;
    QString lct_cliente_cpf_cnpj;
    std::uint8_t lct_tipo_emissao = 0;
    QString lct_hora;  // the sale's time, read from the sale header when asked
    QString lct_email_cliente;
    std::uint8_t lct_impressao_email = 0;
    QString lct_nfce_digest_value;
    QString lct_nfce_chave_seguranca;
    Currency lct_nfce_versao = Currency::fromRaw(31000);
    QString lct_nfce_qrcode;
    QDate lct_contingencia_dt_entrada;
    QString lct_contingencia_hr_entrada;
    QString lct_contingencia_justificativa;
    std::int64_t req_numero = 0;
    std::int32_t req_serie = 0;
    std::int32_t req_status = 0;
    TReg_RespTecnico RespTecnico;
    TReg_CSRT CSRT;
    QString HashCSRT;
};

// Everything empty or zero; layout version 3.10.
void Limpa_Registro_NFCELCT(TReg_NFCELCT& reg);

// Situations of a stored NFC-e (lct_situacao).
inline constexpr std::uint8_t kSituacaoNFCeSemResposta = 1;
inline constexpr std::uint8_t kSituacaoNFCeAutorizada = 2;
inline constexpr std::uint8_t kSituacaoNFCeCancelada = 5;

// What a transmission's reply (and the driver's status) leaves in the stored record, processed at
// `agora` (the server's clock): receipt, authorisation protocol, message and situation. A note
// nothing came back for, or an authorisation without its protocol, is not yet answered.
void Aplicar_RetornoEnvio(TReg_NFCELCT& reg, const TReg_RetornoEnvio& retorno, const QString& status,
                          const QDateTime& agora);

struct TReg_URL_Consulta {
    QString UF;
    std::int32_t Ambiente = 0;
    QString URL;
    Currency Versao;
};

// ---- the blocks of an NFC-e that differ from the NF-e's -------------------------------------

// Identification: the NF-e's with the contingency entry and the output device.
struct TReg_IDNFCe : TReg_ID {
    QDateTime DataHora_Contingencia;
    QString Justif_Contingencia;
    std::uint8_t Dispositivo_Saida = 0;
};
// Everything as Limpa_Registro_ID leaves it, the contingency time now and its justification empty.
void Limpa_Registro_IDNFCe(TReg_IDNFCe& reg);

// The QR code and query address of a layout 3.10 note, built by the driver.
struct TReg_InfoSupl {
    bool Informar = false;
    QString QRCODE;
    QString URL;
};

// What a document run is asked to do besides building the note.
struct TOpcoesGerarNota {
    bool Validar = false;
    bool ForcarContingencia = false;
    bool IgnorarContingencia = false;  // the open contingency entry does not make the note offline
    bool CartaoComoOutros = false;     // card payments go as kind 99
    bool IndicadorPagamento2 = false;  // every payment with indicator 2
    bool Assinar = true;
    QString PathXML;  // for the first XML only
    // A sale stored without series ("--") is issued in the series its number was reserved in.
    QString SerieNumeracao;
};

// The cancellation request of an NFC-e (event 110111).
struct TReg_Cancelar {
    QString ChaveNFe;
    QString CNPJCPF;  // the issuer's
    QDateTime DataHoraEvento;
    QString Justificativa;
    QString Protocolo;  // of the authorisation
    QString ChaveNFeReferenciada;
};

struct TReg_RetornoCancelamento : TReg_RetornoSEFAZ {
    QString ChaveNFe;
    QDateTime DataHoraRetorno;
    QString Protocolo;  // of the cancellation
};
