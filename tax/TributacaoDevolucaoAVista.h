#pragma once
// Note-type rules of the customer return: the CST comes from the returned sale.

#include "tax/TipoDeNotaInterface.h"

class TTributacaoDevolucaoAVista : public TTributacaoInterfaceNFe {
public:
    using TTributacaoInterfaceNFe::TTributacaoInterfaceNFe;

    void ValidaParametrosAlteraTributacaoConformeRegrasNota(const P_AlteraTributacao& p,
                                                            const TTributacao* t) override;
    void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) override;
    void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) override;
    void SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) override;
};
