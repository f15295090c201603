// Agreement billing closing keys on a real database.
#include <gtest/gtest.h>

#include "customers/UtilFechConv.h"
#include "customers/uClass_FechConv.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// Each test starts from emptied link, pending-link and billing tables.
class FechConv : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"carkeynf", "carkeynfvinc", "carkey"});
    }
};

TEST_F(FechConv, BillingKeyText) {
    // The key is the branch as four digits followed by the identifier, cut or space-padded to 22:
    // 12345 keeps "1234", and twenty z's are cut to eighteen.
    EXPECT_EQ(Chave_AgrupamentoFechamento(7, "AB"), "0007AB" + QString(16, ' '));
    EXPECT_EQ(Chave_AgrupamentoFechamento(12345, "X"), "1234X" + QString(17, ' '));
    EXPECT_EQ(Chave_AgrupamentoFechamento(1, QString(20, 'z')), "0001" + QString(18, 'z'));
    EXPECT_EQ(Chave_AgrupamentoFechamento(1, "A").size(), 22);
}

TEST_F(FechConv, NoteLinksAreRecordedAndFound) {
    TClass_FechConv f(1);
    EXPECT_TRUE(f.isFechamentoByEmissaoAtivo());
    QString st;
    // The quote inside "K'1" checks that the identifier is stored and found as typed.
    f.Grava_CARKEYNF({7, "K'1", 7, 50, 2, "--"}, st);
    EXPECT_EQ(st, "");
    f.Grava_CARKEYNF({8, "K2", 7, 50, 2, "--"}, st);
    // Note number 0 is accepted when recording, though the lookup and the pending-link update
    // below refuse 0.
    f.Grava_CARKEYNF({8, "K3", 7, 0, 2, "--"}, st);
    EXPECT_EQ(st, "") << "number 0 is accepted";
    try {
        // A second record of the same link raises an exception named after the method rather than
        // setting a status.
        f.Grava_CARKEYNF({7, "K'1", 7, 50, 2, "--"}, st);
        ADD_FAILURE() << "a link recorded twice";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Grava_CARKEYNF")) << e.Message().toStdString();
    }
    // Each has one field zero, blank or negative; each is refused with the status shown and
    // nothing is stored, so the count stays 3.
    const TReg_CARKEYNF incompletos[] = {{0, "K", 7, 1, 2, "--"},
                                         {7, "  ", 7, 1, 2, "--"},
                                         {7, "K", 0, 1, 2, "--"},
                                         {7, "K", 7, -1, 2, "--"},
                                         {7, "K", 7, 1, -1, "--"}};
    for (const auto& k : incompletos) {
        f.Grava_CARKEYNF(k, st);
        EXPECT_EQ(st, "Falta informar %s");
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from carkeynf"), "3");

    int fg = -1;
    QString id = "x";
    f.Consulta_CARKEYNF(7, 50, 2, "--", fg, id, st);
    EXPECT_EQ(st, "");
    // Two links share note 7/50/2/--, and either may be returned.
    EXPECT_TRUE(fg == 7 || fg == 8);
    f.Consulta_CARKEYNF(7, 51, 2, "--", fg, id, st);
    EXPECT_EQ(st, "");
    // A note with no link is not an error: status empty, branch 0, identifier empty.
    EXPECT_EQ(fg, 0);
    EXPECT_EQ(id, "");
    f.Consulta_CARKEYNF(7, 0, 2, "--", fg, id, st);
    EXPECT_EQ(st, "Falta informar %s");

    // The list is emptied before loading, so "velho" is gone; entries are key texts as
    // Chave_AgrupamentoFechamento builds them, sorted here since their order is not fixed.
    QStringList lista = {"velho"};
    f.CarregaLista_CARKEYNF_by_KeyNota(7, 50, 2, "--", lista, st);
    EXPECT_EQ(st, "");
    lista.sort();
    EXPECT_EQ(lista, QStringList({"0007K'1" + QString(15, ' '), "0008K2" + QString(16, ' ')}));
    f.CarregaLista_CARKEYNF_by_KeyNota(0, 50, 2, "--", lista, st);
    EXPECT_EQ(st, "Falta informar %s");
    // A refused call still leaves the list empty.
    EXPECT_TRUE(lista.isEmpty());
}

TEST_F(FechConv, OnlyAPendingLinkMovesToTheNote) {
    mrqtest::execSql(
        "insert into carkeynfvinc (key_fg, key_id, key_vinculo, key_nf_nota, key_status) values"
        " (7, 'K1', 1, 0, 0), (7, 'K1', 2, 99, 0), (7, 'K1', 3, 0, 1)");
    TClass_FechConv f(1);
    QString st;
    // Only link 1, with no note and status 0, takes the note; link 2 already has note 99 and link
    // 3 status 1, so both keep their values, and 5000000000 needs 64 bits.
    for (int vinculo : {1, 2, 3}) {
        f.Atualiza_CARKEYNFVinc({7, "K1", vinculo, 7, 5000000000LL, 11, "1"}, st);
        EXPECT_EQ(st, "");
    }
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', key_vinculo, key_nf_fg, key_nf_nota, key_nf_tipo, key_nf_serie)"
                  " from carkeynfvinc order by key_vinculo"),
              QStringList({"1|7|5000000000|11|1", "2|0|99|0|", "3|0|0|0|"}));
    f.Atualiza_CARKEYNFVinc({7, "K1", 1, 7, 0, 11, "1"}, st);
    EXPECT_EQ(st, "Falta informar %s");
}

