#pragma once
// The one set of column readers: the text of a column of the current row of a query channel (or a
// text cut from a packed record) as a number, an amount, a flag or a date. Strict readers raise the
// conversion error on anything that is not the value; lenient ones give their default instead; the
// "Vazio" readers give their default for an empty text only and are strict otherwise. Texts are
// read as stored up to 255 characters, long texts whole.

#include <QDate>
#include <QString>
#include <QStringView>
#include <cstdint>

#include "framework/Currency.h"

namespace LeituraCampos {

// ---- texts --------------------------------------------------------------------------------------

// Decimal integer of 32 bits, optional sign, blanks around; otherwise raises Exception
// "'<texto>' não é um valor inteiro válido".
std::int32_t InteiroEstrito(QStringView texto);
// The integer, or `padrao` when the text is not one (empty included).
std::int32_t InteiroOuPadrao(QStringView texto, std::int32_t padrao = 0);
std::int64_t Inteiro64OuPadrao(QStringView texto, std::int64_t padrao = 0);
// Decimal with "." for decimals; otherwise raises Exception "'<texto>' não é um valor decimal válido".
Currency MoedaEstrita(QStringView texto);
// The amount, 0 when the text is not one.
Currency MoedaBranda(QStringView texto);
// True only for "1".
bool Flag(QStringView texto);
// A number (0 false, anything else true) or the words True and False in any case; anything else
// raises the integer conversion error.
bool BoolEstrito(QStringView texto);
// The same rule, anything else false.
bool BoolBrando(QStringView texto);
// The number, 0 when the text is not one.
double DuploOuZero(QStringView texto);

// ---- columns of the current row -----------------------------------------------------------------

QString Texto(int canal, const QString& coluna);
// The whole text, beyond 255 characters.
QString TextoLongo(int canal, const QString& coluna);
bool Flag(int canal, const QString& coluna);
bool FlagEstrita(int canal, const QString& coluna);
std::int32_t Inteiro(int canal, const QString& coluna);
std::int64_t Inteiro64(int canal, const QString& coluna);
// 0 (or the given value) for an empty or blank text, otherwise strict.
std::int32_t InteiroVazio(int canal, const QString& coluna, std::int32_t seVazio = 0);
// The given value for any text that is not a number.
std::int32_t InteiroPadrao(int canal, const QString& coluna, std::int32_t padrao);
std::int64_t Inteiro64Padrao(int canal, const QString& coluna, std::int64_t padrao);
// The number kept in one byte, strict.
std::uint8_t Byte(int canal, const QString& coluna);
// The number kept in one byte, the given value for any text that is not a number.
std::uint8_t BytePadrao(int canal, const QString& coluna, std::uint8_t padrao = 0);
Currency Moeda(int canal, const QString& coluna);
// 0 for an empty text, otherwise strict.
Currency MoedaVazio(int canal, const QString& coluna);
Currency MoedaBranda(int canal, const QString& coluna);
// The date of a "dd/mm/yyyy" text; the null date for an empty or invalid text and for day 0.
QDate DataOuNula(int canal, const QString& coluna);

}  // namespace LeituraCampos
