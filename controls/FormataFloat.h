#pragma once
// Amounts written through a display format of the platform's number-format language: "0" a digit
// always written, "#" a digit written when significant, the first "." the decimal point, a ","
// in the integer part turns on thousands separators, up to three sections "positive;negative;zero",
// text in quotes and other characters copied. Rounds half away from zero.

#include <QChar>
#include <QString>

#include "framework/Currency.h"

QString Formata_Float(const QString& formato, Currency valor, QChar separadorDecimal = u'.',
                      QChar separadorMilhar = u',');
