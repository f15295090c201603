// Two stand-in modules for the host program's own tests: one whose entry raises instead of
// returning, one without the entry the host looks for.
#include <stdexcept>

#include "platform/host/RegistrosOpacos.h"

#ifdef MODULO_COM_ENTRADA
extern "C" __attribute__((visibility("default"))) void criar_modfalha(RegistroOpaco::RetornoModulo*,
                                                                         RegistroOpaco::ParametrosModulo) {
    throw std::runtime_error("falha proposital do módulo de teste");
}
#else
extern "C" __attribute__((visibility("default"))) int outra_funcao() {
    return 0;
}
#endif
