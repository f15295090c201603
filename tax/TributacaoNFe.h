#pragma once
// Note-type rules of the NF-e of a sale-side purpose.

#include <QStringList>

#include "tax/TipoDeNotaInterface.h"

class TTributacaoNFE : public TTributacaoInterfaceNFe {
public:
    using TTributacaoInterfaceNFe::TTributacaoInterfaceNFe;

    void ValidaParametrosAlteraTributacaoConformeRegrasNota(const P_AlteraTributacao& p,
                                                            const TTributacao* t) override;
    void SetTributacaoSimplesNacional(P_AlteraTributacao& p, TTributacao& t) override;
    void SetTributacaoNormal(P_AlteraTributacao& p, TTributacao& t) override;
    void ValidaParametrosAlteraCFOP(const P_AlteraCFOP& p, const TNI_LctoCFOP& cfop) override;
    void SetCFOP(P_AlteraCFOP& p, TNI_LctoCFOP& cfop) override;
};

// The CFOP the transfer screen suggests for an operation: M gets a message when none fits.
void Sugere_CFOPOperacao(TNI_LctoCFOP& cfop, std::uint8_t operacao, QString& mensagem, std::uint8_t grupo,
                         bool mesmoEstado, const QStringList& cfopsAtivos);
