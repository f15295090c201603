// The host database library against the real server: binding, channels, transactions, column texts.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/host/TextoDecimal.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class HostDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        mrqtest::execSql(
            "create table if not exists hst_a (id int primary key, txt varchar(300), dt date, dth datetime, "
            "hr time, vl decimal(15,4), n int) engine=InnoDB;"
            "create table if not exists hst_b (id int primary key, txt varchar(50)) engine=InnoDB;");
    }
    void SetUp() override {
        Iniciar_Transacao(3);
        mrqtest::clearTables({"hst_a", "hst_b"});
    }

    static void run(int canal, const QString& sql, const QList<QPair<int, QString>>& valores = {}) {
        Envia_Parametro(sql, 1);
        if (valores.isEmpty()) Instr_SQL(canal, 1, SQL_SEM_PARAMETROS, "");
        bool primeiro = true;
        for (const auto& [tipo, valor] : valores) {
            Instr_SQL(canal, primeiro ? 1 : 0, tipo, valor);
            primeiro = false;
        }
        Exec_SQL(canal, sql.trimmed().startsWith("select", Qt::CaseInsensitive) ? EXEC_ABRIR : EXEC_EXECUTAR);
    }
};

TEST_F(HostDb, TypedTextIsStoredAndReadBackAsTyped) {
    const QStringList textos = {"O'Brien \"aspas\"",
                                "barra \\ e \\' fim\\",
                                "hora 10:30 :fg dois-pontos",
                                "acentuação ç ã é €",
                                "Lançou só Latin-1: ÀÿÇ°ª\u00a0fim",
                                "",
                                "'; drop table hst_a; --",
                                // Longer than the short path takes: plain, and with a quote past it.
                                QString(130, u'ã') + QStringLiteral("fim"),
                                QString(125, u'x') + QStringLiteral("O'Brien ç")};
    int id = 0;
    for (const QString& t : textos) {
        run(1, "insert into hst_a (id, txt) values (:id, :txt)",
            {{SQL_INTEIRO, QString::number(++id)}, {SQL_TEXTO, t}});
        ASSERT_EQ(Get_LastColunas_Afetadas(1), 1) << t.toStdString();
    }
    run(1, "select id, txt from hst_a order by id");
    for (const QString& t : textos) {
        ASSERT_FALSE(Exec_SQL(1, EXEC_EOF));
        EXPECT_EQ(Ret_Parametro(1, "txt"), t);
        Exec_SQL(1, EXEC_PROXIMO);
    }
    EXPECT_TRUE(Exec_SQL(1, EXEC_EOF));
    EXPECT_EQ(Get_LastColunas_Selecionadas(1), textos.size());
}

TEST_F(HostDb, NamesBindInOrderOfFirstAppearanceAndQuotedColonsAreText) {
    // :fg appears twice and takes one value; ":x" inside both kinds of quotes is literal text.
    run(1, "insert into hst_a (id, n, txt) values (:fg, :fg + 1, concat(:txt, ' :x', \" :y\", '10:30'))",
        {{SQL_INTEIRO, "7"}, {SQL_TEXTO, "a"}});
    EXPECT_EQ(mrqtest::queryValue("select concat(id, '|', n, '|', txt) from hst_a"), "7|8|a :x :y10:30");

    // Names are matched without regard to case, and glued to keywords.
    run(1, "select txt from hst_a where id=:FG and txt like:descr", {{SQL_INTEIRO, "7"}, {SQL_TEXTO, "a%"}});
    EXPECT_FALSE(Exec_SQL(1, EXEC_EOF));
}

// A text is copied eight characters at a time while nothing in them needs the client library's
// escaping: a character that does, or one beyond ASCII, comes back as typed wherever it stands
// among the eight, in texts shorter and longer than a block.
TEST_F(HostDb, EachCharacterComesBackAsTypedWhereverItStandsInABlock) {
    const char16_t especiais[] = {u'\'', u'"', u'\\', u'\n', 0x01, 0x7F, 0x80,
                                  0x9F,  u'ç', 0xFF,  u'Ā',  u'€', u':'};
    for (const char16_t ch : especiais)
        for (const int tamanho : {1, 7, 8, 9, 16, 17}) {
            QString texto;
            for (int posicao = 0; posicao < tamanho; ++posicao) {
                texto = QString(tamanho, u'a');
                texto[posicao] = QChar(ch);
                Envia_Parametro("select :t as t", 1);
                Instr_SQL(1, 1, SQL_TEXTO, texto);
                Exec_SQL(1, EXEC_ABRIR);
                ASSERT_EQ(Ret_Parametro(1, "t"), texto) << int(ch) << " at " << posicao << " of " << tamanho;
            }
        }
}

// A value named several times is written the same way each time, whatever its kind, among
// values named once, and the next statement writes its own values afresh.
TEST_F(HostDb, AValueNamedAgainIsWrittenAgainAsTheFirstTime) {
    const QString sql = "select :t as t1, :d as d1, :n as n1, :t as t2, :z as z, :d as d2, :n as n2, :t as t3";
    struct Caso {
        const char* nome;
        QString texto, data;
        std::int64_t inteiro;
        QString esperado;
    } casos[] = {
        {"quotes and backslash", "O'Neil \\ ção", "05/03/2024", -12, "O'Neil \\ ção|2024-03-05|-12"},
        {"empty text, empty date", "", "", 0, "||0"},
        {"long text", QString(300, u'x'), "31/12/1999", std::numeric_limits<std::int64_t>::max(),
         QString(300, u'x') + "|1999-12-31|9223372036854775807"},
        // Escaped to twice its length, three times over: far beyond the room a statement starts with.
        {"long text to escape", QString(250, u'\'') + "\\ç€", "29/02/2024",
         std::numeric_limits<std::int64_t>::min(),
         QString(250, u'\'') + "\\ç€|2024-02-29|-9223372036854775808"},
    };
    for (const Caso& c : casos) {
        Envia_Parametro(sql, 1);
        Instr_SQL(1, 1, SQL_TEXTO, c.texto);
        Instr_SQL(1, 0, SQL_DATA, c.data);
        Instr_SQLInteiro(1, 0, c.inteiro);
        Instr_SQL(1, 0, SQL_TEXTO, "z");
        Exec_SQL(1, EXEC_ABRIR);
        for (const char* sufixo : {"1", "2"}) {
            // A date in a select list comes back as the text of its literal; NULL as "".
            const QString lido = Ret_Parametro(1, QStringLiteral("t") + sufixo) + "|" +
                                 Ret_Parametro(1, QStringLiteral("d") + sufixo) + "|" +
                                 Ret_Parametro(1, QStringLiteral("n") + sufixo);
            EXPECT_EQ(lido, c.esperado) << c.nome << " " << sufixo;
        }
        EXPECT_EQ(Ret_Parametro(1, "t3"), c.texto) << c.nome;
        EXPECT_EQ(Ret_Parametro(1, "z"), "z") << c.nome;
    }
}

