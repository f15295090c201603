/*
 * Builds the complete rule set for a sale purpose or a transfer-screen operation. Each case picks
 * three kind numbers, and monta creates the calculator, the lookup and the rule object for them on
 * one channel and hands all three to a single TNotaFiscalRegras. A purpose or operation without a
 * case raises an Exception that carries the number.
 */
#include "tax/uTipoDeNotaFactory.h"

#include "platform/host/Exception.h"
#include "tax/ConsultaTributacao.h"
#include "tax/uTributacaoFactory.h"

namespace {

// The three kind numbers of one rule set, in the order monta asks the factories for them:
// calculator, lookup, rule object.
struct Combinacao {
    std::uint8_t calculo, consulta, regras;
};

// Calculator, then lookup, then rule object, all on the channel; the set owns them.
std::unique_ptr<TNotaFiscalRegras> monta(const Combinacao& c, std::uint8_t canal) {
    // Whatever the factories answer is passed on as it is, so a kind with no case reaches
    // TNotaFiscalRegras as a null pointer.
    auto calculo = TCalculaImpostoFactory::CriaCalculaImposto(c.calculo, canal);
    auto consulta = TConsultaTributacaoFactory::CriaConsultaTributacao(c.consulta, canal);
    auto regras = TTributacaoFactory::CriaTributacao(c.regras, canal);
    return std::make_unique<TNotaFiscalRegras>(std::move(regras), std::move(consulta), std::move(calculo));
}

}  // namespace

std::unique_ptr<TNotaFiscalRegras> TTipoDeNotaFactory::CriaTipoDeNotaInterfaceBase(std::uint8_t finalidade,
                                                                                   std::uint8_t canal) {
    switch (finalidade) {
    case 0: return monta({0, 6, 2}, canal);
    case 1: case 3: case 4: case 7: return monta({0, 4, 0}, canal);
    // Sale purpose 2 builds the same combination as transfer operation 6: calculator kind 3,
    // lookup kind 3 and rule kind 6.
    case 2: return monta({3, 3, 6}, canal);
    case 5: return monta({0, 7, 3}, canal);
    case 6: return monta({1, 1, 5}, canal);
    case 8: return monta({0, 5, 1}, canal);
    case 9: return monta({0, 8, 4}, canal);
    default:
        throw Exception(QStringLiteral("TTributacaoLancamento tipo de venda não implementado. Finalidade: %1").arg(finalidade));
    }
}

std::unique_ptr<TNotaFiscalRegras> TTipoDeNotaFactory::CriaTipoDeNotaInterfaceBaseTransfEntSaida(std::uint8_t operacao,
                                                                                                 std::uint8_t canal) {
    switch (operacao) {
    case 0: case 1: case 2: case 3: case 4: case 13: return monta({2, 2, 7}, canal);
    case 5: return monta({2, 2, 8}, canal);
    // Same set as sale purpose 2, so a change to one of these two cases may need the same change
    // in the other.
    case 6: return monta({3, 3, 6}, canal);
    case 9: case 11: case 12: return monta({2, 2, 9}, canal);
    default:
        throw Exception(QStringLiteral("CriaTipoDeNotaInterfaceBaseTransfEntSaida tipo de venda não implementado. "
                                       "Finalidade: %1")
                            .arg(operacao));
    }
}
