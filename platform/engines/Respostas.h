#pragma once
// Pieces of the engine's replies to the SEFAZ commands.

#include <chrono>
#include <string>
#include <vector>

#include "platform/engines/Comando.h"

namespace quornfe {

// The module's environment (0 production, 1 homologation) of an XML tpAmb.
inline std::string AmbienteDoXml(const std::string& tpAmb) {
    return tpAmb == "1" ? "0" : tpAmb == "2" ? "1" : "0";
}

// A failed exchange: its reason, and 0 in each numeric key the module reads strictly.
inline Pares Falha(const std::string& texto, const std::vector<const char*>& numericas) {
    Pares r = {{"CNFe_Retorno_ShortString", texto}};
    for (const char* k : numericas) r.emplace_back(k, "0");
    return r;
}

// A 15-digit batch number from the clock.
inline std::string NumeroLote() {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::string s = std::to_string(us % 1000000000000000LL);
    return std::string(15 - s.size(), '0') + s;
}

}  // namespace quornfe
