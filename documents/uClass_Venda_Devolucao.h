#pragma once
// The PIS/COFINS a customer return gives back of the sale it returns: the sale item the returned
// line came from, its PIS/COFINS base, rates and codes, and its values in the share returned, for
// the adjustment row of the return (estlct4v). The sale's items and tax rows are read once per sale,
// however many of its lines come back.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "documents/uClass_Venda.h"

// A line of the return as the adjustment needs it.
struct TItemDevolvido {
    std::int32_t Produto = 0;
    std::int32_t SequenciaVenda = -1;  // the line's sequence in the sale; -1 when unknown
    std::int32_t Quantidade = 0;
};

class TDevolucaoPISCOFINS {
public:
    explicit TDevolucaoPISCOFINS(int canal);
    ~TDevolucaoPISCOFINS();
    TDevolucaoPISCOFINS(const TDevolucaoPISCOFINS&) = delete;
    TDevolucaoPISCOFINS& operator=(const TDevolucaoPISCOFINS&) = delete;

    // The sale item a returned line came from: the one of its sequence (and product); only when the
    // sequence is unknown, the first of its product. -1 when none: the same product sold twice at
    // different prices must not give the other line's values.
    static int Localizar_ItemVenda(const std::vector<TReg_ItemVenda>& itens, const TItemDevolvido& item);

    // Fills the net value, the PIS and COFINS bases, rates, codes and values of `ajuste` from the
    // sale item, in the share the line returns (returned / sold quantity). "" when filled, "<.EOF.>"
    // when the sale has no such item, else the failure.
    QString Get_Valores_Devolucao_PIS_COFINS_BY_NF_Origem(const TReg_CapaVenda& venda,
                                                          const TItemDevolvido& item, TReg_ESTLCT4v& ajuste);

    // The adjustment's history: the sale ("Venda:" ECF serial-COO-customer name for a coupon,
    // else number-series-issue date), then ", Devolução:" number-series-issue date of the return.
    static QString Historico(const TReg_CapaVenda& venda, const QString& nomeCliente,
                             const TReg_CapaVenda& devolucao);

private:
    QString Carregar(const TReg_CapaVenda& venda);

    std::unique_ptr<TClass_Venda> venda_;
    QString chaveCarregada_;  // the sale whose items and tax rows are loaded ("" none)
    std::vector<TReg_ItemVenda> itens_;
};
