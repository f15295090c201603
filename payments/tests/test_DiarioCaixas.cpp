// Cash boxes of a terminal: its identification, the states in which an open box is found or
// refused (normal and off-line mode), opening and reopening, the last closed box of a day, a box's
// header and the transfer box of a branch; and a note posted into the box that was found.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "consumer_fiscal/uClass_HomologacaoECF.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL_Chaves.h"
#include "payments/uClass_Diario.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Computed once when the test binary starts, while the SQL checks compare with current_date, so a
// run must start and finish on the same day for both to agree.
const QDate kHojeDiario = QDate::currentDate();

// QDate::toString reads a doubled single quote as one literal quote, so the result is the date
// wrapped in single quotes and can be spliced straight into the SQL text.
QString sqlData(const QDate& d) {
    return d.toString("''yyyy-MM-dd''");
}

// Rewrites sistema.ini in the program folder from scratch. A null series leaves the file empty, so
// the series key is absent rather than blank. The ASSERT inside this void helper ends only the
// helper, not the calling test.
void escreveSistemaIni(const QString& serie) {
    QFile f(QDir(Host_PastaPrograma()).filePath("sistema.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Writes CRLF lines in Latin-1, one section header and one key.
    if (!serie.isNull()) f.write(("[Configuracao_Sistema]\r\nNumero_Serie_ECF=" + serie + "\r\n").toLatin1());
}

// Inserts a box header row in scclct1 that opened at 08:00:00 with 10.50 by ANA and has
// lct_soma_pre 7. A closed box gets the box date as its closing date and horaF as its closing
// hour; an open box gets null for both. Passing an empty horaF gives a closing date with a blank
// hour, which LastClosedBoxBeforeTheFirstGap relies on.
void caixa(const QString& terminal, int numero, const QDate& data, bool fechado, const QString& obs = {},
           const QString& horaF = "18:00:00") {
    // QString::arg fills the lowest remaining markers, so the first call sets %1 and both %2
    // slots, the next sets %3, and the last sets %4 to %6. obs is spliced in unescaped.
    mrqtest::execSql(
        QString("insert into scclct1 (lct_terminal, lct_data, lct_caixa, lct_dt_abertura, lct_hora_i, "
                "lct_vlr_abertura, lct_usuario, lct_dt_fechamento, lct_hora_f, lct_obs, lct_soma_pre) "
                "values ('%1', %2, %3, %2, '08:00:00', 10.50, 'ANA', %4, %5, '%6', 7)")
            .arg(terminal, sqlData(data))
            .arg(numero)
            .arg(fechado ? sqlData(data) : "null", fechado ? "'" + horaF + "'" : "null", obs));
}

// Inserts the user row that names a terminal's current box and date. The tests treat situacao "1"
// as "being closed", while the default "0" means an ordinary open box.
void usuario(const QString& terminal, int numero, const QDate& data, const char* situacao = "0") {
    mrqtest::execSql(
        QString("insert into sccusr (usr_terminal, usr_caixa, usr_data, usr_situacao) values ('%1', %2, "
                "%3, '%4')")
            .arg(terminal)
            .arg(numero)
            .arg(sqlData(data), situacao));
}

// Every test starts from empty box, user, parameter, fiscal-printer and log tables, with user
// OPERADOR on branch 1, off-line mode off, an empty sistema.ini and a fresh TClass_Diario for
// branch 1.
class Caixas : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"sccusr", "scclct1", "scclct2", "scclct5", "scclct7", "scclct12", "scclct13",
                              "scfpar", "mapecf", "scflog"});
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, "OPERADOR");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
        ParametrosHost::Definir(ParametroHost::CaixaOffLine, "0");
        escreveSistemaIni(QString());
        diario = std::make_unique<TClass_Diario>(1);
    }
    void TearDown() override {
        Desfazer_TransacaoAberta();
        // Clears the off-line flag so a later test cannot inherit the "1" that the off-line tests
        // set.
        ParametrosHost::Definir(ParametroHost::CaixaOffLine, QString());
    }

    // Returns the status of the box lookup, where an empty string means an open box was found.
    // parte receives the terminal, box and date. pular skips the being-closed refusal, and
    // lerAbertura also reads the opening date and hour, as the tests below show.
    QString aberto(TReg_SCCLCT2& parte, bool pular = false, bool lerAbertura = false) {
        QString status;
        diario->Get_Caixa_Aberto(1, 1, parte, pular, lerAbertura, false, status);
        return status;
    }
    // Opens a box at 09:15:00 with 25,50 in the comma-decimal form, which is stored as 25.50. The
    // leading 3 comes back as lct_fg_abriu in OpeningChecks. The current date defaults to today,
    // so only the box date varies.
    QString abre(int numero, const QDate& dataCaixa, TReg_SCCLCT2& parte, const QDate& atual = kHojeDiario) {
        QString status;
        diario->Abrir_Caixa(3, numero, atual, dataCaixa, "09:15:00", Currency::fromText(u"25,50"), parte,
                            status);
        return status;
    }

    std::unique_ptr<TClass_Diario> diario;
};

}  // namespace

