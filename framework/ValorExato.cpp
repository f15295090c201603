/*
 * Fixed-point arithmetic on a signed 128-bit count of 10^-18 units. Every sum and product goes
 * through checked helpers that raise Exception on overflow. Divisions and conversions round
 * through the two integer rounding helpers below. Multiplication, division and rounding work on
 * magnitudes and put the sign back through comSinal, so their rounding is symmetric around zero.
 * Arredonda_Valor builds the system's tax rounding rule on the same mantissa: a clean-up at the
 * ninth place below the kept digits, then a half decided against a tolerance.
 */
#include "framework/ValorExato.h"

#include <cmath>
#include <ostream>

#include "platform/host/Exception.h"

namespace {

using i128 = ValorExato::i128;

// Built with a plain loop so it can be used in constant expressions such as kEscala.
constexpr i128 potencia10(int n) {
    i128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

constexpr i128 kEscala = potencia10(ValorExato::kCasas);
// The largest i128, 2^127 - 1; the value one below its negation is the only one whose magnitude
// cannot be represented.
constexpr i128 kMaximo = ~(static_cast<i128>(1) << 127);

[[noreturn]] void estouro() {
    throw Exception(QStringLiteral("Estouro em cálculo de imposto"));
}

i128 soma(i128 a, i128 b) {
    i128 r;
    // The builtin reports the overflow instead of letting a wrapped result through, so every
    // caller either gets the exact sum or an Exception.
    if (__builtin_add_overflow(a, b, &r)) estouro();
    return r;
}

i128 multiplica(i128 a, i128 b) {
    i128 r;
    if (__builtin_mul_overflow(a, b, &r)) estouro();
    return r;
}

// n / d of magnitudes, the nearest integer, ties to even.
i128 divideParEven(i128 n, i128 d) {
    // Both operands must be non-negative and d positive. Example: 25/10 gives q 2 and r 5 = d - r,
    // a tie with even q, so it stays 2; 35/10 ties with odd q 3 and becomes 4.
    i128 q = n / d;
    const i128 r = n % d;
    if (r > d - r || (r == d - r && (q % 2 != 0))) ++q;
    return q;
}

// n / d of magnitudes, the nearest integer, ties away from zero.
i128 divideAfastaZero(i128 n, i128 d) {
    // Example: 25/10 gives q 2 and r 5 = d - r, so it rises to 3; only a remainder below half
    // stays down.
    i128 q = n / d;
    const i128 r = n % d;
    if (r >= d - r) ++q;
    return q;
}

i128 absoluto(i128 v) {
    // The minimum i128 has no positive counterpart, so it raises instead of wrapping.
    if (v == -kMaximo - 1) estouro();
    return v < 0 ? -v : v;
}

ValorExato comSinal(bool negativo, i128 magnitude) {
    return ValorExato::deMantissa(negativo ? -magnitude : magnitude);
}

// Digits come out least significant first and are prepended; the magnitude must not be negative.
QString digitos(i128 magnitude) {
    if (magnitude == 0) return QStringLiteral("0");
    QString s;
    while (magnitude > 0) {
        s.prepend(QChar(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    }
    return s;
}

}  // namespace

// Currency keeps ten-thousandths, so its raw count times 10^14 is the same amount in 10^-18 units:
// raw 125000 (12.5) becomes 1.25 × 10^19.
ValorExato::ValorExato(Currency c) : m_(static_cast<i128>(c.raw()) * potencia10(kCasas - 4)) {}

ValorExato ValorExato::deInteiro(std::int64_t n) {
    // Any int64 times 10^18 stays below about 9.3 × 10^36, inside the i128 range, so no check is
    // needed.
    return deMantissa(static_cast<i128>(n) * kEscala);
}

std::optional<ValorExato> ValorExato::parse(QStringView texto) {
    texto = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    // At most one leading sign; the rest must be ASCII digits with at most one '.', since a second
    // '.' fails the digit test below.
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+')) negativo = texto[i++] == u'-';
    i128 m = 0;
    int casas = 0;
    bool ponto = false, algum = false, resto = false;
    int primeiroDescartado = -1;
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'.' && !ponto) {
            ponto = true;
            continue;
        }
        if (!(c.isDigit() && c.unicode() < 128)) return std::nullopt;
        algum = true;
        const int d = c.digitValue();
        // Past the 18th decimal only the first discarded digit and whether any later digit is
        // nonzero are kept, which is enough to decide half to even.
        if (ponto && casas == kCasas) {
            if (primeiroDescartado < 0) primeiroDescartado = d;
            else resto = resto || d != 0;
            continue;
        }
        m = soma(multiplica(m, 10), d);
        if (ponto) ++casas;
    }
    // A text without any digit, such as "", "-" or ".", gives nothing.
    if (!algum) return std::nullopt;
    // Pads the mantissa to 18 places: "12.5" ends the loop with m 125 and casas 1, so it is
    // multiplied by 10^17.
    m = multiplica(m, potencia10(kCasas - casas));
    // Example: "0.0000000000000000025" keeps m 2 and discards a 5 with nothing after it, a tie on
    // an even mantissa, so it stays 2; "0.0000000000000000035" would rise to 4.
    if (primeiroDescartado > 5 || (primeiroDescartado == 5 && (resto || m % 2 != 0))) ++m;
    return comSinal(negativo, m);
}

ValorExato ValorExato::operator-() const {
    if (m_ == -kMaximo - 1) estouro();
    return deMantissa(-m_);
}

ValorExato ValorExato::operator+(ValorExato o) const {
    return deMantissa(soma(m_, o.m_));
}

ValorExato ValorExato::operator-(ValorExato o) const {
    return *this + (-o);
}

ValorExato ValorExato::operator*(ValorExato o) const {
    // (ai·S + af)(bi·S + bf) / S: only af·bf / S has a fractional part, so one rounding suffices.
    const i128 a = absoluto(m_), b = absoluto(o.m_);
    // Splitting each magnitude at 10^18 keeps the partial products in range. af·bf is below 10^36,
    // so it needs no check, and only it carries digits past the 18th place. Example: 1.5 × 0.5
    // gives 0 + 0.5 + 0 + 0.25 = 0.75.
    const i128 ai = a / kEscala, af = a % kEscala, bi = b / kEscala, bf = b % kEscala;
    i128 r = multiplica(multiplica(ai, bi), kEscala);
    r = soma(r, multiplica(ai, bf));
    r = soma(r, multiplica(af, bi));
    r = soma(r, divideParEven(af * bf, kEscala));
    return comSinal((m_ < 0) != (o.m_ < 0), r);
}

ValorExato ValorExato::operator/(ValorExato o) const {
    if (o.m_ == 0) throw Exception(QStringLiteral("Divisão por zero em cálculo de imposto"));
    const i128 a = absoluto(m_), b = absoluto(o.m_);
    // The whole part of the quotient is exact; the remainder r, always below b, is turned into 18
    // decimals by long division.
    i128 q = multiplica(a / b, kEscala);
    i128 r = a % b;
    // The 18 decimals of r / b, in as few steps as the width of b allows.
    i128 fracao = 0;
    int faltam = kCasas;
    while (faltam > 0) {
        int k = faltam;
        while (k > 0 && b > kMaximo / potencia10(k)) --k;
        if (k == 0) estouro();
        r *= potencia10(k);
        fracao = fracao * potencia10(k) + r / b;
        r %= b;
        faltam -= k;
    }
    // The last remainder decides the 18th digit, half to even. Example 1/3: b is 3 × 10^18, so k
    // is 18 in one step, fracao is eighteen 3s and r ends at 10^18, below half of b, so nothing is
    // added.
    if (r > b - r || (r == b - r && (fracao % 2 != 0))) ++fracao;
    return comSinal((m_ < 0) != (o.m_ < 0), soma(q, fracao));
}

Currency ValorExato::paraCurrency() const {
    // Drops 14 of the 18 places with ties to even: 0.00005 becomes 0 and 0.00015 becomes 0.0002.
    const i128 q = divideParEven(absoluto(m_), potencia10(kCasas - 4));
    if (q > static_cast<i128>(INT64_MAX)) estouro();
    const auto v = static_cast<std::int64_t>(q);
    return Currency::fromRaw(m_ < 0 ? -v : v);
}

QString ValorExato::toString(int casas) const {
    // Counts outside 0 to 18 are clamped.
    if (casas < 0) casas = 0;
    if (casas > kCasas) casas = kCasas;
    // Example: -1.005 at 2 places divides 1.005 × 10^18 by 10^16, giving 100.5, which rounds away
    // from zero to 101 and prints "-1.01".
    const i128 q = divideAfastaZero(absoluto(m_), potencia10(kCasas - casas));
    QString d = digitos(q);
    // Left-pads so at least one digit precedes the point: q 5 at 2 places becomes "005" and prints
    // "0.05".
    if (d.size() <= casas) d = QString(casas - d.size() + 1, u'0') + d;
    QString out;
    // A negative value that rounds to zero prints without a minus sign.
    if (m_ < 0 && q != 0) out.append(u'-');
    out.append(d.left(d.size() - casas));
    if (casas > 0) out.append(u'.').append(d.right(casas));
    return out;
}

ValorExato ValorExato::ArredondaPotencia10(int expoente) const {
    if (expoente >= 0) {
        // For non-negative exponents the unit is 10^expoente whole units, so 2 rounds to hundreds;
        // multiplying back by the unit is checked.
        const i128 unidade = multiplica(kEscala, potencia10(expoente));
        return comSinal(m_ < 0, multiplica(divideAfastaZero(absoluto(m_), unidade), unidade));
    }
    // Exponents at or below -18 ask for no step coarser than one mantissa unit.
    if (expoente <= -kCasas) return *this;
    const i128 unidade = potencia10(kCasas + expoente);
    return comSinal(m_ < 0, divideAfastaZero(absoluto(m_), unidade) * unidade);
}

ValorExato Arredonda_Potencia10(int expoente, ValorExato valor) {
    return valor.ArredondaPotencia10(expoente);
}

ValorExato Arredonda_Valor(ValorExato valor, int casas, double tolerancia) {
    casas = std::abs(casas);
    if (casas > 9) return valor;  // the cleaning at the ninth place below would be finer than 10^-18
    const i128 a = absoluto(valor.mantissa());
    // G: the value shifted left by `casas` digits, cleaned at its ninth decimal; held in 10^-9 units.
    const i128 g = divideAfastaZero(a, potencia10(ValorExato::kCasas - casas - 9));
    constexpr i128 kNove = potencia10(9);
    // h is the value times 10^casas, truncated; fracaoG is its fraction in 10^-9 units, and l is
    // the first two decimals of that fraction, 0 to 99.
    i128 h = g / kNove;
    const i128 fracaoG = g % kNove;
    const i128 l = fracaoG / potencia10(7);  // the next two digits
    if (l > 50) {
        ++h;
    } else if (l == 50) {
        // Beyond the half: Frac(G × 10) against the tolerance, both in 10^-9 units.
        const i128 alem = (fracaoG * 10) % kNove;
        // With the default tolerance the limit is 10000 units of 10^-9.
        const auto limite = static_cast<i128>(std::llround(tolerancia * 1e9));
        // Example at 2 places: 1.005 gives h 100, fracaoG 500000000, l 50 and alem 0, and even h
        // stays, so 1.00. 1.00500001 gives alem 10000, not above the limit, so it is also 1.00.
        // 1.0050001 gives alem 100000 and rises to 1.01.
        if (h % 2 != 0 || alem > limite) ++h;
    }
    return comSinal(valor.mantissa() < 0, multiplica(h, potencia10(ValorExato::kCasas - casas)));
}

void PrintTo(const ValorExato& valor, std::ostream* os) {
    *os << valor.toString(ValorExato::kCasas).toStdString();
}
