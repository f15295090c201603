/*
 * Computes an NF-e item's taxes rule by rule. CalculaImpostos sets Base and ComoInterna, then the
 * base-class dispatch runs the steps, which read them. Internal operations use the shared internal
 * ICMS, FCP and ISS rules. Interstate ones take the interstate rate on the whole base, or clear
 * the entry when the operation does not reach the destination. ICMS-ST, FCP-ST and sharing entries
 * are always cleared, while withheld ST is gated on an internal-exit CFOP.
 */
#include "tax/CalculaImpostoNFe.h"

#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"
#include "tax/CalculaImpostoFormulas.h"
#include "tax/utilTipoDeNota.h"

using namespace CalculoImposto;

void TCalculaImpostoNFe::ValidaParametrosCalculaImpostos(const P_CalculoImposto& p) {
    TCalculoImposto::ValidaParametrosCalculaImpostos(p);
    // The lambda throws, so the first empty parameter ends validation after the base-class checks.
    const auto f = [](const char* o) {
        throw Exception(QStringLiteral(" TCalculaImpostoNFe.ValidaParametrosCalculaImpostos -> Parametro ") +
                        QString::fromLatin1(o));
    };
    if (p.UFDestino.isEmpty()) f("UFDestino vazio");
    // -1 marks an unset numeric parameter.
    if (p.PresencaComprador == -1) f("PresencaComprador vazio");
    if (p.TipoContribuinte == -1) f("TipoContribuinte vazio");
    if (p.Tabela == -1) f("Tabela vazio");
}

void TCalculaImpostoNFe::CalculaImpostos(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Both members must be set before the base dispatch because the steps read them; between calls
    // they hold the last item computed.
    Base = BaseItem(p);
    // A presential sale (PresencaComprador 1) to another state with TipoContribuinte other than 0
    // is handled as internal.
    ComoInterna = p.Reg_SCFEMP.Estado != p.UFDestino && p.TipoContribuinte != 0 && p.PresencaComprador == 1;
    TCalculoImposto::CalculaImpostos(p, item);
}

bool TCalculaImpostoNFe::interna(const P_CalculoImposto& p) const {
    return p.Reg_SCFEMP.Estado == p.UFDestino || ComoInterna;
}

bool TCalculaImpostoNFe::alcancaDestino(const P_CalculoImposto& p) const {
    // TipoContribuinte 0, or presence 2, 3 or 6, lets an interstate operation be taxed here.
    return p.TipoContribuinte == 0 || Em(p.PresencaComprador, {2, 3, 6});
}

void TCalculaImpostoNFe::CalculaICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    if (interna(p)) {
        RegraICMSInterna(p, item, Base, true);
        return;
    }
    // Rule E: the interstate rate the lookup put in place, on the whole base.
    const TTributacao& t = *p.Tributacao;
    // The interstate path clears the entry for a Simples company, for TipoTributacao above 1, or
    // for an operation not reaching the destination.
    if (IsSimplesNacional(p.Reg_SCFEMP) || t.TipoTributacao > 1 || !alcancaDestino(p)) {
        LimpaICMS(item.ICMS.get());
        return;
    }
    TNI_LctoICMS& l = Lancamento(item.ICMS);
    // Resetting the entry drops reduction and deferral fields that an earlier internal pass may
    // have left.
    LimpaICMS(&l);
    l.lct_tipo_icms = 1;
    l.lct_modalidade_bc = 3;
    l.lct_valor_bc = Base;
    l.lct_perc = t.AliquotaICMS;
    // Example: base 1000.00 at 12 gives 120.00.
    l.lct_valor_icms = R2C(ValorExato(Base).Percentual(l.lct_perc));
    if (l.lct_perc <= Currency()) l.lct_valor_bc = Currency();
}

void TCalculaImpostoNFe::CalculaFCP(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // FCP is computed only for internal operations.
    if (interna(p))
        RegraFCP(p, item, Base);
    else
        LimpaFCP(item.FCP.get());
}

