#pragma once
// The maker's processing dialog, which the host and other modules keep on screen while they work.
// The module only asks whether it shows, reads its command text, takes it down and puts it back.
// The host side (and tests) open it with a command text and read back the calls made to it.

#include <QString>
#include <QStringList>
#include <functional>

#define MRQ_DIALOGOS_EXPORT __attribute__((visibility("default")))

extern "C" {
// True while the dialog is on screen.
MRQ_DIALOGOS_EXPORT unsigned char Exibindo_Processando();
// Fills the 256-byte buffer with the command text shown (Windows-1252, zero-terminated).
MRQ_DIALOGOS_EXPORT void Comando_Processando(char* buffer);
MRQ_DIALOGOS_EXPORT void Fechar_Processando();
// Puts the dialog back on screen with the command text of the buffer.
MRQ_DIALOGOS_EXPORT void Mostrar_Processando(int inicio, const char* buffer, int fim);
}

// ---- the host's side ---------------------------------------------------------------------------
// Opens the dialog with a command text, as the host does before it calls a module.
MRQ_DIALOGOS_EXPORT void Processando_Abrir(const QString& comando);
// Takes it down and forgets it (end of the host's step).
MRQ_DIALOGOS_EXPORT void Processando_Encerrar();
MRQ_DIALOGOS_EXPORT bool Processando_Visivel();
MRQ_DIALOGOS_EXPORT QString Processando_Comando();

// What the two libraries put on screen, drawn by their windows' library (mrq_dialogs_janelas,
// installed by whoever draws widgets: the module's presenter). Without it the libraries keep
// their state and their record of calls, and nothing is on screen, as without a widget application.
struct Dialogos_Janelas {
    std::function<void(const QString& comando)> mostrarProcessando;
    std::function<void()> esconderProcessando;
    std::function<bool()> processandoVisivel;
    // The message box, modal; returns once it is dismissed.
    std::function<void(const QString& texto)> mensagem;
};
MRQ_DIALOGOS_EXPORT void Dialogos_SetJanelas(Dialogos_Janelas janelas);
MRQ_DIALOGOS_EXPORT const Dialogos_Janelas& Dialogos_JanelasAtuais();

// Every call that reached the two dialog libraries, in order: "Exibindo_Processando=1",
// "Comando_Processando=<text>", "Fechar_Processando", "Mostrar_Processando(0,<text>,1)",
// "MensagemQD(<text>,1,0,0,0)".
MRQ_DIALOGOS_EXPORT QStringList Dialogos_Chamadas();
MRQ_DIALOGOS_EXPORT void Dialogos_LimparChamadas();
// Used by the message-box library to join the same record.
MRQ_DIALOGOS_EXPORT void Dialogos_Anotar(const QString& chamada);
