#pragma once
// The 44-digit access key of an electronic note or coupon: its check digit (modulus 11), state,
// year-month and issuer CNPJ, as the referenced-document checks read a key typed by the user.

#include <QString>

// The check digit of the first 43 digits of a key; false when the text is not 43 digits.
bool Calcula_DV_ChaveNFe(const QString& digitos, int& digito);
// One of the 27 IBGE state codes.
bool Valida_CodigoUF(const QString& codigo);
// "YYMM" with a month from 1 to 12 (any year).
bool Valida_AnoMes(const QString& anoMes);
// "NFe" followed by the 44 digits of a key whose check digit, state, year-month and CNPJ hold.
bool Valida_ChaveNFe(const QString& texto);
