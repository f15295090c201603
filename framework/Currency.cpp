/*
 * Implements Currency arithmetic on a signed 64-bit count of ten-thousandths. Products and
 * quotients are widened to 128 bits and divided with divideParEven, which rounds ties to even.
 * caber then narrows the result back and raises the overflow failure when it does not fit. parse
 * reads decimal text digit by digit into the count without floating point, and toString writes
 * through TextoDecimal. Arredonda_Casas rounds to fewer places under a chosen tie rule, working on
 * the magnitude so that both signs round alike.
 */
#include "framework/Currency.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>

#include "platform/host/Exception.h"
#include "platform/host/TextoDecimal.h"

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void estouro() {
    throw Exception(QStringLiteral("Estouro em operação com valor monetário"));
}

// Narrows a 128-bit intermediate result to the stored width; any value outside the int64 range
// raises "Estouro em operação com valor monetário".
std::int64_t caber(i128 v) {
    if (v < kMin || v > kMax) estouro();
    return static_cast<std::int64_t>(v);
}

// n / d rounded to the nearest integer, ties to the even neighbour.
i128 divideParEven(i128 n, i128 d) {
    if (d == 0) throw Exception(QStringLiteral("Divisão por zero"));
    // C++ division truncates towards zero, so q is the truncated quotient and r carries the sign
    // of n.
    i128 q = n / d;
    const i128 r = n % d;
    if (r == 0) return q;
    const bool negativo = (n < 0) != (d < 0);
    // Comparing twice the remainder's magnitude with |d| decides the rounding without fractions;
    // the unsigned 128-bit type keeps the doubling from overflowing.
    const u128 r2 = static_cast<u128>(r < 0 ? -r : r) * 2;
    const u128 dd = static_cast<u128>(d < 0 ? -d : d);
    // Example with d = 10: n = 25 gives q = 2, r2 = 10 == dd, and q is even, so it stays 2; n = 35
    // gives q = 3, which is odd, so it becomes 4; n = -25 stays -2.
    if (r2 > dd || (r2 == dd && (q % 2 != 0))) q += negativo ? -1 : 1;
    return q;
}

constexpr std::int64_t kPotencias[] = {1, 10, 100, 1000, 10000};

// Magnitude as an unsigned number (the minimum value included).
std::uint64_t magnitude(std::int64_t v) {
    // Avoids negating the minimum directly: for kMin, -(kMin + 1) is kMax, and adding 1 in
    // unsigned gives 2^63.
    return v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
}

}  // namespace

Currency Currency::fromInteger(std::int64_t unidades) {
    // Example: 12 becomes 120000. Counts beyond about ±922337203685477 units raise.
    return Currency(caber(static_cast<i128>(unidades) * kEscala));
}

std::int64_t Currency::roundToInteger() const {
    // Example: a raw 25000 (2.5) gives 2 and a raw 35000 (3.5) gives 4.
    return static_cast<std::int64_t>(divideParEven(valor_, kEscala));
}