// Which terminal name is built depends on par_pre_venda of the branch. A value of 1 takes the
// computer name up to its first dot in upper case, and 2 takes the logged user as typed. Values 0
// and 3, and a branch with no row, give GERAL. The branch is always appended as four digits, so
// branch 7 becomes 0007.
TEST_F(Caixas, TerminalIdentificationByKindOfBranch) {
    UtilDLL::SetFonteNomeComputador([] { return QString("caixa-07.loja"); });
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "operador");
    struct Caso {
        const char* preVenda;  // nullptr: the branch has no parameter row
        const char* terminal;
    } casos[] = {{"0", "GERAL0007"},
                 {"1", "CAIXA-070007"},
                 {"2", "operador0007"},
                 {"3", "GERAL0007"},
                 {nullptr, "GERAL0007"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.terminal);
        mrqtest::clearTables({"scfpar"});
        if (c.preVenda)
            mrqtest::execSql(
                QString("insert into scfpar (par_fg, par_pre_venda) values (7, %1)").arg(c.preVenda));
        QString terminal;
        diario->Get_Terminal_Lancamento(7, false, terminal);
        EXPECT_EQ(terminal, c.terminal);
    }
    // The computer name source is restored first; the row added for branch 12345 leaves
    // par_pre_venda null, which still yields GERAL.
    UtilDLL::SetFonteNomeComputador(nullptr);
    mrqtest::execSql("insert into scfpar (par_fg) values (12345)");
    QString longa;
    diario->Get_Terminal_Lancamento(12345, false, longa);
    EXPECT_EQ(longa, "GERAL1234");  // the branch is cut to four characters
}

