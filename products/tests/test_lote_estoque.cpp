// Lot stock against the server: loading by filter, one lot, moving a lot's stock with its audit
// row, the dates of a lot, oldest expiries, pre-sale lines and lot control.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts from the same lot rows. SetUp picks the database, empties every table the tests
// touch and then inserts the seed rows, so no result depends on an earlier test.
class LoteEstoque : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estlot", "estlot1", "scflog", "tdppar", "ligaux", "estaux"});
        // Seed rows used by the tests. Branch 1 has lots for products 5, 7, 9 and 10. Product 7
        // has two lots: B1, which expires on 2026-12-31, and B2, which has no expiry and registry
        // '555'. Branch 2 has its own B1 of product 7, which expires later. Only 1/7/B1 has a row
        // in estlot1, and that row carries its manufacture date.
        mrqtest::execSql(
            "insert into estlot (lot_fg, lot_codigo, lot_lote, lot_vcto, lot_qtde, lot_reg_ms) values"
            " (1, 5, 'A1', '2027-06-30', 10, '1.0123'), (1, 7, 'B1', '2026-12-31', 4, ''),"
            " (1, 7, 'B2', null, 3, '555'), (1, 9, 'C1', '2028-01-31', 1, ''), (1, 10, 'D1', '2028-01-31', "
            "1, ''),"
            " (2, 7, 'B1', '2027-01-31', 6, '');"
            "insert into estlot1 (lot_fg, lot_codigo, lot_lote, lot_fabricacao, lot_vencimento) values"
            " (1, 7, 'B1', '2024-12-01', '2026-12-31');");
    }
    // Reads list 0, which Carrega_Lista_ESTLOT fills, and turns each entry into "FG/Codigo/Lote".
    // A whole result, order included, can then be compared in one check. The status from each read
    // is ignored.
    static QStringList chaves(TClass_Lote& lotes) {
        QStringList r;
        for (int i = 0; i < lotes.Get_QtdeItensLista(0); ++i) {
            TReg_ESTLOT l;
            QString s;
            lotes.Get_Item_Lista_ESTLOT(i, l, s);
            r << QString("%1/%2/%3").arg(l.FG).arg(l.Codigo).arg(l.Lote);
        }
        return r;
    }
};

}  // namespace

