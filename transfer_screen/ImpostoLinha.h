#pragma once
// The tax row of a note line from its tax entries, common to the transfer side (estlct3t) and the
// sale side (estlct3v): both rows carry the same ICMS, ICMS-ST, PIS/COFINS and Simples Nacional
// figures under the same field names.

#include "framework/MapaLinha.h"
#include "framework/UtilTributacao.h"
#include "tax/ProdutosDig.h"

namespace ImpostoLinha {

// ICMS from the partial-exemption entry when it has a base, value or rate, else from the ICMS
// entry with the FCP added; ST with the FCP-ST added; taxation, CFOP and PIS/COFINS codes.
template <class Registro>
void Preencher(const TProdutos_Dig& item, Registro& r) {
    r.CodTributacao = 0;
    if (item.Tributacao) {
        r.TipoTributacao = item.Tributacao->TipoTributacao;
        r.OrigemMercadoria = static_cast<std::uint8_t>(item.Tributacao->OrigemMercadoria);
        r.CST = item.Tributacao->IndiceCST;
    }
    const TNI_NotaImposto_Item* n = item.NotaImposto.get();
    if (!n) return;
    const auto& isencao = n->ICMSIsencao;
    if (isencao && (isencao->lct_valor_bc > Currency() || isencao->lct_valor_icms > Currency() ||
                    isencao->lct_perc_isencao_parcial > Currency())) {
        r.BaseICMS = isencao->lct_valor_bc;
        r.AliqICMS = isencao->lct_perc_icms;
        r.ValorICMS = isencao->lct_valor_icms;
    } else {
        if (n->ICMS) {
            r.BaseICMS = n->ICMS->lct_valor_bc;
            r.AliqICMS = n->ICMS->lct_perc;
            r.ValorICMS = n->ICMS->lct_valor_icms;
        }
        if (n->FCP) {
            r.AliqICMS = r.AliqICMS + n->FCP->lct_perc_fcp;
            r.ValorICMS = r.ValorICMS + n->FCP->lct_valor_fcp;
        }
    }
    if (n->ICMSST) {
        r.BaseST = n->ICMSST->lct_base_icms_st;
        r.ValorST = n->ICMSST->lct_valor_icms_st;
    }
    if (n->FCPST) r.ValorST = r.ValorST + n->FCPST->lct_valor_fcp_st;
    if (n->CFOP) {
        r.CFOP = MapaLinha::textoInteiro(n->CFOP->lct_cfop_lcto);
        r.CSTPIS = Get_CSTPisCofins_ByCodigo(n->CFOP->lct_cst_pis, 0);
        r.CSTCOFINS = Get_CSTPisCofins_ByCodigo(n->CFOP->lct_cst_cofins, 0);
    }
    if (n->PisCofins) {
        r.BasePIS = n->PisCofins->lct_base_pis;
        r.AliqPIS = n->PisCofins->lct_perc_pis;
        r.BaseCOFINS = n->PisCofins->lct_base_cofins;
        r.AliqCOFINS = n->PisCofins->lct_perc_cofins;
    }
    if (n->CreditoICMSSN) {
        r.AliqCredSimples = n->CreditoICMSSN->lct_aliq_cred_simples;
        r.ValorCredSimples = n->CreditoICMSSN->lct_vlr_cred_simples;
    }
}

}  // namespace ImpostoLinha
