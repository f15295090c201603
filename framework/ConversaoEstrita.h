#pragma once
// Strict conversions of fixed-width pieces cut from stored texts (keys, lot lists): a piece that
// is not the value raises the conversion error instead of reading as 0.

#include <QDate>
#include <QStringView>
#include <cstdint>

// Decimal integer with optional sign and blanks around; otherwise raises
// "'<texto>' não é um valor inteiro válido".
std::int64_t Converte_InteiroEstrito(QStringView texto);

// A date text as DateUtil reads it; otherwise raises
// "'<texto>' não é uma data válida". Day 0 (30/12/1899) reads as the null date.
QDate Converte_DataEstrita(QStringView texto);

// The same date rule, giving the null date (day 0) for an empty or invalid text.
QDate Converte_DataOuZero(QStringView texto);

// Text of a date as "dd/mm/yyyy"; the null date is day 0, "30/12/1899".
QString Formata_DataCurta(const QDate& data);

// Removes blanks and control characters (code 32 and below) from both ends.
QString Trim_Controle(QStringView texto);
