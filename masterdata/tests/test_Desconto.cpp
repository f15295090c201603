// Products linked to a main product, the dependence test read on channel 5, and the refusal of
// channel 5 for the discount context.

#include <gtest/gtest.h>

#include "masterdata/uClass_Desconto.h"
#include "testing/TestEnvironment.h"

namespace {

class Desconto : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estlig"});
        mrqtest::execSql("insert into estlig values (10, 10), (11, 10), (12, 10), (20, 20)");
    }
    TReg_ParametrosModulo parametros{};
};

}  // namespace

TEST_F(Desconto, LinkedProductsAndDependence) {
    TClass_Desconto d(1, parametros);
    QStringList lista{"velho"};
    QString status;
    d.Get_Produto_Vinculado("10", lista, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lista, QStringList({"10", "11", "12"}));
    d.Get_Produto_Vinculado("30", lista, status);
    EXPECT_EQ(lista, QStringList({"30"}));
    d.Get_Produto_Vinculado(" ", lista, status);
    EXPECT_EQ(status, "Falta informar CODIGO DO PRODUTO");
    EXPECT_TRUE(lista.isEmpty());

    std::int32_t principal = -1;
    EXPECT_FALSE(d.IsDependente(20, principal));
    EXPECT_EQ(principal, 0);
    EXPECT_TRUE(d.IsDependente(11, principal));
    EXPECT_EQ(principal, 10);
}

TEST_F(Desconto, ChannelFiveIsRefused) {
    try {
        TClass_Desconto d(5, parametros);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Não utilizar a tabela 5 na classe TClass_Desconto");
    }
    TClass_Laboratorio l(1);
    EXPECT_EQ(l.Registro().Codigo, "-1");
    EXPECT_TRUE(l.Limpo());
}
