// Stand-in of the payroll-credit library. Answers (QuorConsignet.resposta beside it): criar=0
// refuses the creation; codigo= and mensagem= give texts 0 and 1 of the reply (default "0" and
// ""). Every call is logged in QuorConsignet.log.

#include "platform/partners/QuorFide_Marka.h"
#include "platform/partners/RespostaParceiro.h"

namespace {

std::string base() {
    static int marca;
    return parceiro::pasta(&marca) + "/QuorConsignet";
}

}  // namespace

#define ENTRADA extern "C" __attribute__((visibility("default")))

ENTRADA uint8_t QuorConsignetCreateObj(TReg_ProxyParceiro proxy) {
    parceiro::registra(base() + ".log", "QuorConsignetCreateObj proxy=" + parceiro::texto(proxy.Host));
    const auto r = parceiro::respostas(base() + ".resposta");
    return parceiro::resposta(r, "criar", "1") == "1" ? 1 : 0;
}

ENTRADA void ExecutarOperacao(TReg_RetornoConsignet* retorno, uint8_t operacao,
                              TReg_RequisicaoConsignet req) {
    parceiro::registra(base() + ".log",
                       "ExecutarOperacao " + std::to_string(operacao) + " " + parceiro::texto(req.Textos[0]) +
                           "|" + parceiro::texto(req.Textos[1]) + "|" + parceiro::texto(req.Textos[9]) + "|" +
                           parceiro::texto(req.InfoVenda));
    const auto r = parceiro::respostas(base() + ".resposta");
    parceiro::preenche(retorno->Textos[0], parceiro::resposta(r, "codigo", "0"));
    parceiro::preenche(retorno->Textos[1], parceiro::resposta(r, "mensagem", ""));
}

ENTRADA void QuorConsignetFreeObj() {
    parceiro::registra(base() + ".log", "QuorConsignetFreeObj");
}
