// Accounting pendency rows: the key text, the codes that never count, the row written on the
// auxiliary channel inside the caller's transaction, and the refusal on a database whose sale
// notes still lack their series.
#include <gtest/gtest.h>

#include "framework/TransacaoHost.h"
#include "masterdata/uClass_Nsu_Contabil.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

class NsuContabil : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"ppakey"});
    }
};

TEST_F(NsuContabil, KeyTextKeepsTheValuesInOrder) {
    EXPECT_EQ(TClass_NSU_Contabil::Monta_Key({"lct_fg=1", "lct_tipo=5", "lct_nota=77", "lct_serie='1'"}),
              "<Key><lct_fg=1><lct_tipo=5><lct_nota=77><lct_serie='1'></Key>");
    EXPECT_EQ(TClass_NSU_Contabil::Monta_Key({}), "<Key></Key>");
    EXPECT_EQ(TClass_NSU_Contabil::Monta_Adc({"a", "b"}), "<Adc><a><b></Adc>");
    for (int c : {1,   2,   6,   100, 200, 300, 400, 500, 501,  502,  503,  700, 701,
                  702, 705, 706, 803, 804, 809, 812, 900, 1000, 1001, 1102, 1103})
        EXPECT_FALSE(TClass_NSU_Contabil::isOperacaoContabil(c)) << c;
    for (int c : {0, 3, 401, 1002, 1026}) EXPECT_TRUE(TClass_NSU_Contabil::isOperacaoContabil(c)) << c;
}

TEST_F(NsuContabil, RowIsWrittenInsideTheCallersTransaction) {
    TClass_NSU_Contabil n(3);
    QString st = "x";
    TransacaoHost transacao;
    n.AddPendence(401, 7, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), {"lct_fg=7", "lct_nota=9"}, {"x=1"},
                  st);
    EXPECT_EQ(st, "");
    n.AddPendence(400, 7, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), {"lct_fg=7"}, st);
    EXPECT_EQ(st, "") << "an excluded code is not an error";
    transacao.Rollback();
    EXPECT_EQ(mrqtest::queryValue("select count(*) from ppakey"), "0") << "rolled back with the caller";

    n.AddPendence(401, 7, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), {"lct_fg=7", "lct_nota=9"}, {"x=1"},
                  st);
    n.AddPendence(401, 7, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), {"lct_fg=7", "lct_nota=9"}, st);
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', key_mes, key_fg, key_dt_lcto, key_op, key_infokey) from "
                             "ppakey order by key_id"),
        QStringList({"3|7|2024-03-05|401|<Key><lct_fg=7><lct_nota=9></Key><Adc><x=1></Adc>",
                     "3|7|2024-03-05|401|<Key><lct_fg=7><lct_nota=9></Key>"}));
}

// The overload with additional values keeps its block also when the list is empty; a posting date
// of 31 December files under month 12.
TEST_F(NsuContabil, AdditionalBlockAndMonth) {
    TClass_NSU_Contabil n(1);
    QString st = "x";
    const QDateTime fimDoAno(QDate(2024, 12, 31), QTime(23, 59));
    n.AddPendence(401, 3, fimDoAno, {"lct_nota=1"}, {}, st);
    n.AddPendence(401, 3, fimDoAno, {"lct_nota=2"}, {"7", "9"}, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryColumn("select concat_ws('|', key_mes, key_infokey) from ppakey order by key_id"),
              QStringList(
                  {"12|<Key><lct_nota=1></Key><Adc></Adc>", "12|<Key><lct_nota=2></Key><Adc><7><9></Adc>"}));
}

TEST_F(NsuContabil, SaleNotesWithoutSeriesStopThePendency) {
    mrqtest::execSql("alter table estlct1v drop primary key, drop column lct_serie");
    TClass_NSU_Contabil n(3);
    QString st;
    n.AddPendence(401, 7, QDateTime(QDate(2024, 3, 5), QTime()), {"lct_fg=7"}, st);
    mrqtest::execSql(
        "alter table estlct1v add column lct_serie varchar(3) not null default '--' after lct_nota, "
        "add primary key (lct_fg, lct_tipo, lct_nota, lct_serie)");
    EXPECT_EQ(
        st, QString::fromUtf8("Para o mapeamento contábil é necessária a execução do programa JUM448 - "
                              "Inicializa série de notas fiscais. Por favor, entre em contato com a Central "
                              "de Serviços da Quorvel"));
    EXPECT_EQ(mrqtest::queryValue("select count(*) from ppakey"), "0");
}

}  // namespace
