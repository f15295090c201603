/*
 * Derives from TTributacaoInterfaceBase rather than the NFC-e/SAT base, inherits its constructors
 * and overrides both taxation steps and the CFOP step.
 */
#pragma once
// Note-type rules of the service note (NFS-e).

#include "tax/TipoDeNotaInterface.h"

class TTributacaoNFSe : public TTributacaoInterfaceBase {
public:
    using TTributacaoInterfaceBase::TTributacaoInterfaceBase;

    void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) override;
    void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) override;
    void SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) override;
};
