/*
 * Exercises the utility routines against a live database: statements sent to the host in pieces,
 * single-value queries, UF validation, text hashing, small text decoders, currency conversion, and
 * lookups in scfpar and parkey. Piece tests install gravarPedaco as the piece destination, so
 * every piece lands in the shared vector and still reaches the server. SetUp clears the tables,
 * the UF parameter and that vector before each test, and TearDown removes the destination so later
 * tests do not record into it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// File scope, because the destination is a plain function pointer with no state of its own; each
// pair holds a piece's text and the number sent with it.
std::vector<std::pair<QString, int>> pedacos;

// Records each piece and hands it on to the host, so the statement still runs on the server.
void gravarPedaco(const QString& texto, int primeiro) {
    pedacos.emplace_back(texto, primeiro);
    Envia_Parametro(texto, primeiro);
}

class UtilDLLTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfpar", "parkey"});
        // Without this, the last value set by ValidaUF would carry into the next test.
        ParametrosHost::Definir(ParametroHost::UFsValidas, QString());
        pedacos.clear();
    }
    void TearDown() override { UtilDLL::SetDestinoPedacos(nullptr); }
};

TEST_F(UtilDLLTest, EnviaSqlCutsPiecesOf200AndTheServerGetsTheWholeStatement) {
    struct Caso {
        int tamanho;
        std::vector<int> esperados;
    };
    // 200 fits in one piece exactly, 201 spills a single character, 401 needs a third piece, and
    // 14 is the frame alone around an empty literal.
    const Caso casos[] = {{200, {200}}, {201, {200, 1}}, {401, {200, 200, 1}}, {14, {14}}};
    UtilDLL::SetDestinoPedacos(&gravarPedaco);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tamanho);
        pedacos.clear();
        // "select '" + literal + "' as v" is 14 characters around the literal.
        QString literal;
        for (int i = 0; i < c.tamanho - 14; ++i) literal += QChar('a' + i % 26);
        const QString sql = "select '" + literal + "' as v";
        ASSERT_EQ(sql.size(), c.tamanho);

        EXPECT_EQ(Executa_SQL_Retorna(1, sql, "v"), literal);

        // One more than the expected pieces: an empty text sent with 1 opens the statement, and
        // every piece after it carries 0.
        ASSERT_EQ(pedacos.size(), c.esperados.size() + 1);
        EXPECT_EQ(pedacos[0], std::make_pair(QString(), 1));
        QString junto;
        for (size_t i = 0; i < c.esperados.size(); ++i) {
            EXPECT_EQ(pedacos[i + 1].first.size(), c.esperados[i]);
            EXPECT_EQ(pedacos[i + 1].second, 0);
            junto += pedacos[i + 1].first;
        }
        EXPECT_EQ(junto, sql);
    }
}

TEST_F(UtilDLLTest, EnviaSqlOfEmptyStatementSendsOnlyTheStart) {
    UtilDLL::SetDestinoPedacos(&gravarPedaco);
    Envia_SQL(QString());
    ASSERT_EQ(pedacos.size(), 1u);
    EXPECT_EQ(pedacos[0], std::make_pair(QString(), 1));
}

TEST_F(UtilDLLTest, ExecutaSqlRetorna) {
    mrqtest::execSql("insert into scfpar (par_fg, par_deposito) values (7, '1')");
    // A query with no rows answers the text "<EOF>", not an empty string.
    EXPECT_EQ(Executa_SQL_Retorna(1, "select par_fg from scfpar where par_fg = 99", "par_fg"), "<EOF>");
    EXPECT_EQ(Executa_SQL_Retorna(3, "select par_fg from scfpar", "par_fg"), "7");
    // An empty column name gives an empty string even when a row exists.
    EXPECT_EQ(Executa_SQL_Retorna(3, "select par_fg from scfpar", ""), "");
    // Values beyond 255 characters come back whole.
    EXPECT_EQ(Executa_SQL_Retorna(2, "select repeat('x', 300) as v", "v"), QString(300, 'x'));
    EXPECT_THROW(Executa_SQL_Retorna(1, "select nada from tabela_inexistente", "nada"), EZSQLException);
}

TEST_F(UtilDLLTest, ValidaUF) {
    struct Caso {
        const char* parametro217;
        const char* uf;
        bool esperado;
    };
    // With an empty parameter a built-in set applies, in any case. A non-empty parameter is
    // searched as plain text: "SPMG" accepts PM because the letters occur inside it, and ",SP,RJ,"
    // accepts "rj" regardless of case. A parameter of blanks accepts nothing shown here.
    const Caso casos[] = {
        {"", "", true},        {"", "SP", true},     {"", "sp", true},        {"", "EX", true},
        {"", "RO", true},      {"", "PM", false},    {"", "GR", false},       {"", "S", false},
        {"", "SPM", false},    {"", "XX", false},    {"  ", "PM", false},     {"SPMG", "PM", true},
        {"SPMG", "RJ", false}, {"SPMG", "S", false}, {",SP,RJ,", "rj", true}, {",SP,RJ,", "MG", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.parametro217) + " / " + c.uf);
        ParametrosHost::Definir(ParametroHost::UFsValidas, c.parametro217);
        EXPECT_EQ(Valida_UF(c.uf), c.esperado);
    }
}

TEST_F(UtilDLLTest, HashTextoOverWindows1252Codes) {
    struct Caso {
        QString texto;
        qint64 esperado;
    };
    // Each character's Windows-1252 byte is weighted by its position and the results are summed,
    // so "A" gives 98 * 65 = 6370 and the empty text gives 0.
    const Caso casos[] = {
        {"", 0},
        {"A", 98 * 65},
        {"AB", 120154},
        {"ABCDEFGHIJK", 1570098},  // position 10 takes weight W[0]
        {QString::fromUtf8("é"), 98 * 233},
        {QString::fromUtf8("€"), 98 * 128},  // byte 0x80, not the Unicode code
        {QString::fromUtf8("Ação São Paulo - Filial 12"), 10778044},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(Hash_Texto(c.texto), c.esperado);
    }
    // Only the first 255 characters count, so anything appended after them leaves the hash
    // unchanged.
    const QString longo = QString(255, 'z');
    EXPECT_EQ(Hash_Texto(longo + "abc"), Hash_Texto(longo));
}

TEST_F(UtilDLLTest, SmallTextHelpers) {
    EXPECT_EQ(Filtra_Numeros("12.345.678/0001-90 x"), "12345678000190");
    EXPECT_EQ(Filtra_Numeros("abc"), "");

    EXPECT_EQ(Decode_FGFromStr("  5 - Filial Centro"), 5);
    EXPECT_EQ(Decode_FGFromStr("123Matriz"), 123);
    try {
        Decode_FGFromStr("ab - x");
        FAIL() << "nothing raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Erro em UtilDLL.Decode_FGFromStr decodificando: ab - x");
    }

    const QString item = QString(" 12") + QString("Descricao").leftJustified(30, '.') + QString(50, '#');
    EXPECT_EQ(Decode_ItemLista(1, item), "12");
    EXPECT_EQ(Decode_ItemLista(2, item), QString("Descricao").leftJustified(30, '.'));
    // The item is 3 + 30 + 50 = 83 characters long. A field past the last one, or an item too
    // short to reach the field, yields an empty text.
    EXPECT_EQ(Decode_ItemLista(3, item), "..." + QString(43, '#'));
    EXPECT_EQ(Decode_ItemLista(4, item), "");
    EXPECT_EQ(Decode_ItemLista(2, "1"), "");
}

TEST(ConverteMoeda, DividesToFourPlacesTiesToEvenAndZeroRateGivesZero) {
    struct Caso {
        const char* valor;
        const char* taxa;
        const char* esperado;
    };
    // Rounding goes to four places with ties to even: 0.0001 / 2 = 0.00005 becomes 0.0000, and
    // 0.0003 / 2 = 0.00015 becomes 0.0002. A zero rate returns zero instead of raising.
    const Caso casos[] = {
        {"100", "5", "20.0000"},           {"1", "3", "0.3333"},      {"2", "3", "0.6667"},
        {"1234.56", "5.4321", "227.2712"}, {"0.0001", "2", "0.0000"}, {"0.0003", "2", "0.0002"},
        {"-0.0003", "2", "-0.0002"},       {"-10", "4", "-2.5000"},   {"150.75", "0", "0.0000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " / " + c.taxa);
        const Currency r =
            Converte_Moeda(*Currency::parse(QString(c.valor)), *Currency::parse(QString(c.taxa)));
        EXPECT_EQ(r.toString(4), c.esperado);
    }
}

TEST_F(UtilDLLTest, GetSomenteFGsDeposito) {
    mrqtest::execSql(
        "insert into scfpar (par_fg, par_deposito) values (1, '1'), (2, '0'), (3, '1'), (4, '')");
    // Only par_deposito '1' counts. '0', an empty value and a missing row (FG 9) all read as
    // false.
    EXPECT_TRUE(Get_SomenteFGsDeposito(1, 1));
    EXPECT_TRUE(Get_SomenteFGsDeposito(1, 3));
    EXPECT_FALSE(Get_SomenteFGsDeposito(1, 2));
    EXPECT_FALSE(Get_SomenteFGsDeposito(1, 4));
    EXPECT_FALSE(Get_SomenteFGsDeposito(1, 9));
    try {
        // A first argument of 0 raises a plain Exception whose message begins with the routine's
        // name.
        Get_SomenteFGsDeposito(0, 1);
        FAIL() << "nothing raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.ClassName(), "Exception");
        EXPECT_TRUE(e.Message().startsWith("Erro em Get_SomenteFGsDeposito ")) << e.Message().toStdString();
    }
}

TEST_F(UtilDLLTest, IsGerencialConfiguradoNeedsBothChartsFinished) {
    EXPECT_FALSE(isGerencialConfigurado());
    mrqtest::execSql(
        "insert into parkey (key_fg, key_usuario, key_session, key_key) values "
        "(0, 'GERENCIAL', 'PLANO_CONTAS', 'FINALIZADO'), (1, 'GERENCIAL', 'CENTRO_RESULTADO', 'FINALIZADO'), "
        "(0, 'OUTRO', 'CENTRO_RESULTADO', 'FINALIZADO'), (0, 'GERENCIAL', 'CENTRO_RESULTADO', 'ABERTO')");
    // PLANO_CONTAS is finished here, but each CENTRO_RESULTADO row fails one condition: it has
    // key_fg 1, or another user, or the state ABERTO. So the answer stays false.
    EXPECT_FALSE(isGerencialConfigurado());
    mrqtest::execSql(
        "insert into parkey (key_fg, key_usuario, key_session, key_key) values "
        "(0, 'GERENCIAL', 'CENTRO_RESULTADO', 'FINALIZADO')");
    EXPECT_TRUE(isGerencialConfigurado());
}

}  // namespace
