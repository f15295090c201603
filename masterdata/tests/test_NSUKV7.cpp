// KV7 pendencies of key-table operations: key texts, the NSU layout, one NSU per key, one pendency
// per NSU, ignored operations and per-operation key tables.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Chaves.h"
#include "masterdata/uClass_NSUKV7.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

TEST(NSUKV7, KeyTextsAndTables) {
    mrqtest::useDatabase();
    const QStringList valores = {"lct_tipo=5", "lct_fg=1", "lct_nota=\"77\""};
    // The ID starts with the operation number, 1021 for operation 20, then the values without
    // names or quotes; they come out as 1|77|5 rather than in the given order, matching the
    // alphabetical order of the field names here.
    EXPECT_EQ(TClass_NSU_KV7::GetKeyID(20, valores), "1021|1|77|5|");
    // The info key keeps each text as given, in the given order, each between angle brackets.
    EXPECT_EQ(TClass_NSU_KV7::GetInfoKey(valores), "<lct_tipo=5><lct_fg=1><lct_nota=\"77\">");
    // On the values shown the number is the operation plus 1001, from 0 giving 1001 up to 46
    // giving 1047; 47 is refused with an Exception.
    EXPECT_EQ(TClass_NSU_KV7::GetNumByOperation(0), 1001);
    EXPECT_EQ(TClass_NSU_KV7::GetNumByOperation(46), 1047);
    try {
        TClass_NSU_KV7::GetNumByOperation(47);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Erro em \"GetNumByOperation\": Operação não reconhecida");
    }
    // Both parameters take comma-separated operation numbers, not operation indexes.
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "1018,1021");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7TabelaPropria, "1021");
    TClass_NSU_KV7 kv7(1);
    // Operation 20 maps to 1021, which is in the ignored list; 19 maps to 1020, which is not.
    EXPECT_TRUE(kv7.isOperacaoIgnorada(20));
    EXPECT_FALSE(kv7.isOperacaoIgnorada(19));
    // Only operations listed as having their own table get a suffixed key table; the rest use
    // nsu_to_key.
    EXPECT_EQ(kv7.GetTabelaKey(20), "nsu_to_key_1021");
    EXPECT_EQ(kv7.GetTabelaKey(19), "nsu_to_key");
    // "102" is not matched as a prefix of 1021; a new object is built after the change.
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "102");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7TabelaPropria, "");
    TClass_NSU_KV7 outro(1);
    EXPECT_FALSE(outro.isOperacaoIgnorada(20));
}

TEST(NSUKV7, OnePendencyPerKey) {
    mrqtest::useDatabase();
    mrqtest::clearTables({"nsu_to_key", "nsu_pendence"});
    // The physical branch 7 shows up at the end of the NSU; the computer-name source is replaced
    // for the test and reset at its end.
    ParametrosHost::Definir(ParametroHost::FilialFisica, "7");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7TabelaPropria, "");
    UtilDLL::SetFonteNomeComputador([] { return QStringLiteral("CAIXA01"); });
    TClass_NSU_KV7 kv7(1);
    // The NSU has 24 characters: today's date as yyMMdd first, the last two digits of the
    // operation number (21 of 1021) at positions 10 and 11, and the branch padded to three digits
    // at the end.
    const QString nsu = kv7.GetEncodedNSU(20);
    ASSERT_EQ(nsu.size(), 24);
    EXPECT_EQ(nsu.mid(0, 6), QDate::currentDate().toString("yyMMdd"));
    EXPECT_EQ(nsu.mid(10, 2), "21");
    EXPECT_EQ(nsu.right(3), "007");

    QString status = "--";
    // hasNSU is false until AddPendence has stored a key row.
    EXPECT_FALSE(kv7.hasNSU(20, {"cad_codigo=1006"}));
    kv7.AddPendence(20, {"cad_codigo=1006"}, status);
    EXPECT_EQ(status, "");
    EXPECT_TRUE(kv7.hasNSU(20, {"cad_codigo=1006"}));
    // A second call for the same key adds no row and still reports success.
    kv7.AddPendence(20, {"cad_codigo=1006"}, status);
    EXPECT_EQ(status, "");
    // The key row stores the operation number, the info key text and the ID built as in GetKeyID.
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', ntk_operation, ntk_info_key, ntk_id) from nsu_to_key"),
        "1021|<cad_codigo=1006>|1021|1006|");
    // One pendency, for operation 1021 and branch 7, with status 0.
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', count(*), min(np_operation), min(np_id_branch),"
                                  " min(np_status)) from nsu_pendence"),
              "1|1021|7|0");
    // The pendency and the key row share the same NSU.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence join nsu_to_key on ntk_nsu = np_nsu"),
              "1");

    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "1021");
    TClass_NSU_KV7 ignorando(1);
    // An ignored operation reports success but writes no key row, leaving the count at 1.
    ignorando.AddPendence(20, {"cad_codigo=2000"}, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_to_key"), "1");
    // Parameters and the name source are restored for the tests that follow.
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "");
    UtilDLL::SetFonteNomeComputador(nullptr);
}

