/*
 * Maps NFC-e items to their CST and CFOP. The two taxation overrides first run the shared
 * NFC-e/SAT step, then zero PMC and MVA, then set the CST. The CFOP step validates, picks the
 * retail CFOP and records origin and CST. Each runs inside Protege_ComPrefixo under a prefix
 * naming the step.
 */
#include "tax/TributacaoNFCe.h"

#include "framework/GenericException.h"

void TTributacaoNFCe::SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoNFCe.SetTributacaoNormal "), [&] {
        // A type that the zeroing turned into 5 maps to 41.
        TTributacaoInterfaceBaseNFCeSat::SetTributacaoNormal(p, t);
        ZeraPMCMVA(t);
        switch (t.TipoTributacao) {
        // Type 0 gets CST 20 only with a positive base reduction: a 10 % reduction gives 20, no
        // reduction gives 0.
        case 0: SetCST(t, t.PercReducaoBCICMS > Currency() ? 20 : 0); break;
        case 1: SetCST(t, 60); break;
        case 2: case 4: SetCST(t, 40); break;
        case 3: case 5: SetCST(t, 41); break;
        case 8: SetCST(t, 90); break;
        // Types 6 and 7, which the NF-e accepts, have no NFC-e CST here and go to ErroTipo.
        default: ErroTipo(t.TipoTributacao);
        }
    });
}

void TTributacaoNFCe::SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoNFCe.AlteraTributacaoSimplesNacional "), [&] {
        TTributacaoInterfaceBaseNFCeSat::SetTributacaoSimplesNacional(p, t);
        ZeraPMCMVA(t);
        MapeiaSimplesNacional(p, t, false);
    });
}

void TTributacaoNFCe::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    Protege_ComPrefixo(QStringLiteral(" TTributacaoNFCe.SetCFOP  "), [&] {
        ValidaParametrosAlteraCFOP(p, cfop);
        CFOPVarejo(cfop, p.Tributacao->TipoTributacao, ZeraICMSNFCeSat);
        GravaOrigemECST(*p.Tributacao, cfop);
    });
}
