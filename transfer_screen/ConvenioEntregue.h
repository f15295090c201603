#pragma once
// The agreement payment file the billing module hands in ("PRINT_NF_CONVENIO"): its item line and
// the settlement line read into plain records. Positions count from the first character of a
// line's value.

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

#include "framework/Currency.h"
#include "transfer_screen/DocumentoEntregue.h"

namespace ConvenioEntregue {

// Line 002: the common item fields and nothing more.
struct TItemConvenio : DocumentoEntregue::TItemValores {};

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
