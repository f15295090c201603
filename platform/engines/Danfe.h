#pragma once
// The DANFE of an NF-e as a PDF in the usual portrait layout: receipt strip, issuer with the DANFE
// box and the access key as a Code 128 bar code (subset C, drawn by zint), nature of the operation
// and protocol, recipient, tax totals, carrier and volumes, the items and the additional
// information, each continued on further sheets when it does not fit (every character of infCpl
// and infAdFisco is printed). A homologation note says it has no fiscal value.

#include <libxml/tree.h>

#include <string>

namespace quornfe {

// Writes the PDF of the NF-e document (NFe or nfeProc) to `arquivo`; "" or why it could not.
std::string GerarDanfePdf(xmlDocPtr doc, const std::string& chave, const std::string& arquivo);

}  // namespace quornfe
