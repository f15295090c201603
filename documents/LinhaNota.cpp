#include "documents/LinhaNota.h"

#include <utility>

namespace LinhaNota {

void ICMSPorFaixa(MapaLinha::Linha& linha, const std::array<Currency, 7>& bases,
                  const std::array<Currency, 7>& valores, const std::array<Currency, 7>& aliquotas) {
    // Literal names: the row mapper makes each name's text once, not once per note.
    struct Faixa {
        const char* coluna;
        const char* parametro;
    };
    static constexpr Faixa kBases[] = {{"lct_base_icm1", "base_icm1"}, {"lct_base_icm2", "base_icm2"},
                                       {"lct_base_icm3", "base_icm3"}, {"lct_base_icm4", "base_icm4"},
                                       {"lct_base_icm5", "base_icm5"}};
    static constexpr Faixa kValores[] = {{"lct_vlr_icm1", "vlr_icm1"}, {"lct_vlr_icm2", "vlr_icm2"},
                                         {"lct_vlr_icm3", "vlr_icm3"}, {"lct_vlr_icm4", "vlr_icm4"},
                                         {"lct_vlr_icm5", "vlr_icm5"}};
    static constexpr Faixa kAliquotas[] = {{"lct_per_icm1", "per_icm1"}, {"lct_per_icm2", "per_icm2"},
                                           {"lct_per_icm3", "per_icm3"}, {"lct_per_icm4", "per_icm4"},
                                           {"lct_per_icm5", "per_icm5"}};
    const std::pair<const Faixa*, const std::array<Currency, 7>*> grupos[] = {
        {kBases, &bases}, {kValores, &valores}, {kAliquotas, &aliquotas}};
    for (const auto& [nomes, faixa] : grupos)
        for (int i = 0; i < 5; ++i) linha.decimal(nomes[i].coluna, nomes[i].parametro, (*faixa)[i]);
}

}  // namespace LinhaNota
