#pragma once
// Validation and ownership of the certificate store: the controller owns every certificate it hands
// out or is given; storing validates first and replaces, all or nothing, only the row of the
// certificate's own branch and company. The NF-e and NFC-e configurations load and store their
// branch's certificate through the two routines at the end.

#include <QString>
#include <memory>
#include <vector>

#include "fiscal/CertificadoDigital.h"
#include "fiscal/CertificadoDigitalDAO.h"
#include "fiscal/NFeRegistros.h"

// Payloads of the validation failures (EGenericException::Dados).
enum TErroCertificado : int {
    CD_ERRO_TIPO = 1,
    CD_ERRO_CNPJ = 2,
    CD_ERRO_FILIAL_A1 = 3,
    CD_ERRO_ARQUIVO = 4,
    CD_ERRO_SENHA = 6,
    CD_ERRO_FILIAL_A3 = 7,
    CD_ERRO_SERIE = 8,
    CD_ERRO_EMISSAO = 9,
    CD_ERRO_VALIDADE = 10,
};

class TCertificadoDigitalCTRL {
public:
    explicit TCertificadoDigitalCTRL(int canal);
    ~TCertificadoDigitalCTRL();

    // The branch's certificate (see TCertificadoDigitalDAO::Retrieve); null when there is none or
    // anything failed. The controller keeps it.
    TCertificadoDigital* Retrieve(int filial, const QString& pasta, bool& falhou, QString& mensagem);
    // Takes the certificate, validates it (EGenericException with the rule's payload, before any
    // statement) and stores it in place of the stored row of its branch and company only, together
    // with its file: inside the caller's transaction under a savepoint, else in a transaction of
    // its own. A failure leaves the stored certificate as it was.
    void InsertUpdate(std::unique_ptr<TCertificadoDigital> certificado);
    void Excluir(int filial, const QString& cnpj);
    void Validate(const TCertificadoDigital& certificado) const;

private:
    int canal_;
    TCertificadoDigitalDAO dao_;
    std::vector<std::unique_ptr<TCertificadoDigital>> lista_;
};

// The stored certificate of the branch into `reg` (its A1 file written into `pasta`): type,
// serial, password, dates, file name, MD5, path (`pasta` and the file name) and message. Without
// one `reg` is left as it was; `falhou` and `mensagem` say when the file could not be written.
void Carregar_CertificadoFilial(int filial, const QString& pasta, TReg_Certificado& reg, bool& falhou,
                                QString& mensagem);
// Stores the branch's configured certificate `configurado` (type, serial, password, dates; an A3
// belongs to the branch, anything else to the company of `cnpj`) with the file that `arquivo`
// describes (MD5, path, message), then copies the stored file name, MD5, path and message back
// into `configurado`.
void Gravar_CertificadoFilial(int filial, const QString& cnpj, TReg_Certificado& configurado,
                              const TReg_Certificado& arquivo);
