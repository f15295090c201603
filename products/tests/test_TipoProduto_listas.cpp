// Lists of product-type codes: by main group (set, one group, a group list text, an auxiliary
// group) and the types with lot control (the host switch, the branch table, lists and ranges).

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "products/uClass_TipoProduto.h"
#include "testing/TestEnvironment.h"

namespace {

// Types 1, 2, 3 and 12.5 are in main groups 0, 1, 15 and 16, and their own lot switches are on,
// off, on and off. Branch 1 turns lots on for type 2 and branch 2 does so for type 12.5. The host
// lot switch is on and the logged branch is 2.
class TipoProdutoListas : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"esttdp", "tdppar"});
        mrqtest::execSql(
            "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal, tdp_controlar_lotes) values "
            "(1, 0, '1'), (2, 1, '0'), (3, 15, '1'), (12.5, 16, '0')");
        mrqtest::execSql(
            "insert into tdppar (tdp_fg, tdp_tipo_produto, tdp_controlar_lotes) values (1, 2, '1'), (2, "
            "12.5, '1')");
        ParametrosHost::Definir(ParametroHost::ControleLote, "1");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "2");
    }
};

}  // namespace

TEST_F(TipoProdutoListas, ByMainGroup) {
    TClass_TipoProduto t(1);
    QStringList lista;
    QString status;
    // Given as a bit set, bit n selects group n: bits 0 and 16 give type 1 (group 0) and type 12.5
    // (group 16).
    t.Get_Lista_Tipos((1u << 0) | (1u << 16), lista, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lista, QStringList({"1.00", "12.50"}));
    // A single group byte selects only group 15. With the last argument 1, type 2 of group 1 joins
    // it; with -1 nothing is added.
    t.Get_Lista_Tipos(std::uint8_t(15), lista, status, "", -1);
    EXPECT_EQ(lista, QStringList({"3.00"}));
    t.Get_Lista_Tipos(std::uint8_t(15), lista, status, "", 1);
    EXPECT_EQ(lista, QStringList({"2.00", "3.00"}));
    // With the byte 0, the group text "1,15" chooses the groups.
    t.Get_Lista_Tipos(std::uint8_t(0), lista, status, "1,15", -1);
    EXPECT_EQ(lista, QStringList({"2.00", "3.00"}));
    t.Get_Lista_Tipos(std::uint8_t(9), lista, status, "", -1);
    EXPECT_EQ(status, "<.EOF.>");
    // Text that is not a code list empties the list and is named in status instead of reaching a
    // statement.
    t.Get_Lista_Tipos(std::uint8_t(0), lista, status, "1) or (1=1", -1);
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_EQ(status, "Lista de códigos inválida: 1) or (1=1");
}

TEST_F(TipoProdutoListas, TypesWithLotControl) {
    TClass_TipoProduto t(1);
    QStringList lista;
    QString status;
    // The type table gives the types whose own switch is on (1 and 3). A code list or a "2$3"
    // range narrows that set. The branch table gives every tdppar row with lots on, whatever its
    // branch. "This branch" keeps only logged branch 2's type 12.5.
    struct Caso {
        const char* nome;
        QString codigos;
        bool tabelaFilial;
        bool estaFilial;
        QStringList esperado;
    } casos[] = {
        {"type table", "", false, false, {"1.00", "3.00"}},
        {"list", "1.00,2.00", false, false, {"1.00"}},
        {"range", "2$3", false, false, {"3.00"}},
        {"branch table", "", true, false, {"2.00", "12.50"}},
        {"this branch", "", false, true, {"12.50"}},
    };
    for (const auto& c : casos) {
        t.Get_Lista_TiposControleLote(lista, false, status, c.codigos, c.tabelaFilial, c.estaFilial);
        EXPECT_EQ(lista, c.esperado) << c.nome;
    }
    // With the host switch off the list is empty. The second argument true overrides that, and the
    // type table's two types return.
    ParametrosHost::Definir(ParametroHost::ControleLote, "0");
    t.Get_Lista_TiposControleLote(lista, false, status, "", false, false);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_TRUE(lista.isEmpty());
    t.Get_Lista_TiposControleLote(lista, true, status, "", false, false);
    EXPECT_EQ(lista.size(), 2);
}