// A text run again (a posting alternates a few statements per row) binds the values given that
// time; a value it lacks is still refused.
TEST_F(HostDb, TextsRunAgainBindTheirOwnValues) {
    const QString a = "insert into hst_a (id, n, txt) values (:id, :n, :txt)";
    const QString b = "insert into hst_b (id, txt) values (:id, concat(:txt, ':', :id))";
    for (int i = 1; i <= 3; ++i) {
        run(1, a,
            {{SQL_INTEIRO, QString::number(i)}, {SQL_INTEIRO, QString::number(i * 10)}, {SQL_TEXTO, "a"}});
        run(1, b, {{SQL_INTEIRO, QString::number(i)}, {SQL_TEXTO, "b"}});
    }
    EXPECT_EQ(mrqtest::queryValue("select group_concat(concat(id, n, txt) order by id) from hst_a"),
              "110a,220a,330a");
    EXPECT_EQ(mrqtest::queryValue("select group_concat(txt order by id) from hst_b"), "b:1,b:2,b:3");
    EXPECT_THROW(run(1, a, {{SQL_INTEIRO, "4"}, {SQL_INTEIRO, "40"}}), EZSQLException);
}

// A text that lives in a module's memory (a literal of a module loaded by name, unloaded after its
// call) is not kept by reference: when that memory changes, another text of the same length still
// runs as itself.
TEST_F(HostDb, ATextIsKeptAsSentNotByReference) {
    QChar memoria[] = {'s', 'e', 'l', 'e', 'c', 't', ' ', '1', ' ', 'a', 's', ' ', 'v'};
    const int tamanho = int(std::size(memoria));
    run(1, QString::fromRawData(memoria, tamanho), {});
    EXPECT_EQ(Ret_Parametro(1, "v"), "1");
    memoria[7] = '2';  // the module is gone; its memory holds something else
    run(1, QStringLiteral("select 2 as v"), {});
    EXPECT_EQ(Ret_Parametro(1, "v"), "2");
    run(1, QStringLiteral("select 1 as v"), {});
    EXPECT_EQ(Ret_Parametro(1, "v"), "1");
}

// The trace sees every statement as sent: its channel (0 for the library's own), the text with
// the values in place, the values as given and the moment, in order.
TEST_F(HostDb, TraceRecordsEveryStatementAsSent) {
    std::vector<Host_Comando> trace;
    const Host_GanchoComando antes =
        Host_SetGanchoComando([&](const Host_Comando& c) { trace.push_back(c); });
    Iniciar_Transacao(0);
    run(2, "insert into hst_a (id, txt) values (:id, :txt) -- a note: not a :name",
        {{SQL_INTEIRO, "3"}, {SQL_TEXTO, "O'Neil ção"}});
    run(3, "select txt from hst_a where id=:id", {{SQL_INTEIRO, "3"}});
    Iniciar_Transacao(1);
    Host_SetGanchoComando(antes);

    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0].canal, 0);
    EXPECT_EQ(trace[0].texto(), "start transaction");
    EXPECT_EQ(trace[1].canal, 2);
    EXPECT_EQ(trace[1].texto(),
              "insert into hst_a (id, txt) values (3, 'O\\'Neil ção') -- a note: not a :name");
    EXPECT_EQ(trace[1].valores(), QStringList({"3", "O'Neil ção"}));
    EXPECT_EQ(trace[2].canal, 3);
    EXPECT_EQ(QString(trace[2]), "select txt from hst_a where id=3");
    EXPECT_EQ(trace[3].texto(), "commit");
    for (std::size_t i = 1; i < trace.size(); ++i) EXPECT_LE(trace[i - 1].momentoNs, trace[i].momentoNs);
    EXPECT_EQ(Ret_Parametro(3, "txt"), "O'Neil ção");
}

// What a comment holds is no placeholder and no quote: a ":name" or an apostrophe in a "/* */"
// or "#" comment neither takes a value nor hides the placeholders after it.
TEST_F(HostDb, CommentsHoldNoPlaceholdersNorQuotes) {
    const char* casos[] = {
        "select :a as v /* filial :fg */",
        "select /* :fg e :us */ :a as v",
        "select /* it's */ :a as v",
        "select :a as v # it's :fg",
        "select /* a */ /* b's */ :a as v -- :fg",
    };
    for (const char* sql : casos) {
        SCOPED_TRACE(sql);
        run(1, sql, {{SQL_TEXTO, "O'Neil"}});
        EXPECT_EQ(Ret_Parametro(1, "v"), "O'Neil");
    }
}

