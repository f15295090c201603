#include "platform/engines/nfe/Assinatura.h"

#include <libxml/c14n.h>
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

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

// ---- the direct path -------------------------------------------------------------------------
// The signature has one shape: one reference to the Id of the signed element, enveloped and
// inclusive C14N, SHA-1, RSA-SHA1. xmlsec's generic processing asks of every node of the document
// whether it is in the reference's node set, a search through that set each time (a third of the
// instructions of signing a note and most of its check). Here the node set is the signed element's
// subtree, tested by climbing at most the tree's depth; the canonical text is the same libxml2
// canonicalisation, so the digest and the signature are the same bytes.

constexpr const char* kAlgC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr const char* kAlgRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
constexpr const char* kAlgEnvelopada = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr const char* kAlgSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";

// Whether `no` (a namespace or attribute node counts as its element `pai`) lies in the subtree of
// `raiz`. Comments are outside every node set of a same-document reference.
int NoSubconjunto(void* raiz, xmlNodePtr no, xmlNodePtr pai) {
    if (no->type == XML_COMMENT_NODE) return 0;
    const xmlNode* n = no->type == XML_NAMESPACE_DECL || no->type == XML_ATTRIBUTE_NODE ? pai : no;
    for (; n; n = n->parent)
        if (n == raiz) return 1;
    return 0;
}

int DigerirSaida(void* ctx, const char* dados, int n) {
    return EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx), dados, static_cast<size_t>(n)) == 1 ? n : -1;
}

int AcrescentarSaida(void* ctx, const char* dados, int n) {
    static_cast<std::string*>(ctx)->append(dados, static_cast<size_t>(n));
    return n;
}

// The inclusive canonical form (no comments) of the subtree of `raiz`, written to `escrever`.
bool Canonizar(xmlDocPtr doc, xmlNodePtr raiz, xmlOutputWriteCallback escrever, void* ctx) {
    xmlOutputBufferPtr saida = xmlOutputBufferCreateIO(escrever, nullptr, ctx, nullptr);
    if (!saida) return false;
    const int r = xmlC14NExecute(doc, NoSubconjunto, raiz, XML_C14N_1_0, nullptr, 0, saida);
    return xmlOutputBufferClose(saida) >= 0 && r >= 0;
}

// SignedInfo canonicalised without a walk over the signed element (its canonical form depends only
// on its own subtree and the namespaces in scope): `alvo` is set aside meanwhile.
bool CanonizarSignedInfo(xmlDocPtr doc, xmlNodePtr info, xmlNodePtr alvo, std::string& texto) {
    xmlNodePtr pai = alvo->parent, seguinte = alvo->next;
    xmlUnlinkNode(alvo);
    const bool ok = Canonizar(doc, info, AcrescentarSaida, &texto);
    if (seguinte)
        xmlAddPrevSibling(seguinte, alvo);
    else
        xmlAddChild(pai, alvo);
    return ok;
}

// ---- the canonical form of a plain subtree --------------------------------------------------
// libxml2's canonicalisation costs about as much as the rest of the check of a note: it visits
// every node of the document, keeps namespace stacks and builds a sorted list per element. The
// notes this system writes are plain (one default namespace declared outside the signed element, no
// prefixes, entities or processing instructions inside it): their canonical form is written here
// in one walk. Anything else in the subtree and libxml2 writes it.

// The canonical form's escape of byte `c` in text or, with `atributo`, in an attribute value;
// nullptr when the byte stands as it is.
const char* EscapeC14N(xmlChar c, bool atributo) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return atributo ? nullptr : "&gt;";
        case '"':
            return atributo ? "&quot;" : nullptr;
        case '\t':
            return atributo ? "&#x9;" : nullptr;
        case '\n':
            return atributo ? "&#xA;" : nullptr;
        case '\r':
            return "&#xD;";
        default:
            return nullptr;
    }
}

void EscaparC14N(const xmlChar* t, bool atributo, std::string& s) {
    for (; t && *t; ++t) {
        const char* e = EscapeC14N(*t, atributo);
        if (e)
            s += e;
        else
            s += static_cast<char>(*t);
    }
}

