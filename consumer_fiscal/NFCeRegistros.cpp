#include "consumer_fiscal/NFCeRegistros.h"

void Limpa_Registro_NFCELCT(TReg_NFCELCT& reg) {
    reg = TReg_NFCELCT{};
}

void Limpa_Registro_IDNFCe(TReg_IDNFCe& reg) {
    reg = TReg_IDNFCe{};
    Limpa_Registro_ID(reg);
    reg.DataHora_Contingencia = QDateTime::currentDateTime();
}
