#pragma once
// What a run of the product search reads from the database besides the product view: the type
// lists of the main groups, the main products of the linked-product table and the open pre-sale
// reservations of the listed products.

#include <QMap>
#include <QStringList>
#include <cstdint>

#include "products/ConsultaProdutosRegras.h"

namespace ConsultaProdutos {

// Fills the run's type lists (and, on the main-product page, the main products); a type lookup
// that fails with more than "no row" raises its status.
void Completa_Pedido(Pedido& p);

// Open pre-sale reservations of the listed products in the branch, by product code.
QMap<std::int32_t, std::int32_t> ReservasPreVenda(int canal, std::int32_t filial, const QStringList& codigos);

}  // namespace ConsultaProdutos