// The customer operation keeps its NSU in the customer row; a customer that does not exist gets no
// pendency, and a condition written to reach other rows reaches none.
TEST(NSUKV7, CustomerNSULivesInItsRow) {
    mrqtest::useDatabase();
    // scflog is cleared so the single log row of the failed case can be counted.
    mrqtest::clearTables({"nsu_to_key", "nsu_pendence", "scflog"});
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "");
    // Two customers exist, and 13 must stay without an NSU.
    mrqtest::execSql("delete from cadcli; insert into cadcli (cli_codigo) values (12), (13)");
    TClass_NSU_KV7 kv7(1);
    QString status = "--";
    kv7.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=12"}, status);
    EXPECT_EQ(status, "");
    // The NSU is read from the customer row itself, not from nsu_to_key.
    const QString nsu =
        mrqtest::queryValue("select cast(cli_nsu_kv7 as char) from cadcli where cli_codigo=12");
    ASSERT_EQ(nsu.size(), 24);
    // The pendency is queued under that same NSU, with operation number 1043.
    EXPECT_EQ(mrqtest::queryValue("select concat(np_nsu, '|', np_operation) from nsu_pendence"),
              nsu + "|1043");
    kv7.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=12"}, status);  // same NSU, no second row
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "1");

    // Three failed confirmations: logged once, no pendency, and the caller's posting goes on.
    kv7.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=999"}, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', count(*), min(LOG_APP), min(LOG_METODO), min(LOG_DOCUMENTO))"
                  " from scflog"),
              "1|uClass_NSUKV7|AddPendence|Não foi possível gerar a pendência");
    // The value is bound, so text written after it cannot widen the condition to other rows.
    kv7.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=12 or 1=1"}, status);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "1");
    // Customer 13 keeps a null NSU, so only row 12 was touched.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cadcli where cli_codigo=13 and cli_nsu_kv7 is null"),
              "1");
}

namespace {

// One document operation: the table and column holding its NSU, the insert that creates the row
// and the key conditions passed to the class.
struct CasoDocumento {
    const char* nome;
    int operacao;
    const char* tabela;
    const char* coluna;
    const char* linha;  // insert of the document row
    // Conditions of the form field=value that select the document row.
    QStringList chave;
};

// Every document table is cleared, keys go to the shared table and the physical branch is 7.
class NSUKV7Documentos : public ::testing::TestWithParam<CasoDocumento> {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(
            {"nsu_to_key", "nsu_pendence", "scfecfc", "nfcelct", "estlctgnre", "satlct", "nfecompl1"});
        ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "");
        ParametrosHost::Definir(ParametroHost::OperacoesKV7TabelaPropria, "");
        ParametrosHost::Definir(ParametroHost::FilialFisica, "7");
    }
};

}  // namespace

