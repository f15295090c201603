// The identity of one stand-in module library: its code, its entry and its file version, given at
// compile time. The body is ModuloSubstituto.cpp, compiled once for all of them.

#include "platform/modules/ModuloSubstituto.h"

#ifndef MODULO_CODIGO
#error "MODULO_CODIGO, MODULO_ENTRADA and MODULO_VERSAO are set by the build"
#endif

extern "C" __attribute__((visibility("default"))) const char mrq_versao_arquivo[] = MODULO_VERSAO;

extern "C" __attribute__((visibility("default"))) void MODULO_ENTRADA(
    RegistroOpaco::RetornoModulo* retorno, RegistroOpaco::ParametrosModulo parametros) {
    Substituto::EntradaModulo(retorno, parametros, MODULO_CODIGO, &mrq_versao_arquivo);
}
