/*
 * Shared formula steps for the tax calculators. Most steps fill one entry of a
 * TNI_NotaImposto_Item from the item's TTributacao and the company, or clear that entry when their
 * conditions fail, so a recomputed line keeps no value from an earlier pass. Products and
 * percentages stay in ValorExato until R2C stores them as Currency. BaseItem and BaseReduzida give
 * the bases the calculators pass in. FormulaDesoneracao feeds RegraDesoneracaoR2 and the standard
 * calculator's relief step, and retidoAplica gates both withheld-ST rules. Most steps dereference
 * p.Tributacao, so it must be set.
 */
#include "tax/CalculaImpostoFormulas.h"

#include "framework/ParametrosHost.h"
#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "tax/RegraUFUtil.h"
#include "tax/utilTipoDeNota.h"

namespace CalculoImposto {

namespace {
// The 100 that percentages are taken from: 100 − reduction is the share kept, and 100 − R is the
// divisor of mode 3.
const ValorExato kCem = ValorExato::deInteiro(100);
}

// Example: 3 units at 10.00 with discount 2.00 and freight 5.00 give 30.00 − 2.00 + 5.00 = 33.00;
// the freight is added after the discount, so it is never discounted.
Currency BaseItem(const P_CalculoImposto& p) {
    return p.InfoProduto.ValorUnitario * p.InfoProduto.Quantidade - p.InfoProduto.Desconto + p.ValorFrete;
}

// Example: base 100.00 with reduction 20 keeps 80 %, giving 80.00; a reduction of 0 returns the
// base itself, unrounded.
ValorExato BaseReduzida(Currency base, Currency reducao) {
    return ValorExato(base).Percentual(kCem - reducao);
}

std::optional<ValorExato> FormulaDesoneracao(const TTributacao& t, Currency base) {
    // Any mode other than 2 or 3 yields nothing, and both callers then clear the relief entry.
    if (t.ModoDesoneracao != 2 && t.ModoDesoneracao != 3) return std::nullopt;
    // CST 20 takes the item's own ICMS and FCP rates; every other CST takes the relieved rates.
    const bool reduzida = CSTDe(t) == 20;
    const ValorExato r = reduzida ? ValorExato(t.AliquotaICMS + t.FundoPobreza)
                                  : ValorExato(t.AliquotaICMSDesonerado + t.FundoPobrezaDesonerado);
    // b × R, or b × R × D for a reduced base.
    ValorExato v = ValorExato(base).Percentual(r);
    // The reduced case applies PercReducaoBCICMS itself as the share taken, so base 100.00 with R
    // 18 and reduction 40 gives 18.00 × 40 % = 7.20.
    if (reduzida) v = v.Percentual(t.PercReducaoBCICMS);
    // Mode 3: the tax is inside its own base, so divide by (1 − R).
    if (t.ModoDesoneracao == 3) v = v * kCem / (kCem - r);
    // Nothing is rounded here: in mode 3 with base 100.00 and R 18, v = 18 × 100 / 82 = 21.9512…,
    // which is left for the caller to round.
    return v;
}

void PreencheISS(const P_CalculoImposto& p, TNI_LctoServicoISS& l, Currency base) {
    const TTributacao& t = *p.Tributacao;
    l.lct_base_iss = base;
    // The ISS value is R2 of the rate's share of the base, so 200.00 at 5 gives 10.00; a rate of
    // zero or below stores 0 while the rate and base are still recorded.
    l.lct_valor_issqn = t.AliquotaISS > Currency() ? R2C(ValorExato(base).Percentual(t.AliquotaISS)) : Currency();
    // The base deduction is always written as zero.
    l.lct_deducao_bc_iss = Currency();
    l.lct_perc_iss = t.AliquotaISS;
    l.lct_municipio_incidencia = p.Reg_SCFEMP.Cod_Cidade;
    l.lct_servico_11603 = t.ISSAtividade;
    l.lct_codigo_municipio = t.ISSCodMunicipio;
    bool ok = false;
    // The CNAE text is trimmed and read as an integer; empty or non-numeric text leaves 0.
    l.lct_cnae = t.ISSCnae.trimmed().toInt(&ok);
    if (!ok) l.lct_cnae = 0;
}

void CalculaICMSEfetivo(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base) {
    const TTributacao& t = *p.Tributacao;
    // The entry is kept only when IcmsEfetivo is set, TipoContribuinte is not 0 and the CST is 60
    // or 500.
    if (!(p.IcmsEfetivo && p.TipoContribuinte != 0 && Em(CSTDe(t), {60, 500}))) {
        LimpaICMSEfetivo(item.ICMSEfetivo.get());
        return;
    }
    TNI_LctoICMSEfetivo& l = Lancamento(item.ICMSEfetivo);
    l.lct_base = base;
    // The rate adds the ICMS and FCP rates, so base 100.00 at 18 and 2 gives 20.00.
    l.lct_aliquota = t.AliquotaICMS + t.FundoPobreza;
    l.lct_valor = R2C(ValorExato(base).Percentual(l.lct_aliquota));
}

void PreencheAjuste(TNI_LctoAjusteICMS& l, const QString& codigo) {
    // Clearing first resets every other field of the entry, so only the code remains set.
    LimpaAjusteICMS(&l);
    l.lct_cod_ajuste = codigo;
}

void CalculaAjusteICMS(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, const QString& classe) {
    const TTributacao& t = *p.Tributacao;
    const int cst = CSTDe(t);
    // There is no adjustment for a Simples Nacional company, for any positive ISS rate, or for a
    // CST outside 20, 40, 41, 50, 51 and 90. CST 60 is the exception when the company's state is
    // "RS".
    const bool semAjuste = IsSimplesNacional(p.Reg_SCFEMP) ||
                           (!Em(cst, {20, 40, 41, 50, 51, 90}) && !(cst == 60 && p.Reg_SCFEMP.Estado == u"RS")) ||
                           t.AliquotaISS > Currency();
    if (semAjuste) {
        LimpaAjusteICMS(item.AjusteICMS.get());
        return;
    }
    // A benefit code on the taxation is copied as it is and ends the step.
    if (!t.CodBeneficio.isEmpty()) {
        PreencheAjuste(Lancamento(item.AjusteICMS), t.CodBeneficio);
        return;
    }
    // Without a code nothing is adjusted; an earlier code of the line must not survive.
    LimpaAjusteICMS(item.AjusteICMS.get());
    // A missing code is accepted for freight items and for CST 90 or 900 with TipoTributacao 8.
    if (t.ItemFrete || (Em(cst, {90, 900}) && t.TipoTributacao == 8)) return;
    // Otherwise a missing code is still accepted unless the host's ExigeCodBeneficio process is on
    // and the taxation does not ask to ignore the code.
    if (!ParametrosHost::ProcessoDiferenciado(ChaveEstado::ExigeCodBeneficio) || t.IgnorarCodBeneficio)
        return;
    // The exception names the calling calculator through `classe` and picks its tag by
    // TributacaoAlternativa.
    throw Exception(QStringLiteral(" %1.CalculaAjusteICMS -> %2")
                        .arg(classe, t.TributacaoAlternativa ? QStringLiteral("<CODBENEFICIO_NAO_INFORMADO_TRIBALTERNATIVA>")
                                                             : QStringLiteral("<CODBENEFICIO_NAO_INFORMADO_TRIBCADASTRO>")));
}

void CalculaICMSIsencao(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base,
                        TaxaIsencaoRegra3 regra3) {
    const TTributacao& t = *p.Tributacao;
    TNI_LctoICMSIsencao& l = Lancamento(item.ICMSIsencao);
    const Currency perc = t.PercICMSIsencaoParcial;
    l.lct_tipo_icms = 1;
    l.lct_modalidade_bc = 3;
    // The partial-exemption rule number is converted from p.IsencaoParcial. Rules 1 and 2 reduce
    // the base; any other rule keeps the base whole and moves the reduction into the rate.
    l.lct_regra_isencao_parcial = RegraUFUtil::ConverteF(p.IsencaoParcial);
    if (l.lct_regra_isencao_parcial == 1 || l.lct_regra_isencao_parcial == 2) {
        l.lct_valor_bc = R2C(BaseReduzida(base, perc));
        l.lct_perc_icms = t.AliquotaICMS;
        // Only rule 2 records the exemption percentage; rule 1 stores zero.
        l.lct_perc_isencao_parcial = l.lct_regra_isencao_parcial == 2 ? perc : Currency();
    } else {
        l.lct_valor_bc = base;
        // The internal rate applies when Interna is asked for, or under ConformeAlternativa when
        // the taxation is alternative; otherwise AliquotaECF is the rate.
        const bool interna = regra3 == TaxaIsencaoRegra3::Interna ||
                             (regra3 == TaxaIsencaoRegra3::ConformeAlternativa && t.TributacaoAlternativa);
        // Example: rate 18 with exemption 33.33 keeps 66.67 % of 18, which is 12.0006, stored as
        // 12.00.
        l.lct_perc_icms = interna ? R2C(BaseReduzida(t.AliquotaICMS, perc)) : t.AliquotaECF;
        l.lct_perc_isencao_parcial = Currency();
    }
    l.lct_valor_icms = R2C(ValorExato(l.lct_valor_bc).Percentual(l.lct_perc_icms));
    // A rate of zero or below keeps the value computed above but zeroes the recorded base.
    if (l.lct_perc_icms <= Currency()) l.lct_valor_bc = Currency();
}

void RegraICMSInterna(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base, bool deduzDiferido) {
    const TTributacao& t = *p.Tributacao;
    // Only normal ICMS (TipoTributacao 0) of a non-Simples company is computed; anything else
    // clears the entry.
    if (IsSimplesNacional(p.Reg_SCFEMP) || t.TipoTributacao != 0) {
        LimpaICMS(item.ICMS.get());
        return;
    }
    const int cst = CSTDe(t);
    TNI_LctoICMS& l = Lancamento(item.ICMS);
    l.lct_tipo_icms = 1;
    l.lct_modalidade_bc = 3;
    // Only CSTs 0, 20 and 51 reduce the base, so base 100.00 with reduction 20 gives 80.00.
    l.lct_perc_reducao_bc = Em(cst, {0, 20, 51}) ? t.PercReducaoBCICMS : Currency();
    l.lct_valor_bc = R2C(BaseReduzida(base, l.lct_perc_reducao_bc));
    l.lct_perc = t.AliquotaICMS;
    // With DestacarFCP 3 the FCP rate is folded into the ICMS rate. RegraFCP clears its own entry
    // for that setting, so the FCP is not counted twice.
    if (p.DestacarFCP == 3) l.lct_perc += t.FundoPobreza;
    const Currency icms = R2C(ValorExato(l.lct_valor_bc).Percentual(l.lct_perc));
    // CST 51 records the deferral: a base of 100.00 at 18 gives ICMS 18.00, and 33.33 % deferred
    // is R2(5.9994) = 6.00.
    if (cst == 51) {
        l.lct_valor_operacao = icms;
        l.lct_perc_diferimento = t.PercDiferimento;
        l.lct_valor_diferido = R2C(ValorExato(l.lct_valor_operacao).Percentual(l.lct_perc_diferimento));
    } else {
        // Other CSTs zero the deferral fields, so none survives an earlier CST 51 pass.
        l.lct_valor_operacao = l.lct_perc_diferimento = l.lct_valor_diferido = Currency();
    }
    // With deduzDiferido the stored ICMS is net of the deferral, 18.00 − 6.00 = 12.00 in the
    // example; without it 18.00 stays.
    l.lct_valor_icms = deduzDiferido ? icms - l.lct_valor_diferido : icms;
    if (l.lct_perc <= Currency()) l.lct_valor_bc = Currency();
}

void RegraFCP(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base) {
    const TTributacao& t = *p.Tributacao;
    // The FCP entry exists only for normal ICMS of a non-Simples company with a positive FCP rate
    // and DestacarFCP other than 2 and 3.
    if (IsSimplesNacional(p.Reg_SCFEMP) || t.FundoPobreza <= Currency() || t.TipoTributacao != 0 ||
        p.DestacarFCP == 2 || p.DestacarFCP == 3) {
        LimpaFCP(item.FCP.get());
        return;
    }
    TNI_LctoFCP& l = Lancamento(item.FCP);
    l.lct_valor_bc = base;
    l.lct_perc_fcp = t.FundoPobreza;
    l.lct_valor_fcp = R2C(ValorExato(base).Percentual(t.FundoPobreza));
}

namespace {
bool retidoAplica(const P_CalculoImposto& p, Currency taxa, bool liberado) {
    // Both withheld rules require the caller's gate, p.IcmsRetAnt, CST 60 or 500, TipoContribuinte
    // 0 and a positive rate: the ICMS rate for one rule, the FCP rate for the other.
    return liberado && p.IcmsRetAnt && Em(CSTDe(*p.Tributacao), {60, 500}) && p.TipoContribuinte == 0 &&
           taxa > Currency();
}
}  // namespace

void RegraICMSSTRetido(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, bool liberado) {
    // The entry is cleared first, so a failed gate leaves it empty instead of keeping stale
    // values.
    LimpaICMSSTRetido(item.ICMSSTRet.get());
    const TTributacao& t = *p.Tributacao;
    if (!retidoAplica(p, t.AliquotaICMS, liberado)) return;
    // Values are per unit and multiplied by the quantity, so a withheld base of 12.50 per unit and
    // 4 units give 50.00; the rate is copied unscaled.
    const std::int64_t q = p.InfoProduto.Quantidade;
    TNI_LctoICMSSTRet& l = Lancamento(item.ICMSSTRet);
    l.lct_valor_bc_st_ret = t.BCICMSRet * q;
    l.lct_perc_icms_st_ret = t.AliquotaICMS;
    l.lct_valor_icms_st_ret = t.VlrICMSRet * q;
    l.lct_valor_icms_substituto = t.VlrICMSSubst * q;
}

void RegraFCPSTRetido(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, bool liberado) {
    // This follows the same pattern as the ICMS rule, gated on the FCP rate instead.
    LimpaFCPSTRetido(item.FCPSTRet.get());
    const TTributacao& t = *p.Tributacao;
    if (!retidoAplica(p, t.FundoPobreza, liberado)) return;
    const std::int64_t q = p.InfoProduto.Quantidade;
    TNI_LctoFCPSTRet& l = Lancamento(item.FCPSTRet);
    l.lct_valor_bc_st_ret = t.BCFCPRet * q;
    l.lct_perc_fcp_st_ret = t.FundoPobreza;
    l.lct_valor_fcp_st_ret = t.VlrFCPRet * q;
}

void RegraDesoneracaoR2(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base,
                        std::uint8_t indiceMotivo) {
    const auto formula = FormulaDesoneracao(*p.Tributacao, base);
    if (!formula) {
        LimpaDesoneracao(item.Desoneracao.get());
        return;
    }
    TNI_LctoDesoneracao& l = Lancamento(item.Desoneracao);
    // The formula is rounded once with R2, straight from full precision, unlike the standard
    // calculator's R6 step.
    l.lct_valor_desoneracao = R2C(*formula);
    // The motive code is set only for a positive relief; otherwise lct_codigo_motivo is left
    // untouched.
    if (l.lct_valor_desoneracao > Currency()) l.lct_codigo_motivo = Get_MotivoDesoneracaoNFe(indiceMotivo);
}

}  // namespace CalculoImposto
