#pragma once
// A sale returned by cancellation (the customer-return print modes) takes its controlled drugs off
// the register: the sale's register rows of each returned controlled drug are suppressed, which
// gives their quantity back to the quarter's balance.

#include <QString>
#include <cstdint>

#include "masterdata/RegistrosNota.h"
#include "products/uClass_Psicotropico.h"

class TListaItens;
class TProdutos_Dig;

namespace SupressaoPsico {

inline const QString kErrata = QStringLiteral("CANCELAMENTO DE NOTA FISCAL");

// The register row the sale wrote for this product: the sale's branch, issue date, buyer and number,
// the exit sign, and the seller (the line's own when it is a seller code, 1 to 999, else the sale's).
TReg_ESTPSI Registro_Venda(const TReg_CapaVenda& venda, const TProdutos_Dig& item, std::int32_t vendedorItem);

// Every line with a controlled-drug mark; the first failure ends with
// "Erro em Cancelar Psicotrópico/Antibiótico: " and its text.
QString Suprimir(const TReg_CapaVenda& venda, const TListaItens& itens, TClass_Psicotropico& psico);

}  // namespace SupressaoPsico
