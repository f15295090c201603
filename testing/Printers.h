#pragma once
// How GoogleTest shows the Qt values of a failed expectation.

#include <QString>
#include <ostream>

// A text in quotes, as UTF-8.
void PrintTo(const QString& s, std::ostream* os);
