// The NFC-e homologation's own key: the cancellation of the branch's last test NFC-e.
#include "consumer_fiscal/uClass_NFCe.h"
#include "controls/ui/UtilForm.h"
#include "controls/ui/uWaitSefaz.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "transfer_screen/CancelamentoNFCeHomologacao.h"
#include "transfer_screen/ui/mrq415.h"

void TFMRQ415::Cancelar_UltimaNFCe() {
    // Protege_Generico runs the body under the form's name and the tag "Cancela_UltimaNota".
    Protege_Generico(objectName(), "Cancela_UltimaNota", [this] {
        const int filial = ParametrosHost::FilialLogada();
        // The NFC-e object is built on the first call and kept in objetos_, so later cancellations
        // reuse it.
        if (!objetos_.NFCeHomologacao)
            objetos_.NFCeHomologacao =
                std::make_unique<TClass_NFCe>(4, QString::number(filial), false, false, QString(), false);
        // The callback's two calls share this list. The blocking call fills it, and the unblocking
        // call gets the same list back.
        QStringList desabilitados;
        const TResultadoCancelamentoNFCe r =
            Cancela_UltimaNota(*objetos_.NFCeHomologacao, filial, [&](bool mostrar) {
                if (mostrar) {
                    Bloqueia_Form(this, false, desabilitados);
                    Mostra_WaitSefaz(QStringLiteral("Solicitando cancelamento da NFC-e"),
                                     QStringLiteral("Aguarde... Comunicando com a SEFAZ..."), false);
                    return;
                }
                Fecha_WaitSefaz(true);
                Bloqueia_Form(this, true, desabilitados);
            });
        // The message kind is 1 when the note was cancelled and 2 otherwise, with r.Texto either
        // way.
        Mensagem(0, r.Texto, r.Cancelada ? 1 : 2, 0);
    });
}
