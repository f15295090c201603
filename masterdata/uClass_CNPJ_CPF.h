#pragma once
// Check digits of CNPJ (companies) and CPF (persons), and the state registration (inscrição
// estadual) through the outside library "DllInscE32.Dll" (DllInscE32.so in the program folder).

#include <QString>
#include <memory>

#include "framework/BibliotecaDinamica.h"
#include "masterdata/uClass_UF.h"

class TClass_CNPJ_CPF {
public:
    explicit TClass_CNPJ_CPF(const QString& texto = QString());
    ~TClass_CNPJ_CPF();
    TClass_CNPJ_CPF(const TClass_CNPJ_CPF&) = delete;
    TClass_CNPJ_CPF& operator=(const TClass_CNPJ_CPF&) = delete;

    static bool Valida_CNPJ(const QString& texto);
    static bool Valida_CPF(const QString& texto);
    // Status "" when the registration is accepted, otherwise the message for the user.
    void Valida_InscricaoEstadual(const QString& inscricao, const QString& uf, bool permiteIsento,
                                  QString& status);

    TClass_UF& UF() { return *uf_; }

private:
    using TConsisteInscricaoEstadual = int (*)(const char* inscricao, const char* uf);

    std::unique_ptr<TClass_UF> uf_;
    TBibliotecaDinamica biblioteca_;
    TConsisteInscricaoEstadual consiste_ = nullptr;
};
