#pragma once
// The points a product is worth in the branch's points programme (estfdl), as loyalty exits show
// them per item. The last product looked up is kept: asking for it again reads nothing.

#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

struct TReg_Premio {
    QString Codigo;  // product code
    std::int32_t Pontos = 0;
};

class TClass_Premio : public TClass_Base {
public:
    explicit TClass_Premio(int canal);

    // Status "", "<.EOF.>" (not a prize of the programme) or the refusal of the code.
    void Consultar(const QString& codigo, QString& status);
    void Get_Registro(TReg_Premio& registro) const { registro = atual_; }

private:
    TReg_Premio atual_;
    bool naoEncontrado_ = false;
};
