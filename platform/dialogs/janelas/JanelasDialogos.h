#pragma once
// The windows of the maker's dialog libraries on Qt Widgets: the processing dialog and the message
// box. The libraries themselves draw nothing (platform/dialogs/KTPPKGTaskDialogModal.h), so that
// the engine that calls them links without widgets; the program that draws windows installs these.

#include "platform/dialogs/KTPPKGTaskDialogModal.h"

class QWidget;

// The processing dialog's window (made on first use).
MRQ_DIALOGOS_EXPORT QWidget* Processando_Janela();

// Installs the windows into the dialog libraries (again: no effect).
MRQ_DIALOGOS_EXPORT void Dialogos_InstalarJanelas();
