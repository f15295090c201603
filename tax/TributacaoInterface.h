#pragma once
// The taxation of one item as the lookups return it and the note-type rules and calculators read
// it. Rates are percentages (18 % is 18.0000).

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/Currency.h"

class TTributacao {
public:
    TTributacao() = default;
    virtual ~TTributacao() = default;

    virtual std::int32_t GetCodigoProduto() const = 0;
    // A copy of every field but the deferral, which the copy does not carry.
    virtual std::unique_ptr<TTributacao> Clone() const = 0;

    Currency AliquotaICMS;
    Currency PercReducaoBCICMSST;
    Currency PercReducaoBCICMS;
    // Kind 0..8 of the product; 5 until a lookup fills it and whenever a rule clears the ICMS.
    std::uint8_t TipoTributacao = 5;
    Currency FundoPobreza;
    Currency AliquotaISS;
    Currency AliquotaECF;
    Currency PMC;
    Currency MVA;
    std::int32_t ISSNatureza = -1;
    QString ISSAtividade;
    QString ISSCnae;
    QString ISSCodMunicipio;
    std::uint8_t IndiceCST = 0;
    std::int32_t OrigemMercadoria = 0;
    Currency PercDiferimento;
    Currency AliquotaInternaDestino;
    QString CodBeneficio;
    Currency AliquotaICMSDesonerado;
    Currency FundoPobrezaDesonerado;
    std::uint8_t ModoDesoneracao = 0;
    bool ItemFrete = false;
    bool TributacaoAlternativa = false;
    bool IgnorarCodBeneficio = false;
    Currency BCICMSRet;
    Currency VlrICMSRet;
    Currency VlrICMSSubst;
    Currency BCFCPRet;
    Currency VlrFCPRet;
    Currency PercICMSIsencaoParcial;
    Currency FundoPobrezaReservado;

protected:
    TTributacao(const TTributacao&) = default;
    TTributacao& operator=(const TTributacao&) = default;
    // Every field of `origem` into this record, the deferral left as it is.
    void CopiaTudoMenosDiferimento(const TTributacao& origem);
};
