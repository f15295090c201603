#pragma once
// Auxiliary products (substances, classes, alternatives) and their links to products (ligaux);
// kind 0 is a substance.

#include <QList>
#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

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

    // Loads the auxiliaries linked to the product, of the kinds whose bit is set (1 substances,
    // 2 pharmacological, 4 therapeutic, 8 alternatives). The links are read on `canal` (the
    // auxiliary channel when it is the object's own). A missing or inactive auxiliary is reported
    // in the status; with `coletar` the load goes on and reports them all. Alternatives without a
    // campaign only with `todosAlternativos`; alternatives alone put the product itself first.
    void Load_LigacoesProduto(int canal, std::int32_t produto, QString& status, bool coletar,
                              bool todosAlternativos, std::uint32_t tipos);
    int Count_LigacoesProduto() const { return static_cast<int>(ligacoes_.size()); }
    void Get_LigacoesProduto(int indice, TReg_ESTAUX& registro, QString& status) const;
    bool Subst_Is_Principal(std::int32_t produto, std::int32_t tipo, std::int32_t auxiliar);

private:
    void Alternativa_Primeiro(std::int32_t produto);

    QList<TReg_ESTAUX> ligacoes_;
    bool carregada_ = false;  // a load made the link list (before one, there is none to read)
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
