// Transfer configuration of a branch pair read from partrf: refusals, the row, a missing pair and
// an unreadable row.
#include <gtest/gtest.h>

#include "documents/uClass_CFG_Transf.h"
#include "framework/ParametrosHost.h"
#include "testing/TestEnvironment.h"

namespace {

class CFGTransf : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Origin 1 has two pairs: destination 7 with every column filled, and destination 8 whose
        // sixth column, the price list, is null.
        mrqtest::clearTables({"partrf"});
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, QStringLiteral("MARIA"));
        mrqtest::execSql(
            "insert into partrf values (1, 7, '12', '12345678901', 300, 2, 9), (1, 8, '5', '6', 1, null, 1)");
    }
};

TEST_F(CFGTransf, RecusasAntesDeConsultar) {
    struct Caso {
        int origem, destino;
        const char* status;
    };
    // Every case but the last is refused before any lookup. Equal branches are checked before
    // missing ones, as 0,0 shows. A value of -1 counts as not informed. Pair 1,9 has no row and
    // answers "<.EOF.>".
    const Caso casos[] = {
        {7, 7, "Filial Origem : 7 igual Filial Destino : 7"},
        {0, 0, "Filial Origem : 0 igual Filial Destino : 0"},
        {-1, 7, "Falta informar FILIAL ORIGEM"},
        {1, -1, "Falta informar FILIAL DESTINO"},
        {1, 9, "<.EOF.>"},
    };
    TClass_CFG_Transf cfg(4);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(cfg.Consultar({c.origem, c.destino}).toStdString(), c.status);
    }
    // None of these cases loads a row, so the record still has its initial destination 0.
    EXPECT_EQ(cfg.Get_Registro().Destino, 0);
    // With access flag 13 cleared, Consultar refuses the logged user even for a pair that has a
    // row.
    cfg.Acessos().flags[13] = false;
    EXPECT_EQ(cfg.Consultar({1, 7}).toStdString(), "Usuário MARIA sem acesso a consultar");
}

TEST_F(CFGTransf, LeALinhaDoParEGuardaAUltima) {
    TClass_CFG_Transf cfg(4);
    ASSERT_EQ(cfg.Consultar({1, 7}), "");
    const TReg_PARTRF r = cfg.Get_Registro();
    EXPECT_EQ(r.Origem, 1);
    EXPECT_EQ(r.Destino, 7);
    EXPECT_EQ(r.Empresa, "12");
    EXPECT_EQ(r.Cliente, "12345678901");
    EXPECT_EQ(r.Fornecedor, 300);
    EXPECT_EQ(r.LP, 2);
    EXPECT_EQ(r.TD, 9);
    // A pair without a row leaves the previously loaded record in place.
    EXPECT_EQ(cfg.Consultar({1, 9}), "<.EOF.>");
    EXPECT_EQ(cfg.Get_Registro().Cliente, "12345678901");
    // An empty price list cannot be read: raised, the loaded row unchanged.
    try {
        cfg.Consultar({1, 8});
        FAIL() << "sem exceção";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("TClass_CFG_Transf")) << e.Message().toStdString();
    }
    // Destination 7 shows the failed read of pair 1,8 replaced nothing.
    EXPECT_EQ(cfg.Get_Registro().Destino, 7);
}

}  // namespace
