// One product type with the switches of a branch, and the loaded list of a code range with the
// branch rows laid over the types, its lot filter and the main-group checks.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "products/uClass_TipoProduto.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts from four types and three branch rows. Types 1 to 4 have main groups 14, 16, 15
// and 0. Type 4's tdp_situacao is 1. Branch 1 has rows for types 1 and 2, and branch 2 has a row
// for type 1. Both tables are cleared first so that no test sees another's rows.
class TipoProdutoConsulta : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"esttdp", "tdppar"});
        mrqtest::execSql(
            "insert into esttdp (tdp_tipo_produto, tdp_descricao, tdp_grupo_principal, tdp_controlar_lotes,"
            " tdp_casas_decimais, tdp_emitir_etiquetas, tdp_margem_lucropos, tdp_perc_comissaonv3_promtabl,"
            " tdp_tipo_receita, tdp_medicamento, tdp_associadas, tdp_situacao) values"
            " (1, 'MEDICAMENTOS', 14, '1', '1', '1', 35.5, 1.25, 2, '1', '3,4', 0),"
            " (2, 'PERFUMARIA', 16, '0', '0', '0', 0, 0, 0, '0', '', 0),"
            " (3, 'CONTROLADOS', 15, '1', '0', '0', 0, 0, 0, '0', '', 0),"
            " (4, 'INATIVO', 0, '0', '0', '0', 0, 0, 0, '0', '', 1)");
        // Branch 1 over type 1: lots '0', MS '1', 4 months, labels '0', lower price '1', decimals
        // '0'. Branch 1 over type 2 reverses every switch and gives 12 months.
        mrqtest::execSql(
            "insert into tdppar (tdp_fg, tdp_tipo_produto, tdp_controlar_lotes, tdp_exigir_ms,"
            " tdp_avisar_vcto_meses_entrada, tdp_emitir_etiquetas, tdp_alterar_preco_baixo, "
            "tdp_casas_decimais)"
            " values (1, 1, '0', '1', 4, '0', '1', '0'), (1, 2, '1', '0', 12, '1', '0', '1'),"
            " (2, 1, '1', '0', 2, '1', '0', '1')");
    }
};

}  // namespace

TEST_F(TipoProdutoConsulta, BranchSwitchesReplaceTheTypesOwn) {
    TClass_TipoProduto t(1);
    QString status;
    TReg_ESTTDP r;
    t.Consultar(1, Currency::fromInteger(1), status, false);
    ASSERT_EQ(status, "");
    t.Get_Registro(r);
    EXPECT_EQ(r.Descricao, "MEDICAMENTOS");
    EXPECT_EQ(r.GrupoPrincipal, 14);
    EXPECT_EQ(r.MargemLucroPos.toString(4), "35.5000");
    EXPECT_EQ(r.PercComissaoNv3PromTabl.toString(2), "1.25");
    EXPECT_EQ(r.TipoReceita, 2);
    EXPECT_TRUE(r.Medicamento);
    EXPECT_EQ(r.Associadas, "3,4");
    // Branch 1's row: lots off, labels off, decimals off, MS on, lower price on, 4 months.
    EXPECT_FALSE(r.ControlarLotes);
    EXPECT_FALSE(r.EmitirEtiquetas);
    EXPECT_FALSE(r.CasasDecimais);
    // ExigirMSFilial and AlterarPrecoBaixo come only from the branch row; esttdp has no such
    // columns.
    EXPECT_TRUE(r.ExigirMSFilial);
    EXPECT_TRUE(r.AlterarPrecoBaixo);
    EXPECT_EQ(r.AvisarVctoMesesEntrada, 4);

    // The same code and branch are answered without reading: a changed row is not seen.
    mrqtest::execSql("update tdppar set tdp_avisar_vcto_meses_entrada = 9 where tdp_fg = 1");
    t.Consultar(1, Currency::fromInteger(1), status, false);
    t.Get_Registro(r);
    // Still 4, not the 9 just written, because the repeated branch and code reuse the held record.
    EXPECT_EQ(r.AvisarVctoMesesEntrada, 4);

    // A branch without a row: every switch off, even where the type says on.
    t.Consultar(3, Currency::fromInteger(1), status, false);
    // Type 1 exists, so status stays empty even though branch 3 has no tdppar row.
    ASSERT_EQ(status, "");
    t.Get_Registro(r);
    // Type 1's own row says '1' for lots, labels and decimals, yet all read false when the branch
    // row is missing.
    EXPECT_FALSE(r.ControlarLotes);
    EXPECT_FALSE(r.EmitirEtiquetas);
    EXPECT_FALSE(r.CasasDecimais);
    EXPECT_EQ(r.AvisarVctoMesesEntrada, 0);

    // Type 4 exists with tdp_situacao 1. With the last argument false it is answered as not found.
    t.Consultar(1, Currency::fromInteger(4), status, false);
    EXPECT_EQ(status, "<.EOF.>");
    // With the last argument true the same type 4 is found, so that argument admits it.
    t.Consultar(1, Currency::fromInteger(4), status, true);
    EXPECT_EQ(status, "");
}

