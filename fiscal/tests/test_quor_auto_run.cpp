// Sessions of the background processes against a test clock: a live session (limit ahead, or no
// limit) is found, an expired one (limit passed, or more than an hour ahead) is deleted; the
// own-terminal check; ending every session or this terminal's; the last execution per process.

#include <gtest/gtest.h>

#include <QFile>

#include "fiscal/uClass_QuorAutoRun.h"
#include "framework/UtilDLL_Chaves.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Fixed time for every session test; limite() writes limits relative to it, so results do not
// depend on the real clock.
const QDateTime kAgoraSessao(QDate(2026, 12, 13), QTime(10, 0, 0));

class QuorAutoRun : public ::testing::Test {
protected:
    // Sessions and process configuration start empty, and the computer name is fixed at CAIXA01,
    // so rows with that terminal count as this terminal's.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"quorautorun", "qarcfg"});
        UtilDLL::SetFonteNomeComputador([] { return QStringLiteral("CAIXA01"); });
    }
    // An empty function gives the computer name back to its default source for later tests.
    void TearDown() override { UtilDLL::SetFonteNomeComputador({}); }

    std::unique_ptr<TClass_QuorAutoRun> sessoes() {
        // The 7 matches the `fisica` default of sessao(). ProprioTerminal shows that a row with 8
        // is another physical branch for this object.
        auto q = std::make_unique<TClass_QuorAutoRun>(3, 7);
        // Every object handed out reads kAgoraSessao as "now", never the system time.
        q->Set_Relogio([] { return kAgoraSessao; });
        return q;
    }
    // A session row; `limite` null for none.
    static void sessao(int processo, const QString& limite, int fisica = 7,
                       const QString& terminal = "CAIXA01", const QString& serial = Get_SerialVolume()) {
        // Columns in table order: process, physical branch, terminal, volume serial, limit. An
        // empty `limite` is written as SQL null, not as an empty string.
        mrqtest::execSql(
            QStringLiteral("insert into quorautorun values (%1, %2, '%3', '%4', %5)")
                .arg(processo)
                .arg(fisica)
                .arg(terminal, serial, limite.isEmpty() ? QStringLiteral("null") : "'" + limite + "'"));
    }
    // Example: limite(-60) gives "2026-12-13 09:59:00", one minute before the fixed clock.
    static QString limite(int segundos) {
        return kAgoraSessao.addSecs(segundos).toString("yyyy-MM-dd hh:mm:ss");
    }
    static QString log() {
        QFile f(Host_ArquivoLog());
        // An unopened log reads as an empty string, so a "contains" check then simply fails.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Each case gives process 56 the same limit on two terminals, plus an expired process 33. Up to
// one hour ahead, no limit and the zero date count as live. Two hours ahead and a minute past are
// expired and remove both rows of 56.
TEST_F(QuorAutoRun, SessaoVivaOuVencidaPeloRelogio) {
    const struct {
        const char* nome;
        QString limite;
        bool viva;
    } casos[] = {
        {"30 minutes ahead", limite(30 * 60), true}, {"no limit", QString(), true},
        {"a zero limit: none", "0000-00-00 00:00:00", true},
        {"an hour ahead", limite(3600), true},       {"2 hours ahead: not believed", limite(2 * 3600), false},
        {"a minute ago", limite(-60), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"quorautorun"});
        sessao(56, c.limite);
        sessao(56, c.limite, 8, "OUTRO");
        sessao(33, limite(-60));
        // false: a session of any terminal counts, so the OUTRO row alone would keep 56 alive.
        EXPECT_EQ(sessoes()->HasSession(56, false), c.viva);
        // An expired session is gone with every row of its process; other processes stay.
        EXPECT_EQ(mrqtest::queryValue("select count(*) from quorautorun where qar_processo = 56"),
                  c.viva ? "2" : "0");
        EXPECT_EQ(mrqtest::queryValue("select count(*) from quorautorun where qar_processo = 33"), "1");
    }
    mrqtest::clearTables({"quorautorun"});
    // With no row at all the answer is false, and the log records that answer.
    EXPECT_FALSE(sessoes()->HasSession(56, false));
    EXPECT_TRUE(log().contains("TClass_QuorAutoRun.HasSessionFalse"));
}

TEST_F(QuorAutoRun, ProprioTerminal) {
    // A live session of terminal OUTRO answers true for "any terminal" and false for "this
    // terminal", and the refusal writes an ERRO line to the log.
    sessao(56, limite(600), 7, "OUTRO");
    EXPECT_TRUE(sessoes()->HasSession(56, false));
    EXPECT_FALSE(sessoes()->HasSession(56, true));
    EXPECT_TRUE(log().contains("ERRO;"));
    mrqtest::clearTables({"quorautorun"});
    sessao(56, limite(600));
    EXPECT_TRUE(sessoes()->HasSession(56, true));
    mrqtest::clearTables({"quorautorun"});
    sessao(56, limite(600), 8);
    EXPECT_FALSE(sessoes()->HasSession(56, true)) << "another physical branch";
}

TEST_F(QuorAutoRun, FimDeSessaoEUltimaExecucao) {
    // The terminal key in qarcfg is the computer name, '#' and the volume serial.
    const QString terminal = "CAIXA01#" + Get_SerialVolume();
    mrqtest::execSql(
        QStringLiteral("insert into qarcfg values (56, '', '2020-01-01'), (33, '%1', '2020-01-01'), "
                       "(33, '', '2020-01-01')")
            .arg(terminal));
    sessao(56, QString());
    sessao(56, QString(), 7, "OUTRO");
    // With the last argument false only CAIXA01's row of 56 is deleted; the call with true then
    // removes OUTRO's as well.
    sessoes()->FreeSession(56, 0, false);
    EXPECT_EQ(mrqtest::queryColumn("select qar_terminal from quorautorun"), QStringList{"OUTRO"})
        << "only this terminal's session";
    sessoes()->FreeSession(56, 1, true);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from quorautorun"), "0");
    // The expectation counts every change since the insert: 56's row with a blank terminal and
    // 33's row for this terminal moved past 2020-01-01, while 33's blank-terminal row did not.
    sessoes()->SetLastDateTimeProcessExecution(33);
    EXPECT_EQ(mrqtest::queryColumn("select concat(cfg_processo, '|', cfg_terminal) from qarcfg where "
                                   "cfg_ultima_execucao > '2020-01-01' order by cfg_processo"),
              (QStringList{"33|" + terminal, "56|"}))
        << "process 33 is kept per terminal, 56 is not";
}

}  // namespace
