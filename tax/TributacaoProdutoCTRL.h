#pragma once
// Entry point of the product-taxation lookups. Whatever it returns belongs to the caller.

#include <cstdint>
#include <memory>
#include <vector>

#include "tax/TributacaoProduto.h"
#include "tax/TributacaoProdutoDAO.h"

class TTributacaoProdutoCTRL {
public:
    explicit TTributacaoProdutoCTRL(int canal);

    std::unique_ptr<TTributacaoProduto> Retrieve_Produto(const TKeyTributacaoProduto& chave, bool comRetido);
    std::unique_ptr<TTributacaoFrete> Search_Frete_Por_TipoNota(const TTributacaoFrete& frete);
    std::vector<std::unique_ptr<TTributacaoFrete>> Search_Frete(const TTributacaoFrete& frete);
    void Search_NCMRegMS_Status(const TReg_ESTCAD& produto, const QString& uf, std::uint8_t tipoDocumento,
                                bool controlado, bool substanciaControlada, bool controleSNGPC,
                                std::uint8_t& status);
    // The product's PIS/COFINS rates and CST on the filter's date, for its regime and operation.
    std::unique_ptr<TTributacaoProdutoPISCOFINS> Retrieve_PISCOFINS(
        const TFiltroTributacaoProdutoPISCOFINS& filtro);
    // Ordinal of the PIS/COFINS CST for an operation kind (1 exit, 2 entry, 3 other), a taxation
    // kind 0..7 and the branch's regime; CST 99 where the table has no value.
    static std::uint8_t GetCST_PISCOFINS(std::uint8_t tipoOperacao, std::uint8_t tipoTributacao,
                                         std::uint8_t enquadramento);

private:
    std::uint8_t canal_;
    std::unique_ptr<TTributacaoProdutoDAO> dao_;
};
