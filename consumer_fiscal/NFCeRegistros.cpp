#include "consumer_fiscal/NFCeRegistros.h"

void Limpa_Registro_NFCELCT(TReg_NFCELCT& reg) {
    reg = TReg_NFCELCT{};
}
