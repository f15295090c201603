#pragma once
// The QR-code text of an NFC-e of layout 4.00 (QR-code version 2): the query address followed by
// "p=" and the parameters joined by "|", the last one the SHA-1 (upper-case hexadecimal) of the
// parameters before it followed directly by the taxpayer's CSC. An NFC-e issued in offline
// contingency also carries the day of issue, the total and the digest value (in lower-case
// hexadecimal), so that the consumer can check a note SEFAZ has not seen yet. The engine writes it
// into infNFeSupl.

#include <string>

namespace nfexml {

struct DadosQRCodeV2 {
    std::string chave;        // 44 digits
    int ambiente = 2;         // tpAmb: 1 production, 2 homologation
    bool offline = false;     // tpEmis 9
    std::string dataEmissao;  // dhEmi as in the XML ("2026-12-13T10:30:05-03:00"); offline only
    std::string valorNota;    // vNF as in the XML ("35.50"); offline only
    std::string digestValue;  // DigestValue of the signature; offline only
    std::string idToken;      // the CSC identifier as configured ("000001")
    std::string csc;          // the CSC itself
};

// `url` is the state's QR-code address; "?p=" is added unless it already ends in "?" or "=" as
// given ("...?p=" or "...?").
std::string TextoQRCodeV2(const std::string& url, const DadosQRCodeV2& d);
// The "p" value alone (parameters and hash).
std::string ParametroQRCodeV2(const DadosQRCodeV2& d);

}  // namespace nfexml
