// The SEFAZ's check of an NFC-e QR code of version 2, written from the NFC-e QR code manual and
// the manual's rules of the supplementary group, apart from the engine that builds the code: what
// the code repeats must be the note's, and its hash must be the one SEFAZ computes from the note's
// own fields and the taxpayer's CSC.

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/services/sefaz/RegrasSefaz.h"

namespace mrqservices {

namespace {

const char* const kInexistente = "Rejeição: Parâmetro do QR-Code inexistente: [Param: ";
const char* const kDivergente = "Rejeição: Parâmetro do QR-Code divergente da Nota Fiscal: [Param: ";

Rejeicao Parametro(int cStat, const char* texto, const std::string& nome) {
    return {cStat, texto + nome + "]"};
}

bool Hexadecimal(const std::string& t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Two hexadecimal digits per byte, in lower case as the manual's example writes the digest value.
std::string HexMinusculo(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) (s += d[c >> 4]) += d[c & 15];
    return s;
}

std::string Sha1Hex(const std::string& texto) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(texto.data(), texto.size(), md, &n, EVP_sha1(), nullptr);
    return HexMinusculo(std::string(reinterpret_cast<const char*>(md), n));
}

std::string Minusculo(std::string t) {
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t;
}

std::string SemZerosAEsquerda(const std::string& t) {
    const size_t i = t.find_first_not_of('0');
    return i == std::string::npos ? std::string() : t.substr(i);
}

std::vector<std::string> Separar(const std::string& t) {
    std::vector<std::string> campos;
    for (size_t i = 0, f;; i = f + 1) {
        f = t.find('|', i);
        campos.push_back(t.substr(i, f == std::string::npos ? std::string::npos : f - i));
        if (f == std::string::npos) return campos;
    }
}

}  // namespace

Rejeicao ConferirQRCode(const std::string& qrCode, const NotaDoQRCode& nota,
                        const std::map<std::string, std::string>& cscs) {
    const size_t p = qrCode.find("?p=");
    if (p == std::string::npos || cscs.empty()) return {};
    const std::vector<std::string> v = Separar(qrCode.substr(p + 3));
    const bool offline = nota.tpEmis == "9";
    static const char* const online[] = {"chAcesso", "nVersao", "tpAmb", "cIdToken", "cHashQRCode"};
    static const char* const contingencia[] = {"chAcesso", "nVersao", "tpAmb",    "dEmi",
                                               "vNF",      "digVal",  "cIdToken", "cHashQRCode"};
    const char* const* nomes = offline ? contingencia : online;
    const size_t previstos = offline ? 8 : 5;
    if (v.size() > 1 && v[1] != "2")
        return {398, "Rejeição: Parâmetro Versão informada no QR-Code diverge do previsto (“2”)"};
    if (v.size() < previstos) return Parametro(396, kInexistente, nomes[v.size()]);
    if (v.size() > previstos) return Parametro(397, kDivergente, "qrCode");
    if (v[0] != nota.chave) return Parametro(397, kDivergente, "chAcesso");
    if (v[2] != nota.tpAmb) return Parametro(397, kDivergente, "tpAmb");
    // What SEFAZ signs is the note's own: the day of dhEmi, vNF and its DigestValue in hexadecimal.
    std::string assinados = nota.chave + "|2|" + nota.tpAmb;
    if (offline) {
        const std::string dia = nota.dhEmi.size() >= 10 ? nota.dhEmi.substr(8, 2) : std::string();
        if (v[3] != dia) return Parametro(397, kDivergente, "dEmi");
        if (v[4] != nota.vNF) return Parametro(397, kDivergente, "vNF");
        if (!Hexadecimal(v[5]) || v[5].size() % 2)
            return {
                400,
                "Rejeição: Parâmetro Digest Value no QR-Code não está no formato hexadecimal (Caracteres: "
                "“0-9”, “a-f”,“A-F”)."};
        if (Minusculo(v[5]) != HexMinusculo(nota.digestValue)) return Parametro(397, kDivergente, "digVal");
        assinados += "|" + dia + "|" + nota.vNF + "|" + HexMinusculo(nota.digestValue);
    }
    const std::string& idToken = v[previstos - 2];
    const auto csc = cscs.find(SemZerosAEsquerda(idToken));
    if (csc == cscs.end())
        return {462, "Rejeição: Parâmetro Código Identificador do CSC no QR-Code não cadastrado na SEFAZ."};
    const std::string& hash = v[previstos - 1];
    if (!Hexadecimal(hash) || hash.size() != 40)
        return {400,
                "Rejeição: Parâmetro Hash no QR-Code não está no formato hexadecimal (Caracteres: “0-9”, "
                "“a-f”,“A-F”)."};
    if (Minusculo(hash) != Sha1Hex(assinados + "|" + idToken + csc->second))
        return {464, "Rejeição: Parâmetro Hash no QR-Code diverge do calculado"};
    return {};
}

}  // namespace mrqservices
