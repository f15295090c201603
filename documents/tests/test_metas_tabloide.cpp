// Sales-target history on a real database: the promotional lists a note touches, and the per-note
// and per-day sums with their signs.
#include <gtest/gtest.h>

#include "documents/tests/NotaVendaTeste.h"
#include "documents/uClass_MetasTabloide.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Printers.h"

namespace {

using O = TOperacaoVenda;
using namespace vendateste;

// Each test starts with empty history, list, note-item and note-link tables; products 100 and 101
// belong to list 12, 102 to list 3, and 103 only to the ended list 40.
class MetasTabloide : public ::testing::Test {
protected:
    void SetUp() override {
        Parametros(false);
        mrqtest::clearTables({"mtatablhist", "mtahistvda", "lstpromo", "lstpromo1", "estlct2v", "vinclct"});
        // Lists 12 and 3 of branch 7 are in force today; list 40 has ended.
        mrqtest::execSql(
            "insert into lstpromo (lst_fg, lst_lista, lst_situacao, lst_data_inicio, lst_data_fim) values"
            " (7, 12, 3, current_date - interval 1 day, current_date + interval 1 day),"
            " (7, 3, 3, current_date, current_date),"
            " (7, 40, 3, current_date - interval 9 day, current_date - interval 1 day);"
            "insert into lstpromo1 (lst_fg, lst_lista, lst_cod_produto) values (7, 12, 100), (7, 12, 101),"
            " (7, 3, 102), (7, 40, 103)");
    }
};

TEST_F(MetasTabloide, ListsOfANoteAreFoundOnceEach) {
    TClass_MetasTabloide m(1);
    struct Caso {
        const char* nome;
        QStringList itens;
        bool esperado;
        const char* listas;
    };
    // Items are "product|discount kind"; kinds 2 and 1 are not promotional, 14 and 23 are. A list
    // is reported as branch times 100000 plus list (7 and 12 give 700012), in order of first
    // appearance and once each.
    const Caso casos[] = {
        {"no promotional discount", {"100|2", "101|1"}, false, ""},
        {"two items of one list", {"100|14", "101|23"}, true, "700012"},
        {"two lists", {"100|14", "102|14", "101|14"}, true, "700012,700003"},
        {"list ended", {"103|14"}, false, ""},
    };
    for (Caso c : casos) {
        // The output string starts as "lixo" to show it is overwritten, empty when no list
        // applies.
        QString listas = "lixo";
        EXPECT_EQ(m.CanLancar_Nota_MTATABLHIS(c.itens, false, {}, true, listas), c.esperado) << c.nome;
        EXPECT_EQ(listas, c.listas) << c.nome;
    }
    // Loaded from the note itself, or from the notes linked to it.
    mrqtest::execSql(
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_tipo_descto)"
        " values (7, 2, 50, '--', 1, 102, 23), (7, 5, 60, '--', 1, 100, 14);"
        "insert into vinclct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_vinc_fg, lct_vinc_tipo,"
        " lct_vinc_nota, lct_vinc_serie) values (7, 2, 50, '--', 7, 5, 60, '--')");
    QStringList itens = {"lixo|14"};
    QString listas;
    // With loading on, the given items are replaced by the note's own items: note 50 holds 102|23,
    // so list 3 is reported.
    EXPECT_TRUE(m.CanLancar_Nota_MTATABLHIS(itens, true, {7, 50, 2, "--"}, true, listas));
    EXPECT_EQ(itens, QStringList({"102|23"}));
    EXPECT_EQ(listas, "700003");
    // With the last argument false, the items come from note 60, linked to note 50; its item
    // 100|14 gives list 12.
    EXPECT_TRUE(m.CanLancar_Nota_MTATABLHIS(itens, true, {7, 50, 2, "--"}, false, listas));
    EXPECT_EQ(listas, "700012");
}

