// The entry of one standard lookup library ("criar_" + its name, given at compile time as
// CONSULTA_ENTRADA). The body is consulta_padrao.cpp, compiled once for both libraries.

#include "platform/partners/ConsultaPadraoCorpo.h"

#ifndef CONSULTA_ENTRADA
#error "CONSULTA_ENTRADA is set by the build"
#endif

extern "C" __attribute__((visibility("default"))) void CONSULTA_ENTRADA(RegistroOpaco::RetornoConsultaPadrao* retorno,
                                                                        RegistroOpaco::ConsultaPadrao consulta) {
    ConsultaPadraoSubstituto::Entrada(retorno, consulta);
}