const char* Nome(const xmlChar* n) {
    return reinterpret_cast<const char*>(n);
}

// The namespaces in scope at the apex, each prefix once (the nearest declaration), as the canonical
// form puts them on it: sorted by prefix, the default first, an empty default left out. False when
// an ancestor carries an attribute of a namespace (xml:lang and the like are inherited).
bool NamespacesDoApice(xmlNodePtr apice, std::string& s) {
    std::vector<std::pair<std::string, const xmlChar*>> ns;
    for (xmlNodePtr a = apice; a && a->type == XML_ELEMENT_NODE; a = a->parent) {
        for (xmlNsPtr d = a->nsDef; d; d = d->next) {
            const std::string prefixo = d->prefix ? Nome(d->prefix) : "";
            if (std::none_of(ns.begin(), ns.end(), [&](const auto& p) { return p.first == prefixo; }))
                ns.emplace_back(prefixo, d->href);
        }
        if (a != apice)
            for (xmlAttrPtr at = a->properties; at; at = at->next)
                if (at->ns) return false;
    }
    std::sort(ns.begin(), ns.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [prefixo, href] : ns) {
        if (prefixo.empty() && (!href || !*href)) continue;
        s += prefixo.empty() ? " xmlns=\"" : " xmlns:" + prefixo + "=\"";
        EscaparC14N(href, true, s);
        s += '"';
    }
    return true;
}

bool ElementoC14N(xmlNodePtr e, bool apice, std::string& s) {
    if ((e->ns && e->ns->prefix) || (!apice && e->nsDef)) return false;
    s += '<';
    s += Nome(e->name);
    if (apice && !NamespacesDoApice(e, s)) return false;
    std::vector<xmlAttrPtr> atributos;
    for (xmlAttrPtr at = e->properties; at; at = at->next) {
        if (at->ns) return false;
        for (xmlNodePtr t = at->children; t; t = t->next)
            if (t->type != XML_TEXT_NODE) return false;
        atributos.push_back(at);
    }
    std::sort(atributos.begin(), atributos.end(),
              [](xmlAttrPtr x, xmlAttrPtr y) { return std::strcmp(Nome(x->name), Nome(y->name)) < 0; });
    for (xmlAttrPtr at : atributos) {
        s += ' ';
        s += Nome(at->name);
        s += "=\"";
        for (xmlNodePtr t = at->children; t; t = t->next) EscaparC14N(t->content, true, s);
        s += '"';
    }
    s += '>';
    for (xmlNodePtr n = e->children; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            if (!ElementoC14N(n, false, s)) return false;
        } else if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            EscaparC14N(n->content, false, s);
        } else if (n->type != XML_COMMENT_NODE) {
            return false;
        }
    }
    s += "</";
    s += Nome(e->name);
    s += '>';
    return true;
}

// Base64 of the SHA-1 of the canonical subtree of `alvo`.
bool DigestDoAlvo(xmlDocPtr doc, xmlNodePtr alvo, std::string& digest) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char sha[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!md || EVP_DigestInit_ex(md.get(), EVP_sha1(), nullptr) != 1) return false;
    std::string simples;
    simples.reserve(16384);
    const bool escrito = ElementoC14N(alvo, true, simples)
                             ? EVP_DigestUpdate(md.get(), simples.data(), simples.size()) == 1
                             : Canonizar(doc, alvo, DigerirSaida, md.get());
    if (!escrito || EVP_DigestFinal_ex(md.get(), sha, &n) != 1) return false;
    std::string b64(4 * ((n + 2) / 3) + 1, '\0');
    b64.resize(static_cast<size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), sha, static_cast<int>(n))));
    digest = std::move(b64);
    return true;
}

// Base64 in lines of 64 characters, as xmlsec writes a node's content.
std::string Base64EmLinhas(const unsigned char* dados, size_t n) {
    std::string b64(4 * ((n + 2) / 3) + 1, '\0');
    b64.resize(static_cast<size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), dados, static_cast<int>(n))));
    std::string r;
    r.reserve(b64.size() + b64.size() / 64 + 1);
    for (size_t i = 0; i < b64.size(); i += 64) {
        if (i > 0) r += '\n';
        r.append(b64, i, 64);
    }
    return r;
}