// Every document operation: the NSU goes into its own row (not the key table), is read back on the
// second call, and one pendency is queued under it; hasNSU tells before and after.
TEST_P(NSUKV7Documentos, NSUStoredInTheDocumentRow) {
    const CasoDocumento& caso = GetParam();
    mrqtest::execSql(caso.linha);
    TClass_NSU_KV7 kv7(1);
    // The freshly inserted row has no NSU yet.
    EXPECT_FALSE(kv7.hasNSU(caso.operacao, caso.chave));
    QString nsu, status = "--";
    // GetNSU creates the NSU, writes it into the row and returns it.
    kv7.GetNSU(caso.operacao, caso.chave, nsu, status);
    EXPECT_EQ(status, "");
    ASSERT_EQ(nsu.size(), 24);
    // Positions 10 and 11 hold the operation number mod 100, for example "36" for 1036.
    EXPECT_EQ(nsu.mid(10, 2), QString::number(TClass_NSU_KV7::GetNumByOperation(caso.operacao) % 100));
    // group_concat skips nulls, so the match below also shows that only the keyed row got the NSU;
    // in the ECF case the row with COO 56 stays null.
    const QString guardado = mrqtest::queryValue(
        QStringLiteral("select group_concat(cast(%1 as char)) from %2").arg(caso.coluna, caso.tabela));
    EXPECT_EQ(guardado, nsu);
    EXPECT_TRUE(kv7.hasNSU(caso.operacao, caso.chave));
    QString denovo;
    // The second call reads the stored NSU back instead of generating a new one.
    kv7.GetNSU(caso.operacao, caso.chave, denovo, status);
    EXPECT_EQ(denovo, nsu);

    // Two calls queue a single pendency.
    kv7.AddPendence(caso.operacao, caso.chave, status);
    kv7.AddPendence(caso.operacao, caso.chave, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', count(*), min(np_nsu), min(np_operation)) from nsu_pendence"),
              QStringLiteral("1|%1|%2").arg(nsu).arg(TClass_NSU_KV7::GetNumByOperation(caso.operacao)));
    // The document operations never write to the key table.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_to_key"), "0");
}