// Numbers go into the text as written (trimmed); the forms a plain copy does not take still pass.
TEST_F(HostDb, NumbersAreSentAsWritten) {
    struct Caso {
        int tipo;
        const char* valor;
        const char* enviado;
    } casos[] = {
        {SQL_INTEIRO, "42", "42"},
        {SQL_INTEIRO, "-007", "-007"},
        {SQL_INTEIRO, "+3", "+3"},
        {SQL_INTEIRO, " 12 ", "12"},
        {SQL_DECIMAL, "-12.50", "-12.50"},
        {SQL_DECIMAL, "1.", "1."},
        {SQL_DECIMAL, ".5", ".5"},
        {SQL_DECIMAL, "1e3", "1e3"},
        {SQL_DECIMAL, "123456789012345678", "123456789012345678"},
        {SQL_INTEIRO, "-1234567890123456789", "-1234567890123456789"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        std::vector<Host_Comando> trace;
        const Host_GanchoComando antes =
            Host_SetGanchoComando([&](const Host_Comando& cmd) { trace.push_back(cmd); });
        run(1, "select :v as v", {{c.tipo, c.valor}});
        Host_SetGanchoComando(antes);
        ASSERT_EQ(trace.size(), 1u);
        EXPECT_EQ(trace[0].texto(), QStringLiteral("select %1 as v").arg(QLatin1String(c.enviado)));
    }
}

// Numbers bound as such are written digit by digit: integers at their edges, decimals rounded
// half away from zero to their places (no sign once rounded to zero), zeros added past four; the
// server takes each as written, and the trace gives its text.
TEST_F(HostDb, NumbersBoundAsSuchAreWrittenAsTheirTexts) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Caso {
        int tipo;
        std::int64_t numero;
        int casas;
        const char* texto;
    } casos[] = {
        {SQL_INTEIRO, 0, 0, "0"},
        {SQL_INTEIRO, -1, 0, "-1"},
        {SQL_INTEIRO, 1000, 0, "1000"},
        {SQL_INTEIRO, kMax, 0, "9223372036854775807"},
        {SQL_INTEIRO, kMin, 0, "-9223372036854775808"},
        {SQL_DECIMAL, 0, 2, "0.00"},
        {SQL_DECIMAL, 0, 0, "0"},
        {SQL_DECIMAL, 12345, 2, "1.23"},
        {SQL_DECIMAL, 12350, 2, "1.24"},
        {SQL_DECIMAL, -12350, 2, "-1.24"},
        {SQL_DECIMAL, -12345, 3, "-1.235"},
        {SQL_DECIMAL, -49, 2, "0.00"},
        {SQL_DECIMAL, -50, 2, "-0.01"},
        {SQL_DECIMAL, 5000, 0, "1"},
        {SQL_DECIMAL, -15000, 0, "-2"},
        {SQL_DECIMAL, 7, 4, "0.0007"},
        {SQL_DECIMAL, -7, 10, "-0.0007000000"},
        {SQL_DECIMAL, 99999999, 2, "10000.00"},
        {SQL_DECIMAL, kMax, 4, "922337203685477.5807"},
        {SQL_DECIMAL, kMin, 4, "-922337203685477.5808"},
        {SQL_DECIMAL, kMin, 2, "-922337203685477.58"},
        // Digit counts either side of a pair, odd places, a rounding that carries into the whole
        // part, and more places than the one pass writes.
        {SQL_INTEIRO, 9, 0, "9"},
        {SQL_INTEIRO, 10, 0, "10"},
        {SQL_INTEIRO, 99, 0, "99"},
        {SQL_INTEIRO, -100, 0, "-100"},
        {SQL_INTEIRO, 1000000000, 0, "1000000000"},
        {SQL_DECIMAL, 99995, 3, "10.000"},
        {SQL_DECIMAL, -99995, 1, "-10.0"},
        {SQL_DECIMAL, 95, 1, "0.0"},
        {SQL_DECIMAL, 12345678, 1, "1234.6"},
        {SQL_DECIMAL, 1234567, 20, "123.45670000000000000000"},
        {SQL_DECIMAL, -1, 21, "-0.000100000000000000000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        std::vector<Host_Comando> trace;
        const Host_GanchoComando antes =
            Host_SetGanchoComando([&](const Host_Comando& cmd) { trace.push_back(cmd); });
        Envia_Parametro("select :v as v", 1);
        if (c.tipo == SQL_INTEIRO)
            Instr_SQLInteiro(1, 1, c.numero);
        else
            Instr_SQLDecimal(1, 1, c.numero, c.casas);
        Exec_SQL(1, EXEC_ABRIR);
        Host_SetGanchoComando(antes);
        ASSERT_EQ(trace.size(), 1u);
        EXPECT_EQ(trace[0].texto(), QStringLiteral("select %1 as v").arg(QLatin1String(c.texto)));
        EXPECT_EQ(trace[0].valores(), QStringList{QLatin1String(c.texto)});
        EXPECT_EQ(Ret_Parametro(1, "v"), QLatin1String(c.texto));
    }
    // Stored among values given as text, in their order.
    Envia_Parametro("insert into hst_a (id, txt, vl, n) values (:id, :txt, :vl, :n)", 1);
    Instr_SQLInteiro(1, 1, 9);
    Instr_SQL(1, 0, SQL_TEXTO, "nove");
    Instr_SQLDecimal(1, 0, -123456789, 4);
    Instr_SQLInteiro(1, 0, -2147483648LL);
    Exec_SQL(1, EXEC_EXECUTAR);
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', id, txt, vl, n) from hst_a"),
              "9|nove|-12345.6789|-2147483648");
}

TEST_F(HostDb, MissingValueIsRefused) {
    Envia_Parametro("select * from hst_a where id=:id and n=:n", 1);
    Instr_SQL(1, 1, SQL_INTEIRO, "1");
    EXPECT_THROW(Exec_SQL(1, EXEC_ABRIR), EZSQLException);
}

TEST_F(HostDb, ValueKindsAndColumnTexts) {
    run(1, "insert into hst_a (id, txt, dt, dth, hr, vl, n) values (:id, :txt, :dt, :dth, :hr, :vl, :n)",
        {{SQL_INTEIRO, "1"},
         {SQL_TEXTO, QString(300, 'x')},
         {SQL_DATA, "05/03/2024"},
         {SQL_DATAHORA, "05/03/2024 14:05:09"},
         {SQL_HORA, "14:05:09"},
         {SQL_DECIMAL, "-12.5"},
         {SQL_NULO, "ignored"}});
    // An empty date binds NULL, and reads back as "".
    run(1, "insert into hst_a (id, dt, dth) values (:id, :dt, :dth)",
        {{SQL_INTEIRO, "2"}, {SQL_DATA, ""}, {SQL_DATAHORA, "  /  /    "}});
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_a where id=2 and dt is null and dth is null"),
              "1");

    run(2, "select a.*, 'first' as dup, 'second' as dup from hst_a a where id=1");
    EXPECT_EQ(Ret_Parametro(2, "dt"), "05/03/2024");
    EXPECT_EQ(Ret_Parametro(2, "DTH"), "05/03/2024 14:05:09");
    EXPECT_EQ(Ret_Parametro(2, "hr"), "14:05:09");
    EXPECT_EQ(Ret_Parametro(2, "vl"), "-12.5000");
    EXPECT_EQ(Ret_Parametro(2, "n"), "");
    EXPECT_EQ(Ret_Parametro(2, "no_such_column"), "");
    EXPECT_EQ(Ret_Parametro(2, "dup"), "first");
    EXPECT_EQ(Ret_ParametroPChar(2, "txt").size(), 300);
}

TEST_F(HostDb, LongValuesBindThroughPChar) {
    const QString longo = QString(256, 'L') + "'\\";
    Envia_Parametro("insert into hst_a (id, txt) values (:id, :txt)", 1);
    Instr_SQL(1, 1, SQL_INTEIRO, "9");
    Instr_SQLPChar(1, 1, longo);
    Exec_SQL(1, EXEC_EXECUTAR);
    run(1, "select txt from hst_a where id=9");
    EXPECT_EQ(Ret_ParametroPChar(1, "txt"), longo);

    // Run again without resending the text: position 0 replaces the values bound before.
    Envia_Parametro("select :a as a", 1);
    Instr_SQL(2, 1, SQL_TEXTO, "x");
    Exec_SQL(2, EXEC_ABRIR);
    Instr_SQLPChar(2, 0, longo);
    Exec_SQL(2, EXEC_ABRIR);
    EXPECT_EQ(Ret_Parametro(2, "a"), longo);
}

