#pragma once
// The technical responsible (the company that answers for the issuing system in the fiscal
// documents) and its CSRT code of a state, as the tables resptecnico and csrtuf hold them; the CSRT
// code is plain in memory and enciphered at rest. Situation 0 is active.

#include <QString>
#include <cstdint>

class TResponsavelTecnico {
public:
    void SetID(std::int32_t v) { ID = v; }
    void SetCNPJ(const QString& v) { CNPJ = v; }
    void SetContato(const QString& v) { Contato = v; }
    void SetEmail(const QString& v) { Email = v; }
    void SetTelefone(const QString& v) { Telefone = v; }
    void SetSituacao(std::int32_t v) { Situacao = v; }

    std::int32_t ID = 0;
    QString CNPJ;
    QString Contato;
    QString Email;
    QString Telefone;
    std::int32_t Situacao = 0;
};

class TCSRT {
public:
    void SetUF(const QString& v) { UF = v; }
    void SetID(std::int32_t v) { ID = v; }
    void SetCodigo(const QString& v) { Codigo = v; }
    void SetSituacao(std::int32_t v) { Situacao = v; }

    QString UF;
    std::int32_t ID = 0;
    QString Codigo;
    std::int32_t Situacao = 0;
};