std::optional<Currency> Currency::parse(QStringView texto, QChar separadorDecimal) {
    texto = texto.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == u'-' || texto[i] == u'+')) negativo = texto[i++] == u'-';
    const auto digito = [](QChar c) { return c >= u'0' && c <= u'9'; };

    // Significant digits (leading zeros dropped) and the power of ten of the last one. The first
    // kGuardados are kept, without allocating (a value fits in 19); of the others only whether one
    // is not zero matters, for the rounding.
    constexpr qsizetype kGuardados = 24;
    char digitos[kGuardados];
    qsizetype quantos = 0;
    bool restoAlem = false;
    int expoente = 0;
    bool algumDigito = false;
    bool separador = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (digito(c)) {
            algumDigito = true;
            // Every digit after the separator lowers the power by one, even a dropped leading
            // zero. In "0.05" the 5 is stored with expoente -2.
            if (separador) --expoente;
            if (quantos == 0 && c == u'0') continue;
            if (quantos < kGuardados)
                digitos[quantos] = static_cast<char>(c.unicode() - u'0');
            else if (c != u'0')
                restoAlem = true;
            // quantos keeps counting past kGuardados, so the digit count and the rounding point
            // stay exact even for digits that are not stored.
            ++quantos;
        } else if (c == separadorDecimal && !separador) {
            separador = true;
        } else {
            break;
        }
    }
    // A text with no digit at all, such as "", "-" or ".", is rejected.
    if (!algumDigito) return std::nullopt;
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        ++i;
        bool expNegativo = false;
        if (i < n && (texto[i] == u'-' || texto[i] == u'+')) expNegativo = texto[i++] == u'-';
        // An "e" with nothing after it, or only a sign, is rejected.
        if (i >= n) return std::nullopt;
        long long e = 0;
        for (; i < n && digito(texto[i]); ++i)
            if (e < 100000) e = e * 10 + (texto[i].unicode() - u'0');
        expoente += static_cast<int>(expNegativo ? -e : e);
    }
    // Any character left after the number and exponent, including a group separator, rejects the
    // whole text.
    if (i != n) return std::nullopt;
    // Only zeros, signed or not, read as zero.
    if (quantos == 0) return Currency();

    // Value = digitos × 10^(expoente + 4) ten-thousandths.
    const int k = expoente + 4;
    // Example: "12.345678" has digits 12345678, quantos 8 and expoente -6, so k is -2 and inteiros
    // is 6. Then m = 123456, the first dropped digit 7 rounds it up, and the result is 123457,
    // that is 12.3457.
    const qsizetype inteiros = quantos + k;  // digits before the rounding point
    // More than 19 digits cannot fit in int64. A 19-digit value may still exceed the range, which
    // the check on limite catches.
    if (inteiros > 19) return std::nullopt;
    u128 m = 0;
    for (qsizetype j = 0; j < inteiros; ++j)
        m = m * 10 + (j < quantos ? static_cast<unsigned>(digitos[j]) : 0u);
    if (inteiros < quantos) {
        // Round on the dropped digits: above half up, a tie to even.
        const qsizetype p = inteiros < 0 ? 0 : inteiros;
        // primeiro is the first dropped digit. Example: "0.00015" gives inteiros 1 and m = 1;
        // primeiro is 5 with nothing after it and m is odd, so m becomes 2. "0.00005" gives
        // inteiros 0, so m stays 0.
        const int primeiro = inteiros < 0 ? 0 : digitos[p];
        bool resto = restoAlem;
        // Only the stored digits after primeiro are scanned here; restoAlem already records a
        // nonzero digit beyond those kept.
        for (qsizetype j = p + 1; j < std::min(quantos, kGuardados) && !resto; ++j) resto = digitos[j] != 0;
        if (inteiros < 0) {
            // Every significant digit lies below half a unit.
        } else if (primeiro > 5 || (primeiro == 5 && (resto || m % 2 != 0))) {
            ++m;
        }
    }
    // The negative side holds one more magnitude, 2^63.
    const u128 limite = negativo ? static_cast<u128>(kMax) + 1 : static_cast<u128>(kMax);
    if (m > limite) return std::nullopt;
    // The magnitude 2^63 has no positive int64, so it maps straight to kMin.
    if (negativo) return Currency(m == static_cast<u128>(kMax) + 1 ? kMin : -static_cast<std::int64_t>(m));
    return Currency(static_cast<std::int64_t>(m));
}

