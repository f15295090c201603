#pragma once
// An A1 certificate: the PKCS#12 file (".pfx") of the branch, opened with its password (OpenSSL),
// with what the engine reports of it and what the signature needs.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>
#include <string>

namespace nfexml {

struct CertificadoA1 {
    std::shared_ptr<EVP_PKEY> chave;
    std::shared_ptr<X509> certificado;
    std::string arquivo;  // full path of the file read
    std::string serie;    // serial number, upper-case hexadecimal
    std::time_t emissao = 0;
    std::time_t validade = 0;
    std::string titular;    // the subject, one line ("CN=..., O=...")
    std::string nomeComum;  // the subject's CN
    std::string cnpj;       // 14 digits (ICP-Brasil: "NAME:CNPJ" in the CN, or the SAN otherName)
    std::string md5;        // MD5 of the file, upper-case hexadecimal
};

// Opens `arquivo` with `senha`. "" on success, else a message for the user: file missing, not a
// PKCS#12 file, wrong password, no private key.
std::string LerPkcs12(const std::string& arquivo, const std::string& senha, CertificadoA1& certificado);

// "" while `agora` lies within the validity, else "vencido" or "ainda não é válido" with the date.
std::string ConferirValidade(const CertificadoA1& certificado, std::time_t agora);

// "" when the certificate may sign for the issuer of CNPJ `cnpjEmitente`: a company certificate of
// the same CNPJ root (its first 8 digits, shared by all the company's branches). Else why not. An
// issuer without a CNPJ (a CPF) is not checked.
std::string ConferirTitular(const CertificadoA1& certificado, const std::string& cnpjEmitente);

// The CNPJ a company certificate names (14 digits, "" when none).
std::string CnpjDoCertificado(X509* certificado);

// "dd/mm/yyyy" of a moment in local time.
std::string DataLocal(std::time_t t);

// The certificate as the Base64 of its DER form (X509Certificate of a signature).
std::string CertificadoBase64(X509* certificado);

// Upper-case hexadecimal of bytes, two digits each.
std::string Hex(const unsigned char* p, size_t n);

}  // namespace nfexml
