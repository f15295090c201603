#pragma once
// The names of the products' main groups (esttdp.tdp_grupo_principal), as notes and item lists
// show them.

#include <QString>
#include <iterator>

// The name of main group `grupo` (0 "medicamentos" to 18 "combustiveis"); "" for any other value.
inline QString Nome_GrupoPrincipal(int grupo) {
    static const char* const nomes[] = {
        "medicamentos", "perfumaria",   "psicotropicos", "conveniencia", "varejo",     "eticos",
        "similares",    "genericos",    "manipulados",   "proprios",     "especial1",  "especial2",
        "especial3",    "hospitalares", "servicos",      "imobilizados", "usoconsumo", "psicotropicosgenericos",
        "combustiveis"};
    return grupo >= 0 && grupo < static_cast<int>(std::size(nomes)) ? QString::fromLatin1(nomes[grupo])
                                                                     : QString();
}
