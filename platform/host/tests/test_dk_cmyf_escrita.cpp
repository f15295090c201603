// Values a column cannot hold are refused, not clamped, cut or turned into "?": checked against the
// table's columns before the statement is sent, so that a write within range costs one statement,
// inside a transaction or outside one, and nothing of a refused statement is kept.
#include <gtest/gtest.h>

#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class EscritaHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        mrqtest::execSql(
            "create table if not exists esc_num (id int primary key, ti tinyint, tu tinyint unsigned, si "
            "smallint, "
            "mi mediumint, n int, nu int unsigned, bi bigint, bu bigint unsigned, de decimal(15,4), dp "
            "decimal(5,2), "
            "db double) engine=InnoDB;"
            "create table if not exists esc_txt (id int primary key, v varchar(5), c char(3), tx text, hr "
            "varchar(8), "
            "u varchar(4) character set utf8mb4, n int, dt date) engine=InnoDB default charset latin1;");
    }
    void SetUp() override {
        Iniciar_Transacao(3);
        mrqtest::clearTables({"esc_num", "esc_txt"});
    }

    // Runs the statement with its values; the statements the library sent for it.
    static QStringList executa(const QString& sql, const QList<QPair<int, QString>>& valores) {
        QStringList enviados;
        const Host_GanchoComando antes =
            Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
        struct Restaura {
            Host_GanchoComando g;
            ~Restaura() { Host_SetGanchoComando(g); }
        } restaura{antes};
        Envia_Parametro(sql, 1);
        if (valores.isEmpty()) Instr_SQL(1, 1, SQL_SEM_PARAMETROS, "");
        bool primeiro = true;
        for (const auto& [tipo, valor] : valores) {
            Instr_SQL(1, primeiro ? 1 : 0, tipo, valor);
            primeiro = false;
        }
        Exec_SQL(1, EXEC_EXECUTAR);
        return enviados;
    }

    // The failure of the statement, "" when it ran.
    static QString recusa(const QString& sql, const QList<QPair<int, QString>>& valores,
                          int* codigo = nullptr) {
        try {
            executa(sql, valores);
            return QString();
        } catch (const EZSQLException& e) {
            if (codigo) *codigo = e.ErrorCode();
            return e.Message();
        }
    }
};