TEST_F(TipoProdutoConsulta, ListOfARangeWithTheBranchRowsAndTheLotFilter) {
    TClass_TipoProduto t(1);
    QString status;
    TReg_ESTTDP r;
    // Before any load, the list count is 0 and Get_Lista names the null list in status instead of
    // filling r.
    EXPECT_EQ(t.Get_QtdeLista(), 0);
    t.Get_Lista(0, r, status);
    EXPECT_EQ(status, "Falta informar Get_Lista - FLista= null");
    // With no list loaded, the main-group check answers true.
    EXPECT_TRUE(t.Verifica_GrupoPrincipal(Currency::fromInteger(2), 0));  // nothing loaded

    // Each case leaves out one required input: -1 for a code, 0 for the branch. Status names the
    // field that is missing.
    struct Falta {
        std::int32_t filial;
        int inicial, final;
        const char* status;
    } faltas[] = {{1, -1, 5, "Falta informar CODIGO INICIAL"},
                  {1, 0, -1, "Falta informar CODIGO FINAL"},
                  {0, 0, 5, "Falta informar FILIAL"}};
    for (const Falta& f : faltas) {
        // The third member of the interval is the lot mode, as in the cases below.
        t.Carrega_ListaTDP(f.filial, {Currency::fromInteger(f.inicial), Currency::fromInteger(f.final), 2},
                           status);
        EXPECT_EQ(status, f.status);
    }

    // Mode 0 keeps types whose lot switch is on after the branch row is laid over them, 1 keeps
    // those with it off, and 9 keeps all. In range 1 to 5 with branch 1, type 1 turns off, type 2
    // turns on, and types 3 (on) and 4 (off) keep their own switch. So mode 0 gives 2 and 3, and
    // mode 1 gives 1 and 4. The inactive type 4 is listed, and a range with no types gives
    // "<.EOF.>".
    struct Caso {
        const char* nome;
        std::uint8_t modo;
        int inicial, final;
        QString filiais;
        QStringList tipos;
    } casos[] = {
        // Branch 1 turns lots off for type 1 and on for type 2.
        {"with lot control", 0, 1, 5, "", {"2.00", "3.00"}},
        {"without lot control", 1, 1, 5, "", {"1.00", "4.00"}},
        {"all, range", 9, 2, 3, "", {"2.00", "3.00"}},
        {"nothing in range", 9, 7, 9, "", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        t.Carrega_ListaTDP(1, {Currency::fromInteger(c.inicial), Currency::fromInteger(c.final), c.modo},
                           status, c.filiais);
        // Status is "<.EOF.>" exactly when the range yields no type, and empty otherwise.
        EXPECT_EQ(status, c.tipos.isEmpty() ? "<.EOF.>" : "");
        QStringList tipos;
        for (int i = 0; i < t.Get_QtdeLista(); ++i) {
            t.Get_Lista(i, r, status);
            tipos << r.Tipo.toString(2);
        }
        EXPECT_EQ(tipos, c.tipos);
    }

    // Loads types 1 to 3 of branch 1 in every lot mode. Indexes 0 to 2 follow the codes in
    // ascending order.
    t.Carrega_ListaTDP(1, {Currency::fromInteger(1), Currency::fromInteger(3), 9}, status);
    t.Get_Lista(1, r, status);  // type 2 with branch 1's row laid over it
    EXPECT_TRUE(r.ControlarLotes);
    EXPECT_TRUE(r.EmitirEtiquetas);
    EXPECT_TRUE(r.CasasDecimais);
    EXPECT_EQ(r.AvisarVctoMesesEntrada, 12);
    // The main group still comes from esttdp; the branch row only replaces the switches.
    EXPECT_EQ(r.GrupoPrincipal, 16);
    t.Get_Lista(2, r, status);  // type 3 has no branch row: its own switches
    // Unlike Consultar, a listed type without a branch row keeps its own switch ('1') instead of
    // having it turned off.
    EXPECT_TRUE(r.ControlarLotes);

    // The loaded list holds types 1, 2 and 3 with groups 14, 16 and 15. Check 0 holds only for
    // type 1 (group 14) and check 1 only for type 3 (group 15). Check 2 holds for type 2 (group
    // 16) but not type 1, and check 3 holds for type 2. A type outside the list, such as 8, gives
    // true.
    struct Grupo {
        int tipo, verificacao;
        bool esperado;
    } grupos[] = {{1, 0, true}, {2, 0, false}, {3, 0, false}, {3, 1, true}, {2, 1, false},
                  {2, 2, true}, {1, 2, false}, {2, 3, true},  {8, 1, true}};
    for (const Grupo& g : grupos)
        EXPECT_EQ(t.Verifica_GrupoPrincipal(Currency::fromInteger(g.tipo), g.verificacao), g.esperado)
            << g.tipo << "/" << g.verificacao;
}

// Last: drops the branch decimals column and puts it back.
TEST_F(TipoProdutoConsulta, WithoutTheBranchDecimalsColumnTheTypeDecides) {
    // With the column gone, both Consultar and Carrega_ListaTDP must still read branch rows, and
    // decimals then come from esttdp alone.
    mrqtest::execSql("alter table tdppar drop column tdp_casas_decimais");
    {
        TClass_TipoProduto t(1);
        QString status;
        TReg_ESTTDP r;
        t.Consultar(1, Currency::fromInteger(1), status, false);
        t.Get_Registro(r);
        EXPECT_TRUE(r.CasasDecimais);  // esttdp says '1', branch 1's row cannot say otherwise
        t.Carrega_ListaTDP(1, {Currency::fromInteger(1), Currency::fromInteger(2), 9}, status);
        t.Get_Lista(0, r, status);
        // Type 1's esttdp value is '1'.
        EXPECT_TRUE(r.CasasDecimais);
        t.Get_Lista(1, r, status);
        // Type 2's esttdp value is '0'. Branch 1's row had said '1', but that column no longer
        // exists.
        EXPECT_FALSE(r.CasasDecimais);
    }
    // Puts the column back with default '0' so the SetUp insert of later tests still finds it.
    mrqtest::execSql("alter table tdppar add column tdp_casas_decimais char(1) not null default '0'");
}

// A key has a numeric code and a typed text. A non-zero code is used over the text. Text is
// trimmed and may carry decimals. A missing type leaves its code in Tipo, and a blank key reads as
// code 0.
TEST_F(TipoProdutoConsulta, KeyByCodeOrByCodeWrittenAsText) {
    TClass_TipoProduto t(1);
    struct Caso {
        const char* nome;
        TKey_ESTTDP chave;
        const char* status;
        const char* descricao;
        const char* tipo;
    } casos[] = {
        {"code", {Currency::fromInteger(1), ""}, "", "MEDICAMENTOS", "1.0000"},
        {"text", {Currency(), "3"}, "", "CONTROLADOS", "3.0000"},
        {"text with blanks and decimals", {Currency(), " 2.00 "}, "", "PERFUMARIA", "2.0000"},
        {"code wins over text", {Currency::fromInteger(2), "3"}, "", "PERFUMARIA", "2.0000"},
        {"text of a missing type keeps the key", {Currency(), "9"}, "<.EOF.>", "", "9.0000"},
        {"neither", {Currency(), " "}, "<.EOF.>", "", "0.0000"},
    };
    for (const auto& c : casos) {
        QString status;
        TReg_ESTTDP r;
        t.Consultar(1, c.chave, status, false);
        t.Get_Registro(r);
        EXPECT_EQ(status, c.status) << c.nome;
        EXPECT_EQ(r.Descricao, c.descricao) << c.nome;
        EXPECT_EQ(r.Tipo.toString(4), c.tipo) << c.nome;
    }
    // Typed text that is no code never reaches the statement.
    QString status;
    // Text that is not a number must raise an Exception naming the :tp parameter, so it is never
    // placed in the statement.
    try {
        t.Consultar(1, TKey_ESTTDP{Currency(), "1) or (1=1"}, status, false);
        // Reached only when Consultar returns normally.
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Valor inválido para o parâmetro :tp")) << e.what();
    }
}

TEST_F(TipoProdutoConsulta, ClearedRecordAndFreedList) {
    TClass_TipoProduto t(1);
    QString status;
    TReg_ESTTDP r;
    t.Get_Registro(r);
    // A new object reports Tipo -1 and Filial -1 until something is asked.
    EXPECT_EQ(r.Tipo.toString(0), "-1");  // nothing asked yet
    EXPECT_EQ(r.Filial, -1);
    t.Consultar(1, Currency::fromInteger(1), status, false);
    // The row changes after the first read, so a reread is visible only if the held record is
    // dropped.
    mrqtest::execSql("update esttdp set tdp_descricao = 'MEDICAMENTOS A' where tdp_tipo_produto = 1");
    // After Init_Registro the same type is read again.
    t.Init_Registro();
    // Init_Registro resets the record to Tipo -1 with an empty description.
    t.Get_Registro(r);
    EXPECT_EQ(r.Tipo.toString(0), "-1");
    EXPECT_EQ(r.Descricao, "");
    t.Consultar(1, Currency::fromInteger(1), status, false);
    t.Get_Registro(r);
    EXPECT_EQ(r.Descricao, "MEDICAMENTOS A");

    // The default mode of an interval keeps all three types, whatever their lot switch.
    TIntervalo_TDP intervalo;
    intervalo.Inicial = Currency::fromInteger(1);
    intervalo.Final = Currency::fromInteger(3);
    t.Carrega_ListaTDP(1, intervalo, status);
    ASSERT_EQ(status, "");
    EXPECT_EQ(t.Get_QtdeLista(), 3);
    // With false the list is emptied but still counted as 0. With true it is removed, and
    // Get_Lista reports the null list as before any load.
    t.Free_CreatePtr(false);
    EXPECT_EQ(t.Get_QtdeLista(), 0);
    t.Free_CreatePtr(true);
    t.Get_Lista(0, r, status);
    EXPECT_EQ(status, "Falta informar Get_Lista - FLista= null");
}
