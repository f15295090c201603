#include "platform/engines/Comando.h"

#include <QByteArray>
#include <QString>
#include <string_view>

#include "platform/codec/Win1252.h"

namespace quornfe {
namespace {

constexpr const char* kSep = "@#@";

bool Ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::string Utf8DeWin1252(const std::string& bytes) {
    if (Ascii(bytes)) return bytes;
    return Win1252::decode(QByteArray::fromStdString(bytes)).toUtf8().toStdString();
}

std::string Win1252DeUtf8(const std::string& utf8) {
    if (Ascii(utf8)) return utf8;
    return Win1252::encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))).toStdString();
}

Comando LerComando(const char* texto) {
    Comando c;
    if (!texto) return c;
    const std::string_view t(texto);
    if (t.substr(0, 3) != kSep) return c;
    size_t pos = 3;
    bool primeiro = true;
    // An item's command has over a hundred pairs: room for them at once, not by doubling.
    size_t separadores = 0;
    for (size_t p = t.find(kSep, pos); p != std::string_view::npos; p = t.find(kSep, p + 3)) ++separadores;
    c.pares.reserve(separadores);
    while (pos < t.size()) {
        const size_t fim = t.find(kSep, pos);
        if (fim == std::string_view::npos) break;  // an unclosed last pair is not a pair
        const std::string_view seg = t.substr(pos, fim - pos);
        pos = fim + 3;
        const size_t igual = seg.find('=');
        std::string nome(igual == std::string_view::npos ? seg : seg.substr(0, igual));
        const std::string_view bruto =
            igual == std::string_view::npos ? std::string_view() : seg.substr(igual + 1);
        std::string valor = Ascii(bruto) ? std::string(bruto) : Utf8DeWin1252(std::string(bruto));
        if (primeiro) {
            if (nome != "CNFe_Comando") return Comando{};
            c.nome = valor;
            primeiro = false;
            continue;
        }
        c.pares.emplace_back(std::move(nome), std::move(valor));
    }
    return c;
}

std::string EscreverResposta(const Pares& pares) {
    std::string r = kSep;
    for (const auto& [nome, valor] : pares) {
        std::string v = Win1252DeUtf8(valor);
        for (size_t p = v.find(kSep); p != std::string::npos; p = v.find(kSep, p + 5))
            v.replace(p, 3, "@ # @");
        r += nome;
        r += '=';
        r += v;
        r += kSep;
    }
    return r;
}

}  // namespace quornfe