std::string SemEspacos(const xmlChar* t) {
    std::string r;
    for (const xmlChar* p = t; p && *p; ++p)
        if (!std::isspace(*p)) r += static_cast<char>(*p);
    return r;
}

std::string ConteudoSemEspacos(xmlNodePtr n) {
    xmlChar* t = xmlNodeGetContent(n);
    std::string r = SemEspacos(t);
    xmlFree(t);
    return r;
}

// The element children of `pai` in the signature's namespace, in order (text and comments skipped).
std::vector<xmlNodePtr> FilhosDsig(xmlNodePtr pai) {
    std::vector<xmlNodePtr> r;
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) r.push_back(n);
    return r;
}

bool ElementoDsig(xmlNodePtr n, const char* nome) {
    return n && xmlSecCheckNodeName(n, reinterpret_cast<const xmlChar*>(nome), kDsig);
}

bool Algoritmo(xmlNodePtr n, const char* nome, const char* algoritmo) {
    if (!ElementoDsig(n, nome)) return false;
    xmlChar* a = xmlGetProp(n, reinterpret_cast<const xmlChar*>("Algorithm"));
    const bool igual = a && std::strcmp(reinterpret_cast<char*>(a), algoritmo) == 0;
    xmlFree(a);
    return igual;
}

// The nodes of a signature of the one shape this system makes and accepts directly; an element
// missing when `sig` has any other.
struct PartesAssinatura {
    xmlNodePtr signedInfo = nullptr, digestValue = nullptr, signatureValue = nullptr;
};

PartesAssinatura Partes(xmlNodePtr sig, const std::string& uri) {
    PartesAssinatura p;
    const std::vector<xmlNodePtr> s = FilhosDsig(sig);
    if (s.size() < 2 || !ElementoDsig(s[0], "SignedInfo") || !ElementoDsig(s[1], "SignatureValue")) return p;
    const std::vector<xmlNodePtr> i = FilhosDsig(s[0]);
    if (i.size() != 3 || !Algoritmo(i[0], "CanonicalizationMethod", kAlgC14N) ||
        !Algoritmo(i[1], "SignatureMethod", kAlgRsaSha1) || !ElementoDsig(i[2], "Reference") ||
        !FilhosDsig(i[0]).empty() || !FilhosDsig(i[1]).empty())
        return p;
    xmlChar* u = xmlGetProp(i[2], reinterpret_cast<const xmlChar*>("URI"));
    const bool mesmaUri = u && uri == reinterpret_cast<char*>(u);
    xmlFree(u);
    const std::vector<xmlNodePtr> r = FilhosDsig(i[2]);
    if (!mesmaUri || r.size() != 3 || !ElementoDsig(r[0], "Transforms") ||
        !Algoritmo(r[1], "DigestMethod", kAlgSha1) || !ElementoDsig(r[2], "DigestValue") ||
        !FilhosDsig(r[1]).empty() || !FilhosDsig(r[2]).empty())
        return p;
    const std::vector<xmlNodePtr> t = FilhosDsig(r[0]);
    if (t.size() != 2 || !Algoritmo(t[0], "Transform", kAlgEnvelopada) ||
        !Algoritmo(t[1], "Transform", kAlgC14N) || !FilhosDsig(t[0]).empty() || !FilhosDsig(t[1]).empty())
        return p;
    p.signedInfo = s[0];
    p.digestValue = r[2];
    p.signatureValue = s[1];
    return p;
}

// Whether `no` is `raiz` or lies under it.
bool Dentro(const xmlNode* no, const xmlNode* raiz) {
    for (; no; no = no->parent)
        if (no == raiz) return true;
    return false;
}

