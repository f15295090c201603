#pragma once
// Money and rates: a signed 64-bit count of ten-thousandths. Sums and differences are exact;
// products and quotients are computed exactly and then rounded to the nearest ten-thousandth,
// ties to even. Texts with fewer decimals round half away from zero. Every overflow raises.

#include <QChar>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>

class Currency {
public:
    static constexpr std::int64_t kEscala = 10000;

    constexpr Currency() : valor_(0) {}

    // The count of ten-thousandths itself (12.5 is 125000).
    static constexpr Currency fromRaw(std::int64_t dezMilesimos) { return Currency(dezMilesimos); }
    constexpr std::int64_t raw() const { return valor_; }

    // Whole units (12 is 12.0000).
    static Currency fromInteger(std::int64_t unidades);
    // Integer part, towards zero.
    std::int64_t truncToInteger() const { return valor_ / kEscala; }
    // Nearest integer, ties to even.
    std::int64_t roundToInteger() const;

    // Decimal text: optional blanks around, optional sign, digits with at most one decimal
    // separator, optional exponent ("1.5e3"). Decimals beyond the fourth round to the nearest
    // ten-thousandth, ties to even. Nothing when the text is not such a number or does not fit.
    static std::optional<Currency> parse(QStringView texto, QChar separadorDecimal = u'.');
    // A number typed by the user with the given decimal separator; raises Exception when the
    // text is not a number.
    static Currency fromText(QStringView texto, QChar separadorDecimal = u',');
    // A decimal column as the database returns it ("." decimals); the default when the text is
    // empty (NULL) or not a number.
    static Currency fromDbText(QStringView texto, Currency padrao = Currency());

    // The value with the given number of decimals (0 or more), rounded half away from zero;
    // "-" only when the rounded value is not zero. A group separator, when given, goes before
    // every group of three integer digits.
    QString toString(int casas = 2, QChar separadorDecimal = u'.', QChar separadorGrupo = QChar()) const;

    // Only where the system itself computes in floating point.
    double toDouble() const { return static_cast<double>(valor_) / kEscala; }
    // Nearest ten-thousandth, ties to even; raises Exception when out of range or not finite.
    static Currency fromDouble(double valor);

    Currency operator-() const;
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;
    Currency operator*(std::int64_t n) const;
    Currency operator/(std::int64_t n) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    Currency& operator*=(Currency o) { return *this = *this * o; }
    Currency& operator/=(Currency o) { return *this = *this / o; }
    Currency& operator*=(std::int64_t n) { return *this = *this * n; }
    Currency& operator/=(std::int64_t n) { return *this = *this / n; }
    friend Currency operator*(std::int64_t n, Currency c) { return c * n; }

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool isZero() const { return valor_ == 0; }

private:
    constexpr explicit Currency(std::int64_t v) : valor_(v) {}
    std::int64_t valor_;
};

// The system's rounding rule: the amount rounded to that many decimals by formatting, half away
// from zero ("0.00" for two or for negative places, "0" for none, "0." and that many zeros
// otherwise). Four places or more leave the amount as it is.
// The tie rule of Arredonda_Casas: formatting rounds half away from zero; the tax engine's rule
// (Arredonda_Valor) sends an exact half to the even neighbour.
enum class Desempate { AfastaDoZero, Par };
Currency Arredonda_Casas(int casas, Currency valor, Desempate desempate = Desempate::AfastaDoZero);

// Shortest decimal text with "." and no group separator ("18", "17.5", "0.0125").
QString Texto_DecimalCurto(Currency valor);

// Test output shows the value with four decimals.
void PrintTo(const Currency& valor, std::ostream* os);
