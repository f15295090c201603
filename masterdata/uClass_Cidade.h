#pragma once
// The city master (carcid).

#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

struct TReg_CARCID {
    QString Codigo = QStringLiteral("-1");
    QString Nome;
    QString UF;
    std::int32_t IBGE = 0;
    std::int32_t Situacao = 0;
};

class TClass_Cidade : public TClass_Base {
public:
    explicit TClass_Cidade(int canal) : TClass_Base(canal, QStringLiteral("TClass_Cidade")) {}
    // somenteAtivas adds cid_situacao<>1. The code read last is answered from memory.
    void Consultar(const QString& codigo, bool somenteAtivas, QString& status);
    void Get_Registro(TReg_CARCID& reg) const { reg = reg_; }
    void Limpa_Registro() { reg_ = TReg_CARCID{}; }

private:
    TReg_CARCID reg_;
    bool naoEncontrado_ = false;
};
