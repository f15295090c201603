#pragma once
// The entered item line of the tax engine and its rounding rule.

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"
#include "framework/ValorExato.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImposto.h"
#include "tax/TributacaoInterface.h"

// The tax engine's rounding of a stored amount; the rule itself is the exact one of ValorExato.h,
// which the calculators call on their unrounded results.
Currency Arredonda_Valor(Currency valor, int casas = 2);

// The ICMS excluded from an item's PIS/COFINS base.
class TInfoExcluirICMSBasePISCOFINS {
public:
    TInfoExcluirICMSBasePISCOFINS() { Limpa(); }

    void Limpa();
    std::unique_ptr<TInfoExcluirICMSBasePISCOFINS> Clone() const;
    // "V_ICMS=<amount 0.00>|" when an amount was excluded, else "".
    void Get_InfoString(QString& texto) const;

    bool Excluido = false;
    Currency BasePISCOFINS;
    Currency ValorICMSExcluido;
};

// The item as the screen entered it; copied whole into the calculation parameters.
struct TReg_InfoProduto {
    std::int32_t Quantidade = 0;
    std::int32_t Qtde_Estoque = 0;
    // Main group of the product's type: 15 fixed asset, 16 use and consumption.
    std::uint8_t GrupoPrincipal = 0;
    Currency Desconto;  // amount taken off the line
    Currency ValorUnitario;
    QString Descricao;
    QString Lotes;  // the item's lot list text
    bool Imobilizado = false;
    // Sequence of the item in the document it was loaded from; -1 when there is none.
    std::int32_t SeqItemOrigem = -1;
    // The same discount as a percentage (four decimals): what the screen's item list shows.
    Currency PercDesconto;
};

// One entered item: the product as read, the entry data, the taxation the lookup returned, the tax
// entries and the ICMS excluded from the PIS/COFINS base. A clone shares nothing with its source.
class TProdutos_Dig {
public:
    TProdutos_Dig();
    ~TProdutos_Dig();
    TProdutos_Dig(const TProdutos_Dig&) = delete;
    TProdutos_Dig& operator=(const TProdutos_Dig&) = delete;

    std::unique_ptr<TProdutos_Dig> Clone() const;

    // Quantity times unit value.
    Currency ValorBruto() const;
    // Gross amount less the discount plus the freight of the extras entry.
    Currency BaseLiquida() const;

    TReg_ESTCAD Produto;
    TReg_InfoProduto InfoProduto;
    std::unique_ptr<TTributacao> Tributacao;
    std::unique_ptr<TNI_NotaImposto_Item> NotaImposto;
    std::unique_ptr<TInfoExcluirICMSBasePISCOFINS> InfoExcluirICMS;
};
