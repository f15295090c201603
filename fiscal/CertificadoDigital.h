#pragma once
// A digital certificate of the certificate store (certificadodigital): the company's A1 file
// (branch 0) or a branch's A3 device. The password is plain in memory and enciphered at rest; the
// certificate data is the path of the certificate file on disk (the file to store, or the file
// written from the database).

#include <QDate>
#include <QString>
#include <cstdint>

// Kinds of certificate.
inline constexpr int kCertificadoA1 = 0;  // a file, shared by every branch of the company
inline constexpr int kCertificadoA3 = 1;  // a device of one branch

class TCertificadoDigital {
public:
    int GetFG() const { return fg_; }
    void SetFG(int v) { fg_ = v; }
    // The company's CNPJ (or CPF); stored as its certificate id (the CNPJ root, or the whole CPF).
    const QString& GetCNPJBase() const { return cnpjBase_; }
    void SetCNPJBase(const QString& v) { cnpjBase_ = v; }
    int GetTipoCertificado() const { return tipo_; }
    void SetTipoCertificado(int v) { tipo_ = v; }
    const QString& GetNomeArquivo() const { return nomeArquivo_; }
    void SetNomeArquivo(const QString& v) { nomeArquivo_ = v; }
    const QString& GetNumeroSerie() const { return numeroSerie_; }
    void SetNumeroSerie(const QString& v) { numeroSerie_ = v; }
    const QString& GetSenha() const { return senha_; }
    void SetSenha(const QString& v) { senha_ = v; }
    QDate GetDtEmissao() const { return emissao_; }
    void SetDtEmissao(QDate v) { emissao_ = v; }
    QDate GetDtValidade() const { return validade_; }
    void SetDtValidade(QDate v) { validade_ = v; }
    const QString& GetMD5Certificado() const { return md5_; }
    void SetMD5Certificado(const QString& v) { md5_ = v; }
    const QString& GetDadosCertificado() const { return dados_; }
    void SetDadosCertificado(const QString& v) { dados_ = v; }
    // Carried for the configuration records, never stored.
    const QString& GetMensagem() const { return mensagem_; }
    void SetMensagem(const QString& v) { mensagem_ = v; }

private:
    int fg_ = 0;
    QString cnpjBase_;
    int tipo_ = 0;
    QString nomeArquivo_;
    QString numeroSerie_;
    QString senha_;
    QDate emissao_;
    QDate validade_;
    QString md5_;
    QString dados_;
    QString mensagem_;
};
