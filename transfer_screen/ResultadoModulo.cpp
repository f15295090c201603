/*
 * One instance per process, built on the first call and kept.
 */
#include "transfer_screen/ResultadoModulo.h"

TResultadoModulo& Resultado_Modulo() {
    static TResultadoModulo resultado;
    return resultado;
}
