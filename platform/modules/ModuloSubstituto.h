#pragma once
// The body of every stand-in module library (ModuloSubstituto.cpp, compiled once); each library
// adds its identity and its entry (EntradaModulo.cpp, which includes only this header and so no
// Qt: 26 libraries compile it).

#include "platform/host/RegistrosOpacos.h"

namespace Substituto {

// Runs the entry of the module `codigo`; `endereco` lies in that module's library, whose folder
// holds its configuration, script and log. Hidden: each library calls its own copy.
__attribute__((visibility("hidden"))) void EntradaModulo(RegistroOpaco::RetornoModulo* retorno,
                                                         const RegistroOpaco::ParametrosModulo& parametros,
                                                         const char* codigo, const void* endereco);

}  // namespace Substituto