TEST_F(LoteEstoque, RangesAndLists) {
    struct Caso {
        const char* texto;
        const char* inicio;
        const char* fim;
        bool erro;
    };
    // "@#@" splits a range. "10@#@20" gives both bounds. If either side is missing, both bounds
    // are still returned and the status is set. Text without the separator, such as a comma list,
    // gives empty bounds and no error.
    for (const Caso& c : {Caso{"10@#@20", "10", "20", false}, Caso{"10@#@", "10", "", true},
                          Caso{"@#@20", "", "20", true}, Caso{"10,11,12", "", "", false}}) {
        QString ini, fim, status;
        TClass_Lote::Get_Parametros_Between(c.texto, ini, fim, status);
        EXPECT_EQ(ini, c.inicio) << c.texto;
        EXPECT_EQ(fim, c.fim) << c.texto;
        EXPECT_EQ(status.isEmpty(), !c.erro) << c.texto;
    }

    TClass_Lote lotes(1);
    TReg_Filtro_ESTLOT f;
    QString status;
    struct Filtro {
        const char* filiais;
        const char* produtos;
        const char* lotes;
        bool registroPrimeiro;
        QStringList esperado;
    };
    for (const Filtro& c : {
             // Within one product, B2 comes before B1 because it has no expiry. With
             // OrdenaRegistroPrimeiro set, lots with an empty registry (B1, C1, D1) come first and
             // lots with one (A1, B2) follow, each group in product order. Ranges and lists of
             // either quote style select the same rows.
             Filtro{"1", "5@#@9", "", false, {"1/5/A1", "1/7/B2", "1/7/B1", "1/9/C1"}},
             Filtro{"1,2", "7", "", false, {"1/7/B2", "1/7/B1", "2/7/B1"}},
             Filtro{"1", "5@#@10", "", true, {"1/7/B1", "1/9/C1", "1/10/D1", "1/5/A1", "1/7/B2"}},
             Filtro{"1@#@2", "7", "'B1', \"B2\"", false, {"1/7/B2", "1/7/B1", "2/7/B1"}},
             // A lot name is a value, never a piece of the statement.
             Filtro{"1", "7", "'B1'') or (''1''=''1'", false, {}},
         }) {
        TClass_Lote::Init_Filtro_ESTLOT(f);
        f.Filiais = c.filiais;
        f.Produtos = c.produtos;
        f.Lotes = c.lotes;
        f.OrdenaRegistroPrimeiro = c.registroPrimeiro;
        lotes.Carrega_Lista_ESTLOT(f, status);
        // An empty result is reported as "<.EOF.>" in status. A non-empty result leaves status
        // empty.
        EXPECT_EQ(status, c.esperado.isEmpty() ? "<.EOF.>" : "") << c.filiais << " " << c.produtos;
        EXPECT_EQ(chaves(lotes), c.esperado) << c.filiais << " " << c.produtos;
    }
    // Codes must be numbers.
    f.Filiais = "1) or (1=1";
    // A code list that is not numeric raises an Exception instead of setting status.
    EXPECT_THROW(lotes.Carrega_Lista_ESTLOT(f, status), Exception);

    // A filter without branches fails validation through status. A half range fails in
    // Get_Parametros_Between, and its message names the text.
    f = TReg_Filtro_ESTLOT();
    f.Produtos = "7";
    lotes.Carrega_Lista_ESTLOT(f, status);
    EXPECT_EQ(status, "<Valida_Filtro_ESTLOT> : Falta informar FILIAIS");
    f.Filiais = "1@#@";
    lotes.Carrega_Lista_ESTLOT(f, status);
    EXPECT_EQ(status,
              "<Get_Parametros_Between> : Codificação dos parâmetros Between não está correta para 1@#@");

    // Branch 1 of product 7 holds exactly B2 and then B1, in that order.
    f.Filiais = "1";
    lotes.Carrega_Lista_ESTLOT(f, status);
    ASSERT_EQ(lotes.Get_QtdeItensLista(0), 2);
    TReg_ESTLOT l;
    lotes.Get_Item_Lista_ESTLOT(0, l, status);
    // In this list, a null expiry reads as 1 Jan 2007. ConsultarESTLOT reads the same kind of row
    // as an invalid date.
    EXPECT_EQ(l.Vencimento, QDate(2007, 1, 1));  // stored without expiry
    EXPECT_EQ(l.RegMS, "555");
    lotes.Get_Item_Lista_ESTLOT(1, l, status);
    // The manufacture date is joined from estlot1. Only B1 has one.
    EXPECT_EQ(l.Fabricacao, QDate(2024, 12, 1));
    // An index past the end writes an error text into status and does not throw.
    lotes.Get_Item_Lista_ESTLOT(2, l, status);
    EXPECT_EQ(status, "Erro em \"Get_Item_Lista_ESTLOT\": indexador da lista é inválido: 2");
}

