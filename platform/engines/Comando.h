#pragma once
// The command text of the engine: "@#@" then "name=value@#@" per pair, 8-bit Windows-1252, no
// escaping (the module's side is the driver in fiscal/). Requests are read into UTF-8 pairs;
// replies are written back in Windows-1252.

#include <string>
#include <utility>
#include <vector>

namespace quornfe {

using Pares = std::vector<std::pair<std::string, std::string>>;

struct Comando {
    std::string nome;  // value of CNFe_Comando
    Pares pares;       // every pair after it, UTF-8, in the order received
};

// Reads a request. The first pair must be CNFe_Comando; a text that is not framed as a command
// gives an empty name.
Comando LerComando(const char* texto);

// The reply text of `pares` (UTF-8 in, Windows-1252 out). "@#@" inside a value would split the
// pair, so it is written "@ # @".
std::string EscreverResposta(const Pares& pares);

// UTF-8 of a Windows-1252 text and back (ASCII texts are passed as they are).
std::string Utf8DeWin1252(const std::string& bytes);
std::string Win1252DeUtf8(const std::string& utf8);

}  // namespace quornfe
