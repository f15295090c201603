// Neighbourhoods, their region, and the delivery fee in each charging mode of the branch.

#include <gtest/gtest.h>

#include "masterdata/uClass_Bairro.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts from emptied tables and the same rows. In city 10, neighbourhood 1 has a sale
// fee of 5, situation 0 and region 3. Neighbourhood 2 has no fee, situation 1 and region 4, and
// region 4 has no row.
class Bairro : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Every table that the neighbourhood, region and fee lookups read is emptied, so rows left
        // by another test cannot change a result.
        mrqtest::clearTables(
            {"cadbai", "carcidreg", "scfpar", "faitel", "faitel1", "estcad", "estbar", "estcad1"});
        mrqtest::execSql(
            "insert into cadbai (bai_codigo, bai_cidade, bai_nome, BAI_TX_ENTR_VDA, BAI_TX_ENTR_TRN, "
            "BAI_SITUACAO, "
            "bai_regiao) values (1, 10, 'CENTRO', 5, 0, 0, 3), (2, 10, 'VILA VELHA', 0, 0, 1, 4)");
        mrqtest::execSql("insert into carcidreg values (3, 10, 'REGIAO CENTRAL', 0)");
        // Product 900 carries the barcode used as the fee product. Its consumer price of 3.5 is
        // what the mode-1 case that is not a sale expects.
        mrqtest::execSql("insert into estcad (cad_codigo, cad_cod_barra) values (900, '7890000000009')");
        mrqtest::execSql("insert into estcad1 (cad_codigo, cad_fg, cad_pconsumo) values (900, 1, 3.5)");
        // Value bands of branch 1: one row for neighbourhood 1 in city 10, whose fee 4 the
        // own-band case expects, and two rows with -1. From those two, neighbourhood 2 gets 9 at
        // value 80 and 0 at 5000.
        mrqtest::execSql(
            "insert into faitel values (1, 1, 10, 0, 100, 4), (1, -1, -1, 0, 200, 9), (1, -1, -1, 200.01, "
            "999, 0)");
        // Hour bands: one for neighbourhood 1 with 2.5 and one with -1 with 1.25. The cases expect
        // 2,5 for neighbourhood 1 (even written as 9:45:10), 1,25 for neighbourhood 2 at 09:45:10,
        // and 0 at 14:00:00.
        mrqtest::execSql("insert into faitel1 values (1, 1, 10, '09:00', 2.5), (1, -1, -1, '09:30', 1.25)");
    }
    // Charging mode as the branch parameter stores it (0 none, 1 neighbourhood, 2 bands, 3 hours).
    static void filial(int modo, const QString& produto) {
        // Only one parameter row is kept, so each case sees just the mode and product it set. The
        // product goes in as text, so an empty string stores an empty fee product.
        mrqtest::execSql("delete from scfpar");
        mrqtest::execSql(
            QStringLiteral("insert into scfpar (par_fg, par_cobranca_taxa_te, par_produto_te) values "
                           "(1, %1, '%2')")
                .arg(modo)
                .arg(produto));
    }
};

}  // namespace

TEST_F(Bairro, NeighbourhoodByKeyAndByNameAndItsRegion) {
    TClass_Bairro b(1);
    QString status;
    // Code and city are both checked before any query, each with its own message.
    b.Consultar({0, 10}, false, status);
    EXPECT_EQ(status, "Falta informar CODIGO");
    b.Consultar({1, 0}, false, status);
    EXPECT_EQ(status, "Falta informar CIDADE");
    b.Consultar({2, 10}, false, status);
    EXPECT_EQ(status, "<.EOF.>");
    // With the flag false, neighbourhood 2 (situation 1) is reported as not found; with it true,
    // the row is returned.
    b.Consultar({2, 10}, true, status);
    EXPECT_EQ(status, "");
    // A part of the name, together with the city, is enough to find VILA VELHA.
    b.Get_Bairro_ByName("VILA", 10, status);
    TReg_CADBAI r;
    b.Get_Registro(r);
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.Nome, "VILA VELHA");
    b.Consultar({1, 10}, false, status);
    b.Get_Registro(r);
    EXPECT_EQ(r.TxEntrVda, Currency::fromInteger(5));

    TClass_Regiao g(1);
    TReg_CARCIDREG reg;
    g.ConsultaByBairroCidade(1, 10, status, reg);
    EXPECT_EQ(status, "");
    EXPECT_EQ(reg.Nome, "REGIAO CENTRAL");
    // Neighbourhood 2 points at region 4, which has no row. The result is cleared to an empty name
    // and code 0 instead of keeping REGIAO CENTRAL.
    g.ConsultaByBairroCidade(2, 10, status, reg);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(reg.Nome, "");
    EXPECT_EQ(reg.Codigo, 0);
}

TEST_F(Bairro, DeliveryFeeByChargingMode) {
    // Each case sets the branch mode and fee product, then asks for the fee of a neighbourhood in
    // city 10 at a value and hour. With product "0", an empty product or mode 0, nothing is
    // charged and the fee is 0.
    struct Caso {
        const char* nome;
        int modo;
        QString produto;
        int bairro;
        QString valor;
        bool venda;
        QString hora;
        bool cobrar;
        QString taxa;
    } casos[] = {
        {"no fee product", 1, "0", 1, "80", true, "", false, "0"},
        {"empty fee product", 2, "", 1, "80", true, "", false, "0"},
        {"mode none", 0, "7890000000009", 1, "80", true, "", false, "0"},
        {"neighbourhood fee", 1, "7890000000009", 1, "80", true, "", true, "5"},
        {"price of the fee product", 1, "7890000000009", 1, "80", false, "", true, "3,5"},
        {"fee product not registered", 1, "7890000000001", 1, "80", false, "", true, "0"},
        {"own band", 2, "7890000000009", 1, "80", true, "", true, "4"},
        {"general band", 2, "7890000000009", 2, "80", true, "", true, "9"},
        {"outside every band", 2, "7890000000009", 2, "5000", true, "", true, "0"},
        {"own hour band", 3, "7890000000009", 1, "0", true, "9:45:10", true, "2,5"},
        {"general hour band", 3, "7890000000009", 2, "0", true, "09:45:10", true, "1,25"},
        {"no hour band", 3, "7890000000009", 2, "0", true, "14:00:00", true, "0"},
    };
    TClass_FaixaTE f(1);
    for (const auto& c : casos) {
        filial(c.modo, c.produto);
        // cobrar starts as the opposite of the expected answer, so the check proves that
        // GetValorTaxaTE wrote it.
        bool cobrar = !c.cobrar;
        const Currency taxa =
            f.GetValorTaxaTE(1, 10, c.bairro, Currency::fromText(c.valor), c.venda, cobrar, c.hora);
        EXPECT_EQ(cobrar, c.cobrar) << c.nome;
        EXPECT_EQ(taxa, Currency::fromText(c.taxa)) << c.nome;
    }
    EXPECT_TRUE(f.HasProdutoTE(1));
    try {
        bool cobrar = false;
        // Branch 2 has no parameter row, so the call raises an exception that names the branch
        // instead of returning a fee.
        f.GetValorTaxaTE(2, 10, 1, Currency(), true, cobrar, "");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("não encontrada parametrização para a filial \"2\""))
            << e.Message().toStdString();
    }
}
