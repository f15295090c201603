/*
 * Copies a whole taxation record, keeping this record's own PercDiferimento.
 */
#include "tax/TributacaoInterface.h"

void TTributacao::CopiaTudoMenosDiferimento(const TTributacao& origem) {
    const Currency diferimento = PercDiferimento;
    *this = origem;
    PercDiferimento = diferimento;
}
