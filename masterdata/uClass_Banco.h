#pragma once
// Banks (scbcad), with the offer to open the bank registration for a bank that is missing or
// inactive.

#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

struct TReg_SCBCAD {
    QString Codigo = QStringLiteral("-1");
    QString Nome;
    std::int32_t Situacao = 0;
};

class TClass_Banco : public TClass_Base {
public:
    explicit TClass_Banco(int canal) : TClass_Base(canal, QStringLiteral("TClass_Banco")) {
        Limpa_Registro();
    }

    void Limpa_Registro();
    void Limpa_Cache() { cache_.clear(); }
    // The code read last is answered from memory, unless it was read with the inactive banks and
    // is inactive while only active ones are asked for.
    void Consultar(const QString& codigo, bool somenteAtivos, QString& status);
    void Get_Registro(TReg_SCBCAD& reg) const { reg = reg_; }
    // False for a bank that is missing or inactive (then, when `podePerguntar`, offers to open the
    // bank registration) and for a code or right that fails its check.
    bool bancoAtivo(const TReg_ParametrosModulo& parametros, const QString& codigo, bool podePerguntar);

private:
    TReg_SCBCAD reg_;
    QString cache_ = QStringLiteral("-1");
    bool cacheComInativos_ = false;
};
