/*
 * Computes an item's taxes under the standard calculator: CalculaImpostos stores BaseItem in Base
 * before the base-class dispatch runs the steps. ICMS is computed for CSTs 0 and 20, and for 900
 * unless TipoTributacao is 8. FCP reads the base the ICMS step recorded, and the relief rounds to
 * six places, then to cents with a one-cent floor. ISS covers service CSTs or Simples services.
 * Every ST, withheld ST, sharing and Simples credit entry is cleared.
 */
#include "tax/CalculaImpostoPadrao.h"

#include "framework/UtilTributacao.h"
#include "tax/CalculaImpostoFormulas.h"
#include "tax/utilTipoDeNota.h"

using namespace CalculoImposto;

void TCalculaImpostoPadrao::CalculaImpostos(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Base must be set before the dispatch, since the steps read it.
    Base = BaseItem(p);
    TCalculoImposto::CalculaImpostos(p, item);
}

void TCalculaImpostoPadrao::CalculaICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const TTributacao& t = *p.Tributacao;
    const int cst = CSTDe(t);
    // The entry is kept for CST 0 or 20, or for 900 unless TipoTributacao is 8; anything else
    // clears it.
    if (!(Em(cst, {0, 20}) || (cst == 900 && t.TipoTributacao != 8))) {
        LimpaICMS(item.ICMS.get());
        return;
    }
    TNI_LctoICMS& l = Lancamento(item.ICMS);
    // The reset ensures that no reduction from an earlier pass survives.
    LimpaICMS(&l);
    l.lct_tipo_icms = 1;
    l.lct_modalidade_bc = 3;
    l.lct_valor_bc = Base;
    l.lct_perc = t.AliquotaICMS;
    l.lct_valor_icms = R2C(ValorExato(Base).Percentual(l.lct_perc));
    // CST 900 records no operation value.
    l.lct_valor_operacao = cst == 900 ? Currency() : l.lct_valor_icms;
    // Example: base 100.00 with reduction 41.67 gives a reduced base of 58.33 and ICMS R2(10.4994)
    // = 10.50.
    if (cst == 20 && t.PercReducaoBCICMS > Currency()) {
        l.lct_perc_reducao_bc = t.PercReducaoBCICMS;
        // The reduced base is written as a "0.00" text and read back (half away from zero).
        l.lct_valor_bc = R2C(*ValorExato::parse(BaseReduzida(Base, t.PercReducaoBCICMS).toString(2)));
        l.lct_valor_icms = R2C(ValorExato(l.lct_valor_bc).Percentual(l.lct_perc));
    }
    // A rate of zero or below zeroes the recorded base but keeps the computed value.
    if (l.lct_perc <= Currency()) l.lct_valor_bc = Currency();
}

void TCalculaImpostoPadrao::CalculaFCP(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const TTributacao& t = *p.Tributacao;
    // FCP is computed only for CSTs 0, 20 and 900 with a positive FCP rate.
    if (!(Em(CSTDe(t), {0, 20, 900}) && t.FundoPobreza > Currency())) {
        LimpaFCP(item.FCP.get());
        return;
    }
    TNI_LctoFCP& l = Lancamento(item.FCP);
    // The FCP base is the ICMS entry's recorded base, reduced or zeroed as CalculaICMS left it for
    // this item, and zero with no ICMS entry. A reduced base of 58.33 at 2 gives 1.17.
    l.lct_valor_bc = item.ICMS ? item.ICMS->lct_valor_bc : Currency();
    l.lct_perc_fcp = t.FundoPobreza;
    l.lct_valor_fcp = R2C(ValorExato(l.lct_valor_bc).Percentual(l.lct_perc_fcp));
}

void TCalculaImpostoPadrao::CalculaICMSST(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaICMSST(item.ICMSST.get());
}

void TCalculaImpostoPadrao::CalculaICMSSTRetido(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaICMSSTRetido(item.ICMSSTRet.get());
}

void TCalculaImpostoPadrao::CalculaFCPST(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaFCPST(item.FCPST.get());
}

void TCalculaImpostoPadrao::CalculaFCPSTRetido(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaFCPSTRetido(item.FCPSTRet.get());
}

void TCalculaImpostoPadrao::CalculaDesoneracao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const auto formula = FormulaDesoneracao(*p.Tributacao, Base);
    if (!formula) {
        LimpaDesoneracao(item.Desoneracao.get());
        return;
    }
    TNI_LctoDesoneracao& l = Lancamento(item.Desoneracao);
    // Rounding to six places first can change the cents: 0.0149996 becomes 0.015000 and then 0.02,
    // while R2 alone would give 0.01.
    ValorExato v = R6(*formula);
    // Motive index 8 is set only for a positive relief.
    if (v.positivo()) l.lct_codigo_motivo = Get_MotivoDesoneracaoNFe(8);
    // A relief is never shown below one cent.
    const ValorExato centavo = ValorExato(Currency::fromRaw(100));
    if (v.positivo() && v < centavo) v = centavo;
    l.lct_valor_desoneracao = R2C(v);
}

void TCalculaImpostoPadrao::CalculaISS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const TTributacao& t = *p.Tributacao;
    // ISS applies to CST 40 or 400 with a positive ISS rate, or to a Simples company's service
    // (TipoTributacao 4) with zero ISS and ICMS rates and a CNAE text.
    const bool servico = Em(CSTDe(t), {40, 400}) && t.AliquotaISS > Currency();
    const bool servicoSimples = t.TipoTributacao == 4 && t.AliquotaISS.isZero() && t.AliquotaICMS.isZero() &&
                                !t.ISSCnae.isEmpty() && IsSimplesNacional(p.Reg_SCFEMP);
    if (servico || servicoSimples)
        PreencheISS(p, Lancamento(item.ServicoISS), Base);
    else
        LimpaISS(item.ServicoISS.get());
}

void TCalculaImpostoPadrao::CalculaPartilhaICMS(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaPartilhaICMS(item.PartilhaICMS.get());
}

void TCalculaImpostoPadrao::CalculaCreditoSimples(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaCreditoSimples(item.CreditoICMSSN.get());
}

void TCalculaImpostoPadrao::CalculaICMSEfetivo(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    CalculoImposto::CalculaICMSEfetivo(p, item, Base);
}

void TCalculaImpostoPadrao::CalculaAjusteICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // TipoTributacao 4 gets no adjustment, and the shared rule is skipped.
    if (p.Tributacao->TipoTributacao == 4) {
        LimpaAjusteICMS(item.AjusteICMS.get());
        return;
    }
    CalculoImposto::CalculaAjusteICMS(p, item, QStringLiteral("TCalculaImpostoPadrao"));
}

void TCalculaImpostoPadrao::CalculaICMSIsencao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    if (p.Tributacao->TipoTributacao != 8) {
        LimpaICMSIsencao(item.ICMSIsencao.get());
        return;
    }
    // ConformeAlternativa takes the reduced internal rate for alternative taxation and AliquotaECF
    // otherwise.
    CalculoImposto::CalculaICMSIsencao(p, item, Base, TaxaIsencaoRegra3::ConformeAlternativa);
}
