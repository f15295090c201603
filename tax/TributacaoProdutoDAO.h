#pragma once
// Reads the taxation of products (tribproduto with estcad and tribprodutoretido), freight flags per note type
// (paricm5) and the PIS/COFINS taxation of a product on a date (tribprodutopiscofins).

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "products/uClass_Produto.h"
#include "tax/TributacaoProduto.h"

class TTributacaoProdutoDAO {
public:
    explicit TTributacaoProdutoDAO(int canal) : canal_(static_cast<std::uint8_t>(canal)) {}

    // The product's taxation row for the key's state and branch; with `comRetido` and a state, the
    // chain-wide row with the withheld-ST values of the key's FG_LeftJoin branch.
    std::unique_ptr<TTributacaoProduto> Retrieve_Produto(const TKeyTributacaoProduto& chave, bool comRetido);
    std::unique_ptr<TTributacaoFrete> Search_Frete_Por_TipoNota(const TTributacaoFrete& frete);
    std::vector<std::unique_ptr<TTributacaoFrete>> Search_Frete();
    // Medicine-group status of the product's NCM for a document kind (0 none, 1 NF-e, 2 NFC-e,
    // 3 SAT, 4 fiscal-printer coupon): 1 the state demands the data (blocking), 2 to 4 warnings, 0 none.
    void Search_NCMRegMS_Status(const TReg_ESTCAD& produto, const QString& uf, std::uint8_t tipoDocumento,
                                bool controlado, bool substanciaControlada, bool controleSNGPC,
                                std::uint8_t& status);
    // The row of the latest start on or before the date.
    std::unique_ptr<TTributacaoPISCOFINS> Retrieve_PISCOFINS(std::int32_t produto, QDate vigencia);

    const QString& UltimoSQL() const { return sql_; }

private:
    // True when the row of `uf` in ncmregmsuf demands the data for the document kind.
    bool ufExige(const QString& uf, std::uint8_t tipoDocumento);

    std::unique_ptr<TTributacaoProduto> TableToProdutos(bool comRetido);
    std::unique_ptr<TTributacaoFrete> TableToFrete();
    std::unique_ptr<TTributacaoPISCOFINS> TableToPISCOFINS();

    std::uint8_t canal_;
    QString sql_;
};
