// Item groups that every NF-e builder fills the same way.

#include "fiscal/MontagemNFe.h"

#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "tax/NotaImposto.h"
#include "tax/uClass_Impostos.h"

namespace montagemnfe {

namespace {

// The code is padded to two digits before the lookup (5 gives "05", 51 stays "51"), and a lookup
// index of 7 is what this file counts as CST 51.
bool isCST51(const TNI_LctoCFOP& cfop) {
    return Get_IndiceCST_ByStr(QString::number(cfop.lct_cst_csosn).rightJustified(2, QLatin1Char('0'))) == 7;
}

}  // namespace

void Aplicar_CST51(const TNI_LctoCFOP& cfop, const TReg_PARICM1& icms, Currency versao, TReg_Item& it) {
    const int codigo = cfop.old_lct_cod_tributacao;
    const Currency perc = icms.icm_reducao;
    const int modo = icms.icm_opcao_reduzir;
    const bool l310 = versao >= kLayout310;
    if (l310 && modo == 0 && codigo > 0) it.PercentualReducaoBC = perc;
    if (!isCST51(cfop) || codigo <= 0) return;
    const Currency cem = Currency::fromInteger(100);
    const Currency zero;
    if (l310 && modo == 0) {
        it.PercentualReducaoBC = perc;
        // A reduction of 100% or more would make the divisor zero or negative, so the item keeps
        // only its reduction percentage.
        if (cem - perc <= zero) return;
        // The reduced base is grossed back up to the full base. Worked example: base 60 and
        // reduction 40 give 60*100/60 = 100. At 18% that is 18.00 without deferral; with a stored
        // ICMS of 10.80, the deferred value is 7.20 and the deferral percentage is 100 - 1080/18 =
        // 40.
        const Currency base = it.ValorBCICMS * cem / (cem - perc);
        it.ValorICMSSemDiferimento = it.AliquotaICMS * base / cem;
        it.ValorICMSDiferido = it.ValorICMSSemDiferimento - it.ValorICMS;
        // At a zero rate there is no ICMS without deferral to divide by, so the deferral
        // percentage stays unset.
        if (it.ValorICMSSemDiferimento != zero)
            it.PercentualDiferimento = cem - it.ValorICMS * cem / it.ValorICMSSemDiferimento;
    } else if (l310) {
        // In any mode other than 0, the stored base counts as the full base, cut (not rounded) to
        // cents, and the reduction percentage is sent as the deferral percentage.
        it.ValorICMSSemDiferimento = Trunca_Valor(2, it.ValorBCICMS * it.AliquotaICMS / cem);
        it.ValorICMSDiferido = it.ValorICMSSemDiferimento - it.ValorICMS;
        it.PercentualDiferimento = perc;
    } else {
        // Before layout 3.10, only the reduction percentage is sent.
        it.PercentualReducaoBC = perc;
    }
}

void Preencher_FCP(const TNI_NotaImposto_Item& e, Currency versao, bool rj, TReg_Item& it, bool& semFECP) {
    const bool l400 = versao >= kLayout400;
    const Currency zero;
    const bool cst51 = e.CFOP && isCST51(*e.CFOP);
    if (e.FCP && l400) {
        it.ValorBCFCP = e.FCP->lct_valor_bc;
        it.AliqFCP = e.FCP->lct_perc_fcp;
        // A CST 51 item with an FCP deferral entry sends that entry's operation value in place of
        // the plain FCP value.
        it.ValorFCP = cst51 && e.FCPDiferimento ? e.FCPDiferimento->lct_valor_operacao : e.FCP->lct_valor_fcp;
        // Add_InfoFECP writes into the item's additional information, limited to 255 characters; a
        // false answer marks the note through `semFECP` without stopping the item.
        if (rj &&
            !TClass_NFe::Add_InfoFECP(it.InfoAdicionalProduto, 255, it.ValorBCFCP, it.AliqFCP, it.ValorFCP))
            semFECP = true;
    } else if (e.FCP) {
        // Before layout 4.00 the FCP has no fields of its own and is added into the ICMS rate and
        // value. For example, 18% ICMS with 2% FCP is sent as 20%.
        it.AliquotaICMS = it.AliquotaICMS + e.FCP->lct_perc_fcp;
        it.ValorICMS = it.ValorICMS + e.FCP->lct_valor_fcp;
    } else if (rj && !TClass_NFe::Add_InfoFECP(it.InfoAdicionalProduto, 255, zero, zero, zero)) {
        semFECP = true;
    }
    // The FCP deferral is copied whatever the layout.
    if (e.FCPDiferimento) {
        it.ValorFCPDiferido = e.FCPDiferimento->lct_valor_diferido;
        it.PercFCPDiferido = e.FCPDiferimento->lct_perc_diferimento;
        it.ValorFCPEfetivo = e.FCPDiferimento->lct_valor_efetivo;
    }
    if (e.FCPST && l400) {
        it.ValorBCFCPST = e.FCPST->lct_valor_bc_st;
        it.AliqFCPST = e.FCPST->lct_perc_fcp_st;
        it.ValorFCPST = e.FCPST->lct_valor_fcp_st;
    } else if (e.FCPST) {
        // The FCP-ST base is used only when the item has no ST base of its own.
        if (it.ValorBCST == zero) it.ValorBCST = e.FCPST->lct_valor_bc_st;
        it.AliquotaICMSST = it.AliquotaICMSST + e.FCPST->lct_perc_fcp_st;
        it.ValorICMSST = it.ValorICMSST + e.FCPST->lct_valor_fcp_st;
    }
    if (e.FCPSTRet && l400) {
        it.ValorBCFCPSTRet = e.FCPSTRet->lct_valor_bc_st_ret;
        it.AliqFCPSTRet = e.FCPSTRet->lct_perc_fcp_st_ret;
        it.ValorFCPSTRet = e.FCPSTRet->lct_valor_fcp_st_ret;
    } else if (e.FCPSTRet) {
        it.AliqSTRet = it.AliqSTRet + e.FCPSTRet->lct_perc_fcp_st_ret;
        it.ValorICMSSTRet = it.ValorICMSSTRet + e.FCPSTRet->lct_valor_fcp_st_ret;
    }
}

void Preencher_PisCofins(const TNI_NotaImposto_Item& e, TReg_Item& it) {
    // Without an entry, the item's PIS and COFINS fields are left as they were.
    if (!e.PisCofins) return;
    it.ValorBCPIS = e.PisCofins->lct_base_pis;
    it.AliquotaPIS = e.PisCofins->lct_perc_pis;
    it.ValorPIS = e.PisCofins->lct_valor_pis;
    it.ValorBCCOFINS = e.PisCofins->lct_base_cofins;
    it.AliquotaCOFINS = e.PisCofins->lct_perc_cofins;
    it.ValorCOFINS = e.PisCofins->lct_valor_cofins;
}

// Each group is filled only when its entry exists. The relief reason code is mapped through
// Get_MotivoDesoneracao_ByCodigo and narrowed to one byte.
void Preencher_RetidoDesoneracao(const TNI_NotaImposto_Item& e, TReg_Item& it) {
    if (e.ICMSSTRet) {
        it.ValorBCSTRet = e.ICMSSTRet->lct_valor_bc_st_ret;
        it.AliqSTRet = e.ICMSSTRet->lct_perc_icms_st_ret;
        it.ValorICMSSTRet = e.ICMSSTRet->lct_valor_icms_st_ret;
        it.ValorICMSSubstituto = e.ICMSSTRet->lct_valor_icms_substituto;
    }
    if (e.Desoneracao) {
        it.ValorICMSDesoneracao = e.Desoneracao->lct_valor_desoneracao;
        it.MotivoDesoneracaoICMS =
            static_cast<std::uint8_t>(Get_MotivoDesoneracao_ByCodigo(e.Desoneracao->lct_codigo_motivo));
    }
    if (e.DesoneracaoST) {
        it.ValorICMSSTDesoneracao = e.DesoneracaoST->lct_valor_desoneracao;
        it.MotivoDesoneracaoICMSST =
            static_cast<std::uint8_t>(Get_MotivoDesoneracao_ByCodigo(e.DesoneracaoST->lct_codigo_motivo));
    }
}

void Somar_ICMSPisCofins(const TReg_Item& it, TReg_TotalNF& t) {
    t.BCICMS = t.BCICMS + Centavos(it.ValorBCICMS);
    t.ValorICMS = t.ValorICMS + Centavos(it.ValorICMS);
    t.ValorBCST = t.ValorBCST + Centavos(it.ValorBCST);
    t.ValorST = t.ValorST + Centavos(it.ValorICMSST);
    t.ICMSValorPIS = t.ICMSValorPIS + Centavos(it.ValorPIS);
    t.ICMSValorCOFINS = t.ICMSValorCOFINS + Centavos(it.ValorCOFINS);
}

void Somar_DesoneracaoFCP(const TReg_Item& it, TReg_TotalNF& t) {
    t.ValorTotalICMSDeson = t.ValorTotalICMSDeson + Centavos(it.ValorICMSDesoneracao);
    t.ValorTotalFCP = t.ValorTotalFCP + Centavos(it.ValorFCP);
    t.ValorTotalFCPST = t.ValorTotalFCPST + Centavos(it.ValorFCPST);
    t.ValorTotalFCPSTRet = t.ValorTotalFCPSTRet + Centavos(it.ValorFCPSTRet);
}

Currency ValorNF_Totais(const TReg_TotalNF& t) {
    // A zero ValorST falls back to ValorICMSST.
    const Currency st = t.ValorST != kZero ? t.ValorST : t.ValorICMSST;  // as the engine writes vST
    // Worked example: products 100, discount 10, ST 5 and freight 3 give 98.
    return Centavos(t.ValorProdutosServico) - Centavos(t.ValorDesconto) - Centavos(t.ValorTotalICMSDeson) +
           Centavos(st) + Centavos(t.ValorTotalFCPST) + Centavos(t.ValorFrete) + Centavos(t.ValorSeguro) +
           Centavos(t.ValorOutro) + Centavos(t.ValorII) + Centavos(t.ValorIPI) +
           Centavos(t.ValorTotalIPIDevol) + Centavos(t.ValorServicos);
}

bool Conferir_Finalidade(TReg_ID& id, bool cfopDevolucao, int referencias, QString& status) {
    constexpr std::uint8_t kComplementar = 1, kDevolucao = 3;
    // A return purpose over goods that are not returned (no return CFOP) is a plain note.
    if (id.FinalidadeNFe == kDevolucao && !cfopDevolucao) id.FinalidadeNFe = 0;
    // Any referenced document lets either purpose go.
    if (referencias > 0) return true;
    // Example: purpose 3 with a return CFOP and 0 references stops here.
    if (id.FinalidadeNFe == kDevolucao) {
        status =
            QStringLiteral("Impossível continuar, a NF-e de devolução não referencia o documento devolvido");
        return false;
    }
    if (id.FinalidadeNFe == kComplementar) {
        status =
            QStringLiteral("Impossível continuar, a NF-e complementar não referencia a nota complementada");
        return false;
    }
    return true;
}

}  // namespace montagemnfe
