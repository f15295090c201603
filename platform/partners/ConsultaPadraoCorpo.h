#pragma once
// The body of the standard lookup stand-ins (consulta_padrao.cpp, compiled once); each library
// adds only its entry (consulta_padrao_entrada.cpp, which includes no Qt).

#include "platform/host/RegistrosOpacos.h"

namespace ConsultaPadraoSubstituto {

// Runs one lookup. Hidden: each library calls its own copy.
__attribute__((visibility("hidden"))) void Entrada(RegistroOpaco::RetornoConsultaPadrao* retorno,
                                                   const RegistroOpaco::ConsultaPadrao& consulta);

}  // namespace ConsultaPadraoSubstituto