Currency Currency::fromText(QStringView texto, QChar separadorDecimal) {
    // With the default "," separator, a "." in the text stops the digit scan, so "1.234,56" is
    // rejected.
    if (const auto v = parse(texto, separadorDecimal)) return *v;
    throw Exception(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
}

Currency Currency::fromDbText(QStringView texto, Currency padrao) {
    // An empty or NULL text has no digits, so it yields padrao.
    if (const auto v = parse(texto, u'.')) return *v;
    return padrao;
}

QString Currency::toString(int casas, QChar separadorDecimal, QChar separadorGrupo) const {
    // Written into a small buffer: every value a posting binds goes through here.
    if (casas < 0) casas = 0;
    // Zero is the most common value of a tax row: its texts are shared, not made.
    if (valor_ == 0 && casas <= 4 && separadorDecimal == u'.' && separadorGrupo.isNull()) {
        // These shared texts are used only for "." decimals with no group separator; zero with any
        // other format goes through the general path below.
        static const std::array<QString, 5> zeros = {QStringLiteral("0"), QStringLiteral("0.0"),
                                                     QStringLiteral("0.00"), QStringLiteral("0.000"),
                                                     QStringLiteral("0.0000")};
        return zeros[static_cast<std::size_t>(casas)];
    }
    // The string is sized by TextoDecimal::espaco for that many places, then truncated to the end
    // pointer that escreve returns.
    QString out(static_cast<qsizetype>(TextoDecimal::espaco(casas)), Qt::Uninitialized);
    char16_t* const inicio = reinterpret_cast<char16_t*>(out.data());
    const char16_t* const p =
        TextoDecimal::escreve(inicio, valor_, true, casas, separadorDecimal.unicode(), separadorGrupo.unicode());
    out.truncate(p - inicio);
    return out;
}

Currency Currency::fromDouble(double valor) {
    if (!std::isfinite(valor)) estouro();
    const long double x = static_cast<long double>(valor) * kEscala;
    // llrintl is only defined for results in range, so the scaled value is checked against ±2^63
    // first; a NaN also fails this comparison.
    if (!(x >= -9223372036854775808.0L && x < 9223372036854775808.0L)) estouro();
    // The default rounding mode rounds ties to even.
    return Currency(static_cast<std::int64_t>(std::llrintl(x)));
}

Currency Currency::operator-() const {
    // Negating kMin has no int64 result.
    if (valor_ == kMin) estouro();
    return Currency(-valor_);
}

Currency Currency::operator+(Currency o) const {
    std::int64_t r;
    if (__builtin_add_overflow(valor_, o.valor_, &r)) estouro();
    return Currency(r);
}

Currency Currency::operator-(Currency o) const {
    std::int64_t r;
    if (__builtin_sub_overflow(valor_, o.valor_, &r)) estouro();
    return Currency(r);
}

Currency Currency::operator*(Currency o) const {
    // The product of two scaled counts carries the scale twice, so it is divided by kEscala once.
    // Example: 1.5 × 2.5 is 15000 × 25000 = 375000000, and dividing by 10000 gives 37500, that is
    // 3.75.
    return Currency(caber(divideParEven(static_cast<i128>(valor_) * o.valor_, kEscala)));
}

Currency Currency::operator/(Currency o) const {
    // The dividend is scaled up first so the quotient keeps four places. Example: 1 / 3 is 10000 ×
    // 10000 / 30000, which rounds to 3333, that is 0.3333. A zero divisor raises "Divisão por
    // zero".
    return Currency(caber(divideParEven(static_cast<i128>(valor_) * kEscala, o.valor_)));
}

Currency Currency::operator*(std::int64_t n) const {
    return Currency(caber(static_cast<i128>(valor_) * n));
}

Currency Currency::operator/(std::int64_t n) const {
    // A zero n raises "Divisão por zero" from divideParEven.
    return Currency(caber(divideParEven(valor_, n)));
}

Currency Arredonda_Casas(int casas, Currency valor, Desempate desempate) {
    // Negative places mean two places.
    if (casas < 0) casas = 2;
    if (casas >= 4) return valor;
    // d is the number of ten-thousandths in one unit of the last kept place; for two places it is
    // 100.
    const std::int64_t d = kPotencias[4 - casas];
    const std::uint64_t m = magnitude(valor.raw());
    std::uint64_t q = m / static_cast<std::uint64_t>(d);
    const std::uint64_t dobroResto = (m % static_cast<std::uint64_t>(d)) * 2;
    // Example with two places: raw 12250 gives q = 122 with a tie. AfastaDoZero gives 1.23, while
    // Par keeps 1.22 because 122 is even. With the negative sign the results are -1.23 and -1.22.
    if (dobroResto > static_cast<std::uint64_t>(d) ||
        (dobroResto == static_cast<std::uint64_t>(d) && (desempate == Desempate::AfastaDoZero || q % 2 == 1)))
        ++q;
    // The product is formed in 128 bits because rounding the magnitude of kMin up can exceed
    // int64; caber then raises.
    const i128 r = static_cast<i128>(q) * d;
    return Currency::fromRaw(caber(valor.raw() < 0 ? -r : r));
}

QString Texto_DecimalCurto(Currency valor) {
    // Trailing zeros are chopped only when a "." is present, so "100" keeps its zeros. Example:
    // 17.5000 becomes "17.5", and 18.0000 becomes "18." and then "18".
    QString t = valor.toString(4);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t;
}

// GoogleTest finds this overload by name to print Currency values in assertion failures.
void PrintTo(const Currency& valor, std::ostream* os) {
    *os << valor.toString(4).toStdString();
}
