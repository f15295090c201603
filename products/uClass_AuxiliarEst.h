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

struct TKey_ESTAUX {
    QString Codigo = QStringLiteral("-1");
    std::uint8_t Tipo = 0;  // 0 substance, 1 pharmacological, 2 therapeutic, 3 alternative (a product)
};

// One auxiliary; fields from DCB on are a substance's only.
struct TReg_ESTAUX {
    QString Codigo = QStringLiteral("-1");
    std::uint8_t Tipo = 0;
    QString Nome;
    QString Classificacao;
    QString DCB;
    bool GerarInfoSNGPC = false;
    QString RegistroCAS;
    std::uint8_t IdSubstanciaSNGPC = 0;
    std::uint8_t TipoReceita = 0;
    std::int32_t ValidadeReceita = 0;
    std::int32_t Lista = 0;
    bool Adendo = false;
    std::uint8_t TipoReceitaAdendo = 0;
    std::int32_t ValidadeReceitaAdendo = 0;
};

class TClass_AuxiliarEst : public TClass_Base {
public:
    explicit TClass_AuxiliarEst(int canal);

    void Init_Registro();
    // One auxiliary (kind 3: the product as an alternative); the key read last is answered from
    // memory.
    void Consultar(const TKey_ESTAUX& chave, QString& status);
    void Get_Registro(TReg_ESTAUX& reg) const { reg = registro_; }

    // Loads the product's links of the kinds whose bit is set (bit 0 = kind 0, the substances).
    void Load_LigacoesProduto(std::int32_t produto, std::uint32_t tipos, QString& status);
    int Get_QtdeLigacoes() const { return static_cast<int>(ligacoes_.size()); }
    void Get_LigacoesProduto(int indice, TReg_LigacaoAux& ligacao, QString& status) const;
    bool Subst_Is_Principal(std::int32_t produto, std::int32_t tipo, std::int32_t auxiliar);

private:
    QList<TReg_LigacaoAux> ligacoes_;
    TKey_ESTAUX chave_;
    TReg_ESTAUX registro_;
    bool naoEncontrado_ = false;
};

// The NCM classification: only created, cleared and freed here.
class TClass_NCM : public TClass_Base {
public:
    explicit TClass_NCM(int canal) : TClass_Base(canal, QStringLiteral("TClass_NCM")) { Init_Registro(); }
    void Init_Registro() { codigo_ = QStringLiteral("-1"); }
    const QString& Codigo() const { return codigo_; }

private:
    QString codigo_;
};
