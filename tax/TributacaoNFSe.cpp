/*
 * Taxes service-note items. Both regimes share one path that zeroes PMC and MVA, accepts only
 * taxation type 4 and gives CST 40. After validation, the CFOP step always writes 5933.
 */
#include "tax/TributacaoNFSe.h"

#include "framework/GenericException.h"

namespace {

void mapeiaNFSe(TTributacao& t) {
    // Any other type, 0 included, throws with its code in the message.
    if (t.TipoTributacao != 4)
        throw Exception(QStringLiteral("Tipo de tributacao inválido para NFS-e. Código: %1").arg(t.TipoTributacao));
    SetCST(t, 40);
    // Cleared after the CST is set, so no base reduction taken from the product survives on the
    // item.
    t.PercReducaoBCICMS = Currency();
}

}  // namespace

void TTributacaoNFSe::SetTributacaoNormal(P_AlteraTributacao&, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoNFSe.SetTributacaoNormal "), [&] {
        ZeraPMCMVA(t);
        mapeiaNFSe(t);
    });
}

void TTributacaoNFSe::SetTributacaoSimplesNacional(P_AlteraTributacao&, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoNFSe.SetTributacaoSimplesNacional "), [&] {
        ZeraPMCMVA(t);
        mapeiaNFSe(t);
    });
}

void TTributacaoNFSe::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoNFSe.SetCFOP  "), [&] {
        ValidaParametrosAlteraCFOP(p, cfop);
        // Fixed whatever the states or the suggested CFOP; origin and CST are recorded after it.
        cfop.lct_cfop_lcto = 5933;
        GravaOrigemECST(*p.Tributacao, cfop);
    });
}
