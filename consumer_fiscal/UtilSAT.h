#pragma once
// The S@T records: a command of the queue that the S@T service answers (satcmd), a decoded reply of
// the device, the coupon of a note (satlct) and the branch's S@T parameters (satpar); the text that
// names a note in a command, and the decoder of the device's reply.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "documents/uClass_Venda.h"
#include "framework/Currency.h"
#include "masterdata/RegistrosNota.h"

// One row of satcmd.
struct TReg_SATCMD {
    std::int32_t cmd_id = 0;
    QString cmd_terminal;
    std::int32_t cmd_id_sat = 0;
    std::uint8_t cmd_operacao = 0;  // 4 "is the device active" (8000), 5 the homologation sale (9000)
    QString cmd_dados_envio;
    QString cmd_dados_retorno;
    std::int32_t cmd_status = 0;  // 0 queued, 3 answered by the service
    QDateTime cmd_data_hora;
};

// Return codes of a successful reply.
inline constexpr std::int32_t kSATAtivo = 8000;
inline constexpr std::int32_t kSATVendaEnviada = 9000;

// A decoded device reply.
struct TReg_DADOS {
    std::int32_t Sessao = 0;
    std::int32_t CodigoRetorno = 0;
    std::int32_t CodigoRetorno2 = 0;
    QString Mensagem;
    std::int32_t CodigoSEFAZ = 0;
    QString MensagemSEFAZ;
};

// The coupon of a note (satlct); the XML texts are plain here and stored compressed.
struct TReg_SATLCT {
    TReg_ChaveNotaTipo Chave;
    QString lct_chave_cfe;
    QString lct_chave_cfe_cancelamento;
    std::int32_t lct_numero_cfe = 0;
    std::int32_t lct_numero_cfe_cancelamento = 0;
    QString lct_xml_cfe;
    QString lct_assinatura_qrcode;
    QString lct_xml_cfe_cancelamento;
    QString lct_assinatura_qrcode_cancelamento;
    std::uint8_t lct_situacao = 0;
    std::int32_t lct_last_status_cod = 0;
    QString lct_last_status;
    QDate lct_dt_processamento;
    QString lct_hr_processamento;
    QDate lct_dt_cancelamento;
    QString lct_hr_cancelamento;
    QString lct_terminal;
    QString lct_usuario;
    std::int32_t lct_id_sat = 0;
    Currency lct_vlr_nota;
    QDateTime lct_dt_emissao;  // only the date is stored
    QString lct_hr_emissao;
    std::int32_t lct_dest_empresa = 0;
    std::int32_t lct_dest_cliente = 0;
    QString lct_dest_nome;
    QString lct_dest_cpf_cnpj;
    std::int32_t lct_caixa = 0;
    QString lct_xml_envio_venda;
    QString lct_xml_envio_cancelamento;
    QString lct_nsu_kv7;
    // The transfer request the note was issued for (read only).
    std::int64_t req_numero = 0;
    std::int32_t req_serie = 0;
    std::int32_t req_status = 0;
};

// Certificate block of the S@T parameters; nothing fills it beyond its initialiser.
struct TReg_CertificadoSAT {
    QString Texto;
    QString Texto1;
    QString Texto2;
    QDateTime Data1;
    QDateTime Data2;
};

// The S@T parameters of a branch (satpar).
struct TReg_SATPAR {
    QString par_fg;
    QString Reservado;
    std::uint8_t par_versao_layout = 0;
    QString par_codigo_ativacao;
    std::uint8_t par_ambiente = 1;
    QString par_assinatura_ac;
    std::uint8_t par_tipo_certificado = 0;
    TReg_CertificadoSAT Certificado;
    QString par_servidor_email;
    std::int32_t par_porta_email = 25;
    std::uint8_t par_tipo_conexao_email = 0;
    QString par_usuario_email;
    QString par_senha_email;
    QString par_assunto_email;
    QString par_mensagem_email;
    QString par_chave_acesso_validador;
};

// Every field cleared, then the emission date-time and time stamped with the current clock.
void Init_Reg_SATLCT(TReg_SATLCT& reg);
// Everything but the date-time cleared.
void Init_Reg_SATCMD(TReg_SATCMD& reg);
void Init_Reg_DADOS(TReg_DADOS& reg);
// Fields 2 to 16 to their defaults (environment 1, e-mail port 25); the branch stays.
void Init_Reg_SATPAR(TReg_SATPAR& reg);
void Init_Reg_CertificadoSAT(TReg_CertificadoSAT& reg);

// "branch|note|type|series|flag" (flag "1" or "0"), numbers without padding.
void Encode_ChaveVendaSAT(const TReg_ChaveNotaTipo& chave, bool flag, QString& texto);
// The coupon key of a sale note: the note number's low 32 bits, the type code of the sale
// operation (raises for an operation without one).
void Get_ChaveSATLCT_ByChaveVenda(const TReg_ChaveNotaVenda& venda, TReg_ChaveNotaTipo& chave);
// "session|code|code2|message|SEFAZ code|SEFAZ message"; items after the sixth are ignored. A reply
// of fewer than six items is the communication-error record. A SEFAZ code above 0 shows the SEFAZ
// message to the user.
void Decode_RetornoSAT(const QString& retorno, TReg_DADOS& dados);
// The text of the communication-error record.
inline const QString kSATErroComunicacao = QStringLiteral("Erro de Comunicação com o equipamento S@T");
