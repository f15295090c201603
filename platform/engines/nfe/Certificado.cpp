#include "platform/engines/nfe/Certificado.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace nfexml {
namespace {

// Older A1 files are protected by algorithms that OpenSSL 3 keeps in its legacy provider.
void CarregarProvedores() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
        OSSL_PROVIDER_try_load(nullptr, "default", 1);
    });
}

}  // namespace

std::string Hex(const unsigned char* p, size_t n) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

namespace {

std::time_t Momento(const ASN1_TIME* t) {
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return 0;
    return timegm(&tm);
}

std::string SoDigitos(const std::string& s) {
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

std::string NomeComum(X509_NAME* nome) {
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0) return std::string();
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i)));
    if (n < 0) return std::string();
    std::string r(reinterpret_cast<char*>(utf8), n);
    OPENSSL_free(utf8);
    return r;
}

std::string Titular(X509_NAME* nome) {
    BIO* b = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(b, nome, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char* p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    std::string r(p, n);
    BIO_free(b);
    return r;
}

// The CNPJ of an ICP-Brasil company certificate: the CN reads "NAME:CNPJ"; otherwise the subject
// alternative name of OID 2.16.76.1.3.3.
std::string Cnpj(X509* cert, const std::string& cn) {
    const auto dois = cn.rfind(':');
    if (dois != std::string::npos) {
        const std::string d = SoDigitos(cn.substr(dois + 1));
        if (d.size() == 14) return d;
    }
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    std::string r;
    ASN1_OBJECT* oid = OBJ_txt2obj("2.16.76.1.3.3", 1);
    for (int i = 0; nomes && i < sk_GENERAL_NAME_num(nomes) && r.empty(); ++i) {
        GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
        if (g->type != GEN_OTHERNAME || OBJ_cmp(g->d.otherName->type_id, oid) != 0) continue;
        const ASN1_TYPE* v = g->d.otherName->value;
        if (v->type == V_ASN1_OCTET_STRING || v->type == V_ASN1_UTF8STRING ||
            v->type == V_ASN1_PRINTABLESTRING || v->type == V_ASN1_IA5STRING)
            r = SoDigitos(
                std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(v->value.asn1_string)),
                            ASN1_STRING_length(v->value.asn1_string)));
    }
    ASN1_OBJECT_free(oid);
    GENERAL_NAMES_free(nomes);
    return r.size() == 14 ? r : std::string();
}

std::string NomeArquivo(const std::string& caminho) {
    const auto barra = caminho.find_last_of('/');
    return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

}  // namespace

std::string LerPkcs12(const std::string& arquivo, const std::string& senha, CertificadoA1& c) {
    CarregarProvedores();
    std::ifstream f(arquivo, std::ios::binary);
    if (!f) return "Arquivo do certificado digital não encontrado: " + arquivo;
    const std::vector<unsigned char> dados((std::istreambuf_iterator<char>(f)),
                                           std::istreambuf_iterator<char>());
    const unsigned char* p = dados.data();
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(dados.size()));
    if (!p12)
        return "O arquivo " + NomeArquivo(arquivo) + " não é um certificado digital A1 (PKCS#12) válido";
    std::unique_ptr<PKCS12, void (*)(PKCS12*)> guarda(p12, PKCS12_free);
    if (PKCS12_mac_present(p12) && PKCS12_verify_mac(p12, senha.c_str(), static_cast<int>(senha.size())) != 1)
        return "Senha do certificado digital incorreta";
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    if (PKCS12_parse(p12, senha.c_str(), &chave, &cert, &cadeia) != 1)
        return "Não foi possível abrir o certificado digital " + NomeArquivo(arquivo) +
               " (senha incorreta ou formato não suportado)";
    sk_X509_pop_free(cadeia, X509_free);
    c.chave.reset(chave, EVP_PKEY_free);
    c.certificado.reset(cert, X509_free);
    if (!chave || !cert)
        return "O certificado digital " + NomeArquivo(arquivo) + " não contém a chave privada";

    c.arquivo = arquivo;
    const ASN1_INTEGER* serie = X509_get0_serialNumber(cert);
    c.serie = Hex(ASN1_STRING_get0_data(serie), ASN1_STRING_length(serie));
    while (c.serie.size() > 2 && c.serie.compare(0, 2, "00") == 0) c.serie.erase(0, 2);
    c.emissao = Momento(X509_get0_notBefore(cert));
    c.validade = Momento(X509_get0_notAfter(cert));
    c.titular = Titular(X509_get_subject_name(cert));
    c.nomeComum = NomeComum(X509_get_subject_name(cert));
    c.cnpj = Cnpj(cert, c.nomeComum);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(dados.data(), dados.size(), md, &n, EVP_md5(), nullptr);
    c.md5 = Hex(md, n);
    return std::string();
}

std::string CnpjDoCertificado(X509* cert) {
    return Cnpj(cert, NomeComum(X509_get_subject_name(cert)));
}

std::string DataLocal(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[16];
    std::strftime(b, sizeof b, "%d/%m/%Y", &tm);
    return b;
}

std::string ConferirValidade(const CertificadoA1& c, std::time_t agora) {
    if (agora > c.validade) return "Certificado digital vencido em " + DataLocal(c.validade);
    if (agora < c.emissao)
        return "Certificado digital ainda não é válido: válido a partir de " + DataLocal(c.emissao);
    return std::string();
}

std::string ConferirTitular(const CertificadoA1& c, const std::string& cnpjEmitente) {
    const std::string emitente = SoDigitos(cnpjEmitente);
    if (emitente.size() != 14) return std::string();
    if (c.cnpj.empty())
        return "O certificado digital de " + c.nomeComum +
               " não identifica o CNPJ de uma empresa e não pode assinar documentos do emitente CNPJ " +
               emitente + ". Configure o certificado digital da empresa emitente.";
    if (c.cnpj.compare(0, 8, emitente, 0, 8) != 0)
        return "O certificado digital pertence ao CNPJ " + c.cnpj +
               ", de outra empresa que não a do emitente (CNPJ " + emitente +
               "): a raiz do CNPJ (8 primeiros dígitos) difere. Configure o certificado digital da "
               "empresa emitente.";
    return std::string();
}

std::string CertificadoBase64(X509* cert) {
    unsigned char* der = nullptr;
    const int n = i2d_X509(cert, &der);
    if (n <= 0) return std::string();
    std::string b64(4 * ((n + 2) / 3) + 1, '\0');
    const int m = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), der, n);
    OPENSSL_free(der);
    b64.resize(m);
    return b64;
}

}  // namespace nfexml