TEST_F(MetasTabloide, NoteHistorySumsInPlaceForSellerAndManager) {
    TClass_MetasTabloide m(1);
    // The initial processing flag stays false until the first posting.
    EXPECT_FALSE(m.Processamento_Inicial_Executado());
    const TReg_CapaVenda c = Capa(O::NotaConvenio, 50, "--");
    const TReg_ItemVenda i = Item(O::NotaConvenio, 50, 1);
    QString st;
    m.Lancar_Nota_MTATABLHIS(c, i, "700012", st);
    EXPECT_EQ(st, "");
    // Posting the same note and item twice adds in place: one item is worth 30 gross and 3 units,
    // so each row shows 60 and 6 after two postings, one row for the seller (33) and one for the
    // manager (44).
    m.Lancar_Nota_MTATABLHIS(c, i, "700012", st);
    EXPECT_TRUE(m.Processamento_Inicial_Executado());
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', his_tipo, his_colaborador, his_is_gerente, his_data, his_lista1,"
                  " his_lista2, his_lista3, his_vlr_fat_bruto, his_vlr_desc, his_vlr_fat_liq, his_vlr_cmv,"
                  " his_qtde_itens) from mtatablhist order by his_is_gerente"),
              QStringList({"2|33|0|2026-12-10|700012|0|0|60.0000|6.0000|54.0000|30.2468|6",
                           "2|44|1|2026-12-10|700012|0|0|60.0000|6.0000|54.0000|30.2468|6"}));
    // Only the first three lists are kept in the three list columns; the fourth is dropped, and
    // the different lists give a row of their own.
    m.Lancar_Nota_MTATABLHIS(c, i, "700012,700003,700005,700009", st);
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', his_lista1, his_lista2, his_lista3) from mtatablhist"
                                  " where his_lista2 <> 0 and his_is_gerente = 0"),
              "700012|700003|700005");
}

TEST_F(MetasTabloide, DailyHistorySignFollowsTheKindAndTheReversal) {
    struct Caso {
        O op;
        bool estorno;
        const char* esperado;  // gross|quantity of the seller's row after the posting
    };
    const Caso casos[] = {
        {O::NFCe, false, "30.0000|3"},
        {O::VendaNFe, true, "-30.0000|-3"},
        {O::RetornoCliente, false, "-30.0000|-3"},
        {O::RetornoCliente, true, "30.0000|3"},
        {O::RetornoClienteNFe, false, "-30.0000|-3"},
        {O::NotaConvenio, false, "<none>"},
    };
    TClass_MetasTabloide m(1);
    for (const Caso& c : casos) {
        mrqtest::clearTables({"mtahistvda"});
        // The status starts non-empty so the test proves the posting clears it.
        QString st = "x";
        m.Lancar_MTAHISTVDA(Capa(c.op, 1), Item(c.op, 1, 1), c.estorno, st);
        EXPECT_EQ(st, "");
        EXPECT_EQ(
            mrqtest::queryValue("select concat_ws('|', vda_vlr_fat_bruto, vda_qtde_itens) from mtahistvda"
                                " where vda_is_gerente=0"),
            c.esperado)
            << TClass_Venda::Get_NomeTipo(c.op).toStdString() << c.estorno;
    }
    // A return and its reversal leave the day as it was; both rows (seller, manager) move.
    mrqtest::clearTables({"mtahistvda"});
    QString st;
    m.Lancar_MTAHISTVDA(Capa(O::NFCe, 1), Item(O::NFCe, 1, 1), false, st);
    // A sale of 30/3 then a return of 30/3 leave net value, cost and quantity at zero on both the
    // seller's and the manager's rows.
    m.Lancar_MTAHISTVDA(Capa(O::RetornoCliente, 2), Item(O::RetornoCliente, 2, 1), false, st);
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', vda_colaborador, vda_vlr_fat_liq, vda_vlr_cmv, vda_qtde_itens)"
                  " from mtahistvda order by vda_is_gerente"),
              QStringList({"33|0.0000|0.0000|0", "44|0.0000|0.0000|0"}));
}

}  // namespace
