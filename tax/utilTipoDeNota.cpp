/*
 * Resets one tax entry per function. Each function returns at once when given null; otherwise it
 * gives the entry's bases, rates and values a default Currency and, where the entry has them, sets
 * its codes to zero and empties its texts. Fields a function does not name keep their values,
 * which is how the entry's key survives.
 */
#include "tax/utilTipoDeNota.h"

void LimpaICMS(TNI_LctoICMS* l) {
    if (!l) return;
    // Chained assignment is read right to left: the default Currency goes to the last field first,
    // and every field in the chain ends up with that same zero value.
    l->lct_perc_reducao_bc = l->lct_valor_bc = l->lct_perc = l->lct_valor_operacao = Currency();
    l->lct_perc_diferimento = l->lct_valor_diferido = l->lct_valor_icms = Currency();
}

void LimpaFCP(TNI_LctoFCP* l) {
    if (l) l->lct_valor_bc = l->lct_perc_fcp = l->lct_valor_fcp = Currency();
}

void LimpaICMSST(TNI_LctoICMSST* l) {
    if (!l) return;
    l->lct_mva_st = l->lct_pmc_st = l->lct_perc_reducao_bc = Currency();
    l->lct_base_icms_st = l->lct_perc_icms_st = l->lct_valor_icms_st = Currency();
}

void LimpaICMSSTRetido(TNI_LctoICMSSTRet* l) {
    if (l) l->lct_valor_bc_st_ret = l->lct_perc_icms_st_ret = l->lct_valor_icms_st_ret = Currency();
}

void LimpaFCPST(TNI_LctoFCPST* l) {
    if (l) l->lct_valor_bc_st = l->lct_perc_fcp_st = l->lct_valor_fcp_st = Currency();
}

void LimpaFCPSTRetido(TNI_LctoFCPSTRet* l) {
    if (l) l->lct_valor_bc_st_ret = l->lct_perc_fcp_st_ret = l->lct_valor_fcp_st_ret = Currency();
}

void LimpaDesoneracao(TNI_LctoDesoneracao* l) {
    if (l) l->lct_valor_desoneracao = Currency();
}

void LimpaISS(TNI_LctoServicoISS* l) {
    if (l) l->lct_base_iss = l->lct_deducao_bc_iss = l->lct_perc_iss = l->lct_valor_issqn = Currency();
}

void LimpaPartilhaICMS(TNI_LctoPartilhaICMS* l) {
    if (!l) return;
    l->lct_perc_partilha_uf_destino = l->lct_aliq_icms_uf_destino = Currency();
    l->lct_vlr_partilha_icms_uf_origem = l->lct_vlr_partilha_icms_uf_destino = Currency();
    l->lct_aliq_fundo_pobreza = l->lct_vlr_fundo_pobreza = Currency();
}

void LimpaCreditoSimples(TNI_LctoCreditoICMSSN* l) {
    if (l) l->lct_aliq_cred_simples = l->lct_vlr_cred_simples = Currency();
}

void LimpaICMSEfetivo(TNI_LctoICMSEfetivo* l) {
    if (l) l->lct_base = l->lct_aliquota = l->lct_valor = Currency();
}

void LimpaAjusteICMS(TNI_LctoAjusteICMS* l) {
    if (!l) return;
    // The adjustment entry loses its message code and its three texts as well as its amounts.
    l->lct_cod_mensagem = 0;
    l->lct_desc_complementar.clear();
    l->lct_cod_ajuste.clear();
    l->lct_desc_complementar_ajuste.clear();
    l->lct_aliq_icms = l->lct_base_icms = l->lct_valor_icms = l->lct_valor_outros = Currency();
}

void LimpaICMSIsencao(TNI_LctoICMSIsencao* l) {
    if (!l) return;
    l->lct_valor_bc = l->lct_perc_icms = l->lct_valor_icms = l->lct_perc_isencao_parcial = Currency();
    // The partial-exemption rule number goes back to 0 along with the amounts it governs.
    l->lct_regra_isencao_parcial = 0;
}
