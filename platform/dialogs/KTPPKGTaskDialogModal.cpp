/*
 * Keeps one shared state of the current processing text, a list of call records and the callbacks
 * set by Dialogos_SetJanelas. The exported functions show, hide and query the real window only
 * through those callbacks; unset callbacks do nothing, and visibility then reads false.
 */
#include "platform/dialogs/KTPPKGTaskDialogModal.h"

#include <cstring>

#include "platform/codec/Win1252.h"

namespace {

// This count includes the terminating zero, so at most 255 bytes of text cross the C interface.
constexpr int kBuffer = 256;

struct Estado {
    QString texto;
    QStringList chamadas;
    Dialogos_Janelas janelas;
};

// The state is a function-local static that is built on the first call.
Estado& estado() {
    static Estado e;
    return e;
}

void exibir(const QString& texto) {
    Estado& e = estado();
    e.texto = texto;
    if (e.janelas.mostrarProcessando) e.janelas.mostrarProcessando(texto);
}

void esconder() {
    if (const auto& f = estado().janelas.esconderProcessando) f();
}

}  // namespace

void Dialogos_SetJanelas(Dialogos_Janelas janelas) {
    estado().janelas = std::move(janelas);
}

const Dialogos_Janelas& Dialogos_JanelasAtuais() {
    return estado().janelas;
}

unsigned char Exibindo_Processando() {
    const bool v = Processando_Visivel();
    Dialogos_Anotar(QStringLiteral("Exibindo_Processando=%1").arg(v ? 1 : 0));
    return v ? 1 : 0;
}

void Comando_Processando(char* buffer) {
    const QString& texto = estado().texto;
    // The caller's buffer must hold kBuffer bytes. The text is Windows-1252 encoded and cut to 255
    // bytes, so the zero written after it always fits.
    QByteArray bytes = Win1252::encode(texto).left(kBuffer - 1);
    std::memcpy(buffer, bytes.constData(), bytes.size());
    buffer[bytes.size()] = '\0';
    Dialogos_Anotar(QStringLiteral("Comando_Processando=") + texto);
}

// The text is kept here, so Comando_Processando still returns it after this call.
void Fechar_Processando() {
    Dialogos_Anotar(QStringLiteral("Fechar_Processando"));
    esconder();
}

void Mostrar_Processando(int inicio, const char* buffer, int fim) {
    // Reading stops at the first zero or after 256 bytes, whichever comes first.
    const QString texto = Win1252::decode(QByteArray(buffer, static_cast<int>(strnlen(buffer, kBuffer))));
    Dialogos_Anotar(QStringLiteral("Mostrar_Processando(%1,%2,%3)").arg(inicio).arg(texto).arg(fim));
    exibir(texto);
}

void Processando_Abrir(const QString& comando) {
    exibir(comando);
}

void Processando_Encerrar() {
    // Clearing before hiding makes Processando_Comando return empty once the window is gone.
    estado().texto.clear();
    esconder();
}

bool Processando_Visivel() {
    const auto& f = estado().janelas.processandoVisivel;
    return f && f();
}

QString Processando_Comando() {
    return estado().texto;
}

QStringList Dialogos_Chamadas() {
    return estado().chamadas;
}
void Dialogos_LimparChamadas() {
    estado().chamadas.clear();
}
void Dialogos_Anotar(const QString& chamada) {
    // Records accumulate until Dialogos_LimparChamadas empties them.
    estado().chamadas.append(chamada);
}
