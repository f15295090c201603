#pragma once
// Auxiliary products (substances, classes, alternatives) and their links to products (ligaux);
// kind 0 is a substance.

#include <QList>
#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

struct TReg_LigacaoAux {
    QString Auxiliar;  // code of the auxiliary
    std::int32_t Tipo = 0;
    bool Principal = false;
    bool GerarInfoSNGPC = false;  // reported to the controlled-drug system
};

class TClass_AuxiliarEst : public TClass_Base {
public:
    explicit TClass_AuxiliarEst(int canal);

    // Loads the product's links of the kinds whose bit is set (bit 0 = kind 0, the substances).
    void Load_LigacoesProduto(std::int32_t produto, std::uint32_t tipos, QString& status);
    int Get_QtdeLigacoes() const { return static_cast<int>(ligacoes_.size()); }
    void Get_LigacoesProduto(int indice, TReg_LigacaoAux& ligacao, QString& status) const;
    bool Subst_Is_Principal(std::int32_t produto, std::int32_t tipo, std::int32_t auxiliar);

private:
    QList<TReg_LigacaoAux> ligacoes_;
};