// Fills the template `sig` (made by Assinar) for `alvo`: digest, signature value, certificate.
bool AssinarDireto(xmlDocPtr doc, xmlNodePtr alvo, xmlNodePtr sig, const std::string& uri,
                   xmlNodePtr certificado, const CertificadoA1& c) {
    const PartesAssinatura p = Partes(sig, uri);
    std::string digest, info;
    if (!p.signedInfo || !DigestDoAlvo(doc, alvo, digest)) return false;
    xmlNodeSetContent(p.digestValue, reinterpret_cast<const xmlChar*>(digest.c_str()));
    if (!CanonizarSignedInfo(doc, p.signedInfo, alvo, info)) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t n = 0;
    if (!md || EVP_DigestSignInit(md.get(), nullptr, EVP_sha1(), nullptr, c.chave.get()) != 1 ||
        EVP_DigestSign(md.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(info.data()),
                       info.size()) != 1)
        return false;
    std::vector<unsigned char> assinatura(n);
    if (EVP_DigestSign(md.get(), assinatura.data(), &n, reinterpret_cast<const unsigned char*>(info.data()),
                       info.size()) != 1)
        return false;
    xmlNodeSetContent(p.signatureValue,
                      reinterpret_cast<const xmlChar*>(Base64EmLinhas(assinatura.data(), n).c_str()));
    unsigned char* der = nullptr;
    const int nDer = i2d_X509(c.certificado.get(), &der);
    if (nDer <= 0) return false;
    const std::string b64 = Base64EmLinhas(der, static_cast<size_t>(nDer)) + '\n';
    OPENSSL_free(der);
    xmlNodeSetContent(certificado, reinterpret_cast<const xmlChar*>(b64.c_str()));
    return true;
}

// Whether the signature `sig` of the one shape holds for `alvo` under `chave`; false for any other
// shape or any mismatch (xmlsec then gives the verdict and its reason).
bool ConfereDireto(xmlDocPtr doc, xmlNodePtr alvo, xmlNodePtr sig, const std::string& uri, EVP_PKEY* chave) {
    if (Dentro(sig, alvo)) return false;  // an enveloped signature inside the signed element
    const PartesAssinatura p = Partes(sig, uri);
    std::string digest, info;
    if (!p.signedInfo || !DigestDoAlvo(doc, alvo, digest) || ConteudoSemEspacos(p.digestValue) != digest ||
        !CanonizarSignedInfo(doc, p.signedInfo, alvo, info))
        return false;
    const std::string b64 = ConteudoSemEspacos(p.signatureValue);
    std::vector<unsigned char> assinatura(b64.size() / 4 * 3 + 3);
    const int n = EVP_DecodeBlock(assinatura.data(), reinterpret_cast<const unsigned char*>(b64.data()),
                                  static_cast<int>(b64.size()));
    const size_t preenchimento = b64.size() - std::min(b64.size(), b64.find_last_not_of('=') + 1);
    if (n <= 0 || b64.size() % 4 != 0 || preenchimento > 2) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return md && EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha1(), nullptr, chave) == 1 &&
           EVP_DigestVerify(md.get(), assinatura.data(), static_cast<size_t>(n) - preenchimento,
                            reinterpret_cast<const unsigned char*>(info.data()), info.size()) == 1;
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

namespace {

std::string AssinarCom(xmlDocPtr doc, xmlNodePtr alvo, const CertificadoA1& c, bool direto) {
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
    xmlNodePtr certificado = x509 ? xmlSecTmplX509DataAddCertificate(x509) : nullptr;
    if (!certificado) return "Falha ao criar o KeyInfo da assinatura";
    if (direto && AssinarDireto(doc, alvo, sig, uri, certificado, c)) return std::string();

    Contexto ctx(nullptr);
    if (!ctx.ctx) return "Falha ao criar o contexto da assinatura";
    ctx.ctx->signKey = ChaveXmlSec(c);
    if (!ctx.ctx->signKey) return "Falha ao carregar a chave privada do certificado";
    if (Executar(ctx.ctx, sig, alvo, true) < 0) return "Falha ao assinar o XML";
    return std::string();
}

}  // namespace

std::string Assinar(xmlDocPtr doc, xmlNodePtr alvo, const CertificadoA1& c) {
    return AssinarCom(doc, alvo, c, true);
}

std::string AssinarXmlSec(xmlDocPtr doc, xmlNodePtr alvo, const CertificadoA1& c) {
    return AssinarCom(doc, alvo, c, false);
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
    if (ConfereDireto(doc, alvo, sig, "#" + id, X509_get0_pubkey(cert.get()))) return std::string();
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
