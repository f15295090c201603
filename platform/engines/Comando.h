#pragma once
// The command text of the engine: "@#@" then "name=value@#@" per pair, 8-bit Windows-1252, no
// escaping (the module's side is the driver in fiscal/). Requests are read into UTF-8 pairs;
// replies are written back in Windows-1252.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quornfe {

using Pares = std::vector<std::pair<std::string, std::string>>;

struct Comando {
    std::string nome;  // value of CNFe_Comando
    Pares pares;       // every pair after it, UTF-8, in the order received
};

// Reads a request. The first pair must be CNFe_Comando; a text that is not framed as a command
// gives an empty name. With `resto`, only the command's name is read and `resto` is the text of
// the pairs after it (for a reader of its own, ParaCadaPar).
Comando LerComando(const char* texto, std::string_view* resto = nullptr);

// Calls f(name, raw value) for each pair of `pares` closed by a separator, in order; the value is
// still Windows-1252 (ValorUtf8).
template <class F>
void ParaCadaPar(std::string_view pares, F&& f) {
    size_t pos = 0;
    while (pos < pares.size()) {
        const size_t fim = pares.find("@#@", pos);
        if (fim == std::string_view::npos) break;  // an unclosed last pair is not a pair
        const std::string_view seg = pares.substr(pos, fim - pos);
        pos = fim + 3;
        const size_t igual = seg.find('=');
        f(igual == std::string_view::npos ? seg : seg.substr(0, igual),
          igual == std::string_view::npos ? std::string_view() : seg.substr(igual + 1));
    }
}

// The UTF-8 of a raw value of the command text.
std::string ValorUtf8(std::string_view bruto);

// The reply text of `pares` (UTF-8 in, Windows-1252 out). "@#@" inside a value would split the
// pair, so it is written "@ # @".
std::string EscreverResposta(const Pares& pares);

// UTF-8 of a Windows-1252 text and back (ASCII texts are passed as they are).
std::string Utf8DeWin1252(const std::string& bytes);
std::string Win1252DeUtf8(const std::string& utf8);

}  // namespace quornfe
