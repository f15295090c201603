// State tax rules on the real server: the conversions of every stored value, the defaults of a
// rule never loaded and of null columns, the regime of the key, the Simples Nacional exemption, the
// first of two rows, the advance-retention question and the failure prefixes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/dk_cmyf.h"
#include "tax/RegraUFCTRL.h"
#include "tax/RegraUFUtil.h"
#include "testing/ContaComandos.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace RegraUFUtil;

// Builds the key that Find is asked for. Only the state and the regime are set; every other field
// keeps the defaults of a new TRegraUF. Each lookup builds a fresh key.
std::unique_ptr<TRegraUF> chave(const QString& uf, std::uint8_t enquadramento) {
    auto k = std::make_unique<TRegraUF>();
    k->SetUF(uf);
    k->SetEnquadramento(enquadramento);
    return k;
}

// Each test on the server starts with parregrauf empty, so rows inserted by one test can't answer
// another test's lookups.
class RegraUFTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parregrauf"});
    }
};

// Runs each stored value through the four int converters and each byte value through the two uint8
// ones. Stored 2 gives A 0, C 3, D 3 and E 2. Any value outside 0..3 (-1, 4, 5, 255) gives 0 from
// all four.
TEST(RegraUFUtilTest, ConversoesDeCadaValorGravado) {
    struct Caso {
        int gravado;
        int a, c, d, e;
    };
    const Caso casos[] = {
        {-1, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {1, 2, 2, 2, 1}, {2, 0, 3, 3, 2},
        {3, 0, 4, 0, 3},  {4, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {255, 0, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gravado);
        EXPECT_EQ(ConverteA(c.gravado), c.a);
        EXPECT_EQ(ConverteC(c.gravado), c.c);
        EXPECT_EQ(ConverteD(c.gravado), c.d);
        EXPECT_EQ(ConverteE(c.gravado), c.e);
    }
    // Indexed by the byte value 0..4. F returns 0..3 unchanged and -1 for 4. B gives 0 only for 1,
    // 1 only for 2, and -1 otherwise.
    const int b[] = {-1, 0, 1, -1, -1};
    const int f[] = {0, 1, 2, 3, -1};
    for (int v = 0; v < 5; ++v) {
        EXPECT_EQ(ConverteB(static_cast<std::uint8_t>(v)), b[v]) << v;
        EXPECT_EQ(ConverteF(static_cast<std::uint8_t>(v)), f[v]) << v;
    }
    // ValorGravado falls back to its second argument for empty or non-numeric text and ignores
    // surrounding spaces, so " 2 " reads as 2.
    EXPECT_EQ(ValorGravado("", -1), -1);
    EXPECT_EQ(ValorGravado("x", 0), 0);
    EXPECT_EQ(ValorGravado(" 2 ", -1), 2);
}

// With no load at all, a rule reports DestacarFCP 1, regime and partial exemption 0, and an empty
// state.
TEST(RegraUFTestSemBanco, RegraNuncaCarregadaDestacaFCP) {
    TRegraUF r;
    EXPECT_EQ(r.GetDestacarFCP(), 1);
    EXPECT_EQ(r.GetEnquadramento(), 0);
    EXPECT_EQ(r.GetIsencaoParcial(), 0);
    EXPECT_TRUE(r.GetUF().isEmpty());
}

// Stored columns come back converted the way ConverteC maps them: devolução 3 → 4, 5929 1 → 2,
// 5104 0 → 1, desonerado 2 → 3, FCP 0 → 1, CST conversion 1 → 2, devolução fora 2 → 3. ICMS
// retained in advance, DIFAL and partial exemption keep their stored 1, 2 and 1.
TEST_F(RegraUFTest, FindConverteCadaColunaDaLinha) {
    mrqtest::execSql(
        "insert into parregrauf (pruf_uf, pruf_enquadramento, pruf_destacar_trib_devolucao, "
        "pruf_destacar_trib_5929, pruf_destacar_trib_5104, pruf_destacar_icms_desonerado, "
        "pruf_icms_ret_ant, pruf_difal, pruf_destacar_fcp, pruf_cod_beneficio, "
        "pruf_converter_cst_transf, pruf_isencao_parcial, pruf_destacar_trib_devolucao_fora) values "
        "('SP', 0, 3, 1, 0, 2, 1, 2, 0, 'SP840001', 1, 1, 2)");
    TRegraUFCTRL ctrl(1);
    const TRegraUF* r = ctrl.Find(chave("SP", kEnquadramentoNormal));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetUF(), "SP");
    EXPECT_EQ(r->GetEnquadramento(), kEnquadramentoNormal);
    EXPECT_EQ(r->GetDestacarTribDevolucao(), 4);
    EXPECT_EQ(r->GetDestacarTrib5929(), 2);
    EXPECT_EQ(r->GetDestacarTrib5104(), 1);
    EXPECT_EQ(r->GetDestacarICMSDesonerado(), 3);
    EXPECT_EQ(r->GetIcmsRetAnt(), 1);
    EXPECT_EQ(r->GetDifal(), 2);
    EXPECT_EQ(r->GetDestacarFCP(), 1);
    EXPECT_EQ(r->GetCodBeneficio(), "SP840001");
    EXPECT_EQ(r->GetConverterCSTTransf(), 2);
    EXPECT_EQ(r->GetIsencaoParcial(), 1);
    EXPECT_EQ(r->GetDestacarTribDevolucaoFora(), 3);
}

TEST_F(RegraUFTest, ColunasNulasEForaDaFaixaDaoNaoInformado) {
    // Null columns read as the default -1 (0 for ICMS retained in advance and DIFAL); an FCP of 5
    // is not valid.
    mrqtest::execSql(
        "insert into parregrauf (pruf_uf, pruf_enquadramento, pruf_destacar_fcp, pruf_isencao_parcial) "
        "values ('RJ', 0, 5, 7)");
    TRegraUFCTRL ctrl(1);
    const TRegraUF* r = ctrl.Find(chave("RJ", kEnquadramentoNormal));
    ASSERT_NE(r, nullptr);
    // FCP 5 and partial exemption 7 lie outside 0..3, so they come back 0, just like the null
    // columns beside them.
    EXPECT_EQ(r->GetDestacarFCP(), 0);
    EXPECT_EQ(r->GetIsencaoParcial(), 0);
    EXPECT_EQ(r->GetDestacarTribDevolucao(), 0);
    EXPECT_EQ(r->GetDestacarTrib5929(), 0);
    EXPECT_EQ(r->GetDestacarICMSDesonerado(), 0);
    EXPECT_EQ(r->GetIcmsRetAnt(), 0);
    EXPECT_EQ(r->GetDifal(), 0);
    // A null benefit code reads as empty text.
    EXPECT_EQ(r->GetCodBeneficio(), "");
}

// Two MG rows, one per stored regime. The normal key finds the regime-0 row, whose stored FCP 0
// reads as 1. The Simples key finds the regime-1 row, whose stored FCP 2 reads as 3. A key with
// regime 0 finds neither row, though one row is stored with 0, so the key's regime is not matched
// against the column as it stands.
TEST_F(RegraUFTest, RegimeDaChaveEscolheALinha) {
    mrqtest::execSql(
        "insert into parregrauf (pruf_uf, pruf_enquadramento, pruf_destacar_fcp, pruf_isencao_parcial) "
        "values ('MG', 0, 0, 1), ('MG', 1, 2, 1)");
    struct Caso {
        const char* nome;
        const char* uf;
        std::uint8_t enquadramento;
        bool acha;
        int fcp, isencao;
    };
    const Caso casos[] = {
        {"normal", "MG", kEnquadramentoNormal, true, 1, 1},
        // Simples Nacional always carries the exemption 3, whatever the row holds.
        {"simples", "MG", kEnquadramentoSimples, true, 3, 3},
        {"regime nao informado", "MG", 0, false, 0, 0},
        {"outro estado", "SP", kEnquadramentoNormal, false, 0, 0},
    };
    // One controller answers all four keys in turn, so a hit or a miss for one key must leave the
    // next lookup unaffected.
    TRegraUFCTRL ctrl(2);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TRegraUF* r = ctrl.Find(chave(c.uf, c.enquadramento));
        // A missing or unexpected row stops the whole test here, and the trace names the case.
        ASSERT_EQ(r != nullptr, c.acha);
        if (!r) continue;
        EXPECT_EQ(r->GetEnquadramento(), c.enquadramento);
        EXPECT_EQ(r->GetDestacarFCP(), c.fcp);
        EXPECT_EQ(r->GetIsencaoParcial(), c.isencao);
    }
}

