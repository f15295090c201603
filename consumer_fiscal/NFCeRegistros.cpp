/*
 * Resets the stored NFC-e record and the identification block to their starting values. It also
 * writes a transmission's reply into the stored record, deciding the message and the situation
 * from the reply code and the driver's status.
 */
#include "consumer_fiscal/NFCeRegistros.h"

#include "fiscal/UtilNFe.h"
#include "framework/DateUtil.h"

void Limpa_Registro_NFCELCT(TReg_NFCELCT& reg) {
    reg = TReg_NFCELCT{};
}

void Limpa_Registro_IDNFCe(TReg_IDNFCe& reg) {
    // Limpa_Registro_ID runs after the plain reset so the NF-e identification defaults apply to
    // the base part; the contingency time is stamped last.
    reg = TReg_IDNFCe{};
    Limpa_Registro_ID(reg);
    reg.DataHora_Contingencia = QDateTime::currentDateTime();
}

void Aplicar_RetornoEnvio(TReg_NFCELCT& reg, const TReg_RetornoEnvio& r, const QString& status,
                          const QDateTime& agora) {
    reg.lct_recibo = r.Recibo;
    // A reply without a protocol keeps the protocol already stored.
    if (!r.Protocolo.isEmpty()) reg.lct_protocolo_transmissao = r.Protocolo;
    reg.lct_last_status_cod = r.CodigoMensagem;
    // With code 0 and a driver status (for example "timeout"), the status, cut to 255 characters,
    // becomes the message and the situation is kSituacaoNFCeSemResposta.
    reg.lct_last_status = r.CodigoMensagem == 0 && !status.isEmpty() ? status.left(255) : r.Mensagem;
    reg.lct_dt_processamento = agora.date();
    reg.lct_hr_processamento = DateUtil::textoHora(agora.time());
    const int situacao = Get_SituacaoNFe_ByStatus(r.CodigoMensagem);
    // SEFAZ may well have authorised a note whose answer never came: it is asked again, not
    // taken as refused.
    if ((r.CodigoMensagem == 0 && !status.isEmpty()) ||
        (situacao == kSituacaoNFCeAutorizada && r.Protocolo.isEmpty()))
        reg.lct_situacao = kSituacaoNFCeSemResposta;
    else
        reg.lct_situacao = static_cast<std::uint8_t>(situacao);
}
