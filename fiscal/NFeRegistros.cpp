#include "fiscal/NFeRegistros.h"

void Limpa_Registro_Certificado(TReg_Certificado& reg) {
    reg = TReg_Certificado{};
}
void Limpa_Registro_RespTecnico(TReg_RespTecnico& reg) {
    reg = TReg_RespTecnico{};
}
void Limpa_Registro_CSRT(TReg_CSRT& reg) {
    reg = TReg_CSRT{};
}
void Limpa_Registro_CertificadoTerminal(TReg_CertificadoTerminal& reg) {
    reg = TReg_CertificadoTerminal{};
}

void Limpa_Registro_PARNFCE(TReg_PARNFCE& reg) {
    reg = TReg_PARNFCE{};
    Limpa_Registro_Certificado(reg.Certificado);
    Limpa_Registro_RespTecnico(reg.RespTecnico);
    Limpa_Registro_CSRT(reg.CSRT);
}
