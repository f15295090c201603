#pragma once
// The formulas the tax calculators share. Products, percentages and quotients are taken at full
// precision (ValorExato) and rounded once, by the tax rounding rule, where the calculator says; only
// then does a value become a stored Currency.

#include <QString>
#include <initializer_list>
#include <optional>

#include "framework/Currency.h"
#include "framework/ValorExato.h"
#include "tax/TipoDeNotaInterface.h"

namespace CalculoImposto {

// R2 and R6 of the calculators (tolerance 0.00001).
inline ValorExato R2(ValorExato v) {
    return Arredonda_Valor(v, 2);
}
inline ValorExato R6(ValorExato v) {
    return Arredonda_Valor(v, 6);
}
// R2, stored.
inline Currency R2C(ValorExato v) {
    return R2(v).paraCurrency();
}

inline bool Em(int v, std::initializer_list<int> lista) {
    for (int x : lista)
        if (x == v) return true;
    return false;
}

// Quantity × unit value − discount + freight, exact in four places.
Currency BaseItem(const P_CalculoImposto& p);
// (100 − reduction) % of the base, full precision.
ValorExato BaseReduzida(Currency base, Currency reducao);

// The relief of the item by mode (2 simple, 3 with the tax in its own base) before any rounding;
// nothing for any other mode.
std::optional<ValorExato> FormulaDesoneracao(const TTributacao& t, Currency base);

// The ISS entry of a service item (the fill of the standard calculator).
void PreencheISS(const P_CalculoImposto& p, TNI_LctoServicoISS& l, Currency base);

// The effective-ICMS step: non-contributor recipients of an ST item in a state that uses it.
// Otherwise the entry is cleared, so no value of an earlier computation of the line survives.
void CalculaICMSEfetivo(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base);

// The benefit-code adjustment from its third rule on; `classe` names the calculator in the errors.
void CalculaAjusteICMS(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, const QString& classe);
// Rule 5 of the adjustment: the code with empty texts and amounts 0.
void PreencheAjuste(TNI_LctoAjusteICMS& l, const QString& codigo);

// How the exemption of rule 3 takes its rate.
enum class TaxaIsencaoRegra3 { ConformeAlternativa, Interna, Interestadual };
void CalculaICMSIsencao(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base,
                        TaxaIsencaoRegra3 regra3);

// Rule I, the ICMS of an internal operation; the NF-e deducts the deferred ICMS, the transfer not.
void RegraICMSInterna(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base, bool deduzDiferido);
// Rule F, the FCP on the unreduced base.
void RegraFCP(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base);
// Rule W, the ICMS-ST and FCP-ST withheld earlier in the chain, from the per-unit values; `liberado`
// is the calculator's own gate (the CFOP of an NF-e, the operation of a transfer).
void RegraICMSSTRetido(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, bool liberado);
void RegraFCPSTRetido(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, bool liberado);
// The relief of the NF-e and transfer calculators: the formula rounded once with R2.
void RegraDesoneracaoR2(const P_CalculoImposto& p, TNI_NotaImposto_Item& item, Currency base,
                        std::uint8_t indiceMotivo);

}  // namespace CalculoImposto