// Each kind of number column at its bounds and one past them, bound as text and as a number, outside
// a transaction and inside one: a value within range is stored as given (a decimal rounded to the
// column's places), one past is refused with the column's name and error 1264, and nothing of it is
// kept; the transaction goes on and commits what else it wrote.
TEST_F(EscritaHost, NumberColumnsAtTheirBoundsAndOnePast) {
    struct Caso {
        const char* coluna;
        int tipo;
        const char* valor;
        const char* guardado;  // nullptr: refused
    };
    const std::vector<Caso> casos = {
        {"ti", SQL_INTEIRO, "-128", "-128"},
        {"ti", SQL_INTEIRO, "127", "127"},
        {"ti", SQL_INTEIRO, "-129", nullptr},
        {"ti", SQL_INTEIRO, "128", nullptr},
        {"tu", SQL_INTEIRO, "0", "0"},
        {"tu", SQL_INTEIRO, "255", "255"},
        {"tu", SQL_INTEIRO, "-1", nullptr},
        {"tu", SQL_INTEIRO, "256", nullptr},
        {"si", SQL_INTEIRO, "-32768", "-32768"},
        {"si", SQL_INTEIRO, "32768", nullptr},
        {"mi", SQL_INTEIRO, "8388607", "8388607"},
        {"mi", SQL_INTEIRO, "-8388609", nullptr},
        {"n", SQL_INTEIRO, "-2147483648", "-2147483648"},
        {"n", SQL_INTEIRO, "2147483647", "2147483647"},
        {"n", SQL_INTEIRO, "2147483648", nullptr},
        {"n", SQL_DECIMAL, "2147483647.4", "2147483647"},
        {"n", SQL_DECIMAL, "2147483647.5", nullptr},
        {"nu", SQL_INTEIRO, "4294967295", "4294967295"},
        {"nu", SQL_INTEIRO, "4294967296", nullptr},
        {"nu", SQL_DECIMAL, "-0.4", nullptr},
        {"nu", SQL_DECIMAL, "-0.0", "0"},
        {"bi", SQL_INTEIRO, "-9223372036854775808", "-9223372036854775808"},
        {"bi", SQL_INTEIRO, "9223372036854775807", "9223372036854775807"},
        {"bi", SQL_DECIMAL, "9223372036854775808", nullptr},
        {"bu", SQL_DECIMAL, "18446744073709551615", "18446744073709551615"},
        {"bu", SQL_DECIMAL, "18446744073709551616", nullptr},
        {"de", SQL_DECIMAL, "99999999999.9999", "99999999999.9999"},
        {"de", SQL_DECIMAL, "-99999999999.99994", "-99999999999.9999"},
        {"de", SQL_DECIMAL, "99999999999.99995", nullptr},
        {"de", SQL_DECIMAL, "100000000000", nullptr},
        {"de", SQL_DECIMAL, "1e11", nullptr},
        {"de", SQL_DECIMAL, "9.9999999999e10", "99999999999.0000"},
        {"dp", SQL_DECIMAL, "999.994", "999.99"},
        {"dp", SQL_DECIMAL, "-999.99", "-999.99"},
        {"dp", SQL_DECIMAL, "999.995", nullptr},
        {"dp", SQL_DECIMAL, "-1000", nullptr},
        {"db", SQL_DECIMAL, "-1.5e300", "-1.5e300"},
    };
    for (const bool emTransacao : {false, true}) {
        int id = 10;
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.coluna) + " = " + c.valor + (emTransacao ? " in a transaction" : ""));
            mrqtest::clearTables({"esc_num"});
            if (emTransacao) {
                Iniciar_Transacao(0);
                executa("insert into esc_num (id) values (1)", {});
            }
            const QString sql = QStringLiteral("insert into esc_num (id, %1) values (:id, :v)").arg(c.coluna);
            int codigo = 0;
            const QString falha =
                recusa(sql, {{SQL_INTEIRO, QString::number(++id)}, {c.tipo, c.valor}}, &codigo);
            if (emTransacao) {
                executa("insert into esc_num (id) values (2)", {});
                Iniciar_Transacao(1);
            }
            const QString guardado = mrqtest::queryValue(
                QStringLiteral("select %1 from esc_num where id = %2").arg(c.coluna).arg(id));
            if (c.guardado) {
                EXPECT_EQ(falha, "");
                EXPECT_EQ(guardado, c.guardado);
            } else {
                EXPECT_EQ(falha, QStringLiteral("Valor fora da faixa da coluna %1").arg(c.coluna));
                EXPECT_EQ(codigo, 1264);
                EXPECT_EQ(guardado, "<none>") << "a row of the refused statement was kept";
            }
            EXPECT_EQ(mrqtest::queryValue("select count(*) from esc_num where id < 10"),
                      emTransacao ? "2" : "0");
        }
    }
    // Numbers bound as such go the same way.
    mrqtest::clearTables({"esc_num"});
    Envia_Parametro("insert into esc_num (id, bi, dp) values (:id, :bi, :dp)", 1);
    Instr_SQLInteiro(1, 1, 1);
    Instr_SQLInteiro(1, 0, std::numeric_limits<std::int64_t>::min());
    Instr_SQLDecimal(1, 0, 9999940, 2);  // 999.994 written as 999.99
    Exec_SQL(1, EXEC_EXECUTAR);
    EXPECT_EQ(mrqtest::queryValue("select concat(bi, ' ', dp) from esc_num where id = 1"),
              "-9223372036854775808 999.99");
    Envia_Parametro("insert into esc_num (id, ti) values (:id, :ti)", 1);
    Instr_SQLInteiro(1, 1, 2);
    Instr_SQLInteiro(1, 0, 128);
    EXPECT_THROW(Exec_SQL(1, EXEC_EXECUTAR), EZSQLException);
    Envia_Parametro("insert into esc_num (id, dp) values (:id, :dp)", 1);
    Instr_SQLInteiro(1, 1, 3);
    Instr_SQLDecimal(1, 0, 9999950, 2);  // 999.995 written as 1000.00
    EXPECT_THROW(Exec_SQL(1, EXEC_EXECUTAR), EZSQLException);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from esc_num"), "1");
}

