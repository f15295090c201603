#pragma once
// Reads the taxation of products (tribproduto with estcad and tribprodutoretido), freight flags per note type
// (paricm5) and the PIS/COFINS taxation of a product on a date (tribprodutopiscofins).

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "tax/TributacaoProduto.h"

class TTributacaoProdutoDAO {
public:
    explicit TTributacaoProdutoDAO(int canal) : canal_(static_cast<std::uint8_t>(canal)) {}

    // The product's taxation row for the key's state and branch; with `comRetido` and a state, the
    // chain-wide row with the withheld-ST values of the key's FG_LeftJoin branch.
    std::unique_ptr<TTributacaoProduto> Retrieve_Produto(const TKeyTributacaoProduto& chave, bool comRetido);
    std::unique_ptr<TTributacaoFrete> Search_Frete_Por_TipoNota(const TTributacaoFrete& frete);
    std::vector<std::unique_ptr<TTributacaoFrete>> Search_Frete();
    // The row of the latest start on or before the date.
    std::unique_ptr<TTributacaoPISCOFINS> Retrieve_PISCOFINS(std::int32_t produto, QDate vigencia);

    const QString& UltimoSQL() const { return sql_; }

private:
    std::unique_ptr<TTributacaoProduto> TableToProdutos(bool comRetido);
    std::unique_ptr<TTributacaoFrete> TableToFrete();
    std::unique_ptr<TTributacaoPISCOFINS> TableToPISCOFINS();

    std::uint8_t canal_;
    QString sql_;
};
