/*
 * Controller of product taxation: each lookup calls the DAO inside Protege_Generico under the
 * class name and the method's name. It derives the PIS/COFINS CST from the operation, the
 * product's PIS/COFINS taxation type and the branch's enquadramento through a local table.
 * Retrieve_PISCOFINS turns the DAO's row into the rates of the branch's regime and keeps them only
 * when the CST is 01 or 50.
 */
#include "tax/TributacaoProdutoCTRL.h"

#include <exception>
#include <utility>

#include "framework/GenericException.h"
#include "framework/UtilTributacao.h"

namespace {

const QString kClasseTributacaoProdutoCTRL = QStringLiteral("TTributacaoProdutoCTRL");

// Ordinal of CST 99 in the CST list, the fallback of every lookup here.
constexpr std::uint8_t kCST99 = 8;

// CST number by operation (exit, entry, other); 0 where the table has none.
int cstPisCofins(int operacao, int tipo, int enquadramento) {
    if (operacao < 1 || operacao > 3) return 0;
    // Enquadramento 0 and 4 share the Simples row, 2 and 3 share the lucro real row, and 1 has its
    // own row for type 0.
    const bool simples = enquadramento == 0 || enquadramento == 4;
    const bool lucroReal = enquadramento == 2 || enquadramento == 3;
    struct Linha {
        int saida, entrada, outra;
    };
    Linha l{};
    switch (tipo) {
        case 0:
            if (simples)
                l = {49, 98, 98};
            else if (enquadramento == 1)
                l = {1, 98, 98};
            else if (lucroReal)
                l = {1, 50, 50};
            else
                return 0;
            break;
        // Types 1, 2 and 4 to 7 do not depend on the enquadramento.
        case 1:
            l = {4, 70, 98};
            break;
        case 2:
            l = {5, 75, 98};
            break;
        case 3:
            if (simples)
                l = {49, 98, 98};
            else if (enquadramento >= 1 && enquadramento <= 3)
                l = {6, 73, 98};
            else
                return 0;
            break;
        case 4:
            l = {7, 71, 98};
            break;
        case 5:
            l = {8, 74, 98};
            break;
        case 6:
            l = {9, 72, 98};
            break;
        case 7:
            l = {49, 98, 98};
            break;
        default:
            return 0;
    }
    // Operation 3 takes the other column, which is 98 for every type except type 0 under lucro
    // real.
    return operacao == 1 ? l.saida : operacao == 2 ? l.entrada : l.outra;
}

}  // namespace

TTributacaoProdutoCTRL::TTributacaoProdutoCTRL(int canal) : canal_(static_cast<std::uint8_t>(canal)) {
    // The DAO is built inside the same guard that wraps every call.
    Protege_Generico(kClasseTributacaoProdutoCTRL, "Create",
                     [&] { dao_ = std::make_unique<TTributacaoProdutoDAO>(canal); });
}

std::unique_ptr<TTributacaoProduto> TTributacaoProdutoCTRL::Retrieve_Produto(
    const TKeyTributacaoProduto& chave, bool comRetido) {
    return Protege_Generico(kClasseTributacaoProdutoCTRL, "Retrieve_Produto",
                            [&] { return dao_->Retrieve_Produto(chave, comRetido); });
}

std::unique_ptr<TTributacaoFrete> TTributacaoProdutoCTRL::Search_Frete_Por_TipoNota(
    const TTributacaoFrete& frete) {
    return Protege_Generico(kClasseTributacaoProdutoCTRL, "Search_Frete_Por_TipoNota",
                            [&] { return dao_->Search_Frete_Por_TipoNota(frete); });
}

std::vector<std::unique_ptr<TTributacaoFrete>> TTributacaoProdutoCTRL::Search_Frete(const TTributacaoFrete&) {
    return Protege_Generico(kClasseTributacaoProdutoCTRL, "Search_Frete",
                            [&] { return dao_->Search_Frete(); });
}

std::uint8_t TTributacaoProdutoCTRL::GetCST_PISCOFINS(std::uint8_t tipoOperacao, std::uint8_t tipoTributacao,
                                                      std::uint8_t enquadramento) {
    // A 0 from the table maps straight to ordinal 8; any other number is looked up with ordinal 8
    // passed as the fallback.
    const int cst = cstPisCofins(tipoOperacao, tipoTributacao, enquadramento);
    return cst == 0 ? kCST99 : Get_CSTPisCofins_ByCodigo(cst, kCST99);
}

std::unique_ptr<TTributacaoProdutoPISCOFINS> TTributacaoProdutoCTRL::Retrieve_PISCOFINS(
    const TFiltroTributacaoProdutoPISCOFINS& filtro) {
    return Protege_Generico(kClasseTributacaoProdutoCTRL, "Retrieve_PISCOFINS",
                            [&]() -> std::unique_ptr<TTributacaoProdutoPISCOFINS> {
                                const auto linha =
                                    dao_->Retrieve_PISCOFINS(filtro.Codigo_Produto, filtro.Vigencia);
                                // No PIS/COFINS row for the product and date gives null.
                                if (!linha) return nullptr;
                                auto r = std::make_unique<TTributacaoProdutoPISCOFINS>();
                                r->Codigo_Produto = linha->Codigo_Produto;
                                r->CodSped = linha->CodSped;
                                r->CSTPisCofins = GetCST_PISCOFINS(filtro.TipoOperacao, linha->TipoTributacao,
                                                                   filtro.Enquadramento);
                                // Rates are copied only for type 0: the presumido columns for
                                // enquadramento 1, the lucro real columns for 2 and 3; otherwise
                                // they stay zero.
                                if (linha->TipoTributacao == 0) {
                                    if (filtro.Enquadramento == 1) {
                                        r->PercPIS = linha->PercPISPresumido;
                                        r->PercCOFINS = linha->PercCOFINSPresumido;
                                    } else if (filtro.Enquadramento == 2 || filtro.Enquadramento == 3) {
                                        r->PercPIS = linha->PercPISLucroReal;
                                        r->PercCOFINS = linha->PercCOFINSLucroReal;
                                    }
                                }
                                // Types 0 and 7 carry no SPED code.
                                if (linha->TipoTributacao == 0 || linha->TipoTributacao == 7) r->CodSped = 0;
                                // The ordinal is turned back into a CST number, 99 when unknown,
                                // and only CST 01 and 50 keep rates. Example: exit, type 0,
                                // enquadramento 2 keeps the lucro real rates; entry with
                                // enquadramento 1 gets 98 and zero rates.
                                const int cst = Get_CodigoCSTPisCofins(r->CSTPisCofins, 99);
                                if (cst != 1 && cst != 50) {
                                    r->PercPIS = Currency();
                                    r->PercCOFINS = Currency();
                                }
                                return r;
                            });
}

void TTributacaoProdutoCTRL::Search_NCMRegMS_Status(const TReg_ESTCAD& produto, const QString& uf,
                                                    std::uint8_t tipoDocumento, bool controlado,
                                                    bool substanciaControlada, bool controleSNGPC,
                                                    std::uint8_t& status) {
    // Only wraps the DAO call; the status comes back through the reference.
    Protege_Generico(kClasseTributacaoProdutoCTRL, "Search_NCMRegMS_Status", [&] {
        dao_->Search_NCMRegMS_Status(produto, uf, tipoDocumento, controlado, substanciaControlada,
                                     controleSNGPC, status);
    });
}
