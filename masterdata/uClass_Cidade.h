#pragma once
// The city master (carcid) and the country names (cadpais) by their IBGE code.

#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

struct TReg_CARCID {
    QString Codigo = QStringLiteral("-1");
    QString Nome;
    QString UF;
    std::int32_t UltCodBairro = 1;
    std::int32_t IBGE = 0;
    std::int32_t DFC = 0;
    std::int32_t PaisIBGE = 0;
    QString Pais;
    QString PaisAbv;
    std::uint8_t Situacao = 0;
};

struct TReg_CADPAIS {
    QString Codigo = QStringLiteral("-1");
    QString Nome;
    QString Abv;
};

class TClass_Cidade : public TClass_Base {
public:
    explicit TClass_Cidade(int canal) : TClass_Base(canal, QStringLiteral("TClass_Cidade")) {}
    // somenteAtivas adds cid_situacao<>1. The code read last is answered from memory, unless it
    // was read with the inactive cities and is inactive while only active ones are asked for.
    void Consultar(const QString& codigo, bool somenteAtivas, QString& status);
    // estado "ConsultaSemInformarEstado" looks the name up in every state ("<.MREC.>" when several).
    void Get_Cidade_By_Name(const QString& nome, const QString& estado, QString& status);
    void Consultar_PaisIBGE(const QString& codigo, QString& status);
    void Get_Registro(TReg_CARCID& reg) const { reg = reg_; }
    void Get_RegistroPais(TReg_CADPAIS& reg) const { reg = pais_; }
    void Limpa_Registro();
    void Limpa_Pais() { pais_ = TReg_CADPAIS{}; }
    void Limpa_Cache() { cache_.clear(); }
    // The city's columns of the current row (of carcid, or of a join with it) but its code; the
    // fiscal codes (DFC, country) only when asked. A number that is not one reads as 0.
    static void Le_Registro(int canal, TReg_CARCID& r, bool comCodigosFiscais);
    // False for a city that is missing or inactive (then, when `podePerguntar`, offers to open the
    // city registration) and for a code or right that fails its check.
    bool cidadeAtiva(const QString& codigo, const TReg_ParametrosModulo& parametros, bool podePerguntar);

private:
    TReg_CARCID reg_;
    TReg_CADPAIS pais_;
    QString cache_;
    bool cacheComInativas_ = false;
};
