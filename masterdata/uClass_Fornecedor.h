#pragma once
// The supplier master (cpacdf), carriers included.

#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

struct TReg_CPACDF {
    std::int32_t Codigo = 0;
    QString Razao;
    QString CNPJ;
    QString Inscricao;
    QString Endereco;
    std::int32_t Cidade = 0;
    std::int32_t Situacao = 0;
};

class TClass_Fornecedor : public TClass_Base {
public:
    explicit TClass_Fornecedor(int canal) : TClass_Base(canal, QStringLiteral("TClass_Fornecedor")) {}
    // Without incluirInativos only suppliers whose cdf_situacao is not 1 are read.
    void Consultar(const QString& codigo, bool incluirInativos, QString& status);
    void Get_Registro(TReg_CPACDF& reg) const { reg = reg_; }

private:
    TReg_CPACDF reg_;
};
