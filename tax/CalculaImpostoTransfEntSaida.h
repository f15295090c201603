#pragma once
// The taxes of an item of a transfer or another exit of the transfer screen: the internal rules for
// every destination.

#include "tax/TipoDeNotaInterface.h"

class TCalculaImpostoTransfEntSaida : public TCalculoImposto {
public:
    using TCalculoImposto::TCalculoImposto;

    void ValidaParametrosCalculaImpostos(const P_CalculoImposto& p) override;
    MRQ_PASSOS_CALCULO_OVERRIDE

    Currency Base;

private:
    // The transfer-screen operation; 400 plus a branch code counts as the fixed-asset transfer.
    static int operacao(const P_CalculoImposto& p);
};
