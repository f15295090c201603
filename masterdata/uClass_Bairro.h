#pragma once
// Neighbourhoods (cadbai) with their commissions, delivery fees and region; the delivery region of
// a neighbourhood (carcidreg); and the delivery fee of a sale or transfer by the branch's charging
// mode: by neighbourhood, by sale-value band or by hour band.

#include <QString>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

struct TChave_CADBAI {
    std::int32_t Codigo = 0;
    std::int32_t Cidade = 0;
};

struct TReg_CADBAI {
    std::int32_t Codigo = 0;
    std::int32_t Cidade = 0;
    QString Nome;
    Currency PercVda;
    Currency PercTrn;
    Currency PercRec;
    Currency ComFixVda;
    Currency ComFixTrn;
    Currency ComFixRec;
    Currency TxEntrVda;
    Currency TxEntrTrn;
    std::int32_t Situacao = 0;
    std::int32_t Regiao = 0;
};

struct TReg_CARCIDREG {
    std::int32_t Codigo = 0;
    std::int32_t Cidade = 0;
    QString Nome;
    std::int32_t Situacao = 0;
};

class TClass_Bairro : public TClass_Base {
public:
    // On channel 5 (taken by the product search) it warns and goes on.
    explicit TClass_Bairro(int canal);
    void Consultar(const TChave_CADBAI& chave, bool incluirInativos, QString& status);
    // The first neighbourhood of the city whose name begins with `prefixo`, inactive ones included.
    void Get_Bairro_ByName(const QString& prefixo, std::int32_t cidade, QString& status);
    void Get_Registro(TReg_CADBAI& reg) const { reg = reg_; }
    void Set_Chave(const TChave_CADBAI& chave) { chave_ = chave; }
    void Move_Sql_ToRecord(TReg_CADBAI& reg, QString& status) const;

private:
    TReg_CADBAI reg_;
    TChave_CADBAI chave_;
    bool naoEncontrado_ = false;
};

class TClass_Regiao : public TClass_Base {
public:
    explicit TClass_Regiao(int canal) : TClass_Base(canal, QStringLiteral("TClass_Regiao")) {}
    static void Limpa_Registro(TReg_CARCIDREG& reg) { reg = TReg_CARCIDREG{}; }
    void ConsultaByBairroCidade(std::int32_t bairro, std::int32_t cidade, QString& status,
                                TReg_CARCIDREG& reg);
};

class TClass_FaixaTE : public TClass_Base {
public:
    explicit TClass_FaixaTE(int canal) : TClass_Base(canal, QStringLiteral("TClass_FaixaTE")) {}
    // `venda` true for a sale, false for a transfer; `hora` "hh:nn:ss" or empty for the server's.
    Currency GetValorTaxaTE(std::int32_t filial, std::int32_t cidade, std::int32_t bairro,
                            Currency valorVenda, bool venda, bool& cobrar, const QString& hora);
    bool HasProdutoTE(std::int32_t filial);

private:
    QString ProdutoTE(std::int32_t filial, const QString& metodo);
    Currency TaxaPorBairro(std::int32_t filial, std::int32_t cidade, std::int32_t bairro, bool venda,
                           const QString& produto);
    Currency TaxaPorFaixa(const QString& sql, std::int32_t filial, std::int32_t cidade, std::int32_t bairro,
                          const QString& valor1, const QString& valor2, int tipo);
};
