#pragma once
// The NFC-e (model 65) of a document: the NF-e 4.00 XML of its blocks with the model's rules
// (printed as a consumer receipt, always to a final consumer, no exit date, the consumer only
// when identified, the contingency entry, the technical responsible) and, once signed, the
// supplementary information with the QR code (version 2) and the query address.

#include <libxml/tree.h>

#include <optional>
#include <string>

#include "platform/engines/DocumentoNFe.h"

namespace quornfe {

// The blocks only an NFC-e receives.
struct ComplementoNFCe {
    std::optional<Bloco> url, respTecnico, csrt, infoSupl;
    // Keeps the block when it is one of these; false for any other.
    bool Adicionar(Bloco& bloco);
};

// Builds the unsigned NFe element of an NFC-e. "" on success, else the fault.
std::string MontarXmlNFCe(const DocumentoNFe& d, const ComplementoNFCe& c, xmlDocPtr& doc,
                          std::string& chave);

// What the signed NFC-e gives back besides its key and file.
struct RetornoNFCe {
    std::string qrCode, digestValue, hashCSRT;
};

// Adds infNFeSupl to the signed NFC-e (between infNFe and the signature): the QR code the driver
// sent (layout 3.10; nothing before it is sent) or, for layout 4.00, the version-2 QR code of the key,
// environment and CSC
// (`idToken`, `csc`; offline notes also the day, total and digest), and the query address.
std::string SuplementoNFCe(xmlDocPtr doc, const DocumentoNFe& d, const ComplementoNFCe& c,
                           const std::string& idToken, const std::string& csc, RetornoNFCe& retorno);

// An NFC-e goes out only with its QR code: "" when the document has infNFeSupl, else the refusal.
std::string ConferirSuplementoNFCe(xmlDocPtr doc);

}  // namespace quornfe
