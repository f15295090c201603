#pragma once
// Alternative taxation: a row of paricm3 that overrides a product's taxation for an origin branch,
// origin and destination state, kind of recipient, CFOP and CFOP kind.

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"
#include "tax/TributacaoInterface.h"

struct TKeyParICM3 {
    std::int32_t CFOP = 0;
    std::int32_t FGOrigem = 0;
    std::int32_t TipoCFOP = -1;
    // 0 general row, 1 row by rate, 2 row of one product.
    std::int32_t TributacaoOrigem = 0;
    QString UFOrigem;
    QString UFDestino;
    std::uint8_t TipoContribuinte = 0;
    Currency Aliquota;
    std::int32_t CodigoProduto = 0;
};

class TPariCM3 : public TTributacao {
public:
    TPariCM3() = default;

    // The product of a row of one product; 0 for general rows and rows by rate.
    std::int32_t GetCodigoProduto() const override;
    std::unique_ptr<TTributacao> Clone() const override;

    std::int32_t OrigemMercadoriaRegra = 0;
    std::int32_t CodigoTribNovo = 0;
    TKeyParICM3 Chave;
};

// The question: which row applies to this product's taxation.
struct P_Retrieve_PARICM3_Com_Base_TributacaoProduto {
    const TTributacao* Tributacao = nullptr;
    QString UFOrigem;
    QString UFDestino;
    std::int32_t CFOP = 0;
    std::int32_t TipoContribuinte = 0;  // 0 ICMS contributor
    std::int32_t TipoCFOP = 0;
    std::int32_t FGOrigem = 0;
    std::int32_t OrigemMercadoria = -1;  // -1: no filter
};

class TTributacaoPARICMDAO {
public:
    explicit TTributacaoPARICMDAO(int canal) : canal_(static_cast<std::uint8_t>(canal)) {}

    std::unique_ptr<TPariCM3> Retrieve_PARICM3_Com_Base_TributacaoProduto(
        const P_Retrieve_PARICM3_Com_Base_TributacaoProduto& p);
    // The statement with the origin filter and the rate written in.
    static QString SQL_PARICM3(const P_Retrieve_PARICM3_Com_Base_TributacaoProduto& p);

private:
    std::unique_ptr<TPariCM3> TableToParICM3();

    std::uint8_t canal_;
    QString sql_;
};

class TTributacaoPARICMCTRL {
public:
    explicit TTributacaoPARICMCTRL(int canal) : dao_(std::make_unique<TTributacaoPARICMDAO>(canal)) {}

    // The row for this product, else for its rate, else the general row; nothing when none applies.
    std::unique_ptr<TPariCM3> Retrieve_PARICM3_Com_Base_TributacaoProduto(
        const P_Retrieve_PARICM3_Com_Base_TributacaoProduto& p);

private:
    std::unique_ptr<TTributacaoPARICMDAO> dao_;
};
