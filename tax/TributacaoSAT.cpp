/*
 * Applies the SAT note type's rules on top of the NFC-e/SAT base. Both regimes clear PMC and MVA
 * before the base class runs. The normal regime picks the CST from the taxation kind through
 * cstNormal. SetCFOP validates, applies the retail CFOP rule and records origin and CST.
 */
#include "tax/TributacaoSAT.h"

#include "framework/GenericException.h"

namespace {

// Kinds 6, 7 and any value not listed give -1, which SetTributacaoNormal passes to ErroTipo; for
// example, kind 4 gives 40 and kind 5 gives 41.
int cstNormal(int tipo) {
    switch (tipo) {
    case 0: return 0;
    case 1: return 60;
    case 2: case 4: return 40;
    case 3: case 5: return 41;
    case 8: return 90;
    default: return -1;
    }
}

}  // namespace

void TTributacaoSAT::SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoSAT.AlteraTributacaoNormal "), [&] {
        ZeraPMCMVA(t);
        if (t.TipoTributacao == 0 || t.TipoTributacao == 8) {
            // The fund is copied into the reserve before being cleared; swapping these two steps
            // would lose it.
            t.FundoPobrezaReservado = t.FundoPobreza;
            t.FundoPobreza = Currency();
            t.AliquotaICMS = t.AliquotaECF;
            t.PercReducaoBCICMS = t.PercICMSIsencaoParcial = Currency();
        }
        const int cst = cstNormal(t.TipoTributacao);
        if (cst < 0) ErroTipo(t.TipoTributacao);
        SetCST(t, cst);
        TTributacaoInterfaceBaseNFCeSat::SetTributacaoNormal(p, t);
    });
}

void TTributacaoSAT::SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoSAT.AlteraTributacaoSimplesNacional "), [&] {
        ZeraPMCMVA(t);
        MapeiaSimplesNacional(p, t, true);
        TTributacaoInterfaceBaseNFCeSat::SetTributacaoSimplesNacional(p, t);
    });
}

void TTributacaoSAT::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoSAT.SetCFOP  "), [&] {
        ValidaParametrosAlteraCFOP(p, cfop);
        CFOPVarejo(cfop, p.Tributacao->TipoTributacao, ZeraICMSNFCeSat);
        GravaOrigemECST(*p.Tributacao, cfop);
    });
}