// Test names come from nome; 1046 and 1047 share nfecompl1 and differ by nfe_oper, and the SAT key
// uses only branch and note.
INSTANTIATE_TEST_SUITE_P(
    Operacoes, NSUKV7Documentos,
    ::testing::Values(
        CasoDocumento{"ECF_1036",
                      kOperacaoKV7ECF,
                      "scfecfc",
                      "ECF_NSU_KV7",
                      "insert into scfecfc (ecf_fg, ecf_caixa, ecf_coo) values (7, 2, 55), (7, 2, 56)",
                      {"ecf_fg=7", "ecf_caixa=2", "ecf_coo=55"}},
        CasoDocumento{"NFCe_1039",
                      kOperacaoKV7NFCe,
                      "nfcelct",
                      "lct_nsu_kv7",
                      "insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 14, 9, '1')",
                      {"lct_fg=7", "lct_tipo=14", "lct_nota=9", "lct_serie='1'"}},
        CasoDocumento{"GNRE_1041",
                      kOperacaoKV7GNRE,
                      "estlctgnre",
                      "lct_nsu_kv7",
                      "insert into estlctgnre (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 3, 9, '1')",
                      {"lct_fg=7", "lct_tipo=3", "lct_nota=9"}},
        CasoDocumento{
            "SAT_1044",
            kOperacaoKV7SAT,
            "satlct",
            "lct_nsu_kv7",
            "insert into satlct (lct_fg, lct_tipo, lct_nota, lct_chave_cfe) values (7, 15, 9, 'CFe351')",
            {"lct_fg=7", "lct_nota=9"}},
        CasoDocumento{"NFeCompl_1046",
                      kOperacaoKV7NFeCompl,
                      "nfecompl1",
                      "nfe_nsu_kv7",
                      "insert into nfecompl1 (nfe_fg, nfe_oper, nfe_nota) values (7, 1, 9)",
                      {"nfe_fg=7", "nfe_oper=1", "nfe_nota=9"}},
        CasoDocumento{"NFeCompl_1047",
                      kOperacaoKV7NFeComplOutra,
                      "nfecompl1",
                      "nfe_nsu_kv7",
                      "insert into nfecompl1 (nfe_fg, nfe_oper, nfe_nota) values (7, 2, 9)",
                      {"nfe_fg=7", "nfe_oper=2", "nfe_nota=9"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// A SAT row without its CF-e key gets no NSU and no pendency, and that is no failure; a SAT row
// whose stored NSU is 0 counts as without NSU.
TEST_F(NSUKV7Documentos, SATWithoutCFeKey) {
    // Note 1 has an empty CF-e key and no NSU; note 2 has a key and a stored NSU of 0.
    mrqtest::execSql(
        "insert into satlct (lct_fg, lct_tipo, lct_nota, lct_chave_cfe, lct_nsu_kv7) values"
        " (7, 15, 1, '', null), (7, 15, 2, 'CFe352', 0)");
    TClass_NSU_KV7 kv7(1);
    QString nsu = "antes", status;
    // Without the CF-e key GetNSU returns <.NO_MSG.> and leaves nsu untouched.
    kv7.GetNSU(kOperacaoKV7SAT, {"lct_nota=1"}, nsu, status);
    EXPECT_EQ(status, "<.NO_MSG.>");
    EXPECT_EQ(nsu, "antes");
    kv7.AddPendence(kOperacaoKV7SAT, {"lct_nota=1"}, status);
    EXPECT_EQ(status, "");
    kv7.AddPendence(kOperacaoKV7SAT, {"lct_nota=404"}, status);  // no row at all: the same
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "0");

    // The stored 0 is replaced by a new 24-character NSU written to the row.
    kv7.GetNSU(kOperacaoKV7SAT, {"lct_nota=2"}, nsu, status);
    EXPECT_EQ(nsu.size(), 24);
    EXPECT_EQ(mrqtest::queryValue("select cast(lct_nsu_kv7 as char) from satlct where lct_nota=2"), nsu);
}

// The conditions are bound: a value written to reach other rows reaches none, and a failure names
// the operation's own method.
TEST_F(NSUKV7Documentos, ConditionsAreBoundAndFailuresNamed) {
    mrqtest::execSql("insert into scfecfc (ecf_fg, ecf_caixa, ecf_coo) values (7, 2, 55), (7, 2, 56)");
    TClass_NSU_KV7 kv7(1);
    QString nsu, status;
    // Row 56 keeps a null NSU, so the text after "=" reached no other row.
    kv7.GetNSU(kOperacaoKV7ECF, {"ecf_coo=55 or 1=1"}, nsu, status);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfecfc where ecf_coo = 56 and ECF_NSU_KV7 is null"),
              "1");
    try {
        // This condition throws an Exception naming the ECF method GetNSU_1036, and both rows are
        // still there afterwards.
        kv7.GetNSU(kOperacaoKV7ECF, {"1=1; drop table scfecfc"}, nsu, status);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("GetNSU_1036")) << e.Message().toStdString();
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfecfc"), "2");
}

// Operation 1018 is confirmed in its key table before the pendency is queued, also when host
// parameter 221 gives it a table of its own.
TEST_F(NSUKV7Documentos, KeyConfirmedInItsOwnTable) {
    // The own table is created with the structure of nsu_to_key and emptied, and it is dropped at
    // the end.
    mrqtest::execSql("create table if not exists nsu_to_key_1018 like nsu_to_key");
    mrqtest::execSql("delete from nsu_to_key_1018");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7TabelaPropria, "1018");
    TClass_NSU_KV7 kv7(1);
    QString status = "--";
    // The key ID is 1018 followed by the branch and note values, and the key row lands in
    // nsu_to_key_1018, joined to a pendency of operation 1018.
    kv7.AddPendence(kOperacaoKV7Confirmada, {"lct_fg=7", "lct_nota=3"}, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence join nsu_to_key_1018 on ntk_nsu = np_nsu"
                                  " where np_operation = 1018 and ntk_id = '1018|7|3|'"),
              "1");
    // Dropping the table and clearing the parameter keep the other tests on the shared table.
    mrqtest::execSql("drop table nsu_to_key_1018");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7TabelaPropria, "");
}
