/*
 * Declares the D1 note type: it reuses the base constructors and overrides only the two taxation
 * setters and SetCFOP.
 */
#pragma once
// Note-type rules of the paper note model D1.

#include "tax/TipoDeNotaInterface.h"

class TTributacaoD1 : public TTributacaoInterfaceBase {
public:
    using TTributacaoInterfaceBase::TTributacaoInterfaceBase;

    void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) override;
    void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) override;
    void SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) override;
};
