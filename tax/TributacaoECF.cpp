/*
 * Applies the fiscal-printer coupon rules. Both setters clear PMC and MVA, copy the printer rate
 * into the ICMS rate, move the FCP into FundoPobrezaReservado, and map the kind to a CST. On the
 * Simples Nacional path, kinds 0 and 8 first become kind 5 with rates cleared when the branch flag
 * ICMS_Vda_ECF_NFCe_SAT is 0.
 */
#include "tax/TributacaoECF.h"

#include "framework/GenericException.h"

namespace {

// The coupon carries the fiscal-printer rate; FCP lives inside it.
void taxasDoCupom(TTributacao& t) {
    t.AliquotaICMS = t.AliquotaECF;
    // The FCP is saved here before the next line zeroes it.
    t.FundoPobrezaReservado = t.FundoPobreza;
    t.FundoPobreza = t.PercICMSIsencaoParcial = Currency();
}

void mapeiaECF(TTributacao& t) {
    switch (t.TipoTributacao) {
    case 0: SetCST(t, 0); break;
    case 1: SetCST(t, 60); break;
    case 2: case 4: SetCST(t, 40); break;
    case 3: case 5: SetCST(t, 41); break;
    // Kind 8 is rewritten to kind 0 with CST 0, so later code sees kind 0.
    case 8:
        SetCST(t, 0);
        t.TipoTributacao = 0;
        break;
    default: throw Exception(QStringLiteral("Tipo de tributacao invalido. Código: %1").arg(t.TipoTributacao));
    }
}

}  // namespace

void TTributacaoECF::SetTributacaoNormal(P_AlteraTributacao&, TTributacao& t) {
    ZeraPMCMVA(t);
    t.PercReducaoBCICMS = Currency();
    taxasDoCupom(t);
    mapeiaECF(t);
}

void TTributacaoECF::SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) {
    ZeraPMCMVA(t);
    if (p.Reg_SCFEMP.ICMS_Vda_ECF_NFCe_SAT == 0 && (t.TipoTributacao == 0 || t.TipoTributacao == 8)) {
        t.TipoTributacao = 5;
        t.AliquotaICMS = t.AliquotaISS = t.AliquotaECF = Currency();
        t.PercReducaoBCICMS = t.PercReducaoBCICMSST = t.FundoPobreza = Currency();
    }
    taxasDoCupom(t);
    mapeiaECF(t);
}

void TTributacaoECF::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoECF.SetCFOP  "), [&] {
        ValidaParametrosAlteraCFOP(p, cfop);
        CFOPVarejo(cfop, p.Tributacao->TipoTributacao, false);
        GravaOrigemECST(*p.Tributacao, cfop);
    });
}
