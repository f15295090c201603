/*
 * Declares the transfer note type over the NF-e interface, inheriting its constructors and
 * overriding the parameter checks, the CST choice for both regimes and the CFOP choice.
 */
#pragma once
// Note-type rules of the transfers and the other exits of the transfer screen.

#include "tax/TipoDeNotaInterface.h"

class TTributacaoTransfEntSaida : public TTributacaoInterfaceNFe {
public:
    using TTributacaoInterfaceNFe::TTributacaoInterfaceNFe;

    void ValidaParametrosAlteraTributacaoConformeRegrasNota(const P_AlteraTributacao& p,
                                                            const TTributacao* t) override;
    void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) override;
    void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) override;
    void ValidaParametrosAlteraCFOP(const P_AlteraCFOP& p, const TNI_LctoCFOP& cfop) override;
    void SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) override;
};
