#pragma once
// The products linked to a main product (estlig), as the discount context of a product reads
// them; and the laboratory object, of which only construction and clearing are used here.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "framework/uClass_Base.h"

class TClass_Desconto : public TClass_Base {
public:
    // Channel 5 belongs to the product search: refused.
    TClass_Desconto(int canal, const TReg_ParametrosModulo& parametros);

    // The product first, then the products linked to it.
    void Get_Produto_Vinculado(const QString& produto, QStringList& lista, QString& status);
    // True when a row links the product to another main product (read on channel 5).
    bool IsDependente(std::int32_t produto, std::int32_t& principal);

private:
    TReg_ParametrosModulo parametros_;
};

struct TReg_Laboratorio {
    QString Codigo = QStringLiteral("-1");
    QString Nome;
    QString CNPJ;
    std::int32_t Situacao = 0;
};

class TClass_Laboratorio : public TClass_Base {
public:
    // On channel 5 it warns and goes on.
    explicit TClass_Laboratorio(int canal);
    void Limpa_Registro();
    const TReg_Laboratorio& Registro() const { return reg_; }
    bool Limpo() const { return limpo_; }

private:
    TReg_Laboratorio reg_;
    QString ultimoCodigo_;
    bool naoLido_ = false;
    bool limpo_ = false;
};
