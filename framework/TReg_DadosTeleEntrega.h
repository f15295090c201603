#pragma once
// The home-delivery data of a note, exchanged between the screen that posts the note and the
// home-delivery page of the complementary-information dialog: the screen fills it from the
// customer, the page hands it back with what the operator typed.

#include <QDate>
#include <QString>
#include <cstdint>

#include "framework/Currency.h"

struct TReg_DadosTeleEntrega {
    std::int32_t PosicaoX = 0;  // screen x of the dialog's bottom-right corner
    std::int32_t PosicaoY = 0;
    QString CodConvenio;  // agreement code of the customer, as digits
    QString CodCliente;   // customer code, as digits
    std::uint8_t ForcarEnderecoPrincipal = 0;
    std::uint8_t OpcaoEntrega = 0;  // 0 main address, 1 work address
    QString Telefone;
    QString CEP;
    QString Endereco;
    QString Numero;
    std::int32_t CodCidade = 0;
    QString NomeCidade;
    std::int32_t CodBairro = 0;
    QString NomeBairro;
    std::int32_t CodRegiao = 0;
    QString NomeRegiao;
    QString Complemento;
    QString Proximo;
    QString Obs1;
    QString Obs2;
    std::int32_t FilialEntrega = 0;  // branch that makes the delivery; 0 none
    std::uint8_t BloqueiaFilial = 0;
    Currency TaxaEntrega;
    Currency TotalVenda;  // the sale or note without the fee
    Currency Troco;       // not shown or written by the page
    std::int64_t Reservado1 = 0;
    std::uint8_t Reservado2 = 0;
    std::uint8_t ModoVenda = 0;        // 1 sale, 0 transfer
    std::uint8_t AlterouEndereco = 0;  // out: the operator changed the address data
    std::int32_t Reservado3 = 0;
    QString Reservado4, Reservado5, Reservado6;
    QString HoraVenda;      // time handed to the fee lookup for fees by time band
    QDate DataNegociada;    // invalid for none
    QString HoraNegociada;  // "hh:mm" or empty
    std::uint8_t BloqueiaEndereco = 0;
    std::uint8_t SemRecalculoTaxa = 0;
    std::uint8_t BloqueiaTudo = 0;

    bool operator==(const TReg_DadosTeleEntrega&) const = default;
};

// Prepares the record before a caller fills it; CodConvenio and CodCliente keep their value.
void Init_Reg_TeleEntrega(TReg_DadosTeleEntrega& reg);
