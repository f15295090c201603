// The campaign holder: the picture folder, its lists, and the advertising-URL column that it adds
// only when camcad lacks it.

#include <gtest/gtest.h>

#include <QDir>

#include "masterdata/uClass_Campanhas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class Campanhas : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Every SQL text the host sends is collected in comandos. The previous hook is kept and
        // put back in TearDown, so the lambda, which captures this, does not outlive the fixture.
        anterior = Host_SetGanchoComando([this](const QString& sql) { comandos << sql; });
    }
    void TearDown() override { Host_SetGanchoComando(anterior); }
    QStringList comandos;
    Host_GanchoComando anterior;
};

TEST_F(Campanhas, ColumnPresentSendsNothing) {
    // Called before comandos is cleared, so whatever it sends is not counted against the
    // constructor.
    isFieldExists("camcad", "cad_url_publicidade", 1);
    comandos.clear();
    TClass_Campanhas c(2, 9);
    // With the column already present, the constructor sends no alter table.
    EXPECT_TRUE(comandos.filter("alter table", Qt::CaseInsensitive).isEmpty())
        << comandos.join("\n").toStdString();
    EXPECT_EQ(c.Get_PastaIcones(), QDir(Host_PastaPrograma()).filePath("icones") + "/");
    ASSERT_TRUE(c.Campanhas());
    c.Campanhas()->push_back({"1", {{"LAB", {{"P1", {{"X"}}}}}}});
    // false empties the list and keeps it; true, below, frees it and leaves a null pointer.
    c.Free_CreateLista(TClass_Campanhas::Lista::Campanhas, false);
    EXPECT_TRUE(c.Campanhas()->empty());
    c.Free_CreateLista(TClass_Campanhas::Lista::ItensAlternativos, true);
    EXPECT_FALSE(c.ItensAlternativos());
}

TEST_F(Campanhas, MissingColumnIsAdded) {
    mrqtest::execSql("alter table camcad drop column cad_url_publicidade");
    isFieldExists("camcad", "cad_url_publicidade", 1);
    comandos.clear();
    TClass_Campanhas c(2, 0);
    // Exactly one alter is sent, with length 250, which the query below reads back from the
    // schema.
    EXPECT_EQ(comandos.filter("alter table camcad add column cad_url_publicidade varchar(250)").size(), 1);
    EXPECT_TRUE(isFieldExists("camcad", "cad_url_publicidade", 0)) << "the host learnt the new column";
    EXPECT_EQ(mrqtest::queryValue("select character_maximum_length from information_schema.columns where"
                                  " table_schema = database() and table_name = 'camcad' and"
                                  " column_name = 'cad_url_publicidade'"),
              "250");
}

}  // namespace
