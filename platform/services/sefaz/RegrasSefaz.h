#pragma once
// The validation rules of the NF-e taxpayer manual that a schema cannot express, applied by the
// SEFAZ stand-in to a note it is asked to authorise and to an event: the totals against the items,
// the items' values, the documents a complementary note or a return refers to, the CFOP against the
// operation (and the CFOPs a consumer note may carry), the payments and the length of an event's
// justification. The first broken rule is answered with the manual's code and text, in the order
// of the manual's groups.

#include <libxml/tree.h>

#include <map>
#include <string>

namespace mrqservices {

struct Rejeicao {
    int cStat = 0;  // 0: no rule broken
    std::string xMotivo;
};

// `infNFe` of the note (layout 4.00 or 3.10).
Rejeicao RegrasDaNota(xmlNodePtr infNFe);

// `infEvento` of an event.
Rejeicao RegrasDoEvento(xmlNodePtr infEvento);

// The note's fields that a QR code of version 2 repeats or signs.
struct NotaDoQRCode {
    std::string chave;        // the 44 digits of the Id
    std::string tpAmb;        // "1" production, "2" homologation
    std::string tpEmis;       // "9": offline contingency
    std::string dhEmi;        // as in the note
    std::string vNF;          // as in the note
    std::string digestValue;  // of the note's signature
};

// The QR code (`qrCode` of infNFeSupl) of a consumer note, checked as the NFC-e QR code manual
// builds it (version 2: online key|2|tpAmb|idCSC|hash, offline
// key|2|tpAmb|day|vNF|hex(DigestValue)|idCSC|hash, hash = SHA-1 of the parameters before it
// followed by the CSC). `cscs`: the taxpayer's CSC by identifier without leading zeros; with none
// known, or a code of another version, the code is not judged.
Rejeicao ConferirQRCode(const std::string& qrCode, const NotaDoQRCode& nota,
                        const std::map<std::string, std::string>& cscs);

}  // namespace mrqservices
