/*
 * Computes the taxes of one item of a transfer-screen exit. CalculaImpostos stores the item base
 * in Base before handing over to the inherited routine. The ICMS, FCP, relief, effective-ICMS and
 * exemption steps read that stored Base instead of recomputing it. Steps whose tax does not apply
 * here clear their slot of the item, and the others call the shared rules at internal rates, gated
 * on the operation from operacao.
 */
#include "tax/CalculaImpostoTransfEntSaida.h"

#include "platform/host/Exception.h"
#include "tax/CalculaImpostoFormulas.h"
#include "tax/utilTipoDeNota.h"

using namespace CalculoImposto;

void TCalculaImpostoTransfEntSaida::ValidaParametrosCalculaImpostos(const P_CalculoImposto& p) {
    TCalculoImposto::ValidaParametrosCalculaImpostos(p);
    // Besides the inherited checks, the branch record must carry a code; one that is blank after
    // trimming, or is "0", is rejected.
    const QString codigo = p.Reg_SCFEMP.Codigo.trimmed();
    if (codigo.isEmpty() || codigo == u"0")
        throw Exception(QStringLiteral(
            "  TCalculaImpostoTransfEntSaida.ValidaParametrosCalculaImpostos -> Parametro Reg_SCFEMP não informado"));
}

int TCalculaImpostoTransfEntSaida::operacao(const P_CalculoImposto& p) {
    // Example: finalidade 403 gives 4, and finalidade 2 stays 2.
    return p.Tipo_Finalidade_Programa_MRQ415 >= 400 ? 4 : p.Tipo_Finalidade_Programa_MRQ415;
}

void TCalculaImpostoTransfEntSaida::CalculaImpostos(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Base must be set before the inherited routine runs, because the rule steps of this class
    // read it.
    Base = BaseItem(p);
    TCalculoImposto::CalculaImpostos(p, item);
}

void TCalculaImpostoTransfEntSaida::CalculaICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    RegraICMSInterna(p, item, Base, false);
}

void TCalculaImpostoTransfEntSaida::CalculaFCP(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Operation 5 comes only from the exact finalidade 5, since every value from 400 up maps to 4.
    if (operacao(p) == 5)
        LimpaFCP(item.FCP.get());
    else
        RegraFCP(p, item, Base);
}

void TCalculaImpostoTransfEntSaida::CalculaICMSST(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaICMSST(item.ICMSST.get());
}

void TCalculaImpostoTransfEntSaida::CalculaICMSSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Retained ST is applied only for operations 0 to 4, which include every finalidade of 400 and
    // above; 5 or 13 pass false.
    RegraICMSSTRetido(p, item, operacao(p) >= 0 && operacao(p) <= 4);
}

void TCalculaImpostoTransfEntSaida::CalculaFCPST(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaFCPST(item.FCPST.get());
}

void TCalculaImpostoTransfEntSaida::CalculaFCPSTRetido(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    RegraFCPSTRetido(p, item, operacao(p) >= 0 && operacao(p) <= 4);
}

void TCalculaImpostoTransfEntSaida::CalculaDesoneracao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    RegraDesoneracaoR2(p, item, Base, 8);
}

void TCalculaImpostoTransfEntSaida::CalculaISS(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaISS(item.ServicoISS.get());
}

void TCalculaImpostoTransfEntSaida::CalculaPartilhaICMS(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaPartilhaICMS(item.PartilhaICMS.get());
}

void TCalculaImpostoTransfEntSaida::CalculaCreditoSimples(P_CalculoImposto&, TNI_NotaImposto_Item& item) {
    LimpaCreditoSimples(item.CreditoICMSSN.get());
}

void TCalculaImpostoTransfEntSaida::CalculaICMSEfetivo(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    CalculoImposto::CalculaICMSEfetivo(p, item, Base);
}

void TCalculaImpostoTransfEntSaida::CalculaAjusteICMS(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Simples Nacional branches and operation 5 get no adjustment: the slot is emptied and the
    // shared routine is skipped.
    if (IsSimplesNacional(p.Reg_SCFEMP) || operacao(p) == 5) {
        LimpaAjusteICMS(item.AjusteICMS.get());
        return;
    }
    CalculoImposto::CalculaAjusteICMS(p, item, QStringLiteral("TCalculaImpostoTransfEntSaida"));
}

void TCalculaImpostoTransfEntSaida::CalculaICMSIsencao(P_CalculoImposto& p, TNI_NotaImposto_Item& item) {
    // Only taxation type 8 at a normal-regime branch keeps an exemption, computed on Base at the
    // internal rate.
    if (IsSimplesNacional(p.Reg_SCFEMP) || p.Tributacao->TipoTributacao != 8) {
        LimpaICMSIsencao(item.ICMSIsencao.get());
        return;
    }
    CalculoImposto::CalculaICMSIsencao(p, item, Base, TaxaIsencaoRegra3::Interna);
}
