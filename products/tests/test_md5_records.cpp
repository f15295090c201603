// Row and table marks of the PAF-ECF tables: a table without its mark column is left alone, a
// row mark is the MD5 of its columns (null as empty), and the table mark follows the program's own
// changes only while it still matches the table.

#include <gtest/gtest.h>

#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_MD5RecordsPAF.h"
#include "testing/TestEnvironment.h"

TEST(MD5RecordsPAF, RowAndTableMarks) {
    mrqtest::useDatabase();
    // estcad (code 1) has no mark column: nothing changes. Only once the probe has said so is
    // the column known to be missing (a posting then skips its conditions).
    EXPECT_FALSE(TClass_MD5RecordsPAF::SemCampoMD5Conhecido(1));
    QString status = "--";
    TClass_MD5RecordsPAF::GravarAlterarMD5(1, {"cad_codigo=\"1\""}, true, status);
    EXPECT_EQ(status, "");
    EXPECT_TRUE(TClass_MD5RecordsPAF::SemCampoMD5Conhecido(1));

    mrqtest::execSql(
        "alter table estcad1 add cad_md5_record varchar(32) null;"
        "create table if not exists pafmd5tables (tab_tabela varchar(30) primary key, tab_md5 varchar(32));"
        "delete from estcad1; delete from pafmd5tables;"
        "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque) values (1, 10, 5), (1, 11, 7);");
    const QString expr = mrqtest::queryValue(
        "select group_concat(concat('if(', column_name, ' is null, \"\", ', column_name, ')')"
        " order by ordinal_position separator ',') from information_schema.columns"
        " where table_schema = database() and table_name = 'estcad1'"
        " and column_name not like '%md5_record%'");
    const QString marcaTabela =
        "select md5(group_concat(concat_ws('-', cad_md5_record) separator ',')) from estcad1 where "
        "cad_md5_record is "
        "not null";

    // First change: the row mark and, with no stored table mark yet, the table mark.
    TClass_MD5RecordsPAF::GravarAlterarMD5(2, {"cad_fg=\"1\"", "cad_codigo=\"10\""}, true, status);
    EXPECT_EQ(status, "");
    EXPECT_FALSE(TClass_MD5RecordsPAF::SemCampoMD5Conhecido(2));
    const QString esperado =
        mrqtest::queryValue("select md5(concat(" + expr + ")) from estcad1 where cad_codigo = 10");
    EXPECT_EQ(mrqtest::queryValue("select cad_md5_record from estcad1 where cad_codigo = 10"), esperado);
    EXPECT_EQ(mrqtest::queryValue("select cad_md5_record from estcad1 where cad_codigo = 11"), "");
    EXPECT_EQ(mrqtest::queryValue("select tab_md5 from pafmd5tables where tab_tabela = 'estcad1'"),
              mrqtest::queryValue(marcaTabela));

    // A row changed outside the program: the next own change does not hide it.
    mrqtest::execSql("update estcad1 set cad_md5_record = 'x' where cad_codigo = 10");
    const QString guardada = mrqtest::queryValue("select tab_md5 from pafmd5tables");
    TClass_MD5RecordsPAF::GravarAlterarMD5(2, {"cad_fg=\"1\"", "cad_codigo=\"11\""}, true, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select tab_md5 from pafmd5tables"), guardada);
    EXPECT_EQ(mrqtest::queryValue("select length(cad_md5_record) from estcad1 where cad_codigo = 11"), "32");

    EXPECT_THROW(TClass_MD5RecordsPAF::GetTabelaByOperacao(16), Exception);
    EXPECT_EQ(TClass_MD5RecordsPAF::GetNomeCampoMD5ByOperacao(12), "icm_md5_record");
}

// Runs after RowAndTableMarks: estcad1 carries its mark column and pafmd5tables its stored mark.
TEST(MD5RecordsPAF, CurrentAndStoredMarksAndTheColumnExpression) {
    mrqtest::useDatabase();
    const QString expr = mrqtest::queryValue(
        "select group_concat(concat('if(', column_name, ' is null, \"\", ', column_name, ')')"
        " order by ordinal_position separator ',') from information_schema.columns"
        " where table_schema = database() and table_name = 'estcad1'"
        " and column_name not like '%md5_record%' and upper(column_name) <> 'DATE_INS_UPD'");
    EXPECT_EQ(TClass_MD5RecordsPAF::GetCamposMD5(2), "concat(" + expr + ")");
    EXPECT_TRUE(TClass_MD5RecordsPAF::HasTabelaMD5());

    QString marca = "--";
    TClass_MD5RecordsPAF::GetMD5_Atual(2, {"cad_fg=\"1\"", "cad_codigo=\"11\""}, marca);
    EXPECT_EQ(marca,
              mrqtest::queryValue("select md5(concat(" + expr + ")) from estcad1 where cad_codigo = 11"));
    TClass_MD5RecordsPAF::GetMD5_Atual(1, {"cad_codigo=\"11\""}, marca);  // no mark column
    EXPECT_EQ(marca, "");
    // A failure is shown, not raised, and leaves the mark empty.
    PoliticaCaixas::LimparTranscricao();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    TClass_MD5RecordsPAF::GetMD5_Atual(2, {"sem_coluna=1"}, marca);
    EXPECT_EQ(marca, "");
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].caixa.texto.contains("Erro em \"GetMD5_Atual\" (2): Unknown column"))
        << t[0].caixa.texto.toStdString();

    TClass_MD5RecordsPAF::GetMD5_Table_Atual(2, marca);
    EXPECT_EQ(marca,
              mrqtest::queryValue("select md5(group_concat(concat_ws('-', cad_md5_record) separator ','))"
                                  " from estcad1 where cad_md5_record is not null"));
    EXPECT_EQ(marca.size(), 32);
    TClass_MD5RecordsPAF::GetMD5_Table_Ultimo(2, marca);
    EXPECT_EQ(marca, mrqtest::queryValue("select tab_md5 from pafmd5tables where tab_tabela = 'estcad1'"));
    TClass_MD5RecordsPAF::GetMD5_Table_Ultimo(0, marca);  // no stored mark of estped
    EXPECT_EQ(marca, "");
}