TEST_F(HostDb, InvalidDateIsRefusedNotStored) {
    Envia_Parametro("insert into hst_a (id, dt) values (:id, :dt)", 1);
    Instr_SQL(1, 1, SQL_INTEIRO, "3");
    Instr_SQL(1, 0, SQL_DATA, "31/02/2024");
    EXPECT_THROW(Exec_SQL(1, EXEC_EXECUTAR), EZSQLException);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_a"), "0");
}

TEST_F(HostDb, ChannelsKeepTheirOwnResults) {
    for (int i = 1; i <= 5; ++i)
        run(1, "insert into hst_a (id, n) values (:id, :n)",
            {{SQL_INTEIRO, QString::number(i)}, {SQL_INTEIRO, QString::number(i * 10)}});
    run(1, "select id, n from hst_a order by id");
    QStringList lidos;
    while (!Exec_SQL(1, EXEC_EOF)) {
        // A statement on channel 2 in the middle of channel 1's rows.
        run(2, "insert into hst_b (id, txt) values (:id, :t)",
            {{SQL_INTEIRO, Ret_Parametro(1, "id")}, {SQL_TEXTO, "b"}});
        run(2, "select count(*) as c from hst_b");
        lidos << Ret_Parametro(1, "id") + ":" + Ret_Parametro(1, "n") + ":" + Ret_Parametro(2, "c");
        Exec_SQL(1, EXEC_PROXIMO);
    }
    EXPECT_EQ(lidos, QStringList({"1:10:1", "2:20:2", "3:30:3", "4:40:4", "5:50:5"}));
}

TEST_F(HostDb, RollbackUndoesWritesOfEveryChannel) {
    run(1, "insert into hst_a (id) values (100)");
    Iniciar_Transacao(0);
    run(1, "insert into hst_a (id) values (1)");
    run(2, "insert into hst_b (id) values (1)");
    run(5, "update hst_a set n=5 where id=100");
    EXPECT_THROW(Iniciar_Transacao(0), EZSQLException);  // no silent commit of the open one
    Iniciar_Transacao(2);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_a"), "1");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_b"), "0");
    EXPECT_EQ(mrqtest::queryValue("select ifnull(n,'null') from hst_a"), "null");

    Iniciar_Transacao(0);
    run(3, "insert into hst_b (id) values (2)");
    Iniciar_Transacao(3);  // before a fresh entry: rolls back what was left open
    EXPECT_FALSE(Em_Transacao());
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_b"), "0");
    Iniciar_Transacao(3);  // and does nothing when nothing is open

    Iniciar_Transacao(0);
    run(4, "insert into hst_b (id) values (3)");
    Iniciar_Transacao(1);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_b"), "1");
}

TEST_F(HostDb, UpdateToEqualValuesCountsTheRowAndDuplicatesAreToldApart) {
    run(1, "insert into hst_b (id, txt) values (1, 'x')");
    run(1, "update hst_b set txt='x' where id=1");
    EXPECT_EQ(Get_LastColunas_Afetadas(1), 1);
    run(1, "update hst_b set txt='x' where id=2");
    EXPECT_EQ(Get_LastColunas_Afetadas(1), 0);

    try {
        run(1, "insert into hst_b (id, txt) values (1, 'y')");
        FAIL() << "duplicate accepted";
    } catch (const EZSQLException& e) {
        EXPECT_EQ(e.ErrorCode(), 1062);
        EXPECT_EQ(Get_Tipo_Erro_BD(e), 3);
        EXPECT_EQ(e.ClassName().toUpper(), "EZSQLEXCEPTION");
    }
    try {
        run(1, "insert into no_such_table values (1)");
        FAIL() << "bad table accepted";
    } catch (const EZSQLException& e) {
        EXPECT_EQ(Get_Tipo_Erro_BD(e), 0);
        EXPECT_TRUE(e.Message().contains("no_such_table")) << e.Message().toStdString();
    }
}

// Numbers the server would coerce without a word are refused, naming the parameter, and nothing
// is stored: inside a transaction and in autocommit, for either kind.
TEST_F(HostDb, BadNumericBindsAreRefusedAndNothingIsStored) {
    struct Caso {
        const char* nome;
        int tipo;
        QString valor;
        const char* mensagem;
    };
    const QList<Caso> casos = {
        {"letters after digits", SQL_INTEIRO, "12abc", "Valor inválido para o parâmetro :n"},
        {"letters", SQL_INTEIRO, "abc", "Valor inválido para o parâmetro :n"},
        {"empty", SQL_INTEIRO, "", "Valor inválido para o parâmetro :n"},
        {"blank", SQL_INTEIRO, "   ", "Valor inválido para o parâmetro :n"},
        {"decimal as integer", SQL_INTEIRO, "1.5", "Valor inválido para o parâmetro :n"},
        {"beyond 64 bits", SQL_INTEIRO, "99999999999999999999", "Valor fora da faixa para o parâmetro :n"},
        {"beyond the int column", SQL_INTEIRO, "3000000000", "Valor fora da faixa da coluna n"},
        {"comma decimal", SQL_DECIMAL, "1,5", "Valor inválido para o parâmetro :vl"},
        {"empty decimal", SQL_DECIMAL, "", "Valor inválido para o parâmetro :vl"},
        {"letters in decimal", SQL_DECIMAL, "1.5x", "Valor inválido para o parâmetro :vl"},
        {"beyond the decimal column", SQL_DECIMAL, "123456789012345", "Valor fora da faixa da coluna vl"},
        {"beyond any decimal", SQL_DECIMAL, "1e400", "Valor fora da faixa para o parâmetro :vl"},
    };
    for (const bool emTransacao : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (emTransacao ? " in a transaction" : " in autocommit"));
            if (emTransacao) Iniciar_Transacao(0);
            const bool inteiro = c.tipo == SQL_INTEIRO;
            Envia_Parametro(inteiro ? "insert into hst_a (id, n) values (:id, :n)"
                                    : "insert into hst_a (id, vl) values (:id, :vl)",
                            1);
            Instr_SQL(1, 1, SQL_INTEIRO, "7");
            Instr_SQL(1, 0, c.tipo, c.valor);
            try {
                Exec_SQL(1, EXEC_EXECUTAR);
                ADD_FAILURE() << "stored";
            } catch (const EZSQLException& e) {
                EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.mensagem)))
                    << e.Message().toStdString();
            }
            if (emTransacao) Iniciar_Transacao(2);
            EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_a"), "0");
        }
    }
    // The valid forms still bind.
    run(1, "insert into hst_a (id, n, vl) values (:id, :n, :vl)",
        {{SQL_INTEIRO, " -2147483648 "}, {SQL_INTEIRO, "+12"}, {SQL_DECIMAL, "-1.25e2"}});
    EXPECT_EQ(mrqtest::queryValue("select concat(id, ' ', n, ' ', vl) from hst_a"),
              "-2147483648 12 -125.0000");
}