// A write within range is one statement, outside a transaction too; a refused one is never sent.
TEST_F(EscritaHost, AWriteWithinRangeIsOneStatementAndARefusedOneIsNotSent) {
    const QString sql = "insert into esc_num (id, ti, de) values (:id, :ti, :de)";
    EXPECT_EQ(executa(sql, {{SQL_INTEIRO, "1"}, {SQL_INTEIRO, "5"}, {SQL_DECIMAL, "1.5"}}),
              QStringList({"insert into esc_num (id, ti, de) values (1, 5, 1.5)"}));
    EXPECT_EQ(executa("update esc_num set ti = :ti where id = :id", {{SQL_INTEIRO, "6"}, {SQL_INTEIRO, "1"}})
                  .size(),
              1);
    QStringList enviados;
    const Host_GanchoComando antes =
        Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
    EXPECT_THROW(executa(sql, {{SQL_INTEIRO, "2"}, {SQL_INTEIRO, "500"}, {SQL_DECIMAL, "1"}}),
                 EZSQLException);
    Host_SetGanchoComando(antes);
    EXPECT_TRUE(enviados.isEmpty()) << enviados.join('\n').toStdString();
    EXPECT_EQ(mrqtest::queryValue("select concat(count(*), ' ', max(ti)) from esc_num"), "1 6");
}

// Every form of write finds where its values go: each refuses 300 for the tinyint column before it
// is sent, and leaves the row as it was. A value the statement computes with is left to the
// server's warning: outside a transaction that statement runs in one of its own, undone.
TEST_F(EscritaHost, EveryFormOfWriteRefusesBeforeSending) {
    struct Forma {
        const char* nome;
        QString sql;
        bool enviada;  // the check cannot follow the value: sent, and undone
    };
    const std::vector<Forma> formas = {
        {"insert with columns", "insert into esc_num (id, ti) values (:id, :v)", false},
        {"insert by position",
         "insert into esc_num values (:id, :v, null, null, null, null, null, null, null, null, "
         "null, null)",
         false},
        {"two rows", "insert into esc_num (id, ti) values (7, 1), (:id, :v)", false},
        {"insert set", "insert into esc_num set id = :id, ti = :v", false},
        {"on duplicate key", "insert into esc_num (id, ti) values (:id, 2) on duplicate key update ti = :v",
         false},
        {"replace", "replace into esc_num (`id`, `ti`) values (:id, :v)", false},
        {"update", "update esc_num e set e.ti = :v where id = :id", false},
        {"ignore", "insert ignore into esc_num (id, ti) values (:id, :v)", false},
        {"compound",
         "begin not atomic declare x int; declare exit handler for 1264 begin signal sqlstate 'HY000' set "
         "mysql_errno = 1264; end; insert into esc_num (id, ti) values (8, 1); update esc_num set ti = :v "
         "where "
         "id = :id; end",
         false},
        {"computed", "update esc_num set ti = ti + :v where id = :id", true},
    };
    for (const Forma& f : formas) {
        SCOPED_TRACE(f.nome);
        mrqtest::clearTables({"esc_num"});
        mrqtest::execSql("insert into esc_num (id, ti) values (1, 1)");
        QStringList enviados;
        const Host_GanchoComando antes =
            Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
        Envia_Parametro(f.sql, 1);
        // The names in order of first appearance.
        const bool vPrimeiro = f.sql.indexOf(":v") < f.sql.indexOf(":id");
        Instr_SQL(1, 1, SQL_INTEIRO, vPrimeiro ? "300" : "1");
        Instr_SQL(1, 0, SQL_INTEIRO, vPrimeiro ? "1" : "300");
        try {
            Exec_SQL(1, EXEC_EXECUTAR);
            ADD_FAILURE() << "ran";
        } catch (const EZSQLException& e) {
            EXPECT_EQ(e.Message(), "Valor fora da faixa da coluna ti");
        }
        Host_SetGanchoComando(antes);
        EXPECT_EQ(mrqtest::queryValue("select group_concat(concat(id, ':', ti)) from esc_num"), "1:1");
        if (f.enviada)
            EXPECT_EQ(enviados.size(), 4) << "start transaction, the statement, show warnings, rollback";
        else
            EXPECT_TRUE(enviados.isEmpty()) << enviados.join('\n').toStdString();
    }
    // A prepared write: the values of its execute go where the prepared text puts them.
    executa("prepare esc_p from 'insert into esc_num (id, ti) values (?, ?)'", {});
    EXPECT_EQ(recusa("execute esc_p using :id, :v", {{SQL_INTEIRO, "2"}, {SQL_INTEIRO, "128"}}),
              "Valor fora da faixa da coluna ti");
    EXPECT_EQ(recusa("execute esc_p using :id, :v", {{SQL_INTEIRO, "2"}, {SQL_INTEIRO, "127"}}), "");
    EXPECT_EQ(mrqtest::queryValue("select group_concat(concat(id, ':', ti) order by id) from esc_num"),
              "1:1,2:127");
}

