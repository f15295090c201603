#pragma once
// The one place where dates meet their numbers and texts: day counts from 30 December 1899 with
// the time of day as a fraction (the suite's stored date-times), and the texts "dd/mm/yyyy",
// "dd/mm/yyyy hh:nn:ss" and "hh:nn:ss" that the database and the screens exchange. No function
// here reads or changes a locale.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

namespace DateUtil {

// Day 0 of the day counts.
inline QDate dataBase() {
    return QDate(1899, 12, 30);
}

// Whole days from 30/12/1899 (negative before it); 0 for an invalid date.
int diasDeData(QDate data);
QDate dataDeDias(int dias);

// Days with the time of day as fraction. Before day 0 the whole part counts back and the fraction
// still counts forward within the day (-1.25 is 29/12/1899 06:00), as the suite stores them.
// Milliseconds are kept; an invalid date-time gives 0.
double diasDeDataHora(const QDateTime& dataHora);
// Local date-time of a day count, to the nearest millisecond.
QDateTime dataHoraDeDias(double dias);

// "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss", "hh:nn:ss"; "" for an invalid value.
QString textoData(QDate data);
QString textoDataHora(const QDateTime& dataHora);
QString textoHora(QTime hora);

// Reads "d/m/yyyy" (one or two digits for day and month; a two-digit year falls within 50
// years of today) with blanks around; an invalid date when the text is not a date.
QDate dataDeTexto(QStringView texto);
// "hh:nn", "hh:nn:ss" or "hh:nn:ss.zzz" (hours, minutes and seconds of one or two digits); an
// invalid time otherwise.
QTime horaDeTexto(QStringView texto);
// A date text, optionally followed by blanks and a time text (a date alone is midnight).
QDateTime dataHoraDeTexto(QStringView texto);

}  // namespace DateUtil