TEST_F(LoteEstoque, MovingLotStock) {
    TClass_Lote lotes(4);
    QString status;
    // Returns the document text of the newest audit row, taken by highest LOG_SEQ.
    const auto audit = [] {
        return mrqtest::queryValue("select LOG_DOCUMENTO from scflog order by LOG_SEQ desc limit 1");
    };
    const auto lote = [](const char* nome) {
        return mrqtest::queryValue(
            QString("select concat_ws('|', lot_qtde, ifnull(lot_vcto, '-'), lot_reg_ms) from estlot"
                    " where lot_fg = 1 and lot_codigo = 7 and lot_lote = '%1'")
                .arg(nome));
    };
    TReg_ESTLOT r;
    r.FG = 1;
    r.Codigo = 7;
    r.Lote = "N1";
    r.Qtde = 10;
    r.Vencimento = QDate(2027, 5, 31);
    r.Fabricacao = QDate(2025, 5, 1);
    r.RegMS = "1.234";
    // The second argument true is an entry, so the sign is +. The new lot is inserted with its
    // quantity and expiry. The registry is stored in estlot with its dot removed, "1.234" becoming
    // "1234", but estlot1 keeps "1.234" as given. The audit text carries [INS], the sign and the
    // expiry as dd/MM/yyyy.
    lotes.Update_ESTLOT(r, true, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lote("N1"), "10|2027-05-31|1234");
    EXPECT_EQ(audit(), "Fg: 1  Prod: 7  Lote: N1 [INS] [Sinal: +] [ContabJaExiste] [Vencimento: 31/05/2027]");
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', lot_fabricacao, lot_vencimento, lot_reg_ms) from estlot1"
                            " where lot_lote = 'N1'"),
        "2025-05-01|2027-05-31|1.234");

    // A movement that names the lot with another expiry (the dialog's first of the month) moves
    // its quantity and leaves the lot's own date, in both tables.
    r.Qtde = 2;
    r.Vencimento = QDate(2027, 5, 1);
    lotes.Update_ESTLOT(r, true, status);
    EXPECT_EQ(status, "");
    // 10 + 2 = 12, and the expiry stays 2027-05-31.
    EXPECT_EQ(lote("N1"), "12|2027-05-31|1234");
    EXPECT_EQ(mrqtest::queryValue("select lot_vencimento from estlot1 where lot_lote = 'N1'"), "2027-05-31");
    r.Qtde = 2;
    // false is an exit: 12 - 2 = 10.
    lotes.Update_ESTLOT(r, false, status);
    EXPECT_EQ(lote("N1"), "10|2027-05-31|1234");

    // An exit that knows neither expiry nor registry keeps the stored ones; at 0 the row goes.
    r.Qtde = 4;
    r.Vencimento = QDate();
    r.Fabricacao = QDate();
    r.RegMS.clear();
    lotes.Update_ESTLOT(r, false, status);
    EXPECT_EQ(lote("N1"), "6|2027-05-31|1234");
    // The audit row holds no [INS] and no expiry when the movement knows no expiry.
    EXPECT_EQ(audit(), "Fg: 1  Prod: 7  Lote: N1 [Sinal: -] [ContabJaExiste]");
    EXPECT_EQ(mrqtest::queryValue("select ifnull(lot_fabricacao, '-') from estlot1 where lot_lote = 'N1'"),
              "2025-05-01");  // kept without a new manufacture date
    // 6 - 6 = 0. The estlot row is deleted and the audit ends with [DEL], but the lot's estlot1
    // row stays.
    r.Qtde = 6;
    lotes.Update_ESTLOT(r, false, status);
    EXPECT_EQ(lote("N1"), "<none>");
    EXPECT_TRUE(audit().endsWith("[DEL]"));
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlot1 where lot_lote = 'N1'"), "1");

    // An exit from a lot without a row leaves the negative quantity.
    r.Lote = "X'9";
    r.Qtde = 3;
    lotes.Update_ESTLOT(r, false, status);
    // A quote inside the lot name is stored as part of the name: 0 - 3 = -3.
    EXPECT_EQ(mrqtest::queryValue("select lot_qtde from estlot where lot_lote = 'X''9'"), "-3");

    // A blank lot name counts as missing.
    r.Lote = " ";
    lotes.Update_ESTLOT(r, true, status);
    EXPECT_EQ(status, "Falta informar LOTE");

    // A lot stored without expiry reads as unknown instead of failing.
    TReg_ESTLOT chave, lido;
    chave.FG = 1;
    chave.Codigo = 7;
    chave.Lote = "X'9";
    // Finds the row inserted above by the name with the quote, negative quantity included.
    lotes.ConsultarESTLOT(chave, lido, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lido.Qtde, -3);
    EXPECT_FALSE(lido.Vencimento.isValid());
    // An unknown lot gives "<.EOF.>". A zero product code is refused before any lookup result.
    chave.Lote = "ZZ";
    lotes.ConsultarESTLOT(chave, lido, status);
    EXPECT_EQ(status, "<.EOF.>");
    chave.Codigo = 0;
    lotes.ConsultarESTLOT(chave, lido, status);
    EXPECT_EQ(status, "Falta informar CODIGO");
}

// Another terminal may take a lot's last units (and with them its row), or bring a lot in, after this
// transaction first looked at the lot: the movement posted afterwards still reaches the lot's stock.
TEST_F(LoteEstoque, LotChangedByAnotherTerminalKeepsEveryMovement) {
    const QString chaveB1 = "lot_fg = 1 and lot_codigo = 7 and lot_lote = 'B1'";
    const QString insereB1 =
        "insert into estlot (lot_fg, lot_codigo, lot_lote, lot_vcto, lot_qtde, lot_reg_ms)"
        " values (1, 7, 'B1', '2026-12-31', 4, '')";
    struct Caso {
        const char* nome;
        bool existe;    // the lot's row when this transaction looks
        QString outro;  // what the other terminal commits afterwards
        bool entrada;
        const char* esperado;
    };
    // Each case moves 5 units. An entry to an emptied lot gives 5 and an exit gives -5. When the
    // other terminal inserts 4, an entry gives 4 + 5 = 9 and an exit gives 4 - 5 = -1.
    for (const Caso& c : {Caso{"emptied, entry", true, "delete from estlot where " + chaveB1, true, "5"},
                          Caso{"emptied, exit", true, "delete from estlot where " + chaveB1, false, "-5"},
                          Caso{"brought in, entry", false, insereB1, true, "9"},
                          Caso{"brought in, exit", false, insereB1, false, "-1"}}) {
        // Resets B1 so that its row exists exactly when c.existe says so.
        mrqtest::execSql("delete from estlot where " + chaveB1);
        if (c.existe) mrqtest::execSql(insereB1);
        TClass_Lote lotes(4);
        QString status;
        // The lookup and the movement run in one open transaction. The other terminal's statement
        // is committed between them, and the result is read only after Commit.
        TransacaoHost transacao;
        TReg_ESTLOT chave, lido;
        chave.FG = 1;
        chave.Codigo = 7;
        chave.Lote = "B1";
        lotes.ConsultarESTLOT(chave, lido, status);
        ASSERT_EQ(status, c.existe ? "" : "<.EOF.>") << c.nome;
        mrqtest::execSql(c.outro);
        TReg_ESTLOT r = chave;
        r.Qtde = 5;
        // The movement must neither throw nor report an error, whether the row vanished or
        // appeared since the lookup.
        EXPECT_NO_THROW(lotes.Update_ESTLOT(r, c.entrada, status)) << c.nome;
        EXPECT_EQ(status, "") << c.nome;
        transacao.Commit();
        EXPECT_EQ(mrqtest::queryValue("select lot_qtde from estlot where " + chaveB1), c.esperado) << c.nome;
    }
}

