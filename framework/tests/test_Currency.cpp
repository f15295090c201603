/*
 * Checks Currency, a signed 64-bit count of ten-thousandths. The tests cover reading texts with
 * ties to even at the fourth place, formatting half away from zero, the Arredonda_Casas rule,
 * rounding of products and quotients, exact sums, and raising on overflow, division by zero and
 * unreadable text. Fixed tables cover the edge cases. A generated CSV reference then checks the
 * same operations over many random raw values.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <cmath>
#include <limits>

#include "framework/Currency.h"
#include "platform/host/Exception.h"
#include "testing/TestEnvironment.h"

namespace {

// Reads with '.' as the separator; fromText raises where parse would give nothing, so a typo in a
// table fails loudly.
Currency C_Moeda(const char* texto) {
    return Currency::fromText(QString::fromLatin1(texto), u'.');
}
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(Currency, ParsesDecimalTextsToTenThousandthsWithTiesToEven) {
    struct Caso {
        const char* texto;
        char16_t separador;
        std::int64_t esperado;
    } casos[] = {
        {"12.5", u'.', 125000},
        {"0.00005", u'.', 0},      // tie, 0 is even
        {"0.00015", u'.', 2},      // tie, up to even
        {"0.00025", u'.', 2},      // tie, down to even
        {"0.000050001", u'.', 1},  // above half
        {"0.000049999", u'.', 0},
        {"-0.00015", u'.', -2},
        {"-0.00025", u'.', -2},
        {"1.23456", u'.', 12346},
        {"1,23456", u',', 12346},  // the user's separator
        {"  7 ", u'.', 70000},
        {"+3", u'.', 30000},
        {".5", u'.', 5000},
        {"5.", u'.', 50000},
        {"1.5e3", u'.', 15000000},
        {"1e-5", u'.', 0},
        {"15e-5", u'.', 2},
        {"000123.4000", u'.', 1234000},
        {"922337203685477.5807", u'.', kMax},
        {"-922337203685477.5808", u'.', kMin},
        {"922337203685477.58074", u'.', kMax},  // rounds down into range
        // Many significant digits: a far one still breaks a tie, far zeros leave it one.
        {"0.000050000000000000000000000000001", u'.', 1},
        {"0.00015000000000000000000000000000", u'.', 2},
        {"12345678901234567890123e-10", u'.', 12345678901234568},
    };
    // Each case checks the raw count, so 12.5 must read as 125000. The last case is
    // 1234567890123.4567890123, whose fifth decimal 8 rounds the raw value up to
    // 12345678901234568.
    for (const auto& c : casos) {
        const auto v = Currency::parse(QString::fromLatin1(c.texto), QChar(c.separador));
        ASSERT_TRUE(v.has_value()) << c.texto;
        EXPECT_EQ(v->raw(), c.esperado) << c.texto;
    }
}

// Texts that cannot be read or fall outside the int64 range give nothing. "922337203685477.58075"
// is a tie on an odd last digit, so it would round up to 5808 ten-thousandths, above the maximum.
// "1,5" fails because ',' is not the separator asked for.
TEST(Currency, RefusesTextsThatAreNotNumbersOrDoNotFit) {
    for (const char* texto :
         {"", " ", ".", ",", "-", "1.2.3", "abc", "12a", "1e", "1,5", "1 000", "922337203685477.5808",
          "922337203685477.58075", "-922337203685477.5809", "1e20"}) {
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(texto), u'.').has_value()) << texto;
    }
    // fromText raises where parse gives nothing; the one-argument form also rejects letters.
    EXPECT_THROW(Currency::fromText(u",", u','), Exception);
    EXPECT_THROW(Currency::fromText(u"abc"), Exception);
}

// Database text uses '.', so "12,34" counts as not a number; empty text and non-numbers yield the
// supplied default, zero when none is given.
TEST(Currency, DatabaseTextGivesTheDefaultForNullOrNonNumbers) {
    EXPECT_EQ(Currency::fromDbText(u"12.3400").raw(), 123400);
    EXPECT_EQ(Currency::fromDbText(u"-0.5").raw(), -5000);
    EXPECT_EQ(Currency::fromDbText(u"").raw(), 0);
    EXPECT_EQ(Currency::fromDbText(u"", Currency::fromInteger(-1)).raw(), -10000);
    EXPECT_EQ(Currency::fromDbText(u"abc", Currency::fromInteger(-1)).raw(), -10000);
    EXPECT_EQ(Currency::fromDbText(u"12,34", Currency::fromInteger(-1)).raw(), -10000);
}

TEST(Currency, FormatsHalfAwayFromZero) {
    struct Caso {
        const char* valor;
        int casas;
        const char* esperado;
    } casos[] = {
        {"1.005", 2, "1.01"},   {"-1.005", 2, "-1.01"},  {"0.125", 2, "0.13"},   {"-0.125", 2, "-0.13"},
        {"1.0049", 2, "1.00"},  {"2.5", 0, "3"},         {"-2.5", 0, "-3"},      {"3.5", 0, "4"},
        {"0.0005", 3, "0.001"}, {"1.2345", 4, "1.2345"}, {"1.5", 6, "1.500000"}, {"-0.004", 2, "0.00"},
        {"-0.005", 2, "-0.01"}, {"0", 2, "0.00"},        {"9.995", 2, "10.00"},  {"-0.4", 0, "0"},
        {"0.05", 1, "0.1"},     {"12", -1, "12"},
    };
    // Formatting rounds half away from zero, unlike parsing: 1.005 at 2 places is 1.01 and -2.5 at
    // none is -3, while -0.004 rounds to zero and loses its sign. A negative count, as for 12 at
    // -1, prints no decimals.
    for (const auto& c : casos)
        EXPECT_EQ(C_Moeda(c.valor).toString(c.casas), QString::fromLatin1(c.esperado)) << c.valor;
    // The minimum prints in full even though its negation does not fit; the maximum at 0 places
    // rounds its .5807 up to ...478.
    EXPECT_EQ(Currency::fromRaw(kMin).toString(4), "-922337203685477.5808");
    EXPECT_EQ(Currency::fromRaw(kMin).toString(2), "-922337203685477.58");
    EXPECT_EQ(Currency::fromRaw(kMax).toString(0), "922337203685478");
    // Brazilian amounts: "," decimals, "." before every group of three.
    EXPECT_EQ(C_Moeda("1234567.891").toString(2, u',', u'.'), "1.234.567,89");
    EXPECT_EQ(C_Moeda("0.5").toString(2, u',', u'.'), "0,50");
    EXPECT_EQ(C_Moeda("-123456").toString(0, u',', u'.'), "-123.456");
    // Zero in every width, with either separator.
    const char* zeros[] = {"0", "0.0", "0.00", "0.000", "0.0000", "0.00000"};
    // Zero prints as "0" followed by the requested number of zero decimals.
    for (int casas = 0; casas <= 5; ++casas) EXPECT_EQ(Currency().toString(casas), zeros[casas]) << casas;
    EXPECT_EQ(Currency().toString(2, u',', u'.'), "0,00");
}

TEST(Currency, SystemRoundingRuleRoundsHalfAwayFromZero) {
    struct Caso {
        int casas;
        const char* valor;
        const char* esperado;
    } casos[] = {
        {2, "1.005", "1.01"},    {2, "-1.005", "-1.01"}, {2, "0.125", "0.13"}, {2, "1.0049", "1"},
        {0, "2.5", "3"},         {0, "-2.5", "-3"},      {0, "0.4999", "0"},   {-1, "1.005", "1.01"},
        {-7, "0.115", "0.12"},   {3, "1.0005", "1.001"}, {1, "0.05", "0.1"},   {4, "1.2345", "1.2345"},
        {6, "1.2345", "1.2345"},
    };
    // Arredonda_Casas rounds half away from zero at the given places. In these cases the negative
    // counts -1 and -7 both round to two places, and counts of 4 or more leave a four-place value
    // as it is.
    for (const auto& c : casos)
        EXPECT_EQ(Arredonda_Casas(c.casas, C_Moeda(c.valor)), C_Moeda(c.esperado)) << c.valor;
    // Rounding the maximum to 0 places would need ...478, which does not fit, so it raises.
    EXPECT_THROW(Arredonda_Casas(0, Currency::fromRaw(kMax)), Exception);
}

TEST(Currency, ProductsAndQuotientsRoundToEven) {
    struct Caso {
        const char* a;
        char op;
        const char* b;
        const char* esperado;
    } casos[] = {
        {"0.0001", '*', "0.5", "0"},        {"0.0003", '*', "0.5", "0.0002"},
        {"-0.0003", '*', "0.5", "-0.0002"}, {"1.0001", '*', "0.5", "0.5"},
        {"1.0003", '*', "0.5", "0.5002"},   {"12.5", '*', "3", "37.5"},
        {"-1.0003", '*', "-0.5", "0.5002"}, {"1", '/', "3", "0.3333"},
        {"2", '/', "3", "0.6667"},          {"-2", '/', "3", "-0.6667"},
        {"0.0001", '/', "2", "0"},          {"0.0003", '/', "2", "0.0002"},
        {"-0.0003", '/', "2", "-0.0002"},   {"0.0003", '/', "-2", "-0.0002"},
        {"10", '/', "0.0004", "25000"},
    };
    // Products and quotients of two Currency values round half to even at the fourth place: 0.0003
    // × 0.5 is 0.00015, which goes up to the even 0.0002, while 0.0001 × 0.5 goes down to 0. A
    // negative sign leaves the chosen magnitude unchanged.
    for (const auto& c : casos) {
        const Currency r = c.op == '*' ? C_Moeda(c.a) * C_Moeda(c.b) : C_Moeda(c.a) / C_Moeda(c.b);
        EXPECT_EQ(r, C_Moeda(c.esperado)) << c.a << c.op << c.b;
    }
    // By integers: exact product, quotient rounded to even.
    EXPECT_EQ(C_Moeda("0.0003") / 2, C_Moeda("0.0002"));
    // 0.0005 / 2 is 0.00025, a tie that goes down to the even 0.0002.
    EXPECT_EQ(C_Moeda("0.0005") / 2, C_Moeda("0.0002"));
    EXPECT_EQ(C_Moeda("-0.0005") / 2, C_Moeda("-0.0002"));
    EXPECT_EQ(C_Moeda("1") / 3, C_Moeda("0.3333"));
    EXPECT_EQ(C_Moeda("1.2345") * 3, C_Moeda("3.7035"));
    EXPECT_EQ(3 * C_Moeda("1.2345"), C_Moeda("3.7035"));
}

TEST(Currency, SumsDifferencesAndComparisonsAreExact) {
    Currency soma;
    // Ten additions of 0.1 give exactly 1, which binary floating point would not.
    for (int i = 0; i < 10; ++i) soma += C_Moeda("0.1");
    EXPECT_EQ(soma, C_Moeda("1"));
    EXPECT_EQ(C_Moeda("0.3") - C_Moeda("0.1"), C_Moeda("0.2"));
    EXPECT_LT(C_Moeda("-0.0001"), Currency());
    EXPECT_GT(C_Moeda("0.0001"), Currency());
    EXPECT_TRUE(Currency().isZero());
}

TEST(Currency, OverflowAndDivisionByZeroRaise) {
    const Currency max = Currency::fromRaw(kMax), min = Currency::fromRaw(kMin), um = Currency::fromRaw(1);
    EXPECT_THROW(max + um, Exception);
    EXPECT_THROW(min - um, Exception);
    // The minimum's negation is one above the maximum, so it raises.
    EXPECT_THROW(-min, Exception);
    EXPECT_THROW(max * C_Moeda("1.0001"), Exception);
    EXPECT_THROW(max * std::int64_t{2}, Exception);
    EXPECT_THROW(max / C_Moeda("0.5"), Exception);
    // 10^15 whole units would be 10^19 ten-thousandths, beyond int64.
    EXPECT_THROW(Currency::fromInteger(1'000'000'000'000'000), Exception);
    EXPECT_THROW(C_Moeda("1") / Currency(), Exception);
    EXPECT_THROW(C_Moeda("1") / std::int64_t{0}, Exception);
    // Each step stays within range, so these round trips must not raise.
    EXPECT_EQ(max - um + um, max);
    EXPECT_EQ(-(-max), max);
}

TEST(Currency, IntegerAndDoubleConversions) {
    EXPECT_EQ(Currency::fromInteger(-12).raw(), -120000);
    // roundToInteger ties to even (2.5 to 2, 3.5 to 4, -2.5 to -2); truncToInteger drops the
    // fraction toward zero.
    EXPECT_EQ(C_Moeda("2.5").roundToInteger(), 2);
    EXPECT_EQ(C_Moeda("3.5").roundToInteger(), 4);
    EXPECT_EQ(C_Moeda("-2.5").roundToInteger(), -2);
    EXPECT_EQ(C_Moeda("-2.7").truncToInteger(), -2);
    EXPECT_DOUBLE_EQ(C_Moeda("12.5").toDouble(), 12.5);
    // 0.03125 and 0.09375 are exact in binary: their ten-thousandths are ties (312.5, 937.5).
    EXPECT_EQ(Currency::fromDouble(0.03125).raw(), 312);
    EXPECT_EQ(Currency::fromDouble(0.09375).raw(), 938);
    EXPECT_EQ(Currency::fromDouble(-0.03125).raw(), -312);
    // 0.1 and 1.15 are not exact in binary, yet they read as 1000 and 11500, the decimal amounts
    // their texts show.
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(1.15).raw(), 11500);
    // Magnitudes beyond the range and NaN raise instead of producing a value.
    EXPECT_THROW(Currency::fromDouble(1e300), Exception);
    EXPECT_THROW(Currency::fromDouble(std::nan("")), Exception);
}

// Exact decimal results computed apart (data/gen_currency_reference.py) over random values, ties
// included: products, quotients, texts, the rounding rule and text reading.
TEST(Currency, AgreesWithExactDecimalReference) {
    QFile f(mrqtest::sourceDir() + "/framework/tests/data/currency_reference.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    // The file is read as Latin-1; at least 1000 lines are required, so a truncated file fails.
    const QStringList linhas = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(linhas.size(), 1000);
    auto confere = [](const QString& esperado, auto calcular, const QString& onde) {
        // "OVF" and "DIV0" in a column mean the operation must raise; any other text is the
        // expected raw count in decimal.
        if (esperado == "OVF" || esperado == "DIV0") {
            EXPECT_THROW(calcular(), Exception) << onde.toStdString();
        } else {
            EXPECT_EQ(QString::number(calcular().raw()), esperado) << onde.toStdString();
        }
    };
    // Stops at the first row that disagrees, to keep the report short.
    for (qsizetype i = 1; i < linhas.size() && !HasFailure(); ++i) {
        // Columns: raw a and b, a×b, a/b, a as text at 2, 0 and 3 places, Arredonda_Casas of a at
        // 2 and 0 places, then a text and its expected raw value. The first line is a header,
        // skipped by starting at 1.
        const QStringList c = linhas[i].split(';');
        ASSERT_EQ(c.size(), 11) << linhas[i].toStdString();
        const Currency a = Currency::fromRaw(c[0].toLongLong()), b = Currency::fromRaw(c[1].toLongLong());
        confere(
            c[2], [&] { return a * b; }, linhas[i] + " mul");
        confere(
            c[3], [&] { return a / b; }, linhas[i] + " div");
        EXPECT_EQ(a.toString(2), c[4]) << linhas[i].toStdString();
        EXPECT_EQ(a.toString(0), c[5]) << linhas[i].toStdString();
        EXPECT_EQ(a.toString(3), c[6]) << linhas[i].toStdString();
        confere(
            c[7], [&] { return Arredonda_Casas(2, a); }, linhas[i] + " arred2");
        confere(
            c[8], [&] { return Arredonda_Casas(0, a); }, linhas[i] + " arred0");
        confere(
            c[10], [&] { return Currency::fromText(c[9], u'.'); }, linhas[i] + " text");
    }
}

}  // namespace
