#pragma once
// Where the NF-e driver takes a branch's NF-e configuration and certificate from: the branch's
// stored configuration (parnfe and the certificate store) in the program, a fixed record in tests.

#include <QString>

#include "fiscal/NFeRegistros.h"

class TFonteConfigNFe {
public:
    virtual ~TFonteConfigNFe() = default;
    // Whether the branch has its configuration row.
    virtual bool HasConfig(const QString& filial) = 0;
    // Reads the branch's configuration into the current record: "" or the failure.
    virtual void Consultar(const QString& filial, bool carregarLogo, bool aplicarTerminal,
                           QString& status) = 0;
    virtual void Get_RegPARNFE(TReg_PARNFE& reg) const = 0;
    // Writes the branch's stored certificate into the folder and copies its data into the current
    // record; `falhou` and `mensagem` say why it could not.
    virtual void Carregar_Certificado(const QString& pasta, bool& falhou, QString& mensagem) = 0;
    // Stores the certificate whose file, MD5 and message the record describes.
    virtual void Gravar_Certificado(const TReg_Certificado& certificado) = 0;
};
