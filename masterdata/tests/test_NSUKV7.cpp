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
    EXPECT_EQ(TClass_NSU_KV7::GetKeyID(20, valores), "1021|1|77|5|");
    EXPECT_EQ(TClass_NSU_KV7::GetInfoKey(valores), "<lct_tipo=5><lct_fg=1><lct_nota=\"77\">");
    EXPECT_EQ(TClass_NSU_KV7::GetNumByOperation(0), 1001);
    EXPECT_EQ(TClass_NSU_KV7::GetNumByOperation(46), 1047);
    try {
        TClass_NSU_KV7::GetNumByOperation(47);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Erro em \"GetNumByOperation\": Operação não reconhecida");
    }
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "1018,1021");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7TabelaPropria, "1021");
    TClass_NSU_KV7 kv7(1);
    EXPECT_TRUE(kv7.isOperacaoIgnorada(20));
    EXPECT_FALSE(kv7.isOperacaoIgnorada(19));
    EXPECT_EQ(kv7.GetTabelaKey(20), "nsu_to_key_1021");
    EXPECT_EQ(kv7.GetTabelaKey(19), "nsu_to_key");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "102");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7TabelaPropria, "");
    TClass_NSU_KV7 outro(1);
    EXPECT_FALSE(outro.isOperacaoIgnorada(20));
}

TEST(NSUKV7, OnePendencyPerKey) {
    mrqtest::useDatabase();
    mrqtest::clearTables({"nsu_to_key", "nsu_pendence"});
    ParametrosHost::Definir(ParametroHost::FilialFisica, "7");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7TabelaPropria, "");
    UtilDLL::SetFonteNomeComputador([] { return QStringLiteral("CAIXA01"); });
    TClass_NSU_KV7 kv7(1);
    const QString nsu = kv7.GetEncodedNSU(20);
    ASSERT_EQ(nsu.size(), 24);
    EXPECT_EQ(nsu.mid(0, 6), QDate::currentDate().toString("yyMMdd"));
    EXPECT_EQ(nsu.mid(10, 2), "21");
    EXPECT_EQ(nsu.right(3), "007");

    QString status = "--";
    EXPECT_FALSE(kv7.hasNSU(20, {"cad_codigo=1006"}));
    kv7.AddPendence(20, {"cad_codigo=1006"}, status);
    EXPECT_EQ(status, "");
    EXPECT_TRUE(kv7.hasNSU(20, {"cad_codigo=1006"}));
    kv7.AddPendence(20, {"cad_codigo=1006"}, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', ntk_operation, ntk_info_key, ntk_id) from nsu_to_key"),
        "1021|<cad_codigo=1006>|1021|1006|");
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', count(*), min(np_operation), min(np_id_branch),"
                                  " min(np_status)) from nsu_pendence"),
              "1|1021|7|0");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence join nsu_to_key on ntk_nsu = np_nsu"),
              "1");

    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "1021");
    TClass_NSU_KV7 ignorando(1);
    ignorando.AddPendence(20, {"cad_codigo=2000"}, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_to_key"), "1");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "");
    UtilDLL::SetFonteNomeComputador(nullptr);
}

// The customer operation keeps its NSU in the customer row; a pendency for a customer that does
// not exist (or a condition written to reach other rows) is refused, never reported as queued.
TEST(NSUKV7, CustomerNSULivesInItsRow) {
    mrqtest::useDatabase();
    mrqtest::clearTables({"nsu_to_key", "nsu_pendence", "scflog"});
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, "");
    mrqtest::execSql("delete from cadcli; insert into cadcli (cli_codigo) values (12), (13)");
    TClass_NSU_KV7 kv7(1);
    QString status = "--";
    kv7.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=12"}, status);
    EXPECT_EQ(status, "");
    const QString nsu =
        mrqtest::queryValue("select cast(cli_nsu_kv7 as char) from cadcli where cli_codigo=12");
    ASSERT_EQ(nsu.size(), 24);
    EXPECT_EQ(mrqtest::queryValue("select concat(np_nsu, '|', np_operation) from nsu_pendence"),
              nsu + "|1043");
    kv7.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=12"}, status);  // same NSU, no second row
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "1");

    kv7.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=999"}, status);
    EXPECT_EQ(status, "Não foi possível gerar a pendência");
    // The value is bound, so text written after it cannot widen the condition to other rows.
    kv7.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=12 or 1=1"}, status);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "1");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cadcli where cli_codigo=13 and cli_nsu_kv7 is null"),
              "1");
}
