#pragma once
// An exact decimal for the tax formulas: a signed 128-bit count of 10^-18 units.
//
// Why not the 80-bit long double the rounding rule was first written for: it exists only on x86,
// its 64-bit mantissa cannot keep the 10^-15 digits that a six-place rounding cleans on values above
// a few thousand, and binary noise turns exact halves into near-halves. Eighteen decimal places on
// integers keep every product of up to four Currency values (4 places each) and every percentage of
// them exactly; only true quotients (the relief "by the inside", the return factors) are rounded, at
// the 18th place, far below the ninth-place cleaning of the rounding rule. Every overflow raises.

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "framework/Currency.h"

class ValorExato {
public:
    using i128 = __int128;
    static constexpr int kCasas = 18;

    constexpr ValorExato() = default;
    // Every Currency is exact here; the conversion is implicit so formulas read as written.
    ValorExato(Currency c);  // NOLINT(google-explicit-constructor)
    static ValorExato deInteiro(std::int64_t n);
    static constexpr ValorExato deMantissa(i128 m) {
        ValorExato v;
        v.m_ = m;
        return v;
    }
    // Decimal text with "."; digits beyond the 18th place round half to even. Nothing when the text
    // is not a number.
    static std::optional<ValorExato> parse(QStringView texto);

    constexpr i128 mantissa() const { return m_; }

    ValorExato operator-() const;
    ValorExato operator+(ValorExato o) const;
    ValorExato operator-(ValorExato o) const;
    // Exact whenever the true result has at most 18 places; otherwise half to even at the 18th.
    ValorExato operator*(ValorExato o) const;
    ValorExato operator/(ValorExato o) const;
    // x % of this value: x × this / 100.
    ValorExato Percentual(ValorExato taxa) const { return *this * taxa / deInteiro(100); }

    constexpr auto operator<=>(const ValorExato&) const = default;
    constexpr bool isZero() const { return m_ == 0; }
    bool positivo() const { return m_ > 0; }

    // Stored as money: the nearest ten-thousandth, ties to even.
    Currency paraCurrency() const;
    // The value with that many decimals, half away from zero (the "0.00" texts), "." decimals.
    QString toString(int casas) const;
    // Half away from zero at 10^expoente (expoente from -18 to 18).
    ValorExato ArredondaPotencia10(int expoente) const;

private:
    i128 m_ = 0;
};

// The system's rounding of tax amounts: to `casas` decimals (a negative count as its absolute
// value), half to even, where the discarded digits count as exactly one half when what lies beyond
// the half does not exceed `tolerancia` at the next digit's scale. The value is first cleaned at the
// ninth decimal below the kept digits (half away from zero), as the rule always did.
ValorExato Arredonda_Valor(ValorExato valor, int casas, double tolerancia = 0.00001);
ValorExato Arredonda_Potencia10(int expoente, ValorExato valor);

void PrintTo(const ValorExato& valor, std::ostream* os);