// The open transaction's number stays while its statements run and is gone with whatever ends
// it: commit, rollback, a table created inside it (the server commits it by itself), the server
// undoing it; every begin gets a new one, and so does the transaction when a part of it is undone.
TEST_F(HostDb, TheOpenTransactionsNumberEndsWithItAndIsNewAtEveryBegin) {
    EXPECT_EQ(Host_TransacaoAberta(), 0u);
    struct Caso {
        const char* nome;
        std::function<void()> passo;
        bool termina;  // else the transaction goes on under a new number
    };
    const std::vector<Caso> casos = {
        {"commit", [] { Iniciar_Transacao(1); }, true},
        {"rollback", [] { Iniciar_Transacao(2); }, true},
        {"a table created inside it",
         [] { run(1, "create table if not exists hst_c (id int primary key) engine=InnoDB"); }, true},
        {"the connection lost",
         [] {
             mrqtest::execSql("kill " + QString::number(Host_IdConexao()));
             EXPECT_THROW(run(1, "select 1 as um"), EZSQLException);
         },
         true},
        {"a rollback to a savepoint", [] { run(1, "rollback to savepoint antes"); }, false},
    };
    std::uint64_t anterior = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Iniciar_Transacao(0);
        const std::uint64_t numero = Host_TransacaoAberta();
        EXPECT_NE(numero, 0u);
        EXPECT_NE(numero, anterior);
        anterior = numero;
        run(1, "savepoint antes");
        run(1, "insert into hst_b (id) values (60)");
        run(2, "select id from hst_b");
        EXPECT_EQ(Host_TransacaoAberta(), numero);
        c.passo();
        if (c.termina) {
            EXPECT_EQ(Host_TransacaoAberta(), 0u);
        } else {
            EXPECT_NE(Host_TransacaoAberta(), 0u);
            EXPECT_NE(Host_TransacaoAberta(), numero);
            anterior = Host_TransacaoAberta();
        }
        Iniciar_Transacao(3);
        mrqtest::clearTables({"hst_b"});
    }
    run(1, "drop table if exists hst_c");
}

// Inside a transaction a lost connection loses the transaction: every statement of any channel and
// the commit raise until the caller rolls back; only then does the library connect again.
TEST_F(HostDb, LostConnectionInsideATransactionRaisesUntilRolledBack) {
    const QString mensagem = "Conexão com o banco de dados perdida; a transação foi desfeita";
    Iniciar_Transacao(0);
    run(1, "insert into hst_b (id) values (50)");
    const QString id = QString::number(Host_IdConexao());
    mrqtest::execSql("kill " + id);
    for (int canal : {1, 2, 1, 5}) {
        try {
            run(canal, canal == 2 ? "insert into hst_b (id) values (51)" : "select 1 as um");
            ADD_FAILURE() << "statement ran without its transaction on channel " << canal;
        } catch (const EZSQLException& e) {
            EXPECT_EQ(e.Message(), mensagem);
            EXPECT_TRUE(isTransacaoPerdida(e));
        }
    }
    EXPECT_TRUE(Em_Transacao()) << "open until the caller rolls back";
    // Result of channel 1 is gone, not dangling.
    EXPECT_TRUE(Exec_SQL(1, EXEC_EOF));
    EXPECT_EQ(Ret_Parametro(1, "um"), "");
    try {
        Iniciar_Transacao(1);
        ADD_FAILURE() << "the commit reported success";
    } catch (const EZSQLException& e) {
        EXPECT_EQ(e.Message(), mensagem);
    }
    EXPECT_THROW(Iniciar_Transacao(0), EZSQLException) << "no new transaction in its place";
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_b"), "0");

    Iniciar_Transacao(2);
    EXPECT_FALSE(Em_Transacao());
    run(1, "select 2 as dois");
    EXPECT_EQ(Ret_Parametro(1, "dois"), "2");
    EXPECT_NE(QString::number(Host_IdConexao()), id);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_b"), "0");
}

// A commit whose answer is lost may have landed: it is reported as unknown, not as undone; the
// transaction is over either way, and a look by the rows' own key after connecting again tells the
// truth. Lost after the server committed, lost before the commit reached it (the connection killed),
// and dropped right after it was sent (either may happen: the answer matches the rows).
TEST_F(HostDb, ACommitWhoseAnswerIsLostIsUnknownUntilCheckedByItsKey) {
    const auto commitPerdido = [](int id, const std::function<void()>& perder) {
        Iniciar_Transacao(0);
        run(1, "insert into hst_b (id, txt) values (:id, 'nota')", {{SQL_INTEIRO, QString::number(id)}});
        const unsigned long sessao = Host_IdConexao();
        perder();
        try {
            Iniciar_Transacao(1);
            ADD_FAILURE() << "the commit reported success";
        } catch (const EZSQLException& e) {
            EXPECT_EQ(e.ErrorCode(), Host_kCommitIncerto);
            EXPECT_EQ(e.Message(),
                      "Conexão com o banco de dados perdida ao confirmar a transação; não se sabe se ela foi "
                      "gravada");
            EXPECT_TRUE(isCommitIncerto(e));
            EXPECT_TRUE(isTransacaoPerdida(e)) << "no retry loop may absorb it";
            EXPECT_FALSE(isConflitoBloqueio(e)) << "running the posting again could post it twice";
            EXPECT_TRUE(isCommitIncerto(Exception("<TClass.Metodo> " + e.Message())));
        }
        EXPECT_FALSE(Em_Transacao());
        Iniciar_Transacao(2);  // the caller's guard: nothing left to undo
        Envia_Parametro("select 1 from hst_b where id = :id", 1);
        Instr_SQL(2, 1, SQL_INTEIRO, QString::number(id));
        const bool gravado = Host_CommitGravado(2);
        EXPECT_NE(Host_IdConexao(), sessao);
        EXPECT_EQ(mrqtest::queryValue(
                      QStringLiteral("select count(*) from information_schema.processlist where id = %1")
                          .arg(sessao)),
                  "0")
            << "the session that sent the commit still runs";
        EXPECT_EQ(gravado, mrqtest::queryValue(
                               QStringLiteral("select count(*) from hst_b where id = %1").arg(id)) == "1");
        return gravado;
    };
    EXPECT_TRUE(commitPerdido(1, [] { Host_PerderResposta(1); }));
    EXPECT_FALSE(commitPerdido(2, [] { mrqtest::execSql("kill " + QString::number(Host_IdConexao())); }));
    for (int id = 3; id < 8; ++id) commitPerdido(id, [] { Host_PerderResposta(1, false); });

    // Any other failure of the commit is no unknown outcome; the transaction stays for the rollback.
    Iniciar_Transacao(0);
    run(1, "insert into hst_b (id) values (20)");
    Host_FalharComando(1);
    try {
        Iniciar_Transacao(1);
        ADD_FAILURE();
    } catch (const EZSQLException& e) {
        EXPECT_EQ(e.ErrorCode(), Host_kErroSimulado);
        EXPECT_FALSE(isCommitIncerto(e));
    }
    EXPECT_TRUE(Em_Transacao());
    Iniciar_Transacao(2);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_b where id = 20"), "0");
}

