// One product type with the switches of a branch, and the loaded list of a code range with the
// branch rows laid over the types, its lot filter and the main-group checks.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "products/uClass_TipoProduto.h"
#include "testing/TestEnvironment.h"

namespace {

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
    EXPECT_TRUE(r.ExigirMSFilial);
    EXPECT_TRUE(r.AlterarPrecoBaixo);
    EXPECT_EQ(r.AvisarVctoMesesEntrada, 4);

    // The same code and branch are answered without reading: a changed row is not seen.
    mrqtest::execSql("update tdppar set tdp_avisar_vcto_meses_entrada = 9 where tdp_fg = 1");
    t.Consultar(1, Currency::fromInteger(1), status, false);
    t.Get_Registro(r);
    EXPECT_EQ(r.AvisarVctoMesesEntrada, 4);

    // A branch without a row: every switch off, even where the type says on.
    t.Consultar(3, Currency::fromInteger(1), status, false);
    ASSERT_EQ(status, "");
    t.Get_Registro(r);
    EXPECT_FALSE(r.ControlarLotes);
    EXPECT_FALSE(r.EmitirEtiquetas);
    EXPECT_FALSE(r.CasasDecimais);
    EXPECT_EQ(r.AvisarVctoMesesEntrada, 0);

    t.Consultar(1, Currency::fromInteger(4), status, false);
    EXPECT_EQ(status, "<.EOF.>");
    t.Consultar(1, Currency::fromInteger(4), status, true);
    EXPECT_EQ(status, "");
}

TEST_F(TipoProdutoConsulta, ListOfARangeWithTheBranchRowsAndTheLotFilter) {
    TClass_TipoProduto t(1);
    QString status;
    TReg_ESTTDP r;
    EXPECT_EQ(t.Get_QtdeLista(), 0);
    t.Get_Lista(0, r, status);
    EXPECT_EQ(status, "Falta informar Get_Lista - FLista= null");
    EXPECT_TRUE(t.Verifica_GrupoPrincipal(Currency::fromInteger(2), 0));  // nothing loaded

    struct Falta {
        std::int32_t filial;
        int inicial, final;
        const char* status;
    } faltas[] = {{1, -1, 5, "Falta informar CODIGO INICIAL"},
                  {1, 0, -1, "Falta informar CODIGO FINAL"},
                  {0, 0, 5, "Falta informar FILIAL"}};
    for (const Falta& f : faltas) {
        t.Carrega_ListaTDP(f.filial, {Currency::fromInteger(f.inicial), Currency::fromInteger(f.final), 2},
                           status);
        EXPECT_EQ(status, f.status);
    }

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
        EXPECT_EQ(status, c.tipos.isEmpty() ? "<.EOF.>" : "");
        QStringList tipos;
        for (int i = 0; i < t.Get_QtdeLista(); ++i) {
            t.Get_Lista(i, r, status);
            tipos << r.Tipo.toString(2);
        }
        EXPECT_EQ(tipos, c.tipos);
    }

    t.Carrega_ListaTDP(1, {Currency::fromInteger(1), Currency::fromInteger(3), 9}, status);
    t.Get_Lista(1, r, status);  // type 2 with branch 1's row laid over it
    EXPECT_TRUE(r.ControlarLotes);
    EXPECT_TRUE(r.EmitirEtiquetas);
    EXPECT_TRUE(r.CasasDecimais);
    EXPECT_EQ(r.AvisarVctoMesesEntrada, 12);
    EXPECT_EQ(r.GrupoPrincipal, 16);
    t.Get_Lista(2, r, status);  // type 3 has no branch row: its own switches
    EXPECT_TRUE(r.ControlarLotes);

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
        EXPECT_TRUE(r.CasasDecimais);
        t.Get_Lista(1, r, status);
        EXPECT_FALSE(r.CasasDecimais);
    }
    mrqtest::execSql("alter table tdppar add column tdp_casas_decimais char(1) not null default '0'");
}
