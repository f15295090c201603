#pragma once
// Reading the columns of the current row of a query channel under the conversion rules of the
// master-data records: texts as stored (up to 255 characters), flags true only for "1", strict
// numbers that raise on anything that is not one, and lenient numbers with their default.

#include <QString>
#include <QStringView>
#include <cstdint>

#include "framework/Currency.h"

namespace LeituraCampos {

// Decimal integer of 32 bits, optional sign, blanks around; otherwise raises Exception
// "'<texto>' não é um valor inteiro válido".
std::int32_t InteiroEstrito(QStringView texto);
// The integer, or `padrao` when the text is not one (empty included).
std::int32_t InteiroOuPadrao(QStringView texto, std::int32_t padrao);
// Decimal with "." for decimals; otherwise raises Exception "'<texto>' não é um valor decimal válido".
Currency MoedaEstrita(QStringView texto);

QString Texto(int canal, const QString& coluna);
bool Flag(int canal, const QString& coluna);
std::int32_t Inteiro(int canal, const QString& coluna);
// 0 (or the given value) for an empty text, otherwise strict.
std::int32_t InteiroVazio(int canal, const QString& coluna, std::int32_t seVazio = 0);
// The given value for any text that is not a number.
std::int32_t InteiroPadrao(int canal, const QString& coluna, std::int32_t padrao);
// The number kept in one byte, strict.
std::uint8_t Byte(int canal, const QString& coluna);
Currency Moeda(int canal, const QString& coluna);
// 0 for an empty text, otherwise strict.
Currency MoedaVazio(int canal, const QString& coluna);

}  // namespace LeituraCampos