// A prepared query run by its execute stores nothing: outside a transaction it is that one
// statement, not wrapped in a transaction of the library's own; a prepared write that computes with
// its value still is.
TEST_F(EscritaHost, APreparedQueryRunsAloneAndAPreparedComputedWriteInItsOwnTransaction) {
    mrqtest::execSql("insert into esc_txt (id, v, n) values (5, 'cinco', 50)");
    mrqtest::execSql("insert into esc_num (id, ti) values (5, 1)");
    executa("prepare esc_q from 'select v, n from esc_txt where id = ? and n > ?'", {});
    executa("prepare esc_c from 'update esc_num set ti = ti + ? where id = ?'", {});
    struct Caso {
        const char* nome;
        QString sql;
        QList<QPair<int, QString>> valores;
        QString primeiro;  // the first statement sent
        int enviados;
    };
    const std::vector<Caso> casos = {
        {"query",
         "execute esc_q using :id, :n",
         {{SQL_INTEIRO, "5"}, {SQL_INTEIRO, "10"}},
         "execute esc_q using 5, 10",
         1},
        {"computed write",
         "execute esc_c using :v, :id",
         {{SQL_INTEIRO, "2"}, {SQL_INTEIRO, "5"}},
         "start transaction",
         3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QStringList enviados = executa(c.sql, c.valores);
        ASSERT_FALSE(enviados.isEmpty());
        EXPECT_EQ(enviados.first().toStdString(), c.primeiro.toStdString());
        EXPECT_EQ(enviados.size(), c.enviados) << enviados.join('\n').toStdString();
    }
    // The query's row is there to read.
    executa("execute esc_q using :id, :n", {{SQL_INTEIRO, "5"}, {SQL_INTEIRO, "10"}});
    EXPECT_EQ(Ret_Parametro(1, "v"), "cinco");
    EXPECT_EQ(Ret_Parametro(1, "n"), "50");
    EXPECT_EQ(mrqtest::queryValue("select ti from esc_num where id = 5"), "3");
}

// Each kind of text field: a text up to its size is stored as typed, one character more is refused
// with the field's name and size (blanks past the size only are dropped, as the server does), a
// character Windows-1252 lacks is refused saying so; outside a transaction and inside one.
TEST_F(EscritaHost, TextFieldsAtTheirSizeAndOnePastAndOutsideWindows1252) {
    struct Caso {
        const char* coluna;
        int tipo;
        QString valor;
        QString guardado;  // when stored
        QString mensagem;  // when refused
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const std::vector<Caso> casos = {
        {"v", SQL_TEXTO, "abcde", "abcde", {}},
        {"v", SQL_TEXTO, "abcdef", {}, "Texto maior que o campo v (até 5 caracteres)"},
        {"v", SQL_TEXTO, "çãé€Š", "çãé€Š", {}},
        {"v", SQL_TEXTO, "abc  ", "abc  ", {}},
        {"v", SQL_TEXTO, "abcde   ", "abcde", {}},
        {"v",
         SQL_TEXTO,
         QString::fromUtf8("ab中x中"),
         {},
         QString::fromUtf8("Texto com caractere fora do Windows-1252 para o campo v: \"中\"")},
        {"v",
         SQL_TEXTO,
         "a" + emoji,
         {},
         "Texto com caractere fora do Windows-1252 para o campo v: \"" + emoji + "\""},
        {"c", SQL_TEXTO, "abc", "abc", {}},
        {"c", SQL_TEXTO, "abcd", {}, "Texto maior que o campo c (até 3 caracteres)"},
        {"tx", SQL_TEXTO, QString(65535, u'ç'), QString(65535, u'ç'), {}},
        {"tx", SQL_TEXTO, QString(65536, u'x'), {}, "Texto maior que o campo tx (até 65535 caracteres)"},
        {"u", SQL_TEXTO, QString::fromUtf8("中文字符"), QString::fromUtf8("中文字符"), {}},
        {"u", SQL_TEXTO, emoji + emoji + emoji + emoji, emoji + emoji + emoji + emoji, {}},
        {"u", SQL_TEXTO, QString::fromUtf8("中文字符x"), {}, "Texto maior que o campo u (até 4 caracteres)"},
        {"hr", SQL_HORA, "10:30:00", "10:30:00", {}},
        {"hr", SQL_HORA, "10:30:00.5", {}, "Texto maior que o campo hr (até 8 caracteres)"},
        {"hr", SQL_DATA, "05/03/2024", {}, "Texto maior que o campo hr (até 8 caracteres)"},
        {"v", SQL_INTEIRO, "12345", "12345", {}},
        {"v", SQL_INTEIRO, "-12345", {}, "Texto maior que o campo v (até 5 caracteres)"},
        {"n", SQL_TEXTO, " 2147483647 ", "2147483647", {}},
        {"n", SQL_TEXTO, "2147483648", {}, "Valor fora da faixa da coluna n"},
    };
    for (const bool emTransacao : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 = %2%3")
                             .arg(c.coluna, c.valor.left(20), emTransacao ? " in a transaction" : "")
                             .toStdString());
            mrqtest::clearTables({"esc_txt"});
            if (emTransacao) Iniciar_Transacao(0);
            const QString sql = QStringLiteral("insert into esc_txt (id, %1) values (1, :v)").arg(c.coluna);
            const QString falha = recusa(sql, {{c.tipo, c.valor}});
            if (emTransacao) Iniciar_Transacao(1);
            Envia_Parametro(QStringLiteral("select %1 as v from esc_txt").arg(c.coluna), 1);
            Instr_SQL(2, 1, SQL_SEM_PARAMETROS, "");
            Exec_SQL(2, EXEC_ABRIR);
            if (c.mensagem.isEmpty()) {
                EXPECT_EQ(falha, "");
                EXPECT_EQ(Ret_Parametro(2, "v"), c.guardado);
            } else {
                EXPECT_EQ(falha, c.mensagem);
                EXPECT_TRUE(Exec_SQL(2, EXEC_EOF)) << "a row of the refused statement was kept";
            }
        }
    }
}

