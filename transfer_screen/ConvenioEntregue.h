#pragma once
// The agreement payment file the billing module hands in ("PRINT_NF_CONVENIO"): its item line and
// the settlement line read into plain records. Positions count from the first character of a
// line's value.

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

#include "framework/Currency.h"

namespace ConvenioEntregue {

// Line 002: product 1-8, quantity 9-14, unit value 15-26, gross 27-38, an unused amount 39-50,
// net 51-62.
struct TItemConvenio {
    QString Produto;
    std::int32_t Quantidade = 0;
    Currency Unitario, Bruto, Liquido;

    Currency Desconto() const { return Bruto - Liquido; }
    // 100 - net / gross * 100, kept with four decimals.
    Currency PercentualDesconto() const;
};

// Raises on a quantity or amount that must be valid and is not, and on a gross total of 0 (the
// discount percentage would divide by it).
TItemConvenio Ler_Item(const QString& valor);

// Line 008: nine amounts and the first and last issue dates of the billed period, separated by
// "@"; an empty or invalid amount counts 0, an invalid date stays null.
struct TAcertoConvenio {
    std::array<Currency, 9> Valores{};
    QDate EmissaoInicial, EmissaoFinal;
};
TAcertoConvenio Ler_Acerto(const QString& valor);

// Line 004: the printed note's item limit, taken only when the value is all digits; -1 otherwise.
int Ler_MaximoItens(const QString& valor);

}  // namespace ConvenioEntregue
