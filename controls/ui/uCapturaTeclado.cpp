#include "controls/ui/uCapturaTeclado.h"

#include "controls/ui/uMsgProgramada.h"
#include "platform/host/dk_cmyf.h"

void Captura_TeclaIndevida(const QString& nomeForm) {
    try {
        AddLogFile(QStringLiteral("ABUSO DE TECLADO"), nomeForm, QString());
        Mostra_MsgProgramada(
            QStringLiteral("Captura de comando indevido"),
            QStringLiteral("Aguarde a finalização do processo para efetuar uma nova operação a "
                           "partir de comandos do seu teclado."),
            5, true, false, true, true);
    } catch (...) {
        // Whatever goes wrong here must not disturb the step that is running.
    }
}
