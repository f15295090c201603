/*
 * Checks how keys and machine data are built. Gera_Chave_Unica makes a 16-character key from the
 * physical branch, the day, the time and a per-process counter. Chave_Autenticada_CARCDT looks up
 * the carcdt table for the first free two-digit suffix of a title number. Nome_Computador and
 * Get_SerialVolume give machine data. Branches come from ParametrosHost, and the computer name
 * source can be swapped through UtilDLL::SetFonteNomeComputador.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Chaves.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// The milliseconds are 997, so the counter reaches 999 within three calls and the random restart
// shows up on the fourth.
const QDateTime kMomento(QDate(2024, 3, 15), QTime(10, 20, 30, 997));

// The key is branch (3 digits), day and month, hhmmss, then a 3-digit counter. For example, 007 +
// 15 + 03 + 102030 + 997 gives 0071503102030997, which is 16 characters.
TEST(ChaveUnica, BranchTimeAndCounterThatGoesOnFromRandomAfter999) {
    mrqtest::useDatabase();
    ParametrosHost::Definir(ParametroHost::FilialFisica, "7");
    // After the reset, the counter starts from the moment's milliseconds again. That is why the
    // later call at 00:00:05.003 ends in 003.
    UtilDLL::ReiniciarContadorChave();
    EXPECT_EQ(Gera_Chave_Unica(kMomento), "0071503102030997");  // starts at the milliseconds
    EXPECT_EQ(Gera_Chave_Unica(kMomento), "0071503102030998");  // same second: the last digits differ
    EXPECT_EQ(Gera_Chave_Unica(kMomento), "0071503102030999");
    const QString aleatoria = Gera_Chave_Unica(kMomento);
    ASSERT_EQ(aleatoria.size(), 16);
    EXPECT_TRUE(aleatoria.startsWith("0071503102030"));
    // The fourth key's counter is below 999, and the next call goes on from it by one.
    const int r = aleatoria.right(3).toInt();
    EXPECT_LT(r, 999);
    EXPECT_EQ(Gera_Chave_Unica(kMomento).right(3).toInt(), r + 1);

    UtilDLL::ReiniciarContadorChave();
    ParametrosHost::Definir(ParametroHost::FilialFisica, "999");
    // Branch 999 on 01/12 at 00:00:05.003 traces as 999 + 01 + 12 + 000005 + 003.
    EXPECT_EQ(Gera_Chave_Unica(QDateTime(QDate(2024, 12, 1), QTime(0, 0, 5, 3))), "9990112000005003");
}

// "1234" needs four digits and "-1" is negative, so both throw Exception. The branch is set back
// to 1 afterwards so later tests get a usable one.
TEST(ChaveUnica, RefusesBranchesThatDoNotFitThreeDigits) {
    mrqtest::useDatabase();
    for (const char* filial : {"1234", "-1"}) {
        ParametrosHost::Definir(ParametroHost::FilialFisica, filial);
        EXPECT_THROW(Gera_Chave_Unica(kMomento), Exception) << filial;
    }
    ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
}

// A blank, all-space or non-numeric branch is taken as 0 and written as 000.
TEST(ChaveUnica, BlankOrNonNumericPhysicalBranchIsBranchZero) {
    mrqtest::useDatabase();
    for (const char* filial : {"", "  ", "abc"}) {
        UtilDLL::ReiniciarContadorChave();
        ParametrosHost::Definir(ParametroHost::FilialFisica, filial);
        EXPECT_EQ(Gera_Chave_Unica(QDateTime(QDate(2024, 12, 1), QTime(0, 0, 5, 3))), "0000112000005003")
            << filial;
    }
    ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
}

// The carcdt table is emptied before each test, so only the rows a case inserts can hold a suffix.
class TituloCarcdt : public ::testing::Test {
protected:
    // Physical branch 7, document 1234567, 05/03, operation kind 2.
    static constexpr const char* kBase = "07123456705032";
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"carcdt"});
    }
    // Each inserted cdt_num is kBase followed by the given suffix, under title branch `filial`.
    static void titulos(int filial, const QStringList& sufixos) {
        for (const QString& s : sufixos)
            mrqtest::execSql(QString("insert into carcdt (cdt_fg, cdt_num) values (%1, '%2%3')")
                                 .arg(filial)
                                 .arg(kBase, s));
    }
    // The arguments are 1, the title branch, physical branch 7, document 1234567, day 5, month 3
    // and kind 2. With these, every result is kBase plus two digits.
    static QString chave(bool todos, int filialTitulo = 4) {
        return Chave_Autenticada_CARCDT(1, filialTitulo, 7, 1234567, 5, 3, 2, todos);
    }
};

TEST_F(TituloCarcdt, FirstSuffixFreeWithItsInstalments) {
    struct Caso {
        const char* nome;
        QStringList existentes;  // suffixes after the base, in title branch 4
        bool todos;
        const char* sufixo;
    } casos[] = {
        {"empty table", {}, false, "00"},
        {"00 taken", {"00"}, false, "01"},
        {"00 and 01 taken", {"00", "01"}, false, "02"},
        {"instalment 00+10 taken", {"0010"}, false, "01"},
        {"instalment 00+30 taken", {"0030"}, false, "01"},
        {"instalment 00+05, flag clear", {"0005"}, false, "00"},
        {"instalment 00+05, flag set", {"0005"}, true, "01"},
        {"instalment 00+09, flag set", {"0009"}, true, "01"},
        {"instalment 00+40 never checked", {"0040"}, true, "00"},
    };
    for (const auto& c : casos) {
        mrqtest::clearTables({"carcdt"});
        titulos(4, c.existentes);
        // Rows in branch 5 hold 00 and 01, yet the cases still get 00, which shows the lookup is
        // limited to the title branch.
        titulos(5, {"00", "01"});  // another title branch does not count
        EXPECT_EQ(chave(c.todos), QString(kBase) + c.sufixo) << c.nome;
    }
    // Widths cut as the title format has them: branch 123 gives 12, an 11-digit document 6543210.
    EXPECT_EQ(Chave_Autenticada_CARCDT(1, 4, 123, 98765432109LL, 31, 12, 15, false),
              QString("1265432103112100"));
}

// With all suffixes 00 to 99 held, the call throws. The message names the routine, says 99
// attempts failed, and ends with the base number.
TEST_F(TituloCarcdt, AllHundredSuffixesTakenRaises) {
    QStringList todos;
    for (int i = 0; i < 100; ++i) todos << QString("%1").arg(i, 2, 10, QChar(u'0'));
    titulos(4, todos);
    try {
        chave(false);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QString::fromUtf8("Erro em Chave_Autenticada_CARCDT - 99 tentativas de achar um título "
                                    "falharam - ") +
                      kBase);
    }
}

TEST_F(TituloCarcdt, DatabaseFailureIsReportedWithTheRoutineName) {
    // Renaming the table makes the lookup fail at the database. The table is renamed back at the
    // end, since the checks use EXPECT and so never stop the test early.
    mrqtest::execSql("rename table carcdt to carcdt_fora");
    try {
        chave(false);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro em Chave_Autenticada_CARCDT ")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("carcdt")) << e.Message().toStdString();
    }
    mrqtest::execSql("rename table carcdt_fora to carcdt");
}

// The host name is trimmed and upper-cased, cut at the first dot, and limited to 15 characters. An
// empty name gives empty and shows one "Função Nome_Computador Falhou" message, so one answer is
// queued.
TEST(Maquina, ComputerNameAsWindowsGivesIt) {
    mrqtest::useDatabase();
    struct Caso {
        const char* hostname;
        const char* nome;
    } casos[] = {
        {"caixa-01", "CAIXA-01"},
        {"caixa-01.loja.local", "CAIXA-01"},
        {" loja7 ", "LOJA7"},
        {"terminal-muito-comprido", "TERMINAL-MUITO-"},
        {"", ""},
    };
    // Only the empty name is reported.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString()));
    for (const auto& c : casos) {
        // The lambda captures the case by reference, which is valid because the call using it ends
        // before the next iteration.
        UtilDLL::SetFonteNomeComputador([&c] { return QString::fromLatin1(c.hostname); });
        EXPECT_EQ(Nome_Computador(), QString::fromLatin1(c.nome)) << c.hostname;
    }
    const auto caixas = PoliticaCaixas::Transcricao();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].caixa.tipo, PoliticaCaixas::Tipo::Mensagem);
    EXPECT_EQ(caixas[0].caixa.texto, QString::fromUtf8("Função Nome_Computador Falhou"));

    // nullptr puts back the real source, whose name must be non-empty, upper-case and at most 15
    // characters.
    UtilDLL::SetFonteNomeComputador(nullptr);
    const QString nome = Nome_Computador();
    EXPECT_FALSE(nome.isEmpty());
    EXPECT_EQ(nome, nome.toUpper());
    EXPECT_LE(nome.size(), 15);
}

// The serial is checked to be eight upper-case hex digits and to be the same on a second call.
TEST(Maquina, VolumeSerialIsEightStableHexDigits) {
    mrqtest::useDatabase();
    const QString serial = Get_SerialVolume();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}$").match(serial).hasMatch()) << serial.toStdString();
    EXPECT_EQ(Get_SerialVolume(), serial);
}

}  // namespace
