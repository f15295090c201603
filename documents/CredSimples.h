#pragma once
// The Simples Nacional credit of a note's item, kept in a row of its own (estlctcredsimples) by
// every kind of note: the item's key with the side it belongs to, the rate and the amount.

#include <QString>
#include <cstdint>

#include "framework/Currency.h"

struct TReg_CredSimples {
    std::int32_t FG = 0;
    std::int32_t BaseOperacao = 0;  // 0 sale side, 1 purchase side, 2 transfer side
    std::int32_t Tipo = 0;          // stored type code
    std::int32_t Fornecedor = 0;
    std::int64_t Nota = 0;
    QString Serie;
    std::int32_t Sequencia = 0;
    Currency Aliquota;
    Currency Valor;
};

// Inserts the row on the channel.
void Lancar_CredSimples(int canal, const TReg_CredSimples& credito);