TEST_F(Caixas, TerminalOfTheFiscalPrinterInOffLineMode) {
    // Series are stored encrypted with the same seed the lookup uses, so the plain series from
    // sistema.ini can be matched against them.
    mrqtest::execSql(
        QString("insert into mapecf (ecf_serie_ecf, ecf_marca_ecf) values ('%1', 'BEMATECH'), ('%2', "
                "'DARUMA')")
            .arg(Criptografa_String(true, "0912345678", kSementeSerieECF, true),
                 Criptografa_String(true, "ZZ87654321", kSementeSerieECF, true)));
    struct Caso {
        const char* serie;  // nullptr: no key in sistema.ini
        bool offLine, impressora;
        const char* terminal;
    } casos[] = {
        {"0912345678", true, false, "STANDBE123456780001"},  // a digit in the first two: the make's prefix
        {" ZZ87654321 ", true, false, "STANDZZ876543210001"},
        {"0912345678", false, true, "STANDBE123456780001"},  // the printer form asks the same
        {"0912345678", false, false, "GERAL0001"},
        {"9999", true, false, "ANTES"},  // not registered: left as it was
        {nullptr, true, false, "ANTES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.terminal);
        // Each case rewrites sistema.ini and the off-line flag before asking, so no case sees the
        // previous one's settings.
        escreveSistemaIni(c.serie ? QString(c.serie) : QString());
        ParametrosHost::Definir(ParametroHost::CaixaOffLine, c.offLine ? "1" : "0");
        // Preset so the unregistered and missing-key cases can show that the output is left
        // untouched.
        QString terminal = "ANTES";
        diario->Get_Terminal_Lancamento(1, c.impressora, terminal);
        EXPECT_EQ(terminal, c.terminal);
    }
}

// In normal mode a box is found only when the user row and a matching open box row both exist. The
// status text says which part failed.
TEST_F(Caixas, OpenBoxStatesInNormalMode) {
    const QString t = "GERAL0001";
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        bool pular;
        QString status;
    } casos[] = {
        {"no box was ever opened", [] {}, false, "Caixa não aberto ao usuário/terminal GERAL0001"},
        {"open box", [&] { usuario(t, 2, kHojeDiario), caixa(t, 2, kHojeDiario, false); }, false, ""},
        {"current box without its row", [&] { usuario(t, 2, kHojeDiario); }, false,
         "Sequência ZERO não localizada na tabela de caixa para o usuário/terminal de lançamento: GERAL0001"},
        {"closed box", [&] { usuario(t, 2, kHojeDiario), caixa(t, 2, kHojeDiario, true); }, false,
         "Caixa já está fechado para usuário/terminal de lançamento: GERAL0001"},
        {"being closed by its user row",
         [&] { usuario(t, 2, kHojeDiario, "1"), caixa(t, 2, kHojeDiario, false); }, false,
         "Este caixa <2>GERAL0001 encontra-se em processo de encerramento. Lançamento não permitido."},
        {"being closed, tests skipped",
         [&] { usuario(t, 2, kHojeDiario, "1"), caixa(t, 2, kHojeDiario, false); }, true, ""},
        {"being closed by its observation",
         [&] { usuario(t, 2, kHojeDiario), caixa(t, 2, kHojeDiario, false, "CP@1@10.00@1"); }, false,
         "Este caixa <2>GERAL0001 encontra-se em processo de encerramento. Lançamento não permitido."},
        {"an observation without the mark",
         [&] { usuario(t, 2, kHojeDiario), caixa(t, 2, kHojeDiario, false, "CP@1@10.00@0"); }, false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only these two tables change between cases, so each case builds its rows from nothing.
        mrqtest::clearTables({"sccusr", "scclct1"});
        c.prepara();
        TReg_SCCLCT2 parte;
        // Preset to a foreign name to prove the terminal is overwritten even when the lookup
        // fails.
        parte.lct_terminal = "OUTRO";
        EXPECT_EQ(aberto(parte, c.pular), c.status);
        EXPECT_EQ(parte.lct_terminal, t);
        // Box and date are compared only on success, because a refusal gives no promise about
        // them.
        if (c.status.isEmpty()) {
            EXPECT_EQ(parte.lct_caixa, 2);
            EXPECT_EQ(parte.lct_data, kHojeDiario);
        }
    }
    // Nothing is opened by itself in normal mode.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scclct1"), "1");

    TReg_SCCLCT2 parte;
    // Reuses the last case's open box 2. With lerAbertura set, the opening date and the 08:00:00
    // hour written by caixa come back.
    ASSERT_EQ(aberto(parte, false, true), "");
    EXPECT_EQ(parte.lct_dt_abertura, kHojeDiario);
    EXPECT_EQ(parte.lct_hora_abertura, "08:00:00");
}

// In off-line mode with a registered series, a missing box is opened automatically as box 1 of
// today. That writes the user row, a header with lct_fg_abriu 1 and a reopening hour, and a log
// entry. A box of the day that was closed is reopened in place.
TEST_F(Caixas, OffLineModeOpensAndReopensByItself) {
    ParametrosHost::Definir(ParametroHost::CaixaOffLine, "1");
    mrqtest::execSql(QString("insert into mapecf (ecf_serie_ecf, ecf_marca_ecf) values ('%1', 'BEMATECH')")
                         .arg(Criptografa_String(true, "0912345678", kSementeSerieECF, true)));
    escreveSistemaIni("0912345678");
    const QString t = "STANDBE123456780001";

    TReg_SCCLCT2 parte;
    ASSERT_EQ(aberto(parte), "");
    EXPECT_EQ(parte.lct_terminal, t);
    EXPECT_EQ(parte.lct_caixa, 1);
    EXPECT_EQ(parte.lct_data, kHojeDiario);
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', usr_terminal, usr_caixa, usr_data = current_date) from sccusr"),
              t + "|1|1");
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', lct_caixa, lct_data = current_date, lct_dt_abertura = "
                            "current_date, lct_usuario, lct_fg_abriu, lct_dt_fechamento is null, "
                            "lct_hora_reabertura is not null) from scclct1"),
        "1|1|1|OPERADOR|1|1|1");
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', LOG_OPERACAO, LOG_APP, LOG_METODO, LOG_DOCUMENTO) from scflog"),
              "3|TClass_Diario|Reabertura de Caixa|Caixa:1 Terminal:" + t);

    // A box of the day closed by its user is reopened.
    mrqtest::execSql(
        "update scclct1 set lct_dt_fechamento = current_date, lct_hora_f = '18:00:00', "
        "lct_vlr_abertura = 50");
    ASSERT_EQ(aberto(parte), "");
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', lct_dt_fechamento is null, lct_hora_f is null, "
                                  "lct_vlr_abertura) from scclct1"),
              "1|1|0.00");
    // Still one row, so the reopening reused the closed header instead of adding another.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scclct1"), "1");
}

