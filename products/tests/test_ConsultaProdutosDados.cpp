// What a run of the product search reads besides the product view: the open pre-sale reservations
// of the listed products in the branch, and the main products of the linked-product table.

#include <gtest/gtest.h>

#include "products/ConsultaProdutosDados.h"
#include "testing/TestEnvironment.h"

namespace {

using ConsultaProdutos::Pedido;

class ConsultaProdutosDados : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estped", "estped1", "estlig"});
    }
};

}  // namespace

TEST_F(ConsultaProdutosDados, ReservationsCountOnlyOpenPreSalesOfTheBranchAndTheListedProducts) {
    // Orders of branch 1: 10 and 11 open pre-sales, 12 closed, 13 of another kind; 20 of branch 2.
    mrqtest::execSql(
        "insert into estped (ped_fg, ped_pedido, ped_situacao, ped_tipo_lcto) values"
        " (1, 10, 0, 0), (1, 11, 0, 0), (1, 12, 1, 0), (1, 13, 0, 1), (2, 20, 0, 0)");
    struct Linha {
        int pedido, seq, codigo, qtde;
        const char* cancelado;
    };
    const Linha linhas[] = {
        {10, 1, 1001, 2, "0"},   // counted
        {11, 1, 1001, 3, "0"},   // counted: a second open order adds up
        {11, 2, 1002, 5, "0"},   // counted
        {11, 3, 1002, 7, "1"},   // a cancelled item
        {12, 1, 1001, 11, "0"},  // a closed order
        {13, 1, 1001, 13, "0"},  // an order of another kind
        {10, 2, 1003, 17, "0"},  // a product not listed
    };
    for (const Linha& l : linhas)
        mrqtest::execSql(
            QStringLiteral("insert into estped1 (ped_fg, ped_pedido, ped_seq, ped_codigo, ped_qtde, "
                           "ped_cancelado) values (1, %1, %2, %3, %4, '%5')")
                .arg(l.pedido)
                .arg(l.seq)
                .arg(l.codigo)
                .arg(l.qtde)
                .arg(QString::fromLatin1(l.cancelado)));
    mrqtest::execSql(
        "insert into estped1 (ped_fg, ped_pedido, ped_seq, ped_codigo, ped_qtde) values (2, 20, 1, 1001, "
        "19)");
    const auto r = ConsultaProdutos::ReservasPreVenda(1, 1, {"1001", "1002"});
    EXPECT_EQ(r, (QMap<std::int32_t, std::int32_t>{{1001, 5}, {1002, 5}}));
    EXPECT_EQ(ConsultaProdutos::ReservasPreVenda(1, 2, {"1001"}),
              (QMap<std::int32_t, std::int32_t>{{1001, 19}}));
    EXPECT_TRUE(ConsultaProdutos::ReservasPreVenda(1, 3, {"1001"}).isEmpty());  // no open order
    EXPECT_TRUE(ConsultaProdutos::ReservasPreVenda(1, 1, {}).isEmpty());
}

TEST_F(ConsultaProdutosDados, MainProductsOnlyForTheMainProductPage) {
    mrqtest::execSql(
        "insert into estlig (lig_codigo, lig_principal) values (1002, 1001), (1003, 1001), (1004, 1005)");
    Pedido principal;
    principal.pagina = ConsultaProdutos::PagPrincipal;
    ConsultaProdutos::Completa_Pedido(principal);
    EXPECT_EQ(principal.principais, "1001,1005");
    Pedido nome;
    nome.pagina = ConsultaProdutos::PagNome;
    ConsultaProdutos::Completa_Pedido(nome);
    EXPECT_EQ(nome.principais, "");
}
