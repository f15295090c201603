/*
 * Tests the tax-code helpers: CST/CSOSN codes and their indexes both ways, PIS/COFINS kinds,
 * adjustment and contribution codes, range guards for small enums, and the ICMS kind used by the
 * fiscal books. Error cases compare the exact exception message through mensagemDe.
 */
#include <gtest/gtest.h>

#include <functional>

#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"

namespace {

// Returns the message of the Exception thrown by f, or a marker text when none is thrown. A
// missing throw then fails as a wrong message. Other exception types are not caught.
QString mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<sem exceção>");
}

// Index i maps to codigos[i], so kQtdeIndicesCST must match the 21 codes listed. Get_IndiceCST
// parses a code when its flag is true and an index when false.
TEST(UtilTributacao, CstCodesAndIndexesBothWays) {
    const char* codigos[] = {"00",  "10",  "20",  "30",  "40",  "41",  "50",  "51",  "60",  "70", "90",
                             "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
    for (int i = 0; i < kQtdeIndicesCST; ++i) {
        const QString codigo = QString::fromLatin1(codigos[i]);
        EXPECT_EQ(Get_CodigoCST(i), codigo);
        EXPECT_EQ(Get_IndiceCST_ByStr(codigo), i);
        EXPECT_EQ(Get_IndiceCST_ByNumero(codigo.toInt(), 99), i);
        EXPECT_EQ(Get_IndiceCST(codigo, true), i);
        EXPECT_EQ(Get_IndiceCST(QString::number(i), false), i);
        EXPECT_EQ(IndiceCST_To_Str(i), QString::number(i));
    }
    // The lookup compares numbers, so "0" finds "00".
    EXPECT_EQ(Get_IndiceCST_ByStr("0"), 0);
    EXPECT_EQ(Get_IndiceCST_ByNumero(11, 99), 99);
    EXPECT_EQ(Get_IndiceCST("500", true), 19);
    // Unlike Get_IndiceCST_ByStr, this returns 0 instead of throwing for a text that is no code.
    EXPECT_EQ(Get_IndiceCST("11", true), 0);  // not a code
    EXPECT_EQ(Get_IndiceCST("abc", true), 0);
    EXPECT_TRUE(CST_Tributado_Integral(0));
    EXPECT_TRUE(CST_Tributado_Integral(11));
    EXPECT_FALSE(CST_Tributado_Integral(12));
    EXPECT_TRUE(Is_IndiceVinteCinco(25));
    EXPECT_FALSE(Is_IndiceVinteCinco(20));
}

TEST(UtilTributacao, UnknownCstCodesAndIndexesRaiseTheirMessages) {
    const QString porTipo =
        QString::fromUtf8("Não foi possível determinar o CST/CSOSN a partir do tipo passado.");
    struct Caso {
        std::function<void()> chamada;
        QString mensagem;
    } casos[] = {
        {[] { Get_CodigoCST(21); }, porTipo},
        {[] { Get_CodigoCST(-1); }, porTipo},
        {[] { Get_IndiceCST_ByStr("11"); }, porTipo},
        {[] { Get_IndiceCST_ByStr(""); }, porTipo},
        {[] { Get_IndiceCST("500", false); },
         QString::fromUtf8("Não foi possível determinar O CST/CSOSN a partir do indexador: 500.")},
        {[] { Get_IndiceCST_ByCodigo(-3); },
         QString::fromUtf8("Não foi possível determinar O CST/CSOSN a partir do indexador: -3.")},
        {[] { Valida_IndiceCST(21); },
         QString::fromUtf8("Não foi possível determinar o indexador do CST/CSOSN.")},
        {[] { IndiceCST_To_Str(21); },
         QString::fromUtf8("Não foi possível determinar o indexador do CST/CSOSN.")},
        {[] { Codifica_CodAjuste(1); }, QString::fromUtf8("Tipo não definido.")},
        {[] { Codifica_TipoAjuste(2); }, QString::fromUtf8("Tipo não definido.")},
        {[] { Codifica_TipoContribuicao(-1); }, QString::fromUtf8("Tipo não definido.")},
    };
    // The row index is streamed so a failing call can be identified.
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(mensagemDe(casos[i].chamada), casos[i].mensagem) << i;
    EXPECT_THROW(Get_IndiceCST("x", false), Exception);
}

// numeros[tipo] is each kind's number, so the order is not numeric: 99 is kind 8 and 5 is kind 9.
// The fallback arguments apply only to unknown numbers or out-of-range kinds, as the last four
// checks show.
TEST(UtilTributacao, PisCofinsKindsBothWays) {
    const int numeros[] = {1,  2,  3,  4,  6,  7,  8,  9,  99, 5,  49, 50, 51, 52, 53, 54, 55,
                           56, 60, 61, 62, 63, 64, 65, 66, 67, 70, 71, 72, 73, 74, 75, 98};
    for (int tipo = 0; tipo < kQtdeTiposCSTPisCofins; ++tipo) {
        EXPECT_EQ(Get_CodigoCSTPisCofins(tipo, -1), numeros[tipo]);
        EXPECT_EQ(Get_CSTPisCofins_ByCodigo(numeros[tipo], 200), tipo);
    }
    EXPECT_EQ(Get_CSTPisCofins_ByCodigo(5, 0), 9);
    EXPECT_EQ(Get_CSTPisCofins_ByCodigo(99, 0), 8);
    EXPECT_EQ(Get_CSTPisCofins_ByCodigo(10, 8), 8);
    EXPECT_EQ(Get_CodigoCSTPisCofins(33, -1), -1);
    EXPECT_EQ(Get_CodigoCSTPisCofins(-1, 7), 7);
}

TEST(UtilTributacao, AdjustmentCodesAndGuards) {
    EXPECT_EQ(Codifica_CodAjuste(0), "06");
    EXPECT_EQ(Codifica_TipoAjuste(0), "0");
    EXPECT_EQ(Codifica_TipoAjuste(1), "1");
    EXPECT_EQ(Codifica_TipoContribuicao(0), "51");
    EXPECT_EQ(Codifica_TipoContribuicao(1), "101");

    struct Caso {
        int valor, enum9, enum4;
    } casos[] = {{-1, 77, 77}, {0, 0, 0}, {3, 3, 3}, {4, 4, 77}, {8, 8, 77}, {9, 77, 77}};
    for (const auto& c : casos) {
        EXPECT_EQ(Enum9_Identidade(c.valor, 77), c.enum9) << c.valor;
        EXPECT_EQ(Enum9_Identidade_Int(c.valor, 77), c.enum9) << c.valor;
        EXPECT_EQ(Enum9_Identidade_Byte(c.valor, 77), c.enum9) << c.valor;
        EXPECT_EQ(Enum4_Identidade(c.valor, 77), c.enum4) << c.valor;
        EXPECT_EQ(Enum4_Identidade_Int(c.valor, 77), c.enum4) << c.valor;
    }
    EXPECT_EQ(Enum_To_Str(-12), "-12");
    EXPECT_EQ(Str_To_Int("42"), 42);
    EXPECT_EQ(Str_To_Int("-7"), -7);
    // Empty, decimal and non-numeric texts throw instead of returning 0.
    EXPECT_THROW(Str_To_Int(""), Exception);
    EXPECT_THROW(Str_To_Int("1.5"), Exception);
    EXPECT_THROW(Str_To_Int("abc"), Exception);
}

// A nonzero quantity returns the preset. A service on a CFOP ending in 933 with index 4, 10 or 18
// gives 4. Otherwise the index group decides. Index 10 with sobrepor gives 8. Index 20 gives 8
// only with both sobrepor and the fifth flag, 0 with the flag alone, and 5 without it.
TEST(UtilTributacao, IcmsKindOfTheFiscalBooks) {
    const std::array<bool, 6> nenhuma{};
    const std::array<bool, 6> quinta{false, false, false, false, true, false};
    struct Caso {
        int cfop, indice, preset, quantidade;
        std::array<bool, 6> flags;
        bool servico, sobrepor;
        int esperado;
    } casos[] = {
        {5102, 0, 7, 1, nenhuma, false, false, 7},  // a count keeps the preset
        {5933, 10, 7, 0, nenhuma, true, false, 4},  // service on the 933 CFOPs
        {2933, 4, 7, 0, nenhuma, true, false, 4},   {6933, 18, 7, 0, nenhuma, true, true, 4},
        {5933, 0, 7, 0, nenhuma, true, false, 0},   // other index: the plain rule
        {5102, 18, 7, 0, nenhuma, true, false, 3},  // not a 933 CFOP
        {5933, 10, 7, 0, nenhuma, false, false, 5}, {5102, 2, 0, 0, nenhuma, false, false, 0},
        {5102, 11, 0, 0, nenhuma, false, false, 0}, {5102, 12, 0, 0, nenhuma, false, false, 0},
        {5102, 4, 0, 0, nenhuma, false, false, 2},  {5102, 13, 0, 0, nenhuma, false, false, 2},
        {5102, 17, 0, 0, nenhuma, false, false, 2}, {5102, 5, 0, 0, nenhuma, false, false, 3},
        {5102, 10, 0, 0, nenhuma, false, true, 8},  {5102, 20, 0, 0, quinta, false, true, 8},
        {5102, 20, 0, 0, quinta, false, false, 0},  {5102, 20, 0, 0, nenhuma, false, false, 5},
        {5102, 6, 0, 0, nenhuma, false, false, 5},  {5102, 7, 0, 0, quinta, false, false, 5},
        {5102, 1, 0, 0, nenhuma, false, false, 1},  {5102, 3, 0, 0, nenhuma, false, false, 1},
        {5102, 8, 0, 0, nenhuma, false, false, 1},  {5102, 9, 0, 0, nenhuma, false, false, 1},
        {5102, 14, 0, 0, nenhuma, false, false, 1}, {5102, 16, 0, 0, nenhuma, false, false, 1},
        {5102, 19, 0, 0, nenhuma, false, false, 1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(
            Get_TipoICMS_ByCST(c.cfop, c.indice, c.preset, c.quantidade, c.flags, c.servico, c.sobrepor),
            c.esperado)
            << c.cfop << " index " << c.indice;

    // These take the CST number instead of the index: 60 behaves as index 8, 90 as index 10 and
    // 900 as index 20. Number 11 throws even with quantity 1, so the lookup comes before the
    // preset rule.
    EXPECT_EQ(Get_TipoICMS_ByCSTNum(5102, 60, 0, 0, nenhuma, false, false), 1);
    EXPECT_EQ(Get_TipoICMS_ByCSTNum(5933, 90, 0, 0, nenhuma, true, false), 4);
    EXPECT_EQ(Get_TipoICMS_ByCSTNum(5102, 900, 0, 0, nenhuma, false, false), 5);
    EXPECT_THROW(Get_TipoICMS_ByCSTNum(5102, 11, 0, 1, nenhuma, false, false), Exception);
}

}  // namespace
