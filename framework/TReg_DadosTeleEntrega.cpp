/*
 * Resets a home-delivery record to its defaults, with position 1,1 and sale mode, keeping the
 * agreement and customer codes.
 */
#include "framework/TReg_DadosTeleEntrega.h"

void Init_Reg_TeleEntrega(TReg_DadosTeleEntrega& reg) {
    const QString convenio = reg.CodConvenio;
    const QString cliente = reg.CodCliente;
    reg = TReg_DadosTeleEntrega{};
    reg.PosicaoX = 1;
    reg.PosicaoY = 1;
    reg.ModoVenda = 1;
    reg.CodConvenio = convenio;
    reg.CodCliente = cliente;
}