void TCalculaImpostoNFe::CalculaICMSST(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaICMSST(item.ICMSST.get());
}

void TCalculaImpostoNFe::CalculaICMSSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // The gate needs a CFOP entry whose code's decimal text starts with 5, so 5405 passes and 6405
    // does not.
    const bool saidaInterna = item.CFOP && QString::number(item.CFOP->lct_cfop_lcto).startsWith(u'5');
    RegraICMSSTRetido(p, item, saidaInterna);
}

void TCalculaImpostoNFe::CalculaFCPST(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaFCPST(item.FCPST.get());
}

void TCalculaImpostoNFe::CalculaFCPSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const bool saidaInterna = item.CFOP && QString::number(item.CFOP->lct_cfop_lcto).startsWith(u'5');
    RegraFCPSTRetido(p, item, saidaInterna);
}

void TCalculaImpostoNFe::CalculaDesoneracao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // TipoContribuinte 2 with CST 40, 41 or 50 takes motive index 7; everything else takes index
    // 8.
    const bool motivo8 = p.TipoContribuinte == 2 && Em(CSTDe(*p.Tributacao), {40, 41, 50});
    RegraDesoneracaoR2(p, item, Base, motivo8 ? 7 : 8);
}

void TCalculaImpostoNFe::CalculaISS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    const TTributacao& t = *p.Tributacao;
    // ISS is filled only for internal operations with TipoTributacao 4 and a positive ISS rate.
    if (interna(p) && t.TipoTributacao == 4 && t.AliquotaISS > Currency())
        PreencheISS(p, Lancamento(item.ServicoISS), Base);
    else
        LimpaISS(item.ServicoISS.get());
}

void TCalculaImpostoNFe::CalculaPartilhaICMS(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    // No caller sets the sharing switch, and the sharing itself is not computed.
    LimpaPartilhaICMS(item.PartilhaICMS.get());
}

void TCalculaImpostoNFe::CalculaCreditoSimples(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Only a Simples Nacional company with CST 101 gets the credit, e.g. base 100.00 at 1.25 gives
    // 1.25.
    if (!IsSimplesNacional(p.Reg_SCFEMP) || CSTDe(*p.Tributacao) != 101) {
        LimpaCreditoSimples(item.CreditoICMSSN.get());
        return;
    }
    TNI_LctoCreditoICMSSN& l = Lancamento(item.CreditoICMSSN);
    l.lct_aliq_cred_simples = p.Reg_SCFEMP.Aliq_ICMS_Simples;
    // Kept to four places, not rounded to cents.
    l.lct_vlr_cred_simples = ValorExato(Base).Percentual(l.lct_aliq_cred_simples).paraCurrency();
}

void TCalculaImpostoNFe::CalculaICMSEfetivo(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    CalculoImposto::CalculaICMSEfetivo(p, item, Base);
}

void TCalculaImpostoNFe::CalculaAjusteICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    CalculoImposto::CalculaAjusteICMS(p, item, QStringLiteral("TCalculaImpostoNFe"));
}

void TCalculaImpostoNFe::CalculaICMSIsencao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Interstate operations that do not reach the destination get no exemption, as in the ICMS
    // step.
    const bool foraDeAlcance = !interna(p) && !alcancaDestino(p);
    if (IsSimplesNacional(p.Reg_SCFEMP) || p.Tributacao->TipoTributacao != 8 || foraDeAlcance) {
        LimpaICMSIsencao(item.ICMSIsencao.get());
        return;
    }
    // Internal operations use the reduced internal rate, and interstate ones use AliquotaECF.
    CalculoImposto::CalculaICMSIsencao(p, item, Base,
                                       interna(p) ? TaxaIsencaoRegra3::Interna : TaxaIsencaoRegra3::Interestadual);
}