// With two rows for the same state and regime, the one inserted first is the one Find returns.
TEST_F(RegraUFTest, DuasLinhasDoMesmoEstadoERegimeValeAPrimeira) {
    mrqtest::execSql(
        "insert into parregrauf (pruf_uf, pruf_enquadramento, pruf_cod_beneficio) "
        "values ('PR', 0, 'PRIMEIRA'), ('PR', 0, 'SEGUNDA')");
    TRegraUFCTRL ctrl(1);
    const TRegraUF* r = ctrl.Find(chave("PR", kEnquadramentoNormal));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetCodBeneficio(), "PRIMEIRA");
}

// A state holding quotes and an always-true condition must match nothing. Find gives null and
// IsIcmsRetAntByUF gives false, although an SP row with retention 1 exists.
TEST_F(RegraUFTest, ValoresComAspasNaoEntramNoTextoDoSQL) {
    mrqtest::execSql(
        "insert into parregrauf (pruf_uf, pruf_enquadramento, pruf_icms_ret_ant) values ('SP', 0, 1)");
    TRegraUFCTRL ctrl(1);
    EXPECT_EQ(ctrl.Find(chave("SP' or '1'='1", kEnquadramentoNormal)), nullptr);
    EXPECT_FALSE(ctrl.IsIcmsRetAntByUF("x' or 'a'='a"));
}

