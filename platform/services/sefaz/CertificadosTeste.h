#pragma once
// Certificates of the tests and the demo, made with OpenSSL when they set up (none is checked
// in): a test CA, the SEFAZ server's certificate for localhost, and A1 certificates of a company
// in the ICP-Brasil form ("NAME:CNPJ" in the CN) as PKCS#12 files with a password.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace sefazteste {

struct Par {
    std::shared_ptr<EVP_PKEY> chave;
    std::shared_ptr<X509> certificado;
};

inline void Exigir(bool ok, const char* o_que) {
    if (!ok) throw std::runtime_error(std::string("certificados de teste: ") + o_que);
}

inline std::shared_ptr<EVP_PKEY> NovaChave() {
    EVP_PKEY* k = EVP_RSA_gen(2048);
    Exigir(k != nullptr, "RSA");
    return std::shared_ptr<EVP_PKEY>(k, EVP_PKEY_free);
}

inline void Extensao(X509* cert, X509* emissor, int nid, const char* valor) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    Exigir(ext != nullptr, valor);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `cn` valid from `inicioDias` to `fimDias` days from now, signed by `ac`
// (self-signed when `ac` is null). `servidor` adds the names of localhost.
inline Par Emitir(const std::string& cn, long inicioDias, long fimDias, const Par* ac,
                  bool servidor = false) {
    static long serie = 0x1A2B3C00;
    Par p{NovaChave(), std::shared_ptr<X509>(X509_new(), X509_free)};
    X509* c = p.certificado.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c),
                     ++serie + static_cast<long>(std::time(nullptr) % 100000) * 256);
    X509_gmtime_adj(X509_getm_notBefore(c), inicioDias * 86400);
    X509_gmtime_adj(X509_getm_notAfter(c), fimDias * 86400);
    X509_NAME* nome = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(nome, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("ICP-Brasil Teste"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(c, ac ? X509_get_subject_name(ac->certificado.get()) : nome);
    X509_set_pubkey(c, p.chave.get());
    X509* emissor = ac ? ac->certificado.get() : c;
    if (!ac) {
        Extensao(c, emissor, NID_basic_constraints, "critical,CA:TRUE");
        Extensao(c, emissor, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        Extensao(c, emissor, NID_basic_constraints, "CA:FALSE");
        Extensao(c, emissor, NID_key_usage, "critical,digitalSignature,keyEncipherment,nonRepudiation");
        Extensao(c, emissor, NID_ext_key_usage, servidor ? "serverAuth" : "clientAuth,emailProtection");
        if (servidor) Extensao(c, emissor, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    }
    Exigir(X509_sign(c, ac ? ac->chave.get() : p.chave.get(), EVP_sha256()) > 0, "assinatura");
    return p;
}

inline void GravarPem(const Par& p, const std::string& certificado, const std::string& chave) {
    FILE* f = std::fopen(certificado.c_str(), "w");
    Exigir(f != nullptr, certificado.c_str());
    PEM_write_X509(f, p.certificado.get());
    std::fclose(f);
    if (chave.empty()) return;
    f = std::fopen(chave.c_str(), "w");
    Exigir(f != nullptr, chave.c_str());
    PEM_write_PrivateKey(f, p.chave.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
}

inline void GravarPkcs12(const Par& p, const std::string& arquivo, const std::string& senha) {
    PKCS12* p12 =
        PKCS12_create(senha.c_str(), "A1", p.chave.get(), p.certificado.get(), nullptr, 0, 0, 0, 0, 0);
    Exigir(p12 != nullptr, "PKCS#12");
    FILE* f = std::fopen(arquivo.c_str(), "wb");
    Exigir(f != nullptr, arquivo.c_str());
    i2d_PKCS12_fp(f, p12);
    std::fclose(f);
    PKCS12_free(p12);
}

inline std::string Serie(const Par& p) {
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(p.certificado.get()), nullptr);
    char* hex = BN_bn2hex(bn);
    std::string s = hex;
    OPENSSL_free(hex);
    BN_free(bn);
    return s;
}

}  // namespace sefazteste
