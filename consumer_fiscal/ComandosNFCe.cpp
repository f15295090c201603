/*
 * Builds the NFC-e engine's command texts from the note's blocks. Each function starts a fresh
 * command, writes its keys through the chained setters and returns it, with no shared state.
 * Identification puts the NFC-e-only keys between the NF-e identification's opening and closing
 * keys. Recipient, item and totals reuse the NF-e builders with the NFC-e key sets from
 * chaves_nfce.
 */
#include "consumer_fiscal/ComandosNFCe.h"

#include "fiscal/ComandosNFe.h"
#include "platform/engines/ChavesNFCe.h"

TComandoNFe Comando_SetNFCe_IdNF(const TReg_IDNFCe& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_IdNF"));
    // The contingency, presence and device keys must come after this opening part and before
    // Add_IdNFFecho, or the engine gets them out of its order.
    Add_IdNFAbertura(c, r);
    c.dataHora("CNFe_DataHora_Contingencia", r.DataHora_Contingencia)
        .texto("CNFe_Justif_Contingencia", r.Justif_Contingencia)
        .inteiro("CNFe_PresencaComprador", Get_PresencaComprador(r.PresencaComprador))
        .inteiro("CNFe_Dispositivo_Saida", r.Dispositivo_Saida);
    Add_IdNFFecho(c, r);
    return c;
}

TComandoNFe Comando_SetNFCe_Destinatario(const TReg_Destinatario& r) {
    // The recipient keys come from the NF-e builder; only the key set passed in differs.
    return Comando_SetNFe_Destinatario(r, chaves_nfce::kDestinatarioFora);
}

TComandoNFe Comando_SetNFCe_Item(const TReg_Item& r) {
    return Comando_SetNFe_Item(r, chaves_nfce::kItemFora);
}

TComandoNFe Comando_SetNFCe_TotalNF(const TReg_TotalNF& r) {
    return Comando_SetNFe_TotalNF(r, chaves_nfce::kTotalFora);
}

TComandoNFe Comando_SetNFCe_RespTecnico(const TReg_RespTecnico& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_RespTecnico"));
    c.inteiro("CNFe_RespTecnico_ID", r.Id)
        .texto("CNFe_RespTecnico_CNPJ", r.CNPJ)
        .texto("CNFe_RespTecnico_Contato", r.Contato)
        .texto("CNFe_RespTecnico_eMail", r.Email)
        .texto("CNFe_RespTecnico_Telefone", r.Telefone);
    return c;
}

TComandoNFe Comando_SetNFCe_CSRT(const TReg_CSRT& r, const QString& hash, bool configuracao) {
    // The same keys go under either command name; only `configuracao` chooses between them.
    TComandoNFe c(configuracao ? QStringLiteral("CNFe_SetNFe_CSRTConfig")
                               : QStringLiteral("CNFe_SetNFe_CSRT"));
    c.texto("CNFe_UF", r.UF)
        .inteiro("CNFe_idCSRT", r.Id)
        .texto("CNFe_CodigoCSRT", r.Codigo)
        .texto("CNFe_hashCSRT", hash);
    return c;
}

TComandoNFe Comando_SetNFCe_URL(const QString& urlQRCode, const QString& urlDanfe) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_URL"));
    // Both addresses are trimmed of surrounding whitespace before they are written.
    c.texto("CNFe_URL_QRCODE", urlQRCode.trimmed()).texto("CNFe_URL_DANFE", urlDanfe.trimmed());
    return c;
}

TComandoNFe Comando_SetNFCe_InfoSupl(const TReg_InfoSupl& r) {
    TComandoNFe c(QStringLiteral("CNFe_SetNFe_InfoSupl"));
    c.texto("CNFe_QRCODE", r.QRCODE).texto("CNFe_URL", r.URL);
    return c;
}