// A lost answer to any other statement of a transaction loses the transaction, as a lost connection
// does: the server undid it.
TEST_F(HostDb, ALostAnswerInsideATransactionLosesIt) {
    Iniciar_Transacao(0);
    Host_PerderResposta(1);
    EXPECT_THROW(run(1, "insert into hst_b (id) values (30)"), EZSQLException);
    try {
        Iniciar_Transacao(1);
        ADD_FAILURE();
    } catch (const EZSQLException& e) {
        EXPECT_EQ(e.Message(), "Conexão com o banco de dados perdida; a transação foi desfeita");
        EXPECT_FALSE(isCommitIncerto(e));
    }
    Iniciar_Transacao(2);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_b"), "0");
}

TEST_F(HostDb, LostConnectionOutsideATransactionReconnects) {
    run(1, "select 1 as um");
    mrqtest::execSql("kill " + QString::number(Host_IdConexao()));
    try {
        run(1, "select 1 as um");
        FAIL() << "statement ran on a killed connection";
    } catch (const EZSQLException& e) {
        EXPECT_TRUE(e.Message().startsWith("Conexão com o banco de dados perdida"))
            << e.Message().toStdString();
        EXPECT_TRUE(isTransacaoPerdida(e));
    }
    EXPECT_FALSE(Em_Transacao());
    run(1, "insert into hst_b (id) values (52)");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from hst_b"), "1");
}

// The server undoes a deadlocked transaction: the library says so in Portuguese and treats it as
// lost until the caller rolls back.
TEST_F(HostDb, DeadlockIsReportedInPortugueseAndLosesTheTransaction) {
    run(1, "insert into hst_b (id) values (1), (2)");
    // The other session is the heavier transaction (it wrote a row): the server undoes this one.
    mrqtest::execSql("begin; insert into hst_b (id) values (3); select id from hst_b where id=2 for update");
    Iniciar_Transacao(0);
    run(1, "select id from hst_b where id=1 for update");
    QString mensagem;
    bool perdida = false;
    std::thread espera([&] {
        try {
            run(1, "select id from hst_b where id=2 for update");
        } catch (const EZSQLException& e) {
            mensagem = e.Message();
            perdida = isTransacaoPerdida(e);
        }
    });
    for (int i = 0; i < 500 && mrqtest::queryValue("select count(*) from information_schema.innodb_trx "
                                                   "where trx_state='LOCK WAIT'") != "1";
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Closes the cycle: this session waits for row 1, the host's session for row 2.
    try {
        mrqtest::execSql("select id from hst_b where id=1 for update");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the heavier transaction was undone: " << e.what();
    }
    espera.join();
    mrqtest::execSql("commit");
    EXPECT_TRUE(mensagem.contains("Tente novamente")) << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains("Deadlock"));
    EXPECT_TRUE(perdida);
    EXPECT_TRUE(Em_Transacao()) << "open until the caller rolls back";
    EXPECT_THROW(run(2, "insert into hst_b (id) values (4)"), EZSQLException);
    EXPECT_THROW(Iniciar_Transacao(1), EZSQLException);
    Iniciar_Transacao(2);
    run(1, "select count(*) as n from hst_b");
    EXPECT_EQ(Ret_Parametro(1, "n"), "3");
}

// Columns are found by name case aside, in narrow results (scanned) and wide ones (indexed once
// per set of names): a wide result whose names differ from the last one's, even only where one
// name ends and the next begins, is indexed anew.
TEST_F(HostDb, ColumnsAreFoundByNameInNarrowAndWideResults) {
    const auto largo = [](const QStringList& ultimas) {
        QString sql = QStringLiteral("select ");
        for (int i = 1; i <= 24; ++i) sql += QStringLiteral("%1 as c%2, ").arg(i).arg(i, 2, 10, QLatin1Char('0'));
        return sql + QStringLiteral("'x' as %1, 'y' as %2").arg(ultimas[0], ultimas[1]);
    };
    struct Caso {
        const char* nome;
        QString sql;
        QStringList perguntas, respostas;
    } casos[] = {
        {"narrow, case aside",
         "select 7 as Codigo, 'a' as dt, 'b' as dth",
         {"codigo", "CODIGO", "dt", "dth", "d", "dthx"},
         {"7", "7", "a", "b", "", ""}},
        {"narrow, a name beyond ASCII",
         QStringLiteral("select 1 as ação, 2 as acao"),
         {QStringLiteral("ação"), QStringLiteral("AçãO"), "acao", "ACAO"},
         {"1", "1", "2", "2"}},
        {"wide", largo({"ab", "c"}), {"c01", "C24", "ab", "c", "bc"}, {"1", "24", "x", "y", ""}},
        {"wide, the same names cut elsewhere",
         largo({"a", "bc"}),
         {"a", "bc", "ab", "c"},
         {"x", "y", "", ""}},
        {"wide, other names", largo({"ab", "c"}), {"ab", "c", "a", "bc"}, {"x", "y", "", ""}},
        {"wide, in the select's order", largo({"ab", "c"}), {"c01", "c02", "c03", "ab", "c", "c01"},
         {"1", "2", "3", "x", "y", "1"}},
        {"wide, a name again", largo({"b", "c01"}), {"c24", "b", "c01", "C01", "c02"},
         {"24", "x", "1", "1", "2"}},
        {"wide, a name beyond ASCII",
         largo({QStringLiteral("ação"), "c"}),
         {QStringLiteral("ação"), QStringLiteral("AçãO"), QStringLiteral("AÇÃO"), "C", "acao"},
         {"x", "x", "x", "y", ""}},
    };
    for (const Caso& c : casos) {
        run(4, c.sql);
        for (qsizetype i = 0; i < c.perguntas.size(); ++i)
            EXPECT_EQ(Ret_Parametro(4, c.perguntas[i]), c.respostas[i]) << c.nome << ": " << qPrintable(c.perguntas[i]);
    }
}