// With no series key the terminal cannot be named. The lookup then empties parte's terminal and
// writes neither a user row nor a header.
TEST_F(Caixas, OffLineModeWithoutATerminalWritesNothing) {
    ParametrosHost::Definir(ParametroHost::CaixaOffLine, "1");
    TReg_SCCLCT2 parte;
    const QString status = aberto(parte);
    EXPECT_TRUE(status.startsWith("Terminal de lançamento não identificado")) << status.toStdString();
    EXPECT_EQ(parte.lct_terminal, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from sccusr"), "0");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scclct1"), "0");
}

// Box numbers run from 1 to 9. The box date may be today up to four days ahead, but not five and
// not earlier. The terminal name must have 1 to 20 characters.
TEST_F(Caixas, OpeningChecks) {
    struct Caso {
        const char* nome;
        int numero;
        int diasCaixa;  // box date, from today
        QString terminal;
        QString status;
    } casos[] = {
        {"box 0", 0, 0, "LOJA1", "Informe o numero do Caixa ao qual esta abrir"},
        {"box 10", 10, 0, "LOJA1", "Número do caixa a ser aberto esta superior ao suportado (9)"},
        {"5 days ahead", 1, 5, "LOJA1", "Data de Abertura esta ultrapassando 5 dias a data atual"},
        {"4 days ahead", 1, 4, "LOJA1", ""},
        {"yesterday", 1, -1, "LOJA1", "Data de Abertura esta Retrocedendo a Data Atual do Dia"},
        {"21 characters", 1, 0, QString(21, 'T'),
         "Numero máximo de caracteres no nome do caixa esta maior que 20 caracteres"},
        {"blank terminal", 1, 0, "", "Falta informar TERMINAL DE LANCAMENTO"},
        {"20 characters", 1, 0, QString(20, 'T'), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"sccusr", "scclct1"});
        TReg_SCCLCT2 parte;
        parte.lct_terminal = c.terminal;
        EXPECT_EQ(abre(c.numero, kHojeDiario.addDays(c.diasCaixa), parte), c.status);
        // A refused opening writes no header, and an accepted one writes exactly one.
        EXPECT_EQ(mrqtest::queryValue("select count(*) from scclct1"), c.status.isEmpty() ? "1" : "0");
    }
    // The tables are cleared in every case, so only the last case, the 20-character terminal, is
    // left here. Its user row points to box 1 of today.
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', usr_terminal, usr_caixa, usr_data = current_date) from sccusr"),
              QString(20, 'T') + "|1|1");
    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', lct_caixa, lct_dt_abertura = current_date, lct_hora_i, "
                  "lct_vlr_abertura, lct_usuario, lct_fg_abriu, lct_dt_fechamento is null) from scclct1"),
              "1|1|09:15:00|25.50|OPERADOR|3|1");
}

// With box 1 closed today, box 3 is refused and box 2 is accepted. The user row then moves to box
// 2 and both headers remain.
TEST_F(Caixas, OpeningTheNextBoxOfTheDay) {
    const QString t = "LOJA1";
    caixa(t, 1, kHojeDiario, true);
    usuario(t, 1, kHojeDiario);
    TReg_SCCLCT2 parte;
    parte.lct_terminal = t;
    parte.lct_data = kHojeDiario;
    EXPECT_EQ(abre(3, kHojeDiario, parte),
              "Este caixa já foi aberto com esta data, favor informar outro caixa.");
    EXPECT_EQ(abre(2, kHojeDiario, parte), "");
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', usr_caixa, usr_data = current_date) from sccusr"),
              "2|1");
    EXPECT_EQ(mrqtest::queryValue("select group_concat(lct_caixa order by lct_caixa) from scclct1"), "1,2");

    // Nine boxes closed: only box 1 of a later date may be opened.
    mrqtest::clearTables({"scclct1"});
    // Once boxes 1 to 9 are closed, the next date accepts only box 1; box 2 is refused with the
    // message naming (1).
    for (int n = 1; n <= 9; ++n) caixa(t, n, kHojeDiario, true);
    EXPECT_EQ(abre(2, kHojeDiario.addDays(1), parte), "Número do caixa a ser aberto esta deve ser (1)");
    EXPECT_EQ(abre(1, kHojeDiario.addDays(1), parte), "");
}

