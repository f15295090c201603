// The document silo after a posting: an authorised NF-e of a transfer is left for the silo, which
// sends the document; the screen reads the note's NF-e record for it and does not mail the NF-e.
#include "fiscal/uClass_NFe.h"
#include "payments/SiloDigitalCTRL.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_impressao.h"

std::uint8_t TImpressaoTela::Pendencia_Silo() {
    const TEmissorNFe* nfe = estado_.DocumentoFiscal == TTipoDocumentoFiscal::NFe && objetos_.Lancamento
                                 ? objetos_.Lancamento->EmissorNFe()
                                 : nullptr;
    return TSiloDigitalCTRL::Pendencia_NFe(objetos_.Silo && objetos_.Silo->Ativo(), estado_.Operacao(),
                                           nfe != nullptr, nfe ? nfe->Desfecho().Situacao : 0);
}

void TImpressaoTela::EnviarPendencia() {
    try {
        if (!objetos_.Silo || !objetos_.Silo->Ativo()) return;
        const TEmissorNFe* nfe = objetos_.Lancamento->EmissorNFe();
        if (!nfe) return;
        TClass_NFe leitura(4, QString::number(parametros_.filial), false, false, false, QString(), false,
                           nullptr);
        QString status;
        leitura.InfoNFe_Consultar(nfe->Registro(), status);
        TReg_NFELCT registro;
        leitura.Get_RegNFELCT(registro);
    } catch (const std::exception& e) {
        Mostra_Erro(tela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("EnviarPendencia"), e);
    }
}
