#pragma once
// Columns that the header rows of the transfer and sale notes write and read alike.

#include "framework/MapaLinha.h"

namespace LinhaNota {

// lct_base_icm1..5, lct_vlr_icm1..5 and lct_per_icm1..5 from the first five slots of a header's
// BaseICMS, ValorICMS and PercICMS; slots 6 and 7 are never stored. An empty column reads as 0.
template <typename E>
const MapaLinha::Tabela<E>& FaixasICMS() {
    using MapaLinha::Forma;
    const MapaLinha::SeVazio z{0};
    static const MapaLinha::Tabela<E> t{"",
                                        {{"lct_base_icm1", "base_icm1", Forma::Dec2, &E::BaseICMS, 0, z},
                                         {"lct_base_icm2", "base_icm2", Forma::Dec2, &E::BaseICMS, 1, z},
                                         {"lct_base_icm3", "base_icm3", Forma::Dec2, &E::BaseICMS, 2, z},
                                         {"lct_base_icm4", "base_icm4", Forma::Dec2, &E::BaseICMS, 3, z},
                                         {"lct_base_icm5", "base_icm5", Forma::Dec2, &E::BaseICMS, 4, z},
                                         {"lct_vlr_icm1", "vlr_icm1", Forma::Dec2, &E::ValorICMS, 0, z},
                                         {"lct_vlr_icm2", "vlr_icm2", Forma::Dec2, &E::ValorICMS, 1, z},
                                         {"lct_vlr_icm3", "vlr_icm3", Forma::Dec2, &E::ValorICMS, 2, z},
                                         {"lct_vlr_icm4", "vlr_icm4", Forma::Dec2, &E::ValorICMS, 3, z},
                                         {"lct_vlr_icm5", "vlr_icm5", Forma::Dec2, &E::ValorICMS, 4, z},
                                         {"lct_per_icm1", "per_icm1", Forma::Dec2, &E::PercICMS, 0, z},
                                         {"lct_per_icm2", "per_icm2", Forma::Dec2, &E::PercICMS, 1, z},
                                         {"lct_per_icm3", "per_icm3", Forma::Dec2, &E::PercICMS, 2, z},
                                         {"lct_per_icm4", "per_icm4", Forma::Dec2, &E::PercICMS, 3, z},
                                         {"lct_per_icm5", "per_icm5", Forma::Dec2, &E::PercICMS, 4, z}}};
    return t;
}

}  // namespace LinhaNota