// Reopening needs a box number, and that box must exist closed. Refusals write no log entry. Box 3
// is only the user row's box and has no header, so it counts as not closed.
TEST_F(Caixas, ReopeningAClosedBox) {
    const QString t = "LOJA1";
    caixa(t, 2, kHojeDiario, true);
    usuario(t, 3, kHojeDiario);
    TReg_SCCLCT2 parte;
    parte.lct_terminal = t;
    parte.lct_data = kHojeDiario;
    parte.lct_caixa = 2;
    QString status;
    diario->ReaberturaCaixa(parte, 0, Currency(), 1, status);
    EXPECT_EQ(status, "Falta informar CAIXA A REABRIR");
    diario->ReaberturaCaixa(parte, 3, Currency(), 1, status);
    EXPECT_EQ(status, "Informe um caixa ja fechado");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog"), "0");

    // A successful reopen points the user row at box 2 and clears the closing date and hour. It
    // stamps the reopening hour, zeroes lct_soma_pre from 7 and lct_soma_tele, and stores 80 as
    // the new opening value.
    diario->ReaberturaCaixa(parte, 2, Currency::fromInteger(80), 1, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', usr_caixa, usr_data = current_date) from sccusr"),
              "2|1");
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', lct_dt_fechamento is null, lct_hora_f is null, "
                            "lct_hora_reabertura is not null, lct_soma_pre, lct_soma_tele, lct_vlr_abertura) "
                            "from scclct1"),
        "1|1|1|0.00|0.00|80.00");
    EXPECT_EQ(mrqtest::queryValue("select LOG_DOCUMENTO from scflog"), "Caixa:2 Terminal:LOJA1");
}

// Only missing box numbers stop the count, and open boxes do not. Example: 1 closed, 2 open, 3
// closed and no 4 gives 3. Without box 1 the answer is 0. A closing date with a blank hour does
// not count as closed. Rows of another day or terminal are ignored.
TEST_F(Caixas, LastClosedBoxBeforeTheFirstGap) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        int ultimo;
    } casos[] = {
        {"1 closed, 2 open, 3 closed, no 4",
         [] {
             caixa("T", 1, kHojeDiario, true), caixa("T", 2, kHojeDiario, false),
                 caixa("T", 3, kHojeDiario, true);
         },
         3},
        {"box 1 missing", [] { caixa("T", 2, kHojeDiario, true), caixa("T", 3, kHojeDiario, true); }, 0},
        {"a closing date without its hour is not closed", [] { caixa("T", 1, kHojeDiario, true, "", ""); },
         0},
        {"another day or terminal",
         [] { caixa("T", 1, kHojeDiario.addDays(-1), true), caixa("U", 1, kHojeDiario, true); }, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"scclct1"});
        c.prepara();
        EXPECT_EQ(diario->Find_UltimoCaixaFechado("T", kHojeDiario), c.ultimo);
    }
}

