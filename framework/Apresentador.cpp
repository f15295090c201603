/*
 * Keeps the one registered presenter in a function-local static, null until registration.
 */
#include "framework/Apresentador.h"

namespace {

IApresentador*& registrado() {
    static IApresentador* apresentador = nullptr;
    return apresentador;
}

}  // namespace

IApresentador* Apresentador() {
    return registrado();
}

void Registrar_Apresentador(IApresentador* apresentador) {
    registrado() = apresentador;
}
