#pragma once
// Bank accounts (scbcta), kept under branch 1 for the whole chain, optionally with the bank's name.

#include <QString>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

struct TChave_SCBCTA {
    std::int32_t Filial = 0;
    QString Conta;
    QString Banco;
    bool operator==(const TChave_SCBCTA&) const = default;
};

struct TReg_SCBCTA {
    TChave_SCBCTA Chave;
    QString Gerente;
    QString Endereco;
    QString Agencia;
    QString Nome;
    std::int32_t Cidade = 0;
    QString Bairro;
    QString Telefone;
    QString CelGerente;
    QString DataAbertura;
    QString DataVctoLimite;
    Currency Limite;
    Currency SaldoInicial;
    std::uint8_t Situacao = 0;
    std::int32_t FgPertence = 0;
    std::int32_t SeqDebAut = 0;
    QString NomeBanco;
    QString ContaComplementar;
    std::int32_t FgProprietaria = 0;
    bool TransporteValores = false;
    std::int32_t AgenciaDigito = 0;
};

class TClass_ContaBancaria : public TClass_Base {
public:
    explicit TClass_ContaBancaria(int canal) : TClass_Base(canal, QStringLiteral("TClass_ContaBancaria")) {}
    // The branch of the key is always 1 and the account's letters upper case. The key read last is
    // answered from memory (found or not) unless `atualizar`.
    void Consultar(TChave_SCBCTA chave, bool atualizar, bool comNomeBanco, QString& status);
    void Get_Registro(TReg_SCBCTA& reg) const { reg = reg_; }

private:
    void Move_SQL_toRecord(bool comNomeBanco);

    TReg_SCBCTA reg_;
    bool naoEncontrado_ = false;
    bool lido_ = false;
};
