#pragma once
// The product form of the taxation record and the small records of the product-taxation lookups:
// the key, the freight flags of a note type and the PIS/COFINS taxation of a product.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"
#include "tax/TributacaoInterface.h"

struct TKeyTributacaoProduto {
    std::int32_t Codigo_Produto = 0;
    QString UFDestino;
    std::int32_t FG = 0;           // branch of the taxation row; 0 the chain-wide row
    std::int32_t FG_LeftJoin = 0;  // branch whose withheld-ST row is joined
    std::unique_ptr<TKeyTributacaoProduto> Clone() const {
        return std::make_unique<TKeyTributacaoProduto>(*this);
    }
};

class TTributacaoProduto : public TTributacao {
public:
    TTributacaoProduto() : Chave(std::make_unique<TKeyTributacaoProduto>()) {}

    std::int32_t GetCodigoProduto() const override { return Chave ? Chave->Codigo_Produto : 0; }
    // The key, the product fields and the taxation read from the tables; what the rules and
    // lookups set afterwards keeps its creation value.
    std::unique_ptr<TTributacao> Clone() const override;

    std::unique_ptr<TKeyTributacaoProduto> Chave;
    QString Descricao;
    QString NCM;
    QString UsuarioAlteracao;
    QDateTime DataAlteracao;
    QString CodBarra;
    QString CEST;
};

struct TTributacaoFrete {
    std::uint8_t TipoNota = 7;
    std::uint8_t LancaImposto = 1;  // 2: freight items of that note type carry no tax
};

struct TTributacaoPISCOFINS {
    std::int32_t Codigo_Produto = 0;
    QDate IniVigencia;
    std::uint8_t TipoTributacao = 7;
    std::int32_t CodSped = 0;
    Currency PercPISLucroReal;
    Currency PercCOFINSLucroReal;
    Currency PercPISPresumido;
    Currency PercCOFINSPresumido;
    QDateTime DataAlteracao;
    QString Usuario;
};

struct TFiltroTributacaoProdutoPISCOFINS {
    std::int32_t Codigo_Produto = 0;
    QDate Vigencia;
    std::uint8_t Enquadramento = 0;  // scfemp.scf_enquadramento of the branch
    std::uint8_t TipoOperacao = 0;   // 1 exit, 2 entry, 3 other
};

struct TTributacaoProdutoPISCOFINS {
    std::int32_t Codigo_Produto = 0;
    Currency PercPIS;
    Currency PercCOFINS;
    std::uint8_t CSTPisCofins = 8;  // ordinal of the PIS/COFINS CST list; 8 is CST 99
    std::int32_t CodSped = 0;
};
