#pragma once
// Note-type rules of the homologation tests of the NF-e, NFC-e and SAT.

#include "tax/TipoDeNotaInterface.h"

class TTributacaoHomologacaoNfeSatNfce : public TTributacaoInterfaceNFe {
public:
    using TTributacaoInterfaceNFe::TTributacaoInterfaceNFe;

    void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) override;
    void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) override;
    void SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) override;
};
