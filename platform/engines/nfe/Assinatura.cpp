#include "platform/engines/nfe/Assinatura.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace nfexml {
namespace {

const xmlChar* kDsig = reinterpret_cast<const xmlChar*>("http://www.w3.org/2000/09/xmldsig#");

std::string Id(xmlNodePtr alvo) {
    xmlChar* v = xmlGetProp(alvo, reinterpret_cast<const xmlChar*>("Id"));
    std::string id = v ? reinterpret_cast<char*>(v) : "";
    xmlFree(v);
    return id;
}

// Without a DTD the attribute Id is not an XML ID: make it one, so that "#Id" resolves.
void RegistrarId(xmlDocPtr doc, xmlNodePtr alvo) {
    xmlAttrPtr attr = xmlHasProp(alvo, reinterpret_cast<const xmlChar*>("Id"));
    if (!attr) return;
    xmlChar* v = xmlNodeListGetString(doc, attr->children, 1);
    if (v && !xmlGetID(doc, v)) xmlAddID(nullptr, doc, v, attr);
    xmlFree(v);
}

struct Contexto {
    xmlSecDSigCtxPtr ctx;
    explicit Contexto(xmlSecKeysMngrPtr mngr) : ctx(xmlSecDSigCtxCreate(mngr)) {}
    ~Contexto() {
        if (ctx) xmlSecDSigCtxDestroy(ctx);
    }
};

// Hands xmlsec a reference to the certificate, not a copy: a copy decodes its public key again,
// a noticeable part of each signature.
bool Adotar(xmlSecKeyDataPtr dados, X509* certificado, int (*adotar)(xmlSecKeyDataPtr, X509*)) {
    X509_up_ref(certificado);
    if (adotar(dados, certificado) >= 0) return true;
    X509_free(certificado);
    return false;
}

xmlSecKeyPtr ChaveXmlSec(const CertificadoA1& c) {
    EVP_PKEY_up_ref(c.chave.get());
    xmlSecKeyDataPtr valor = xmlSecOpenSSLEvpKeyAdopt(c.chave.get());
    if (!valor) {
        EVP_PKEY_free(c.chave.get());
        return nullptr;
    }
    xmlSecKeyPtr chave = xmlSecKeyCreate();
    if (!chave || xmlSecKeySetValue(chave, valor) < 0) {
        xmlSecKeyDataDestroy(valor);
        if (chave) xmlSecKeyDestroy(chave);
        return nullptr;
    }
    // Only the signer's certificate goes into KeyInfo (the layout allows one X509Certificate).
    xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(chave, xmlSecOpenSSLKeyDataX509Id);
    if (!x509 || !Adotar(x509, c.certificado.get(), xmlSecOpenSSLKeyDataX509AdoptKeyCert) ||
        !Adotar(x509, c.certificado.get(), xmlSecOpenSSLKeyDataX509AdoptCert)) {
        xmlSecKeyDestroy(chave);
        return nullptr;
    }
    return chave;
}

std::shared_ptr<X509> CertificadoDoKeyInfo(xmlNodePtr assinatura) {
    xmlNodePtr n = xmlSecFindNode(assinatura, reinterpret_cast<const xmlChar*>("X509Certificate"), kDsig);
    if (!n) return nullptr;
    xmlChar* texto = xmlNodeGetContent(n);
    std::string b64;
    for (const xmlChar* p = texto; p && *p; ++p)
        if (!std::isspace(*p)) b64 += static_cast<char>(*p);
    xmlFree(texto);
    // Decoding a certificate (its public key above all) costs as much as checking the signature, and
    // a service checks note after note of one signer: the last one decoded on this thread is kept,
    // keyed by its own bytes, so a different certificate is always decoded anew.
    thread_local std::pair<std::string, std::shared_ptr<X509>> ultimo;
    if (ultimo.second && ultimo.first == b64) return ultimo.second;
    std::string der(b64.size(), '\0');
    const int n64 =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                        reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
    if (n64 <= 0) return nullptr;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    X509* x = d2i_X509(nullptr, &p, n64);
    if (!x) return nullptr;
    ultimo = {std::move(b64), std::shared_ptr<X509>(x, X509_free)};
    return ultimo.second;
}

// Runs right before SignedInfo is canonicalised (the references are digested by then).
int AfastarAlvo(xmlSecTransformCtxPtr transformacao) {
    xmlUnlinkNode(static_cast<xmlNodePtr>(transformacao->userData));
    return 0;
}

// The reference's enveloped-signature transform takes the Signature out of the signed element's
// node set. The signer puts the Signature beside that element, never inside it, so there is nothing
// to take out: the transform stays named in the signature (verifiers apply it, to the same digest)
// and is left out of this digest's chain, which spares xmlsec a second node-set look-up for every
// node, attribute and namespace of the note.
int SemEnvelopeSemEfeito(xmlSecTransformCtxPtr referencia) {
    for (xmlSecTransformPtr t = referencia->first; t; t = t->next) {
        if (t->id != xmlSecTransformEnvelopedId) continue;
        if (referencia->first == t) referencia->first = t->next;
        if (referencia->last == t) referencia->last = t->prev;
        xmlSecTransformRemove(t);
        xmlSecTransformDestroy(t);
        break;
    }
    return 0;
}

// Signs or verifies `sig`. libxml2 canonicalises a node set by visiting every node of the
// document, so SignedInfo would cost a second walk over the whole note. Its canonical form depends
// only on its own subtree and the namespaces in scope, so the signed element (already digested by
// then) is set aside while SignedInfo is canonicalised and put back in its place afterwards.
int Executar(xmlSecDSigCtxPtr ctx, xmlNodePtr sig, xmlNodePtr alvo, bool assinar) {
    xmlNodePtr pai = alvo->parent, seguinte = alvo->next;
    ctx->transformCtx.userData = alvo;
    ctx->transformCtx.preExecCallback = AfastarAlvo;
    const int r = assinar ? xmlSecDSigCtxSign(ctx, sig) : xmlSecDSigCtxVerify(ctx, sig);
    if (!alvo->parent) {
        if (seguinte)
            xmlAddPrevSibling(seguinte, alvo);
        else
            xmlAddChild(pai, alvo);
    }
    return r;
}

}  // namespace