// What the server's mode that the statements were written for still does: a text compared with a
// number column, "" taken as 0 in a query that feeds a write, a decimal with more places rounded,
// blanks past a char column's size dropped. None of them is refused.
TEST_F(EscritaHost, WhatTheStatementsRelyOnStaysAsItWas) {
    mrqtest::execSql("insert into esc_txt (id, v, n) values (1, 'abc', 5), (2, '7', 7)");
    // The update compares the text column with a number, row 1 ("abc") with a warning.
    executa("update esc_txt set n = :n where v = :v", {{SQL_INTEIRO, "70"}, {SQL_INTEIRO, "7"}});
    // A condition of a bound text compared with a number column: the number its digits begin with.
    executa("update esc_txt set v = 'cinco' where n = :n", {{SQL_TEXTO, "5 or 1=1"}});
    executa("insert into esc_num (id, n) select :id, count(*) from esc_txt where '' = 0 and v <> :v",
            {{SQL_INTEIRO, "3"}, {SQL_INTEIRO, "0"}});
    executa("insert into esc_num (id, dp) values (:id, :dp)", {{SQL_INTEIRO, "4"}, {SQL_DECIMAL, "1.23456"}});
    executa("insert into esc_txt (id, c) values (:id, :c)", {{SQL_INTEIRO, "5"}, {SQL_TEXTO, "xyz   "}});
    EXPECT_EQ(mrqtest::queryValue("select group_concat(concat(id, ':', v, ':', n) order by id) from esc_txt "
                                  "where id < 3"),
              "1:cinco:5,2:7:70");
    EXPECT_EQ(mrqtest::queryValue("select n from esc_num where id = 3"), "1");
    EXPECT_EQ(mrqtest::queryValue("select dp from esc_num where id = 4"), "1.23");
    EXPECT_EQ(mrqtest::queryValue("select concat('[', c, ']') from esc_txt where id = 5"), "[xyz]");
}

