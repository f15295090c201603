// The DANFE NFC-e of a stored note on the terminal's thermal printer.

#include <exception>
#include <memory>

#include "consumer_fiscal/uClass_Impressora_Termica.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "masterdata/RegistrosNota.h"

void TClass_NFCe::ImprimirDANFE(const TReg_ChaveNotaTipo& chave, bool somenteVinculados, bool somenteDesdobra,
                                Currency valorTotal, bool silencioso, QString& status) {
    Protege(QStringLiteral("ImprimirDANFE"), [&] {
        status = Status::kErroDefault;
        std::unique_ptr<TClass_Impressora_Termica> impressora;
        std::exception_ptr falha;
        try {
            if (Create_ClassIMP(impressora, true))
                impressora->ImprimirDANFE(status, chave, somenteVinculados, somenteDesdobra, valorTotal);
            else
                status = silencioso ? Status::kNoMsg : QString();
        } catch (...) {
            falha = std::current_exception();
        }
        // The lease goes back whatever happened, so that the other terminals need not wait it out.
        if (impressora) {
            try {
                impressora->LiberarImpressora();
            } catch (...) {
                if (!falha) falha = std::current_exception();
            }
            impressora.reset();
        }
        if (falha) std::rethrow_exception(falha);
    });
}