TEST_F(LoteEstoque, OldestExpiriesReservationsAndLotControl) {
    TClass_Lote lotes(1);
    QString status, texto;
    // With lot control set to "0", the batch load gives nothing, and every lookup returns the
    // given default.
    ParametrosHost::Definir(ParametroHost::ControleLote, "0");
    lotes.Carrega_Lista_VctoAntigo_Batch("1", "7", status);
    lotes.Get_VctoAntigo_Batch(1, 7, texto, "--");
    EXPECT_EQ(texto, "--");
    ParametrosHost::Definir(ParametroHost::ControleLote, "1");
    // With control on, the expiry of the oldest lot is returned as MM/yyyy. For branch 2, product
    // 7, that is 2027-01-31, read as "01/2027". A branch or product with no lots returns the
    // default.
    lotes.Carrega_Lista_VctoAntigo_Batch("1,2", "5,7,9", status);
    EXPECT_EQ(status, "");
    lotes.Get_VctoAntigo_Batch(2, 7, texto, "--");
    EXPECT_EQ(texto, "01/2027");
    lotes.Get_VctoAntigo_Batch(1, 9, texto, "--");
    EXPECT_EQ(texto, "01/2028");
    lotes.Get_VctoAntigo_Batch(1, 7, texto, "--");  // the lot without expiry comes first
    EXPECT_EQ(texto, "--");
    lotes.Get_VctoAntigo_Batch(3, 7, texto, "--");
    EXPECT_EQ(texto, "--");
    // A blank branch list is refused through status.
    lotes.Carrega_Lista_VctoAntigo_Batch(" ", "7", status);
    EXPECT_EQ(status, "Falta informar Código da Filial");

    // Each pre-sale line is a lot name padded to 20 characters followed by an 8-digit quantity.
    // The lot is matched case-sensitively, so "l1" finds nothing and gives 0.
    const QStringList reservas = {"L1                  00000012", "L2                  00000003"};
    std::int32_t qtde = -1;
    TClass_Lote::Get_QtdeLote_InPreVenda(reservas, "L1", status, qtde);
    EXPECT_EQ(qtde, 12);
    TClass_Lote::Get_QtdeLote_InPreVenda(reservas, "l1", status, qtde);
    EXPECT_EQ(qtde, 0);

    // Lot-control settings. Branch 1, product type 2 is set to control lots. Product 7's principal
    // auxiliary is 30, and product 9's is 31. Product 10 is linked to 30, but not as principal. Of
    // the auxiliaries, only 30 is flagged to generate SNGPC information.
    mrqtest::execSql(
        "insert into tdppar (tdp_fg, tdp_tipo_produto, tdp_controlar_lotes) values (1, 2, '1');"
        "insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar, aux_is_principal) values"
        " (7, 0, 30, '1'), (9, 0, 31, '1'), (10, 0, 30, '0');"
        "insert into estaux (aux_auxiliar, aux_gerar_info_sngpc) values (30, '1'), (31, '0');");
    struct Caso {
        std::int32_t fg, produto, tipo;
        bool esperado;
    };
    // Product 5 has no auxiliary link. It is true only with branch 1 and the third argument 2, the
    // pair with a tdppar row. With the third argument 1, product 7 is true through flagged
    // principal auxiliary 30. Product 9's auxiliary is not flagged, and product 10's link is not
    // principal.
    for (const Caso& c : {Caso{1, 5, 2, true}, Caso{2, 5, 2, false}, Caso{1, 7, 1, true},
                          Caso{1, 9, 1, false}, Caso{1, 10, 1, false}})
        EXPECT_EQ(lotes.Retorna_ControlaLote(c.fg, c.produto, Currency::fromInteger(c.tipo)), c.esperado)
            << c.fg << "/" << c.produto;
}
