/*
 * Declares the coupon note type: it reuses the base constructors and overrides both taxation
 * setters and SetCFOP.
 */
#pragma once
// Note-type rules of the fiscal-printer coupon.

#include "tax/TipoDeNotaInterface.h"

class TTributacaoECF : public TTributacaoInterfaceBase {
public:
    using TTributacaoInterfaceBase::TTributacaoInterfaceBase;

    void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) override;
    void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) override;
    void SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) override;
};