TEST_F(Caixas, HeaderOfABox) {
    caixa("LOJA1-A", 1, kHojeDiario, true);
    usuario("LOJA1-A", 1, kHojeDiario, "1");
    caixa("LOJA1X", 2, kHojeDiario, false, "CP@0@0@1");
    usuario("LOJA1X", 2, kHojeDiario);
    // Marks only LOJA1-A as audited, so the header below can show lct_auditado read back as true.
    mrqtest::execSql("update scclct1 set lct_auditado = '1' where lct_terminal = 'LOJA1-A'");
    struct Caso {
        const char* terminal;
        int numero;
        QString status;
        const char* achado;
    } casos[] = {
        {"LOJA1**", 1, "", "LOJA1-A"},                                // the asterisks end the name freely
        {"LOJA1**", 2, "", "LOJA1X"},  {"LOJA1_", 2, "<.EOF.>", ""},  // "_" is no wildcard
        {"LOJA1", 1, "<.EOF.>", ""},   {"LOJA1-A", 2, "<.EOF.>", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.terminal);
        TReg_SCCLCT2 parte;
        parte.lct_terminal = c.terminal;
        parte.lct_caixa = c.numero;
        parte.lct_data = kHojeDiario;
        TReg_SCCLCT1 cab;
        QString status;
        diario->Get_Info_Caixa(parte, cab, false, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(cab.lct_terminal, c.achado);
    }
    // Reads box 1 again to check that every column written by caixa reaches the header.
    TReg_SCCLCT2 parte;
    parte.lct_terminal = "LOJA1**";
    parte.lct_caixa = 1;
    parte.lct_data = kHojeDiario;
    TReg_SCCLCT1 cab;
    QString status;
    diario->Get_Info_Caixa(parte, cab, false, status);
    EXPECT_EQ(cab.lct_caixa, 1);
    EXPECT_EQ(cab.lct_data, kHojeDiario);
    EXPECT_EQ(cab.lct_dt_abertura, kHojeDiario);
    EXPECT_EQ(cab.lct_dt_fechamento, kHojeDiario);
    EXPECT_EQ(cab.lct_hora_i, "08:00:00");
    EXPECT_EQ(cab.lct_hora_f, "18:00:00");
    EXPECT_EQ(cab.lct_vlr_abertura, Currency::fromText(u"10,5"));
    EXPECT_EQ(cab.lct_usuario, "ANA");
    EXPECT_TRUE(cab.lct_auditado);
    // The header reports being closed from either the user row's situacao "1" or the observation's
    // mark, as the two checks show.
    EXPECT_TRUE(cab.EmEncerramento);  // the user row says so and there is no observation
    parte.lct_caixa = 2;
    diario->Get_Info_Caixa(parte, cab, false, status);
    EXPECT_TRUE(cab.lct_dt_fechamento.isNull());
    EXPECT_EQ(cab.lct_hora_f, "");
    EXPECT_TRUE(cab.EmEncerramento);  // the observation's mark
}

// The parameter text is read in fixed columns. The first 20 characters hold the name with spaces
// trimmed, the next two hold the box number, and the rest holds a dd/MM/yyyy date. Example: "
// CXT" padded to 20, then "9 ", gives CXT and box 9. A non-numeric number gives 0 and a missing
// date stays null. The status stays empty even with no row.
TEST_F(Caixas, TransferBoxOfABranch) {
    struct Caso {
        const char* texto;  // nullptr: no parameter row
        const char* terminal;
        int numero;
        QDate data;
    } casos[] = {
        {"CAIXATRANSF         0115/01/2025", "CAIXATRANSF", 1, QDate(2025, 1, 15)},
        {"  CXT               9 01/02/2025", "CXT", 9, QDate(2025, 2, 1)},
        {"CAIXATRANSF         XX15/01/2025", "CAIXATRANSF", 0, QDate(2025, 1, 15)},
        {"CAIXATRANSF         03", "CAIXATRANSF", 3, QDate()},
        {"CAIXATRANSF", "CAIXATRANSF", 0, QDate()},
        {"                                ", "", 0, QDate()},
        {nullptr, "", 0, QDate()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto ? c.texto : "no row");
        mrqtest::clearTables({"scfpar"});
        if (c.texto)
            mrqtest::execSql(
                QString("insert into scfpar (par_fg, par_caixa_transf) values (4, '%1')").arg(c.texto));
        TReg_SCCLCT1 cab;
        // All three fields are preset so each case proves they are overwritten, including with
        // empty, zero or null values.
        cab.lct_caixa = 5;
        cab.lct_terminal = "VELHO";
        cab.lct_data = kHojeDiario;
        QString status;
        diario->Set_Caixa_Transferencia(4, cab, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(cab.lct_terminal, c.terminal);
        EXPECT_EQ(cab.lct_caixa, c.numero);
        EXPECT_EQ(cab.lct_data, c.data);
    }
}

// A note is stored under the terminal, box and date that the open-box lookup placed in the entry.
TEST_F(Caixas, ANoteIsPostedIntoTheBoxFound) {
    TReg_SCCLCT2 e;
    e.lct_terminal = "GERAL0001";
    e.lct_data = kHojeDiario;
    ASSERT_EQ(abre(1, kHojeDiario, e), "");
    // Fills e with box 1 and today's date, which Gravar_Novo then stores.
    ASSERT_EQ(aberto(e), "");

    e.lct_seq = Gera_Chave_Unica(QDateTime::currentDateTime());
    e.lct_grupo = 1;
    e.lct_conta = 1;
    e.lct_dt_lcto = kHojeDiario;
    e.lct_vlr_lctos = Currency::fromInteger(42);
    e.lct_fg_recebeu = 1;
    e.lct_fg_mov = 1;
    e.lct_usuario = "OPERADOR";
    // The write runs inside a host transaction and is visible only after the commit.
    TransacaoHost transacao;
    QString status;
    diario->Gravar_Novo(e, true, false, status);
    ASSERT_EQ(status, "");
    transacao.Commit();
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', lct_terminal, lct_caixa, lct_data = current_date, "
                                  "lct_vlr_lctos) from scclct2"),
              "GERAL0001|1|1|42.00");
}
