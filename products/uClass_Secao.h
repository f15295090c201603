#pragma once
// Product sections (estsec): the shelf area a product belongs to.

#include <QString>

#include "framework/uClass_Base.h"

struct TReg_Secao {
    QString Codigo = QStringLiteral("-1");
    QString Descricao;
};

class TClass_Secao : public TClass_Base {
public:
    explicit TClass_Secao(int canal) : TClass_Base(canal, QStringLiteral("TClass_Secao")) { Init_Registro(); }

    void Init_Registro();
    // The code read last successfully (at first "-1") is answered from memory.
    void Consultar(const QString& codigo, QString& status);
    void Get_Registro(TReg_Secao& reg) const { reg = reg_; }

private:
    TReg_Secao reg_;
    QString chave_ = QStringLiteral("-1");
};