// The retention answer looks at the state alone. SP is true from a regime-1 row. A stored 0 or
// null is false. A state with no row is false after one query. An empty or blank state is false
// without any query.
TEST_F(RegraUFTest, RetencaoAntecipadaPorEstadoDeQualquerRegime) {
    mrqtest::execSql(
        "insert into parregrauf (pruf_uf, pruf_enquadramento, pruf_icms_ret_ant) values "
        "('SP', 1, 1), ('RJ', 0, 0), ('MG', 0, null)");
    struct Caso {
        const char* uf;
        bool esperado;
        int consultas;
    };
    const Caso casos[] = {{"SP", true, 1},  {"RJ", false, 1}, {"MG", false, 1},
                          {"BA", false, 1}, {"", false, 0},   {"   ", false, 0}};
    TRegraUFCTRL ctrl(1);
    mrqtest::ContaComandos consultas;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uf);
        // The counter is reset per case, so each expected count covers that single call.
        consultas.zera();
        EXPECT_EQ(ctrl.IsIcmsRetAntByUF(c.uf), c.esperado);
        EXPECT_EQ(consultas.total(), c.consultas);
    }
}

// Renaming the table makes the lookup fail on the server. The exception text must start with the
// controller's prefix, then the DAO's, and must name the table.
TEST_F(RegraUFTest, FalhaDoBancoSobeComOsPrefixosDasClasses) {
    mrqtest::execSql("rename table parregrauf to parregrauf_fora");
    TRegraUFCTRL ctrl(1);
    try {
        ctrl.Find(chave("SP", kEnquadramentoNormal));
        // The table is renamed back on both paths before any check, so later tests find it even
        // when this one fails.
        mrqtest::execSql("rename table parregrauf_fora to parregrauf");
        FAIL() << "sem falha";
    } catch (const Exception& e) {
        mrqtest::execSql("rename table parregrauf_fora to parregrauf");
        EXPECT_TRUE(e.Message().startsWith("<TRegraUFCTRL.Find> <TRegraUFDAO.Find>"))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("parregrauf")) << e.Message().toStdString();
    }
}

}  // namespace
