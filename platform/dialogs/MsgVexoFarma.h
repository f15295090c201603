#pragma once
// The maker's message-box library: one modal message that returns once the user dismissed it.
// Whoever presents boxes for the program (the module's box policy) may take the showing over.

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/dialogs/KTPPKGTaskDialogModal.h"

extern "C" {
// Text as UTF-16, zero-terminated; the other four values are passed on untouched.
MRQ_DIALOGOS_EXPORT void MensagemQD(const char16_t* texto, uint8_t tipo, int32_t valor, uint8_t b1,
                                    uint8_t b2);
}

// Receives each message with the library's own way of showing it; the presenter decides whether
// to call it. Without one the library shows its own box.
using MsgVexo_Apresentador =
    std::function<void(const QString& texto, int tipo, const std::function<void()>& mostrar)>;
MRQ_DIALOGOS_EXPORT void MsgVexo_SetApresentador(MsgVexo_Apresentador apresentador);