// Wide results come and go on every channel: each finds its own columns, whichever results of the
// same or other names were read before, on this channel or another, and while another still holds one.
TEST_F(HostDb, WideResultsFindTheirColumnsWhateverWasReadBefore) {
    const auto largo = [](int k) {
        QString sql = QStringLiteral("select ");
        for (int i = 1; i <= 25; ++i) sql += QStringLiteral("%1 as c%2_%3, ").arg(i * 100 + k).arg(i).arg(k);
        return sql + QStringLiteral("%1 as fim").arg(k);
    };
    const auto confere = [](int canal, int k, const char* quando) {
        EXPECT_EQ(Ret_Parametro(canal, "fim"), QString::number(k)) << quando << ", result " << k;
        EXPECT_EQ(Ret_Parametro(canal, QStringLiteral("C3_%1").arg(k)), QString::number(300 + k))
            << quando << ", result " << k;
        EXPECT_EQ(Ret_Parametro(canal, QStringLiteral("c3_%1").arg(k + 1)), "") << quando << ", result " << k;
    };
    // More distinct results than are kept, then again in the other order.
    for (int k = 0; k < 20; ++k) {
        run(k % 5 + 1, largo(k));
        confere(k % 5 + 1, k, "first run");
    }
    for (int k = 19; k >= 0; --k) {
        run(k % 3 + 1, largo(k));
        confere(k % 3 + 1, k, "second run");
    }
    // One channel holds a result while another reads the same names and others.
    run(1, largo(7));
    run(2, largo(7));
    run(2, largo(8));
    confere(1, 7, "held");
    confere(2, 8, "read after");

    // The same text after its table changed its columns.
    QString colunas;
    for (int i = 1; i <= 25; ++i) colunas += QStringLiteral("c%1 int, ").arg(i);
    mrqtest::execSql("drop table if exists hst_largo; create table hst_largo (" + colunas + "fim int)");
    mrqtest::execSql("insert into hst_largo (c1, c25, fim) values (1, 25, 99)");
    run(4, "select * from hst_largo");
    EXPECT_EQ(Ret_Parametro(4, "fim"), "99");
    EXPECT_EQ(Ret_Parametro(4, "c25"), "25");
    mrqtest::execSql("alter table hst_largo drop column c1, change c25 outra int, add column c1 int first");
    mrqtest::execSql("update hst_largo set c1 = 10");
    run(4, "select * from hst_largo");
    EXPECT_EQ(Ret_Parametro(4, "c1"), "10");
    EXPECT_EQ(Ret_Parametro(4, "outra"), "25");
    EXPECT_EQ(Ret_Parametro(4, "c25"), "");
    EXPECT_EQ(Ret_Parametro(4, "fim"), "99");
    mrqtest::execSql("drop table hst_largo");
}

TEST_F(HostDb, SchemaProbesCacheUntilRefreshed) {
    EXPECT_TRUE(isFieldExists("hst_a", "txt", 0));
    EXPECT_FALSE(isFieldExists("hst_a", "novo", 0));
    mrqtest::execSql("alter table hst_a add column novo int");
    EXPECT_FALSE(isFieldExists("hst_a", "novo", 0));  // cached answer
    EXPECT_TRUE(isFieldExists("hst_a", "novo", 1));
    EXPECT_TRUE(isFieldExists("HST_A", "NOVO", 0));
    mrqtest::execSql("alter table hst_a drop column novo");
    // Each probe answers for its own column, however many were asked since.
    for (int volta = 0; volta < 2; ++volta)
        for (const char* c : {"id", "txt", "dt", "dth", "hr", "vl", "n", "x1", "x2", "x3", "novo"})
            EXPECT_EQ(isFieldExists("hst_a", c, 1), QByteArray(c).front() != 'x' && QByteArray(c) != "novo") << c;

    EXPECT_TRUE(isTableExist(1, "", "hst_a"));
    EXPECT_TRUE(isTableExist(1, mrqtest::databaseName(), "hst_b"));
    EXPECT_FALSE(isTableExist(1, "", "hst_zz"));
    EXPECT_TRUE(isDatabaseExist(1, mrqtest::databaseName()));
    EXPECT_FALSE(isDatabaseExist(1, "bulario_inexistente"));
    EXPECT_EQ(Ret_Nome_Banco(), mrqtest::databaseName());
    EXPECT_TRUE(isZarivovdoBancoDados());
}

