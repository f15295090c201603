/*
 * Shows a QString to GoogleTest between double quotes, converted with toStdString.
 */
#include "testing/Printers.h"

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
