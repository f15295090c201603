/*
 * Cancels the branch's newest homologation NFC-e. The driver gives the note's key, and the note is
 * cancelled at SEFAZ under the wait notice. The returned text is the success box or the refusal.
 * Cancelada is false unless the cancel call leaves an empty status.
 */
#include "transfer_screen/CancelamentoNFCeHomologacao.h"

#include "consumer_fiscal/uClass_NFCe.h"
#include "masterdata/RegistrosNota.h"

TResultadoCancelamentoNFCe Cancela_UltimaNota(TClass_NFCe& driver, int filial,
                                              const std::function<void(bool)>& espera) {
    TResultadoCancelamentoNFCe r;
    TReg_ChaveNotaTipo chave;
    QString status;
    driver.Get_Last_NFCe_Homologacao(filial, chave, status);
    // A non-empty status from the lookup means there is no usable key, so nothing is sent and
    // Cancelada stays false.
    if (!status.isEmpty()) {
        r.Texto = QStringLiteral(
            "Erro ao obter dados da ultima NFC-e emitida. Gere nova nota para realizar o cancelamento");
        return r;
    }
    TReg_RetornoCancelamento retorno;
    if (espera) espera(true);
    try {
        driver.CancelarNota(chave, QStringLiteral("Cancelamento de nota em ambiente de Homologação"), status,
                            retorno);
    } catch (...) {
        if (espera) espera(false);
        throw;
    }
    if (espera) espera(false);
    r.Cancelada = status.isEmpty();
    r.Texto = r.Cancelada
                  ? QStringLiteral("Nota cancelada.\rFilial: %1 Nota: %2 Serie: %3")
                        .arg(chave.FG)
                        .arg(chave.Nota)
                        .arg(chave.Serie)
                  : QStringLiteral(
                        "Houve erro solicitar cancelamento da NFC-e à SEFAZ. Retorno recebido:\r\r%1\r\r"
                        "Processo totalmente abortado")
                        .arg(status);
    return r;
}