TEST_F(HostDb, ServerClockAndBlobToFile) {
    const QDateTime agora = H_D_S(1, 1, 0);
    EXPECT_LT(qAbs(agora.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(H_D_S(1, 1, 2).time(), QTime(0, 0));

    run(1, "insert into hst_b (id, txt) values (1, 'conteúdo')");
    run(1, "select txt, cast(x'00FF80' as binary) as bin from hst_b");
    const QString arquivo = QDir(mrqtest::programFolder()).filePath("blob.bin");
    EXPECT_EQ(Ret_BLOBcfg(1, "bin", arquivo), arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray::fromHex("00FF80"));
    EXPECT_EQ(Ret_BLOBcfg(1, "absent", arquivo), "");
    // A file the disk would not take is not a saved one.
    if (QFile::exists("/dev/full")) {
        EXPECT_EQ(Ret_BLOBcfg(1, "bin", "/dev/full"), "");
    }
}

TEST(HostServices, ParametersRightsAndLog) {
    mrqtest::useDatabase();
    QFile ini(QDir(mrqtest::programFolder()).filePath("dk_cmyf.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Acessos]\r\nTOV498=1111111111011111111111\r\n[Programas]\r\nBLOQ=0\r\n[Estado]\r\n24=1\r\n");
    ini.close();
    Host_Configurar(mrqtest::programFolder());

    EXPECT_EQ(Get_Parametrizacao(16), "TESTE");
    EXPECT_EQ(Get_Parametrizacao(999), "");
    // A parameter read is kept until the configuration is read again.
    EXPECT_EQ(Get_Parametrizacao(998), "");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Parametros]\r\n998=novo\r\n");
    ini.close();
    EXPECT_EQ(Get_Parametrizacao(998), "");
    Host_Configurar(mrqtest::programFolder());
    EXPECT_EQ(Get_Parametrizacao(998), "novo");
    Host_SetParametro(999, "x");
    EXPECT_EQ(Get_ParametrizacaoPChar(999), "x");
    // A parameter set again after it was read answers the new value, below and beyond the numbers
    // kept at hand.
    for (const int numero : {998, 1023, 1024, 5000}) {
        EXPECT_EQ(Get_Parametrizacao(numero), numero == 998 ? "novo" : "") << numero;
        Host_SetParametro(numero, "um");
        EXPECT_EQ(Get_Parametrizacao(numero), "um") << numero;
        Host_SetParametro(numero, "dois");
        EXPECT_EQ(Get_Parametrizacao(numero), "dois") << numero;
    }

    TReg_Acesso a;
    Get_Acesso(a, 1, "tov498", 0);
    EXPECT_TRUE(a.flags[9]);
    EXPECT_FALSE(a.flags[10]);
    EXPECT_TRUE(a.flags[20]);
    Get_Acesso(a, 1, "outro", 0);
    EXPECT_TRUE(a.flags[10]);

    TReg_ParametrosModulo p{};
    EXPECT_FALSE(Verifica_Programa(1, "BLOQ", p));
    EXPECT_TRUE(Verifica_Programa(1, "LIVRE", p));
    EXPECT_TRUE(processoDiferenciadoEstado(24));
    EXPECT_FALSE(processoDiferenciadoEstado(25));
    // A state read once is kept until the configuration is loaded again.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[Estado]\r\n25=1\r\n");
    ini.close();
    EXPECT_FALSE(processoDiferenciadoEstado(25));
    Host_Configurar(mrqtest::programFolder());
    EXPECT_TRUE(processoDiferenciadoEstado(25));
    EXPECT_TRUE(processoDiferenciadoEstado(24));

    AddLogFile("linha de teste ç", "Classe", "Metodo");
    // Past the first eight characters of a piece: Latin-1, then a Windows-1252 letter, then one
    // the code page lacks.
    AddLogFile("12345678ç12345678€12345678Ā fim", "Classe", "Metodo");
    QFile log(Host_ArquivoLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray linhas = log.readAll();
    EXPECT_TRUE(linhas.contains("[Classe.Metodo] linha de teste \xe7\r\n"));
    EXPECT_TRUE(
        linhas.contains("[Classe.Metodo] 12345678\xe7"
                        "12345678\x80"
                        "12345678? fim\r\n"));
    // Each line starts with its local stamp "dd/mm/yyyy hh:nn:ss.zzz".
    const QByteArray ultima = linhas.trimmed().split('\n').last();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} \[Classe\.Metodo\] )"))
            .match(QString::fromLatin1(ultima))
            .hasMatch())
        << ultima.constData();
    EXPECT_TRUE(ultima.startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toLatin1()));
    log.close();
    // A log file taken away is made again by the next line.
    ASSERT_TRUE(QFile::remove(Host_ArquivoLog()));
    AddLogFile("depois", "Classe", "Metodo");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("[Classe.Metodo] depois\r\n"));
    log.close();

    // A deferred line waits in memory for the next line written at once, which keeps the order; the
    // log file's path writes it too.
    const auto arquivo = [&log] {
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("<no file>");
    };
    AddLogFileAdiado("adiada 1", "Classe", "Metodo");
    EXPECT_FALSE(arquivo().contains("adiada 1"));
    log.close();
    AddLogFile("logo", "Classe", "Metodo");
    QByteArray conteudo = arquivo();
    log.close();
    EXPECT_LT(conteudo.indexOf("] adiada 1\r\n"), conteudo.indexOf("] logo\r\n"));
    EXPECT_GE(conteudo.indexOf("] adiada 1\r\n"), 0);
    AddLogFileAdiado("adiada 2", "Classe", "Metodo");
    EXPECT_FALSE(arquivo().contains("] adiada 2\r\n"));
    log.close();
    EXPECT_EQ(Host_ArquivoLog(), log.fileName());  // asking for the path writes the waiting lines
    EXPECT_TRUE(arquivo().contains("] adiada 2\r\n"));
    log.close();

    QString visto;
    const Host_ApresentadorErro anterior = Host_SetApresentadorErro(
        [&](const QString& tela, const QString& msg, const QString& local, const QString& classe) {
            visto = tela + "|" + msg + "|" + local + "|" + classe;
        });
    EZSQLException e("falhou", 1);
    Mostra_Erro("FMRQ415", "Erro:", "local_", &e);
    EXPECT_EQ(visto, "FMRQ415|Erro: falhou|local_|EZSQLException");
    Host_SetApresentadorErro(anterior);  // back to the module's box policy

    EXPECT_EQ(GetMD5Print(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(GetMD5Print("\u00e7"),
              QString(QCryptographicHash::hash("\xe7", QCryptographicHash::Md5).toHex().toUpper()));
    EXPECT_EQ(CheckFile(Host_ArquivoLog()), "");
    EXPECT_NE(CheckFile("/nonexistent/file"), "");
    EXPECT_EQ(GetMD5File(Host_ArquivoLog()).size(), 32);
}

}  // namespace

// A number without groups is written in one pass; with groups by the digit list. Both say the
// same digits, sign and places: the grouped text, its groups taken out, is the plain one, for
// integers and decimals at their edges and every count of places the one pass takes.
TEST(TextoDecimalTest, PlainAndGroupedTextsSayTheSameNumber) {
    const std::int64_t numeros[] = {0,      1,       -1,      4,        5,         49,        50,
                                    -50,    99,      100,     4999,     5000,      -5000,     9999,
                                    10000,  -15000,  123456,  99995000, 123456789, 1000000000000,
                                    std::numeric_limits<std::int64_t>::max(),
                                    std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::int64_t>::min() + 1};
    for (const std::int64_t n : numeros)
        for (const bool decimal : {false, true})
            for (int casas = 0; casas <= 20; ++casas) {
                char simples[64], agrupado[64];
                const std::string a(simples, TextoDecimal::escreve(simples, n, decimal, casas));
                std::string b(agrupado, TextoDecimal::escreve(agrupado, n, decimal, casas, ',', '.'));
                b.erase(std::remove(b.begin(), b.end(), '.'), b.end());
                std::replace(b.begin(), b.end(), ',', '.');
                EXPECT_EQ(a, b) << n << (decimal ? " decimal " : " integer ") << casas;
            }
    // The one pass against known texts: rounding half away from zero, no sign on a zero.
    const std::tuple<std::int64_t, int, const char*> conhecidos[] = {
        {12345, 2, "1.23"}, {12350, 2, "1.24"}, {-12350, 2, "-1.24"}, {-49, 2, "0.00"},
        {-50, 2, "-0.01"},  {5000, 0, "1"},     {-4999, 0, "0"},      {10000, 6, "1.000000"}};
    for (const auto& [n, casas, texto] : conhecidos) {
        char t[64];
        EXPECT_EQ(std::string(t, TextoDecimal::escreve(t, n, true, casas)), texto) << n << " " << casas;
    }
}