void IniciarXmlSec() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        xmlInitParser();
        // Already done by another library of this process (the transforms are registered then).
        if (xmlSecPtrListIsValid(xmlSecTransformIdsGet())) return;
        xmlSecInit();
        xmlSecCryptoAppInit(nullptr);
        xmlSecCryptoInit();
    });
}

std::string Assinar(xmlDocPtr doc, xmlNodePtr alvo, const CertificadoA1& c) {
    IniciarXmlSec();
    const std::string id = Id(alvo);
    if (id.empty()) return "Elemento a assinar sem o atributo Id";
    RegistrarId(doc, alvo);
    xmlNodePtr sig =
        xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    if (!sig) return "Falha ao criar o modelo da assinatura";
    xmlAddChild(alvo->parent, sig);
    const std::string uri = "#" + id;
    xmlNodePtr ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr,
                                                     reinterpret_cast<const xmlChar*>(uri.c_str()), nullptr);
    if (!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId))
        return "Falha ao criar a referência da assinatura";
    xmlNodePtr info = xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr);
    xmlNodePtr x509 = info ? xmlSecTmplKeyInfoAddX509Data(info) : nullptr;
    if (!x509 || !xmlSecTmplX509DataAddCertificate(x509)) return "Falha ao criar o KeyInfo da assinatura";

    Contexto ctx(nullptr);
    if (!ctx.ctx) return "Falha ao criar o contexto da assinatura";
    ctx.ctx->signKey = ChaveXmlSec(c);
    if (!ctx.ctx->signKey) return "Falha ao carregar a chave privada do certificado";
    ctx.ctx->referencePreExecuteCallback = SemEnvelopeSemEfeito;
    if (Executar(ctx.ctx, sig, alvo, true) < 0) return "Falha ao assinar o XML";
    return std::string();
}

std::string Verificar(xmlDocPtr doc, xmlNodePtr alvo, std::shared_ptr<X509>* assinante) {
    IniciarXmlSec();
    const std::string id = Id(alvo);
    xmlNodePtr sig = nullptr;
    for (xmlNodePtr n = alvo->next; n && !sig; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlSecCheckNodeName(n, xmlSecNodeSignature, kDsig)) sig = n;
    if (!sig) return "Assinatura não encontrada";
    xmlNodePtr ref = xmlSecFindNode(sig, xmlSecNodeReference, kDsig);
    xmlChar* uri = ref ? xmlGetProp(ref, reinterpret_cast<const xmlChar*>("URI")) : nullptr;
    const bool referencia = uri && !id.empty() && ("#" + id) == reinterpret_cast<char*>(uri);
    xmlFree(uri);
    if (!referencia) return "A referência da assinatura não é o Id do elemento assinado";
    RegistrarId(doc, alvo);

    std::shared_ptr<X509> cert = CertificadoDoKeyInfo(sig);
    if (!cert) return "Certificado ausente ou ilegível no KeyInfo da assinatura";
    if (assinante) *assinante = cert;
    // The key is the public key of that certificate, handed to xmlsec directly: a keys manager
    // would load the system's trusted certificates on every verification (tens of milliseconds),
    // and the chain is not checked here anyway.
    EVP_PKEY* publica = X509_get_pubkey(cert.get());
    xmlSecKeyDataPtr valor = publica ? xmlSecOpenSSLEvpKeyAdopt(publica) : nullptr;
    if (!valor) {
        if (publica) EVP_PKEY_free(publica);
        return "Chave pública ilegível no certificado da assinatura";
    }
    Contexto ctx(nullptr);
    xmlSecKeyPtr chave = xmlSecKeyCreate();
    if (!ctx.ctx || !chave || xmlSecKeySetValue(chave, valor) < 0) {
        xmlSecKeyDataDestroy(valor);
        if (chave) xmlSecKeyDestroy(chave);
        return "Falha ao criar o contexto da verificação";
    }
    ctx.ctx->signKey = chave;
    std::string erro;
    if (Executar(ctx.ctx, sig, alvo, false) < 0)
        erro = "Falha ao verificar a assinatura";
    else if (ctx.ctx->status != xmlSecDSigStatusSucceeded)
        erro = "Assinatura difere do calculado";
    return erro;
}

}  // namespace nfexml
