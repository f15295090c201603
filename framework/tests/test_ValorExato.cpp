// The exact decimal of the tax formulas and the tax rounding rule on it: the rule's own table, the
// products that a four-place Currency used to round twice, a reference table computed on exact
// fractions, and a large random comparison with the rule as first written for 80-bit floating point.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "framework/ValorExato.h"
#include "platform/host/Exception.h"

namespace {

ValorExato V(const char* t) {
    return *ValorExato::parse(QString::fromLatin1(t));
}

Currency C_Exato(const char* t) {
    return *Currency::parse(QString::fromLatin1(t));
}

TEST(ValorExato, OperacoesExatasEArredondamentoNaDecimaOitava) {
    EXPECT_EQ(V("0.35") * V("3.5001"), V("1.225035"));
    EXPECT_EQ(V("14.1468") * V("25.715"), V("363.784962"));
    EXPECT_EQ(V("-2.5") * V("4"), V("-10"));
    EXPECT_EQ(V("1") / V("3"), V("0.333333333333333333"));
    EXPECT_EQ(V("2") / V("3"), V("0.666666666666666667"));
    EXPECT_EQ(V("82") * V("18") / (V("100") - V("18")), V("18"));
    EXPECT_EQ(V("1000000") * V("1000000"), V("1000000000000"));
    EXPECT_EQ(ValorExato(C_Exato("12.3456")).paraCurrency(), C_Exato("12.3456"));
    EXPECT_EQ(V("0.00005").paraCurrency(), C_Exato("0.0000"));  // tie to even
    EXPECT_EQ(V("0.00015").paraCurrency(), C_Exato("0.0002"));
    EXPECT_EQ(V("1.005").toString(2), "1.01");  // texts: half away from zero
    EXPECT_EQ(V("-1.005").toString(2), "-1.01");
    EXPECT_EQ(V("-0.004").toString(2), "0.00");
    EXPECT_EQ(V("90").toString(2), "90.00");
    EXPECT_THROW(V("1") / V("0"), Exception);
    EXPECT_THROW(V("100000000000000000000") * V("100000000000000000000"), Exception);
    EXPECT_FALSE(ValorExato::parse(u"1,5").has_value());
}

// Every example of the rule and the three products that rounding twice got wrong.
TEST(ArredondaValorExato, TabelaDaRegraEProdutosArredondadosUmaVez) {
    struct Caso {
        const char* valor;
        int casas;
        const char* esperado;
    };
    const Caso casos[] = {
        {"1.225", 2, "1.22"},       {"1.235", 2, "1.24"},      {"1.22501", 2, "1.23"},
        {"-1.225", 2, "-1.22"},     {"12345.675", 2, "12345.68"}, {"99.995", 2, "100"},
        {"2.5", 0, "2"},            {"0.125", 2, "0.12"},      {"0.135", 2, "0.14"},
        {"1.2249", 2, "1.22"},      {"0", 2, "0"},             {"1.225", -2, "1.22"},
        {"1.225035", 2, "1.23"},    {"363.784962", 2, "363.78"}, {"1.22500001", 2, "1.22"},
        {"1.22500002", 2, "1.23"},  {"1234567.1234565", 6, "1234567.123456"},
        {"1234567.12345650001", 6, "1234567.123457"}, {"1234567.1234565000001", 6, "1234567.123456"}, {"1234567.1234575", 6, "1234567.123458"},
        {"0.0000005", 6, "0"},      {"0.0000015", 6, "0.000002"}, {"1.2345", 4, "1.2345"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Arredonda_Valor(V(c.valor), c.casas), V(c.esperado)) << c.valor << " " << c.casas;
    // As the calculators compute them: the product at full precision, one rounding.
    EXPECT_EQ(Arredonda_Valor(ValorExato(C_Exato("0.35")) * C_Exato("3.5001"), 2), V("1.23"));
    EXPECT_EQ(Arredonda_Valor(ValorExato(C_Exato("14.1468")) * C_Exato("25.715"), 2), V("363.78"));
    // The binary noise of 1.225 as a double is cleaned: the half still goes to the even neighbour.
    EXPECT_EQ(Arredonda_Potencia10(-9, V("1.224999999999999911182158029987")), V("1.225"));
}

TEST(ArredondaValorExato, TabelaDeReferenciaEmFracoesExatas) {
    struct Linha {
        const char* a;
        const char* b;
        int formula;
        int casas;
        const char* esperado;
    };
    const Linha linhas[] = {
#include "framework/tests/dados/arredonda_valor_referencia.inc"
    };
    int n = 0;
    for (const Linha& l : linhas) {
        const ValorExato a = V(l.a), b = V(l.b);
        const ValorExato v = l.formula == 0   ? a * b
                             : l.formula == 1 ? a.Percentual(b)
                                              : a * b / (ValorExato::deInteiro(100) - b);
        EXPECT_EQ(Arredonda_Valor(v, l.casas).toString(l.casas), QString::fromLatin1(l.esperado))
            << l.a << " " << l.b << " " << l.formula;
        ++n;
    }
    EXPECT_EQ(n, 3000);
}

// The rule as first written, on the platform's 80-bit long double (x86-64).
long double arredondaLiteral(long double v, int c, bool& noLimite) {
    const auto potencia = [](long double x) {
        const long double p = std::pow(10.0L, -9);
        return x < 0 ? std::trunc(x / p - 0.5L) * p : std::trunc(x / p + 0.5L) * p;
    };
    const bool s = v < 0;
    const long double P = std::pow(10.0L, c);
    const long double e = std::fabs(v) / 10;
    const auto T = static_cast<std::int64_t>(std::trunc(e));
    const long double G = potencia((e - std::trunc(e)) * 10 * P);
    auto H = static_cast<std::int64_t>(std::trunc(G));
    const auto L = static_cast<std::int64_t>(std::trunc((G - std::trunc(G)) * 100));
    // An exact half that binary noise may show as 0.4999999 or 0.5000001: the exact table decides.
    noLimite = std::fabs(static_cast<double>(G - std::trunc(G)) - 0.5) < 1e-7;
    if (L > 50) {
        ++H;
    } else if (L == 50) {
        const long double g10 = G * 10;
        const double fracao = static_cast<double>(g10 - std::trunc(g10));
        noLimite = noLimite || std::fabs(fracao - 0.00001) < 1e-9;
        if (H % 2 != 0 || fracao > 0.00001) ++H;
    }
    const double r = static_cast<double>(static_cast<long double>(T * 10) + H / P);
    return s ? -r : r;
}

TEST(ArredondaValorExato, ComparacaoAleatoriaComARegraEmPontoFlutuante) {
    std::mt19937_64 gerador(415);
    std::uniform_int_distribution<std::int64_t> valor(-9999999, 9999999), taxa(0, 999999);
    int limites = 0;
    for (int i = 0; i < 200000; ++i) {
        const Currency a = Currency::fromRaw(valor(gerador) * (i % 7 == 0 ? 5 : 1));
        const Currency b = Currency::fromRaw(i % 5 == 0 ? 5000 : taxa(gerador));
        const int c = i % 2 == 0 ? 2 : 6;
        const ValorExato exato = ValorExato(a) * b;
        const long double flutuante = static_cast<long double>(a.raw()) * b.raw() / 1e8L;
        bool noLimite = false;
        const long double esperado = arredondaLiteral(flutuante, c, noLimite);
        // At an exact half or exactly at the tolerance the floating-point rule follows binary noise;
        // the exact rule and the table of exact fractions decide those.
        if (noLimite) {
            ++limites;
            continue;
        }
        ASSERT_EQ(Arredonda_Valor(exato, c).toString(c),
                  ValorExato::parse(QString::number(static_cast<double>(esperado), 'f', c))->toString(c))
            << a.toString(4).toStdString() << " x " << b.toString(4).toStdString() << " casas " << c;
    }
    EXPECT_LT(limites, 40000);
}

}  // namespace
