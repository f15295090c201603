#pragma once
// Columns that the header rows of the transfer and sale notes write alike.

#include <array>

#include "framework/Currency.h"
#include "framework/MapaLinha.h"

namespace LinhaNota {

// lct_base_icm1..5, lct_vlr_icm1..5 and lct_per_icm1..5 from the first five slots; slots 6 and 7
// are never stored.
void ICMSPorFaixa(MapaLinha::Linha& linha, const std::array<Currency, 7>& bases,
                  const std::array<Currency, 7>& valores, const std::array<Currency, 7>& aliquotas);

}  // namespace LinhaNota
