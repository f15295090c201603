#include "platform/engines/nfe/QRCodeNFCe.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cctype>

#include "platform/engines/nfe/Certificado.h"

namespace nfexml {

namespace {

std::string semZerosAEsquerda(const std::string& t) {
    const size_t i = t.find_first_not_of('0');
    return i == std::string::npos ? std::string("0") : t.substr(i);
}

}  // namespace

std::string ParametroQRCodeV2(const DadosQRCodeV2& d) {
    std::string p = d.chave + "|2|" + std::to_string(d.ambiente);
    if (d.offline) {
        // dhEmi is "yyyy-mm-ddThh:..."; the day is its 9th and 10th characters.
        p += "|" + (d.dataEmissao.size() >= 10 ? d.dataEmissao.substr(8, 2) : std::string("00"));
        p += "|" + d.valorNota;
        // The digest value's hexadecimal in lower case, as the NFC-e QR code manual writes it: the
        // hash signs this very text, so SEFAZ's own conversion must come out the same.
        std::string digVal =
            Hex(reinterpret_cast<const unsigned char*>(d.digestValue.data()), d.digestValue.size());
        std::transform(digVal.begin(), digVal.end(), digVal.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        p += "|" + digVal;
    }
    p += "|" + semZerosAEsquerda(d.idToken);
    const std::string assinado = p + d.csc;
    unsigned char hash[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(assinado.data()), assinado.size(), hash);
    return p + "|" + Hex(hash, SHA_DIGEST_LENGTH);
}

std::string TextoQRCodeV2(const std::string& url, const DadosQRCodeV2& d) {
    std::string base = url;
    if (base.empty() || (base.back() != '?' && base.back() != '='))
        base += "?p=";
    else if (base.back() == '?')
        base += "p=";
    return base + ParametroQRCodeV2(d);
}

}  // namespace nfexml
