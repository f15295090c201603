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

// The web services of a layout and the version its messages carry: 4.00, or 3.10 for the consumer
// notes of a branch still on that layout (the services of 3.10 had other names).
struct ServicosSefaz {
    const char* versao;
    const char* autorizacao;     // enviNFe (method nfeAutorizacaoLote)
    const char* retAutorizacao;  // consReciNFe (nfeRetAutorizacaoLote)
    const char* consulta;        // consSitNFe
    const char* metodoConsulta;
    const char* status;  // consStatServ
    const char* metodoStatus;
    const char* evento;  // envEvento (nfeRecepcaoEvento; the event itself is of version 1.00)
};
const ServicosSefaz& ServicosDoLeiaute(bool leiaute310);

// One client keeps its HTTPS connection open from call to call (a TLS handshake with client
// certificate costs milliseconds); a connection the server has closed meanwhile is opened again.
class ClienteSefaz {
public:
    // `base` is the services' address ("https://host:port/path/"), each service's name follows it.
    ClienteSefaz(std::string base, const nfexml::CertificadoA1& certificado, std::string ca, int timeoutMs);
    ~ClienteSefaz();
    // Calls `servico` (NFeAutorizacao4, ...) with the message `corpo` (an XML element, UTF-8).
    RespostaSoap Chamar(const std::string& servico, const std::string& metodo,
                        const std::string& corpo) const;
    // Whether this client calls `base` with that certificate, CA and time-out.
    bool Atende(const std::string& base, const nfexml::CertificadoA1& certificado, const std::string& ca,
                int timeoutMs) const;

private:
    struct Conexao;
    std::string base_;
    std::shared_ptr<X509> certificado_;
    std::shared_ptr<EVP_PKEY> chave_;
    std::string ca_;
    int timeoutMs_;
    mutable std::unique_ptr<Conexao> conexao_;
};

}  // namespace quornfe
