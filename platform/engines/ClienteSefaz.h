#pragma once
// The NF-e web services as the engine calls them: SOAP 1.2 over HTTPS, the branch's A1
// certificate as the client certificate, the SEFAZ server checked against the configured CA.

#include <libxml/tree.h>

#include <memory>
#include <string>

#include "platform/engines/nfe/Certificado.h"

namespace quornfe {

struct RespostaSoap {
    bool tempoEsgotado = false;
    std::string erro;                                  // transport or SOAP fault; "" when answered
    std::shared_ptr<xmlDoc> doc;                       // the answer's envelope
    xmlNodePtr Elemento(const char* nomeLocal) const;  // first element of that local name
};

// Text of the first child element of that local name ("" when absent); `existe` tells.
std::string Filho(xmlNodePtr pai, const char* nomeLocal, bool* existe = nullptr);

class ClienteSefaz {
public:
    // `base` is the services' address ("https://host:port/path/"), each service's name follows it.
    ClienteSefaz(std::string base, const nfexml::CertificadoA1& certificado, std::string ca, int timeoutMs);
    // Calls `servico` (NFeAutorizacao4, ...) with the message `corpo` (an XML element, UTF-8).
    RespostaSoap Chamar(const std::string& servico, const std::string& metodo,
                        const std::string& corpo) const;

private:
    std::string base_;
    const nfexml::CertificadoA1& certificado_;
    std::string ca_;
    int timeoutMs_;
};

}  // namespace quornfe
