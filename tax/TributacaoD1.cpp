/*
 * Maps the taxation kind of the D1 note model to a CST, with one table for the normal regime and
 * one for Simples Nacional. Each method runs inside Protege_ComPrefixo under its own prefix and
 * clears PMC and MVA first. Kinds outside the tables go to ErroTipo. SetCFOP runs the base
 * validation, CFOPVarejo and GravaOrigemECST in that order.
 */
#include "tax/TributacaoD1.h"

#include "framework/GenericException.h"

void TTributacaoD1::SetTributacaoNormal(P_AlteraTributacao&, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoD1.SetTributacaoNormal "), [&] {
        ZeraPMCMVA(t);
        switch (t.TipoTributacao) {
        // Kind 0 takes CST 20 only when a BC reduction above zero is set; otherwise it takes CST
        // 0.
        case 0: SetCST(t, t.PercReducaoBCICMS > Currency() ? 20 : 0); break;
        case 1: SetCST(t, 60); break;
        case 2: case 4: SetCST(t, 40); break;
        case 3: case 5: SetCST(t, 41); break;
        case 8: SetCST(t, 90); break;
        default: ErroTipo(t.TipoTributacao);
        }
    });
}

void TTributacaoD1::SetTributacaoSimplesNacional(P_AlteraTributacao&, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoD1.SetTributacaoSimplesNacional "), [&] {
        ZeraPMCMVA(t);
        switch (t.TipoTributacao) {
        // Unlike the normal table, kind 0 shares CST 41 with kinds 3 and 5 here.
        case 0: case 3: case 5: SetCST(t, 41); break;
        case 1: SetCST(t, 60); break;
        case 2: case 4: SetCST(t, 40); break;
        case 8: SetCST(t, 90); break;
        default: ErroTipo(t.TipoTributacao);
        }
    });
}

void TTributacaoD1::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoD1.SetCFOP  "), [&] {
        // Only the nil check: a missing taxation must not crash the screen.
        TTributacaoInterfaceBase::ValidaParametrosAlteraCFOP(p, cfop);
        CFOPVarejo(cfop, p.Tributacao->TipoTributacao, false);
        GravaOrigemECST(*p.Tributacao, cfop);
    });
}
