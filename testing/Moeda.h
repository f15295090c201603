#pragma once
// Money literals of the tests: C("12.34") is that amount, exact.

#include <QString>

#include "framework/Currency.h"

inline Currency C(const char* texto) {
    return *Currency::parse(QString::fromLatin1(texto));
}
