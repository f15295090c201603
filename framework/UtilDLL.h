#pragma once
// Statement helpers of the utility unit: sending SQL of any length to the host library, one-value
// queries, and the small questions many screens ask (warehouse branch, valid state, management
// chart of accounts, pick-list items, a text hash that tells terminals apart).

#include <QString>
#include <QtGlobal>

#include "framework/Currency.h"
#include "platform/host/Exception.h"

// Starts a statement and sends it to the host in pieces of at most 200 characters.
MRQ_EXPORT void Envia_SQL(const QString& sql);
// Runs a statement without parameters on `canal`: "<EOF>" when it gives no row, else the column
// `coluna` of the first row (any length), or "" when no column is asked for.
MRQ_EXPORT QString Executa_SQL_Retorna(int canal, const QString& sql, const QString& coluna);

// Only the characters 0 to 9 of the text, in order.
MRQ_EXPORT QString Filtra_Numeros(const QString& texto);
// Branch number of a pick-list item (its first 3 characters); raises Exception when not a number.
MRQ_EXPORT int Decode_FGFromStr(const QString& item);
// Field of a fixed-width pick-list line: 1 the code (characters 1-3, trimmed), 2 characters 4-33,
// 3 characters 31-76; "" for any other field.
MRQ_EXPORT QString Decode_ItemLista(int campo, const QString& item);
// True when the branch is one of the warehouse branches (scfpar.par_deposito = 1).
MRQ_EXPORT bool Get_SomenteFGsDeposito(int canal, int filial);
// True for an empty text or a valid state abbreviation (host parameter 217 or the built-in list).
MRQ_EXPORT bool Valida_UF(const QString& uf);
// The amount in another currency: amount / rate, to four places (ties to even); 0 when the rate is 0.
MRQ_EXPORT Currency Converte_Moeda(Currency valor, Currency taxa);
// True when both management charts (accounts and result centres) are marked finished in parkey.
MRQ_EXPORT bool isGerencialConfigurado();
// Weighted sum of the Windows-1252 codes of the text (first 255 characters).
MRQ_EXPORT qint64 Hash_Texto(const QString& texto);

namespace UtilDLL {
// Where Envia_SQL delivers its pieces: the host's Envia_Parametro unless a test observes them.
using DestinoPedaco = void (*)(const QString& texto, int primeiro);
MRQ_EXPORT void SetDestinoPedacos(DestinoPedaco destino);
}  // namespace UtilDLL
