#include "controls/uMensagemQD.h"

#include "framework/UtilDLL_Mensagem.h"
#include "platform/dialogs/MsgVexoFarma.h"

void Mostra_MensagemQD(const QString& texto, uint8_t tipo, int32_t valor, uint8_t b1, uint8_t b2) {
    ProcessandoAfastado proc;
    proc.Afasta();
    // Released for the box and not blocked again afterwards.
    Bloqueia_Entrada(false);
    // A failure leaves the processing dialog off the screen.
    MensagemQD(reinterpret_cast<const char16_t*>(texto.utf16()), tipo, valor, b1, b2);
    proc.Restaura();
}
