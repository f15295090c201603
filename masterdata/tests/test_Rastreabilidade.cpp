// Change trail: allowed pairs of registry kind and field, the row written (key, kind-field text,
// seconds of the day, start date chained to the previous row), and the NSU pendency of a customer
// queued once and skipped for ignored operations.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "masterdata/uClass_NSUKV7.h"
#include "masterdata/uClass_Rastreabilidade.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class Rastreabilidade : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Each test starts with empty trail, pendency and customer tables.
        mrqtest::clearTables({"scfrastro", "nsu_pendence", "cadcli"});
    }
    // The ignored-operations parameter is read when a TClass_NSU_KV7 is created, so it is cleared
    // after each test to keep it from reaching the next one.
    void TearDown() override { ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas, QString()); }
    // Builds a trail row for branch 5 and key "77" with the given kind, field, time and text.
    static TReg_Rastro rastro(std::uint8_t tipo, std::uint8_t campo, const QDateTime& quando,
                              const QString& info) {
        TReg_Rastro r;
        r.Filial = 5;
        r.TipoRastro = tipo;
        r.Campo = campo;
        r.Chave = "77";
        r.DataHora = quando;
        r.Informacao = info;
        return r;
    }
};

}  // namespace

TEST_F(Rastreabilidade, RefusedPairsWriteNothing) {
    TClass_Rastreabilidade t(1);
    QString status;
    // Kind 1 with field 0 is a pair the class refuses, and so is kind 0 with field 9. The status
    // names the field and the registry kind, and no row is written.
    t.InserirRastro(rastro(1, 0, QDateTime::currentDateTime(), "X"), status);
    EXPECT_EQ(status, "O campo \"Nome/Razão\" não pode ser rastreado para cadastros do tipo \"Produtos\"");
    t.InserirRastro(rastro(0, 9, QDateTime::currentDateTime(), "X"), status);
    EXPECT_EQ(status, "O campo \"Apresentação\" não pode ser rastreado para cadastros do tipo \"Clientes\"");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfrastro"), "0");
    t.InserirRastro(rastro(1, 8, QDateTime::currentDateTime(), "X"), status);
    EXPECT_EQ(status, "");
    // Kind and field are each written plus one and zero-padded to four digits, so (0, 2) gives
    // "0001.0003".
    EXPECT_EQ(TClass_Rastreabilidade::Get_TipoCampo(0, 2), "0001.0003");
}

TEST_F(Rastreabilidade, RowsChainTheirStartDates) {
    TClass_Rastreabilidade t(1);
    QString status;
    // 14:05:09 is stored as 50709 seconds of the day (14*3600 + 5*60 + 9), and 08:00:00 below is
    // stored as 28800.
    t.InserirRastro(rastro(0, 0, QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)), "NOME ANTIGO"), status);
    ASSERT_EQ(status, "");
    t.InserirRastro(rastro(0, 0, QDateTime(QDate(2024, 4, 2), QTime(8, 0, 0)), "NOME DO MEIO"), status);
    ASSERT_EQ(status, "");
    const QStringList linhas = mrqtest::queryColumn(
        "select concat(ras_fg, '|', ras_tipo_rastro, '|', ras_key_rastro, '|', ras_data_alt, '|', "
        "ras_timestamp, '|', "
        "ras_info_rastro, '|', ras_data_inicio, '|', ras_key like concat('0;0001.0001;77;', ras_seq)) from "
        "scfrastro "
        "order by ras_data_alt");
    // The first row for the key starts at 2000-01-01, and the second takes the change date of the
    // previous row as its start. The last column checks that ras_key is branch, kind-field text,
    // key and sequence joined by semicolons.
    const QStringList esperado = {"0|0001.0001|77|2024-03-01|50709|NOME ANTIGO|2000-01-01|1",
                                  "0|0001.0001|77|2024-04-02|28800|NOME DO MEIO|2024-03-01|1"};
    ASSERT_EQ(linhas.size(), esperado.size());
    for (int i = 0; i < linhas.size(); ++i) EXPECT_EQ(linhas[i].toStdString(), esperado[i].toStdString());
}

TEST_F(Rastreabilidade, SequenceTakesTheNextLastDigit) {
    // Only the last digit is advanced, and 9 wraps to 0 without carrying into the digit before it.
    for (const auto& [antes, depois] : {std::pair{"123", "124"}, std::pair{"129", "120"}}) {
        QString s = antes;
        TClass_Rastreabilidade::Incrementa_Sequencia(s);
        EXPECT_EQ(s, depois);
    }
}

TEST_F(Rastreabilidade, CustomerPendencyOnceAndIgnoredOperations) {
    mrqtest::execSql("insert into cadcli (cli_codigo, cli_nome) values (12, 'ANA')");
    TClass_NSU_KV7 nsu(1);
    QString status;
    nsu.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=12"}, status);
    EXPECT_EQ(status, "");
    // The second call for the same customer still succeeds. The count below shows a single pending
    // row, with operation 1043 and a 24-character NSU, and that same NSU is also stored on the
    // customer.
    nsu.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=12"}, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(
        mrqtest::queryValue("select count(*) from nsu_pendence p join cadcli on cli_nsu_kv7 = np_nsu where "
                            "np_operation = 1043 and length(np_nsu) = 24"),
        "1");
    mrqtest::execSql("delete from nsu_pendence");
    ParametrosHost::Definir(ParametroHost::OperacoesKV7Ignoradas,
                            "1018,1043");  // read when the service is created
    TClass_NSU_KV7 ignorando(1);
    ignorando.AddPendence(kOperacaoKV7Cliente, {"cli_codigo=12"}, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "0");
    // An operation number with no mapping throws.
    EXPECT_THROW(TClass_NSU_KV7::GetNumByOperation(47), Exception);
}
