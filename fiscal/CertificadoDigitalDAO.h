#pragma once
// The SQL of the certificate store, its blob and the certificate file on disk: the company's row
// (branch 0) is read before the branch's own, an A1 certificate's file is written into the given
// folder unless the file there already has the stored MD5, and a stored file is kept compressed.

#include <QString>
#include <memory>

#include "fiscal/CertificadoDigital.h"

class TCertificadoDigitalDAO {
public:
    explicit TCertificadoDigitalDAO(int canal) : canal_(canal) {}

    // The certificate of the branch (the company's row first), its A1 file written into `pasta`
    // when one is given; null when there is none or anything fails. `falhou` and `mensagem` are set
    // only when the file could not be written.
    std::unique_ptr<TCertificadoDigital> Retrieve(int filial, const QString& pasta, bool& falhou,
                                                  QString& mensagem);
    // The current row as a certificate, its file written as Retrieve says; null when the file
    // could not be written.
    std::unique_ptr<TCertificadoDigital> TableToCertificadoDigital(const QString& pasta, bool& falhou,
                                                                   QString& mensagem);
    // Inserts or updates the row of the certificate's branch and company, then stores the file its
    // certificate data names (when that file exists).
    void InsertUpdate(const TCertificadoDigital& certificado);
    // The rows of the company of `cnpj`: of every branch when `filial` is below 0, else of that one.
    void Excluir(int filial, const QString& cnpj);
    const QString& UltimoSQL() const { return sql_; }

private:
    // Writes the A1 file of the current row into the folder; raises when it cannot.
    void Escrever_Arquivo(TCertificadoDigital& certificado, const QString& pasta);
    void Enviar(const QString& sql);

    int canal_;
    QString sql_;
};
