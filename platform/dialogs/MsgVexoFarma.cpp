/*
 * Records each MensagemQD call in the shared call record, then lets the installed presenter decide
 * whether to show it. Without a presenter the box is shown at once.
 */
#include "platform/dialogs/MsgVexoFarma.h"

namespace {
MsgVexo_Apresentador& apresentador() {
    static MsgVexo_Apresentador a;
    return a;
}
}  // namespace

void MsgVexo_SetApresentador(MsgVexo_Apresentador a) {
    apresentador() = std::move(a);
}

void MensagemQD(const char16_t* texto, uint8_t tipo, int32_t valor, uint8_t b1, uint8_t b2) {
    const QString msg = texto ? QString::fromUtf16(texto) : QString();
    Dialogos_Anotar(
        QStringLiteral("MensagemQD(%1,%2,%3,%4,%5)").arg(msg).arg(tipo).arg(valor).arg(b1).arg(b2));
    // Does nothing when no windows library has installed a message box.
    const auto mostrar = [&msg] {
        if (const auto& caixa = Dialogos_JanelasAtuais().mensagem) caixa(msg);
    };
    if (apresentador())
        apresentador()(msg, tipo, mostrar);
    else
        mostrar();
}
