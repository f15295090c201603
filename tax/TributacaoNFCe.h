/*
 * Overrides the normal and Simples Nacional taxation steps and the CFOP step of the NFC-e/SAT
 * base, and inherits its constructors.
 */
#pragma once
// Note-type rules of the NFC-e.

#include "tax/TipoDeNotaInterface.h"

class TTributacaoNFCe : public TTributacaoInterfaceBaseNFCeSat {
public:
    using TTributacaoInterfaceBaseNFCeSat::TTributacaoInterfaceBaseNFCeSat;

    void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) override;
    void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) override;
    void SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) override;
};