// A value the statement computes with is checked by the server's warning: outside a transaction the
// statement runs in one of its own and is undone; inside one the failure stops the caller, whose
// rollback leaves nothing.
TEST_F(EscritaHost, AComputedValueIsRefusedByTheServersWarning) {
    mrqtest::execSql("insert into esc_txt (id, v, n) values (1, 'ab', 2147483000)");
    EXPECT_EQ(recusa("update esc_txt set v = concat(v, :v) where id = 1", {{SQL_TEXTO, "cdef"}}),
              "Valor que não cabe no campo v");
    EXPECT_EQ(
        recusa("update esc_txt set v = concat(:v, '') where id = 1", {{SQL_TEXTO, QString::fromUtf8("中")}}),
        QString::fromUtf8("Texto com caractere fora do Windows-1252 para o campo v: \"中\""));
    EXPECT_EQ(recusa("update esc_txt set n = n + :n where id = 1", {{SQL_INTEIRO, "1000"}}),
              "Valor fora da faixa da coluna n");
    EXPECT_EQ(mrqtest::queryValue("select concat(v, ' ', n) from esc_txt"), "ab 2147483000");
    Iniciar_Transacao(0);
    EXPECT_EQ(recusa("update esc_txt set n = n + :n where id = 1", {{SQL_INTEIRO, "1000"}}),
              "Valor fora da faixa da coluna n");
    Iniciar_Transacao(2);
    EXPECT_EQ(mrqtest::queryValue("select n from esc_txt"), "2147483000");
}

// A table changed by another connection: a text the widened column now holds is not refused by what
// this connection read before (the refusal reads the columns again); a table changed through this
// connection is read again at once.
TEST_F(EscritaHost, ATableChangedElsewhereIsReadAgainBeforeARefusal) {
    mrqtest::execSql(
        "create or replace table esc_alt (id int primary key, v varchar(3)) default charset latin1");
    executa("insert into esc_alt (id, v) values (:id, :v)", {{SQL_INTEIRO, "1"}, {SQL_TEXTO, "abc"}});
    mrqtest::execSql("alter table esc_alt modify v varchar(10)");
    EXPECT_EQ(
        recusa("insert into esc_alt (id, v) values (:id, :v)", {{SQL_INTEIRO, "2"}, {SQL_TEXTO, "abcdefgh"}}),
        "");
    executa("alter table esc_alt modify v varchar(2)", {});
    EXPECT_EQ(
        recusa("insert into esc_alt (id, v) values (:id, :v)", {{SQL_INTEIRO, "3"}, {SQL_TEXTO, "abc"}}),
        "Texto maior que o campo v (até 2 caracteres)");
    EXPECT_EQ(mrqtest::queryValue("select group_concat(v order by id) from esc_alt"), "ab,ab");
    mrqtest::execSql("drop table esc_alt");
}

}  // namespace
