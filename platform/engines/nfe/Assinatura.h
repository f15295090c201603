#pragma once
// The NF-e signature: an enveloped XML-DSig over the element infNFe, inclusive C14N, RSA-SHA1 and
// SHA-1, with the signer's certificate in KeyInfo (xmlsec1 with its OpenSSL back end). The engine
// signs; the SEFAZ stand-in verifies.

#include <libxml/tree.h>

#include <memory>
#include <string>

#include "platform/engines/nfe/Certificado.h"

namespace nfexml {

// Initialises libxml2 and xmlsec once per process (the engine and the SEFAZ stand-in may share
// one process in the tests).
void IniciarXmlSec();

// Signs the element `alvo` (its Id attribute is the reference) with the certificate; the
// Signature element is appended to the parent of `alvo`. "" on success, else the reason.
std::string Assinar(xmlDocPtr doc, xmlNodePtr alvo, const CertificadoA1& certificado);

// Verifies the Signature that follows `alvo` under its parent: the reference must name the Id of
// `alvo`, and the digest and the signature value must match, with the key of the certificate in
// KeyInfo. "" when it holds, else the reason. `assinante` receives that certificate.
std::string Verificar(xmlDocPtr doc, xmlNodePtr alvo, std::shared_ptr<X509>* assinante = nullptr);

}  // namespace nfexml
