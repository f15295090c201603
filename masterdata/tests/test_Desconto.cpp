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

// The lists of the discount context: kinds 0 and 1 exist from creation, 2 and 3 once asked for, an
// unknown kind is refused with the method named; the promotional-list object answers on the same
// channel.
TEST_F(Desconto, ListsAndPromotionObject) {
    TClass_Desconto d(2, parametros);
    EXPECT_TRUE(d.Lista(0));
    EXPECT_TRUE(d.Lista(1));
    EXPECT_FALSE(d.Lista(2));
    d.Free_CreatePtr(false, 3);
    EXPECT_TRUE(d.Lista(3));
    d.Free_CreatePtr(true, 0);
    EXPECT_FALSE(d.Lista(0));
    try {
        d.Free_CreatePtr(false, 4);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "<TClass_Desconto.Free_CreatePtr> Tipo de lista 4 inválido");
    }
    d.Free_CreatePtr_Ligados(false);
    EXPECT_TRUE(d.Ligados());
    EXPECT_EQ(d.ListaPromo().Canal(), 2);
    EXPECT_EQ(d.ListaPromo().GetListaVigenteItem(1, 123456), 0);

    TClass_Laboratorio l(1);
    EXPECT_FALSE(l.Lista());
    l.Free_CreatePtr(false);
    EXPECT_TRUE(l.Lista() && l.Lista()->empty());
}

TEST(DescontoListaPromo, ListsAndTreeAreFreed) {
    mrqtest::useDatabase();
    TClass_ListaPromoTabloide p(1);
    Free_CreateLista(p.Lista(2), false);
    p.Lista(2)->push_back({10, 500});
    p.Arvore() = std::make_unique<TClass_BinTree>();
    p.Libera_Arvore();
    p.Libera_Lista();
    EXPECT_FALSE(p.Arvore());
    EXPECT_FALSE(p.Lista(2));
    EXPECT_THROW(p.Lista(4), Exception);
}
