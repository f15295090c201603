/*
 * Checks Lanca_Log, which writes one audit row per call into scflog, or into scflog2 when
 * LogComChave is 1. Each row's LOG_SEQ is the hhmmss of the row's moment, a 3-digit block drawn
 * from the scfbloco_chave sequence per connection, and a counter from 001 to 999. The counter
 * moves on when another row already holds a number, and the write is tried up to
 * kTentativasLanca_Log times. TLote_Log gathers rows and writes them in one insert, falling back
 * to single writes when that insert clashes. The moment comes from a replaceable clock
 * (UtilDLL::SetRelogioLog) or from the server. TLog_Auxiliar keeps text lines and saves them to a
 * file when a switch in sistema.ini allows it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <iterator>
#include <utility>

#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Log.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// Turns a UTF-8 literal into QString so accented text such as "ação" compares correctly.
QString S_Log(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Each case starts with empty log tables, the counter as at load, the next key block 42 and a fixed
// moment: 15/03/2024 10:20:30. A sequence is then 102030 (the time), 042 (the block), the counter.
class LancaLogTest : public ::testing::Test {
protected:
    // The sequence is restarted at 42 and the log sequence state is reset, so the first row draws
    // block 042 and counter 001. The clock is fixed so every LOG_SEQ begins with 102030.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scflog", "scflog2"});
        parametros();
        mrqtest::execSql("alter sequence scfbloco_chave restart with 42");
        UtilDLL::ReiniciarSequenciaLog();
        UtilDLL::SetRelogioLog([](int, int) {
            return UtilDLL::MomentoLog{QDate(2024, 3, 15), QTime(10, 20, 30)};
        });
    }
    // Puts the server clock back so later tests are not tied to the fixed moment.
    void TearDown() override { UtilDLL::SetRelogioLog(nullptr); }

    // Defines user TESTE, logged branch 3, physical branch 7 and the plain scflog table. It is
    // also called again after the reconnection test reconfigures the host.
    static void parametros() {
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, "TESTE");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "3");
        ParametrosHost::Definir(ParametroHost::FilialFisica, "7");
        ParametrosHost::Definir(ParametroHost::LogComChave, "0");
    }

    // The host log is read as Latin-1, and it reads as empty when the file cannot be opened.
    static QString hostLog() {
        QFile f(Host_ArquivoLog());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Rows of a terminal that keyed its rows by the milliseconds hold counters `de` to `ate` of block 42.
    static void seguraContadores(int de, int ate) {
        for (int c = de; c <= ate; ++c)
            mrqtest::execSql(
                QString("insert into scflog (LOG_FG, LOG_FG_FIS, LOG_DATA, LOG_USUARIO, LOG_SEQ, LOG_HORA, "
                        "LOG_OPERACAO) values (3, 7, '2024-03-15', 'TESTE', '102030042%1', '10:20:30', 1)")
                    .arg(c, 3, 10, QChar(u'0')));
    }
    // concat_ws joins the chosen columns with '|', turning one row into one comparable string.
    static QString linha(const QString& tabela, const QString& colunas, const QString& onde = "1=1") {
        return mrqtest::queryValue("select concat_ws('|', " + colunas + ") from " + tabela + " where " +
                                   onde);
    }
};

// The user is cut to 10 characters (USUARIOCOMPRIDO becomes USUARIOCOM), the method to 30 and the
// document to 255. Code 10 is stored as 99. Nothing reaches scflog2, and the call logs INICIO and
// FIM lines in the host log.
TEST_F(LancaLogTest, WritesOneAuditRowWithItsColumnsCut) {
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "USUARIOCOMPRIDO");
    const QString metodo = "Metodo_" + QString(40, u'm');
    const QString documento = S_Log("Nota 123 ação ") + QString(300, u'd');
    Lanca_Log(1, 10, "TFMRQ415", metodo, documento);

    EXPECT_EQ(linha("scflog",
                    "LOG_FG, LOG_FG_FIS, LOG_DATA, LOG_USUARIO, LOG_SEQ, LOG_HORA, LOG_APP, LOG_OPERACAO"),
              "3|7|2024-03-15|USUARIOCOM|102030042001|10:20:30|TFMRQ415|99");
    EXPECT_EQ(mrqtest::queryValue("select LOG_METODO from scflog"), metodo.left(30));
    EXPECT_EQ(mrqtest::queryValue("select LOG_DOCUMENTO from scflog"), documento.left(255));
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog2"), "0");
    const QString log = hostLog();
    EXPECT_TRUE(log.contains("[Lanca_Log.Lanca_Log] INICIO - Lanca_Log"));
    EXPECT_TRUE(log.contains("[Lanca_Log.Lanca_Log] FIM - Lanca_Log"));
}

// Codes 0 to 9, 11 and 12 are stored as given; 10, 13, 255 and -1 become 99. Each call takes the
// next counter, so the n-th row is 102030042 followed by n in three digits.
TEST_F(LancaLogTest, OperationCodesAndTheSequenceCounter) {
    struct Caso {
        int codigo;
        const char* gravado;
    } casos[] = {{0, "0"},   {5, "5"},   {9, "9"},    {10, "99"}, {11, "11"},
                 {12, "12"}, {13, "99"}, {255, "99"}, {-1, "99"}};
    int n = 0;
    for (const auto& c : casos) {
        Lanca_Log(1, c.codigo, "APP", "M", "doc");
        ++n;
        const QString seq = QString("102030042%1").arg(n, 3, 10, QChar(u'0'));
        EXPECT_EQ(mrqtest::queryValue("select LOG_OPERACAO from scflog where LOG_SEQ='" + seq + "'"),
                  c.gravado)
            << c.codigo;
    }
    // Keyboard abuse also goes to the host log.
    EXPECT_TRUE(
        hostLog().contains("[APP.] Lanca_Log - ABUSO TECLADO:[FG]:3[FG FIS]:7[USER]:TESTE[DATA]:15/03/2024"
                           "[HORA]:10:20:30[OPERACAO]:12[SEQ]:102030042006[APP]:APP[METODO]:M[DOCTO]:doc"));
}

// With LogComChave at 1, the row goes to scflog2 and none to scflog. LOG_KEY is branch;physical
// branch;operation;user;sequence;dd/MM/yyyy;time; with a trailing semicolon.
TEST_F(LancaLogTest, SecondTableCarriesTheKeyText) {
    ParametrosHost::Definir(ParametroHost::LogComChave, "1");
    Lanca_Log(2, 4, "APP", "M", "doc");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog"), "0");
    EXPECT_EQ(mrqtest::queryValue("select LOG_KEY from scflog2"),
              "3;7;4;TESTE;102030042001;15/03/2024;10:20:30;");

    // The duplicate lookup reads the second table too.
    mrqtest::execSql(
        "insert into scflog2 (LOG_FG, LOG_FG_FIS, LOG_DATA, LOG_USUARIO, LOG_SEQ, LOG_HORA, LOG_OPERACAO) "
        "values (3, 7, '2024-03-15', 'TESTE', '102030042002', '10:20:30', 4)");
    // The second table already holds 002, so the second row takes 003. This shows the duplicate
    // lookup covers scflog2.
    Lanca_Log(2, 4, "APP", "M", "doc2");
    EXPECT_EQ(mrqtest::queryValue("select LOG_KEY from scflog2 where LOG_DOCUMENTO='doc2'"),
              "3;7;4;TESTE;102030042003;15/03/2024;10:20:30;");
}

// Another terminal's row already holds 001, so this call's write clashes and moves on to counter
// 002.
TEST_F(LancaLogTest, ADuplicateSequenceTakesTheNextCounterValue) {
    mrqtest::execSql(
        "insert into scflog (LOG_FG, LOG_FG_FIS, LOG_DATA, LOG_USUARIO, LOG_SEQ, LOG_HORA, LOG_OPERACAO, "
        "LOG_DOCUMENTO) values (3, 7, '2024-03-15', 'TESTE', '102030042001', '10:20:30', 2, 'outro "
        "terminal')");
    Lanca_Log(1, 2, "APP", "M", "meu");
    EXPECT_EQ(mrqtest::queryColumn("select LOG_SEQ from scflog order by LOG_SEQ"),
              QStringList({"102030042001", "102030042002"}));
    EXPECT_EQ(mrqtest::queryValue("select LOG_DOCUMENTO from scflog where LOG_SEQ='102030042002'"), "meu");
}

// 1,002 rows in one second: the counter runs 1 to 999 and starts again at 1, in the next block;
// every row is written.
TEST_F(LancaLogTest, BurstOfRowsInOneSecondAllWritten) {
    for (int i = 0; i < 1002; ++i) Lanca_Log(1, 1, "APP", "M", QString::number(i));
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog"), "1002");
    EXPECT_EQ(mrqtest::queryValue("select count(distinct LOG_SEQ) from scflog"), "1002");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog where LOG_HORA <> '10:20:30'"), "0");
    const QString contador = "select right(LOG_SEQ, 3) from scflog where LOG_DOCUMENTO='%1'";
    EXPECT_EQ(mrqtest::queryValue(contador.arg(0)), "001");
    EXPECT_EQ(mrqtest::queryValue(contador.arg(998)), "999");
    EXPECT_EQ(mrqtest::queryValue(contador.arg(999)), "001");
    EXPECT_EQ(mrqtest::queryValue(contador.arg(1001)), "003");
    const QString bloco = "select substr(LOG_SEQ, 7, 3) from scflog where LOG_DOCUMENTO='%1'";
    EXPECT_EQ(mrqtest::queryValue(bloco.arg(998)), "042");
    EXPECT_EQ(mrqtest::queryValue(bloco.arg(999)), "043");
}

// Each of the five tries meets a held sequence (001 to 005), so the call throws. The message
// carries the routine name and the database's Duplicate text, and no new row is left behind.
TEST_F(LancaLogTest, GivesUpAfterFiveFailedInserts) {
    // Five rows already hold the next five sequences of this second.
    seguraContadores(1, 5);
    try {
        Lanca_Log(1, 1, "APP", "M", "doc");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro em UtilDLL.Lanca_Log ")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("Duplicate")) << e.Message().toStdString();
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog"), "5");

    // A table that is not there: five attempts, each in the host log, then the last message.
    mrqtest::execSql("rename table scflog to scflog_fora");
    // The count taken before the call keeps earlier error lines out of the comparison.
    const qsizetype antes = hostLog().count("[Lanca_Log.] Erro: ");
    try {
        Lanca_Log(1, 1, "APP", "M", "doc");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro em UtilDLL.Lanca_Log ")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("scflog")) << e.Message().toStdString();
    }
    mrqtest::execSql("rename table scflog_fora to scflog");
    // Each failed attempt against the missing table writes one error line, so exactly
    // kTentativasLanca_Log new lines appear.
    EXPECT_EQ(hostLog().count("[Lanca_Log.] Erro: ") - antes, kTentativasLanca_Log);
}

// A batch writes the rows Lanca_Log would write one by one, by one statement; the progress lines
// of each row are in the host log.
TEST_F(LancaLogTest, BatchWritesTheSameRowsByOneStatement) {
    // The hook counts statements that start with "insert into scflog". Two rows written by one
    // statement count as 1.
    int inserts = 0;
    // Host_SetGanchoComando returns the hook it replaces, which is put back after the batch.
    const auto antigo = Host_SetGanchoComando([&](const Host_Comando& c) {
        if (c.texto().startsWith("insert into scflog")) ++inserts;
    });
    const qsizetype inicios = hostLog().count("INICIO - Lanca_Log");
    TLote_Log lote(1);
    EXPECT_TRUE(lote.Vazio());
    lote.Adicionar(0, "Razão", "Processar_Estoque", S_Log("primeira ação"));
    lote.Adicionar(10, "Razão", "Processar_Estoque", "segunda");
    // Adicionar only stores the row; nothing is in the table until Gravar.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog"), "0");
    lote.Gravar();
    // Gravar empties the batch, so the second Gravar has nothing to send.
    EXPECT_TRUE(lote.Vazio());
    lote.Gravar();  // nothing left to write
    Host_SetGanchoComando(antigo);
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', LOG_FG, LOG_FG_FIS, LOG_DATA, LOG_USUARIO, LOG_SEQ, "
                             "LOG_HORA, LOG_APP, LOG_METODO, LOG_OPERACAO, LOG_DOCUMENTO) from scflog "
                             "order by LOG_SEQ"),
        QStringList({S_Log("3|7|2024-03-15|TESTE|102030042001|10:20:30|Razão|Processar_Estoque|0|"
                           "primeira ação"),
                     S_Log("3|7|2024-03-15|TESTE|102030042002|10:20:30|Razão|Processar_Estoque|99|"
                           "segunda")}));
    const QString log = hostLog();
    // Each row of the batch logs its own INICIO line, so two rows add two.
    EXPECT_EQ(log.count("INICIO - Lanca_Log") - inicios, 2);
    EXPECT_GE(log.count("FIM - Lanca_Log"), 2);
}

// Another terminal's row holds one of the batch's sequences: nothing of the statement stays, and
// each row then goes on its own, the clashing one with the next counter value.
TEST_F(LancaLogTest, BatchMeetingAHeldSequenceWritesEachRowOnItsOwn) {
    mrqtest::execSql(
        "insert into scflog (LOG_FG, LOG_FG_FIS, LOG_DATA, LOG_USUARIO, LOG_SEQ, LOG_HORA, LOG_OPERACAO, "
        "LOG_DOCUMENTO) values (3, 7, '2024-03-15', 'TESTE', '102030042002', '10:20:30', 1, 'outro')");
    TLote_Log lote(1);
    lote.Adicionar(1, "APP", "M", "um");
    lote.Adicionar(1, "APP", "M", "dois");
    lote.Gravar();
    EXPECT_EQ(mrqtest::queryColumn("select concat(LOG_SEQ, ':', LOG_DOCUMENTO) from scflog order by LOG_SEQ"),
              QStringList({"102030042001:um", "102030042002:outro", "102030042003:dois"}));

    // The table switched between two rows: each row goes to the table it was made for.
    TLote_Log troca(1);
    troca.Adicionar(1, "APP", "M", "antes");
    ParametrosHost::Definir(ParametroHost::LogComChave, "1");
    troca.Adicionar(1, "APP", "M", "depois");
    troca.Gravar();
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog where LOG_DOCUMENTO = 'antes'"), "1");
    EXPECT_EQ(mrqtest::queryValue("select LOG_KEY from scflog2 where LOG_DOCUMENTO = 'depois'"),
              "3;7;1;TESTE;102030042005;15/03/2024;10:20:30;");
}

// A block belongs to the connection that drew it: a process started from this one (its own
// connection) or a connection made again takes a block of its own; a rolled-back row's number is
// not handed out again.
TEST_F(LancaLogTest, ANewConnectionDrawsABlockOfItsOwn) {
    Lanca_Log(1, 1, "APP", "M", "um");
    {
        // The TransacaoHost goes out of scope at the closing brace without a commit here, and the
        // expected rows show that its row is undone.
        TransacaoHost desfeita;
        Lanca_Log(1, 1, "APP", "M", "desfeito");
    }
    Lanca_Log(1, 1, "APP", "M", "dois");
    const unsigned long conexao = Host_IdConexao();
    Host_Configurar(mrqtest::programFolder());
    parametros();
    mrqtest::execSql("alter sequence scfbloco_chave restart with 77");
    Lanca_Log(1, 1, "APP", "M", "tres");
    EXPECT_NE(Host_IdConexao(), conexao);
    EXPECT_EQ(mrqtest::queryColumn("select concat(LOG_SEQ, ':', LOG_DOCUMENTO) from scflog order by LOG_SEQ"),
              QStringList({"102030042001:um", "102030042003:dois", "102030077001:tres"}));
}

// The date and time texts of the rows are kept from one row to the next only while they stay
// the same: each row tells its own moment.
TEST_F(LancaLogTest, EachRowTellsItsOwnDateAndTime) {
    const std::pair<QDate, QTime> momentos[] = {
        {QDate(2024, 3, 15), QTime(10, 20, 30)}, {QDate(2024, 3, 15), QTime(10, 20, 31)},
        {QDate(2024, 3, 15), QTime(10, 20, 30)}, {QDate(2024, 3, 16), QTime(10, 20, 30)},
        {QDate(2024, 3, 16), QTime(0, 0, 0)},    {QDate(2024, 3, 16), QTime(23, 59, 59)}};
    QStringList esperados;
    for (std::size_t i = 0; i < std::size(momentos); ++i) {
        const auto [data, hora] = momentos[i];
        UtilDLL::SetRelogioLog([=](int, int) { return UtilDLL::MomentoLog{data, hora}; });
        Lanca_Log(1, 1, "APP", "M", QString::number(i));
        esperados << QString::number(i) + "|" + data.toString(Qt::ISODate) + "|" + hora.toString("HH:mm:ss");
    }
    // LOG_DOCUMENTO + 0 sorts the documents as numbers, which matches the order the rows were
    // written.
    EXPECT_EQ(mrqtest::queryColumn("select concat_ws('|', LOG_DOCUMENTO, LOG_DATA, LOG_HORA) from scflog "
                                   "order by LOG_DOCUMENTO + 0"),
              esperados);
}

// With the server clock, LOG_DATA is the server's date and LOG_HORA is within 5 seconds of now().
// The first six digits of LOG_SEQ repeat LOG_HORA without colons.
TEST_F(LancaLogTest, ServerClockGivesDateTimeAndSequence) {
    UtilDLL::SetRelogioLog(nullptr);
    Lanca_Log(1, 1, "APP", "M", "relogio");
    EXPECT_EQ(mrqtest::queryValue("select LOG_DATA = curdate() from scflog"), "1");
    EXPECT_EQ(
        mrqtest::queryValue("select abs(timestampdiff(second, concat(curdate(), ' ', LOG_HORA), now())) < 5 "
                            "from scflog"),
        "1");
    // hhmmss of the time, 3 digits of the block, counter 001.
    EXPECT_EQ(mrqtest::queryValue("select LOG_SEQ regexp '^[0-9]{9}001$' and left(LOG_SEQ, 6) = "
                                  "replace(LOG_HORA, ':', '') from scflog"),
              "1");
}

// A failure raised by the clock, before any insert, comes out as "Erro em UtilDLL.Lanca_Log "
// followed by the original message.
TEST_F(LancaLogTest, FailureBeforeTheInsertIsReportedAsLancaLog) {
    UtilDLL::SetRelogioLog([](int, int) -> UtilDLL::MomentoLog { throw Exception("servidor fora"); });
    try {
        Lanca_Log(1, 1, "APP", "M", "doc");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Erro em UtilDLL.Lanca_Log servidor fora");
    }
}

// ---- auxiliary text log --------------------------------------------------------------------

class LogAuxiliarTest : public ::testing::Test {
protected:
    // Each test starts without sistema.ini in the program folder.
    void SetUp() override {
        mrqtest::useDatabase();
        pasta_ = mrqtest::programFolder();
        QFile::remove(pasta_ + "/sistema.ini");
    }
    void sistemaIni(const QByteArray& conteudo) {
        QFile f(pasta_ + "/sistema.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // A missing file reads as "<no file>", so comparisons with expected contents fail with a
    // visible value.
    QByteArray ler(const QString& relativo) {
        QFile f(pasta_ + "/" + relativo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
    QString pasta_;
};

// With no file or no Configuracao_Sistema section, Log_Habilitado gives false. The section name
// matches in any case. Inside the section, SIM in any case and with spaces, an empty value or an
// absent key give true; NAO, any other value or an empty key name give false.
TEST_F(LogAuxiliarTest, SwitchInSistemaIni) {
    EXPECT_FALSE(TLog_Auxiliar::Log_Habilitado("Log_Romaneio"));  // no file
    sistemaIni("[Outra]\r\nLog_Romaneio=SIM\r\n");
    EXPECT_FALSE(TLog_Auxiliar::Log_Habilitado("Log_Romaneio"));  // no section
    sistemaIni(
        "[configuracao_sistema]\r\nLigado=SIM\r\nMinusculo= sim \r\nVazio=\r\nDesligado=NAO\r\nOutro=1\r\n");
    struct Caso {
        const char* chave;
        bool habilitado;
    } casos[] = {{"Ligado", true},     {"MINUSCULO", true}, {"Vazio", true}, {"Ausente", true},
                 {"Desligado", false}, {"Outro", false},    {"", false}};
    for (const auto& c : casos) EXPECT_EQ(TLog_Auxiliar::Log_Habilitado(c.chave), c.habilitado) << c.chave;
}

// The backslash folder "logs\romaneio" ends up as logs/romaneio under the program folder. The text
// is written in Latin-1 with each line ending in CRLF.
TEST_F(LogAuxiliarTest, SavesTheLinesWhenTheSwitchAllows) {
    sistemaIni("[Configuracao_Sistema]\r\nLog_Rom=SIM\r\nLog_Desligado=NAO\r\n");
    TLog_Auxiliar log("RomG1_55", false, "logs\\romaneio", true);
    log.Add(S_Log("linha 1 ação"));
    log.Add("linha 2");
    log.Salvar("Log_Rom");
    EXPECT_EQ(ler("logs/romaneio/RomG1_55.txt"), "linha 1 a\xE7\xE3o\r\nlinha 2\r\n");

    // Saving again replaces the file; a switch that is off saves nothing.
    log.Add("linha 3", 1);
    // The second save replaces the file. It holds only a dd/MM/yyyy - hh:mm:ss line and "linha 3",
    // so the lines saved before are gone.
    log.Salvar("Log_Rom");
    const QList<QByteArray> linhas = ler("logs/romaneio/RomG1_55.txt").split('\n');
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d\r$")
                    .match(QString::fromLatin1(linhas[0]))
                    .hasMatch())
        << linhas[0].toStdString();
    EXPECT_EQ(linhas[1], "linha 3\r");
    // Log_Desligado is NAO, so saving under the new name writes no Outro.txt.
    log.Set_Nome("Outro");
    log.Salvar("Log_Desligado");
    EXPECT_FALSE(QFile::exists(pasta_ + "/logs/romaneio/Outro.txt"));
    log.Add("sem chave", 3);  // mode 3 saves with no switch name: nothing
    // After the mode-3 call, two lines are held, and still no Outro.txt exists.
    EXPECT_EQ(log.Linhas().size(), 2);
    EXPECT_FALSE(QFile::exists(pasta_ + "/logs/romaneio/Outro.txt"));
}

// With the date flag, the file is Diario_ plus the database server's date as ddMMyyyy, in the
// program folder itself because the folder is empty. The section has no such key, which counts as
// enabled.
TEST_F(LogAuxiliarTest, DateInTheNameAndMissingFolders) {
    sistemaIni("[Configuracao_Sistema]\r\n");
    TLog_Auxiliar comData("Diario", true, "", false);
    comData.Add("x");
    comData.Salvar("QualquerChave");
    const QString hoje =
        QDateTime::fromString(mrqtest::queryValue("select date_format(now(), '%Y-%m-%d')"), "yyyy-MM-dd")
            .toString("ddMMyyyy");
    EXPECT_EQ(ler("Diario_" + hoje + ".txt"), "x\r\n");

    // A folder that does not exist makes Salvar throw with the "Erro em TLog_Auxiliar.Salvar: "
    // prefix, and the folder is not created.
    TLog_Auxiliar semPasta("Y", false, "nao_existe", false);
    semPasta.Add("y");
    try {
        semPasta.Salvar("QualquerChave");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro em TLog_Auxiliar.Salvar: ")) << e.Message().toStdString();
    }
    EXPECT_FALSE(QDir(pasta_ + "/nao_existe").exists());
}

}  // namespace
