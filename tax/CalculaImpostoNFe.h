#pragma once
// The taxes of an NF-e item of a sale-side purpose: internal and interstate rules.

#include "tax/TipoDeNotaInterface.h"

class TCalculaImpostoNFe : public TCalculoImposto {
public:
    using TCalculoImposto::TCalculoImposto;

    void ValidaParametrosCalculaImpostos(const P_CalculoImposto& p) override;
    MRQ_PASSOS_CALCULO_OVERRIDE

    Currency Base;
    // A presential sale to a non-contributor of another state, taxed as internal.
    bool ComoInterna = false;

private:
    bool interna(const P_CalculoImposto& p) const;
    bool alcancaDestino(const P_CalculoImposto& p) const;
};