TEST_F(FechConv, InstalmentsSumPerBillingDate) {
    mrqtest::execSql(
        "insert into carkey (key_fg, key_id, key_empresa, key_dt_cobranca, key_valortotal, key_id_agrup_fech)"
        " values (7, 1, 3, '2026-12-10', 10.5, 55), (7, 2, 3, '2026-12-10', 3, 56),"
        " (7, 3, 3, '2027-01-10', 4, 55), (7, 4, 3, '2026-12-10', 100, 57), (7, 5, 3, '2026-11-10', 1, -1)");
    TClass_FechConv f(1);
    QStringList lista;
    QString st;
    f.GetInfoParcelasByIDAgrupFechCNPJ({"55", "56"}, lista, st);
    EXPECT_EQ(st, "");
    // Sums per billing date, oldest first, as dd/MM/yyyy@amount: 10.50 + 3 on 10/12/2026 gives
    // 13.50, group 57's 100 is left out, and group -1's row is counted though not asked.
    EXPECT_EQ(lista, QStringList({"10/11/2026@1.00", "10/12/2026@13.50", "10/01/2027@4.00"}))
        << "the -1 that starts the list is a group like any other";
    mrqtest::execSql("delete from carkey where key_id_agrup_fech = -1");
    // With no group -1 rows left and no identifiers, nothing is found: <.EOF.> and an empty list.
    f.GetInfoParcelasByIDAgrupFechCNPJ({}, lista, st);
    EXPECT_EQ(st, "<.EOF.>");
    EXPECT_TRUE(lista.isEmpty());
    // The quotes and SQL text are compared as one identifier, which matches no row.
    f.GetInfoParcelasByIDAgrupFechCNPJ({"x') or ('1'='1"}, lista, st);
    EXPECT_EQ(st, "<.EOF.>") << "an identifier is a value, never SQL";
    // A closing is named by its billing key text: two keys of one branch are two closings, whatever
    // number their texts begin with.
    mrqtest::execSql(
        "insert into carkey (key_fg, key_id, key_empresa, key_dt_cobranca, key_valortotal, key_id_agrup_fech)"
        " values (7, 6, 3, '2026-12-10', 8, '0007FAT1'), (7, 7, 3, '2026-12-10', 2, '0007FAT2')");
    // Only the row with FAT1's key text counts, not FAT2's 2.00 of the same branch and date.
    f.GetInfoParcelasByIDAgrupFechCNPJ({Chave_AgrupamentoFechamento(7, "FAT1")}, lista, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(lista, QStringList({"10/12/2026@8.00"}));
}

// An agreement note's billing keys: the note is recorded under each key of the first list and
// takes the pending link of each line of the second, inside the caller's transaction.
TEST_F(FechConv, ChavesDeFaturamentoDaNotaConvenio) {
    mrqtest::clearTables({"carkeynf", "carkeynfvinc"});
    mrqtest::execSql(
        "insert into carkeynfvinc (key_fg, key_id, key_vinculo) values (2, 'FAT000000000000077', 3), "
        "(2, 'FAT000000000000077', 4)");
    const QString chave = QStringLiteral("0002FAT000000000000077");
    // First list: the billing keys the note is recorded under; second: each key followed by a
    // four-digit link number, here link 3; then note branch 1, number 950, type 21, series --.
    const auto lancar = [&] { return Lancar_ChavesFaturamento({chave}, {chave + "0003"}, 1, 950, 21, "--"); };
    {
        TransacaoHost transacao;
        // Leaving the block without Commit rolls the writes back with the transaction.
        EXPECT_EQ(lancar(), "");
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from carkeynf"), "0") << "rolled back with the run";
    {
        TransacaoHost transacao;
        EXPECT_EQ(lancar(), "");
        transacao.Commit();
    }
    // The key text splits into branch 2 and identifier; link 3 takes note 950 while link 4 keeps
    // 0.
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', key_fg, key_id, key_nf_fg, key_nf_nota, key_nf_tipo, "
                            "key_nf_serie) from carkeynf"),
        "2|FAT000000000000077|1|950|21|--");
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', key_vinculo, key_nf_nota) from carkeynfvinc order by "
                             "key_vinculo"),
        (QStringList{"3|950", "4|0"}));
}

}  // namespace
