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

std::string ValorUtf8(std::string_view bruto) {
    return Ascii(bruto) ? std::string(bruto) : Utf8DeWin1252(std::string(bruto));
}

Comando LerComando(const char* texto, std::string_view* resto) {
    Comando c;
    if (resto) *resto = std::string_view();
    if (!texto) return c;
    const std::string_view t(texto);
    if (t.substr(0, 3) != kSep) return c;
    // The first pair names the command.
    const size_t fimNome = t.find(kSep, 3);
    if (fimNome == std::string_view::npos) return c;
    const std::string_view primeiro = t.substr(3, fimNome - 3);
    const size_t igual = primeiro.find('=');
    if (primeiro.substr(0, igual) != "CNFe_Comando") return c;
    c.nome = ValorUtf8(igual == std::string_view::npos ? std::string_view() : primeiro.substr(igual + 1));
    const std::string_view pares = t.substr(fimNome + 3);
    if (resto) {
        *resto = pares;
        return c;
    }
    // An item's command has over a hundred pairs: room for them at once, not by doubling.
    size_t separadores = 0;
    for (size_t p = pares.find(kSep); p != std::string_view::npos; p = pares.find(kSep, p + 3)) ++separadores;
    c.pares.reserve(separadores);
    ParaCadaPar(pares, [&c](std::string_view nome, std::string_view bruto) {
        c.pares.emplace_back(std::string(nome), ValorUtf8(bruto));
    });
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
