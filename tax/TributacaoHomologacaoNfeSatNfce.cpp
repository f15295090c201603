/*
 * Gives every item the same homologation taxation: rates cleared by ZeraAliquotas, kind 2, and CST
 * 40 or 400 by regime. The CFOP is forced to 5102 and passed to GravaOrigemECST with false.
 */
#include "tax/TributacaoHomologacaoNfeSatNfce.h"

void TTributacaoHomologacaoNfeSatNfce::SetTributacaoNormal(P_AlteraTributacao&, TTributacao& t) {
    ZeraAliquotas(t);
    t.TipoTributacao = 2;
    SetCST(t, 40);
}

void TTributacaoHomologacaoNfeSatNfce::SetTributacaoSimplesNacional(P_AlteraTributacao&, TTributacao& t) {
    ZeraAliquotas(t);
    t.TipoTributacao = 2;
    SetCST(t, 400);
}

void TTributacaoHomologacaoNfeSatNfce::SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) {
    ValidaParametrosAlteraCFOP(p, cfop);
    cfop.lct_cfop_lcto = 5102;
    GravaOrigemECST(*p.Tributacao, cfop, false);
}
