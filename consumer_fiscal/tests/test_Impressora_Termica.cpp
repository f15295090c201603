// The shared thermal printer: the lease over mapimpctrl between two terminals (two connections),
// the bounded wait with its message, which printers take a lease, the release that also clears
// other ended leases, replication switched off around the lease statements, and a terminal
// without a printer.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include "consumer_fiscal/uClass_Impressora_Termica.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Address of the shared printer. It is the key of its lease row in mapimpctrl (imp_ip_impressora),
// so every count and lease time below is read by it.
const QString kEndereco = QStringLiteral("192.168.0.77");

// Each test starts from an empty mapimpctrl, the printer library in the program folder and host
// parameters for one network printer on library 1. The pause hook is replaced so the test can
// count waits, sleep for real, or act between retries.
class ImpressoraCompartilhada : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Lease rows left by an earlier test would make the printer wait or change the counts
        // checked below.
        mrqtest::clearTables({"mapimpctrl"});
        const QString destino = QDir(mrqtest::programFolder()).filePath("QuorIMP001.so");
        // The library is copied only when it is missing from the program folder. If the copy
        // fails, ASSERT_TRUE stops this test before any printer is built.
        if (!QFile::exists(destino)) {
            ASSERT_TRUE(
                QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorIMP001.so", destino));
        }
        // These four parameters are reset to empty so that values from an earlier test, such as
        // replication being on, do not reach this one.
        for (ParametroHost p :
             {ParametroHost::ReplicacaoControlada, ParametroHost::TraceImpressoraTermica,
              ParametroHost::HandleBibliotecaImpressora, ParametroHost::BibliotecaImpressoraDoHost})
            ParametrosHost::Definir(p, QString());
        ParametrosHost::Definir(ParametroHost::ImpressoraTermica, "TERMICA BALCAO");
        ParametrosHost::Definir(ParametroHost::BibliotecaImpressoraTermica, "1");
        ParametrosHost::Definir(ParametroHost::PortaImpressoraTermica, "COM1");
        ParametrosHost::Definir(ParametroHost::EnderecoImpressoraTermica, kEndereco);
        // SetPausa returns the hook it replaces, which is kept in anterior for TearDown. The new
        // hook counts each pause and then runs aoPausar when it is set. It sleeps the requested
        // milliseconds only when dormir is true, so most tests never really wait.
        anterior = TClass_Impressora_Termica::SetPausa([this](int ms) {
            ++pausas;
            if (aoPausar) aoPausar();
            if (dormir) QThread::msleep(static_cast<unsigned long>(ms));
        });
    }
    void TearDown() override {
        // Puts back the earlier pause hook and removes the wait-window callback. Both lambdas
        // capture this fixture or a test's locals, which no longer exist after the test.
        TClass_Impressora_Termica::SetPausa(anterior);
        Registrar_EsperaImpressora({});
    }
    // Seconds until the lease of the given address ends, taken from the database clock with
    // timestampdiff against now(). Leases written with date_add(now(), ...) are therefore compared
    // on the same clock as the printer's own statements.
    static int segundosRestantes(const QString& endereco) {
        return mrqtest::queryValue(
                   "select timestampdiff(second, now(), imp_timeout_impressao) from mapimpctrl where "
                   "imp_ip_impressora='" +
                   endereco + "'")
            .toInt();
    }

    // Number of times the printer asked to pause while waiting for the lease.
    int pausas = 0;
    bool dormir = false;
    // Runs on every pause, before any sleep. A test uses it to change the database between two
    // retries.
    std::function<void()> aoPausar;
    // Hook that was in place before SetUp, restored in TearDown.
    TClass_Impressora_Termica::Pausa anterior;
};

TEST_F(ImpressoraCompartilhada, SecondTerminalWaitsThenTakesThePrinterWhenTheLeaseEnds) {
    // Writes through a second database connection, as another terminal would, so the lease row
    // does not belong to this test's connection.
    mrqtest::OutraConexao outroTerminal;
    // The other terminal took the printer 13 seconds ago: 2 seconds of its lease are left.
    outroTerminal.exec("insert into mapimpctrl values ('" + kEndereco +
                       "', date_add(now(), interval 2 second))");
    // Real sleeping is needed here because the lease only ends when the database clock passes it.
    // The bounds of 1 to 4 pauses leave slack for where within a second the insert landed.
    dormir = true;
    // The constructor takes the lease: library 1 with an address and an empty port.
    TClass_Impressora_Termica impressora(1, false, 0, kEndereco, "");
    EXPECT_GE(pausas, 1);
    EXPECT_LE(pausas, 4);
    // Now this terminal holds it for 15 seconds, and the other one waits in turn.
    EXPECT_GE(segundosRestantes(kEndereco), 13);
    EXPECT_LE(segundosRestantes(kEndereco), 15);
    EXPECT_TRUE(impressora.isImpressoraEmUso());
    impressora.LiberarImpressora();
    EXPECT_FALSE(impressora.isImpressoraEmUso());
    // Count 0 for the whole table: the release removed this terminal's row, and the other
    // terminal's row was the same address's ended lease.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from mapimpctrl"), "0");
}

TEST_F(ImpressoraCompartilhada, WaitHasALimitAndTellsTheUser) {
    mrqtest::OutraConexao outroTerminal;
    // A 15-second lease, far beyond what one pause covers.
    outroTerminal.exec("insert into mapimpctrl values ('" + kEndereco +
                       "', date_add(now(), interval 15 second))");
    // Other terminals keep taking the printer: the lease never ends.
    aoPausar = [&] {
        outroTerminal.exec(
            "update mapimpctrl set imp_timeout_impressao = date_add(now(), interval 15 second)");
    };
    QStringList espera;
    // Records each show or hide of the wait window: "title | text" when shown and "fechada" when
    // closed.
    Registrar_EsperaImpressora([&](bool mostrar, const QString& titulo, const QString& texto) {
        espera << (mostrar ? titulo + " | " + texto : QStringLiteral("fechada"));
    });
    // Queues the answer for the one message box this failure shows, so the box does not block the
    // test.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    std::unique_ptr<TClass_Impressora_Termica> impressora;
    EXPECT_FALSE(Create_ClassIMP(impressora, true));
    EXPECT_EQ(impressora, nullptr);
    // Exactly kEsperaMaximaSegundos pauses: the wait gives up after that many retries and no
    // earlier.
    EXPECT_EQ(pausas, TClass_Impressora_Termica::kEsperaMaximaSegundos);
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].caixa.titulo, "Atenção");
    // The box text is the one MensagemImpressoraOcupada builds for this address with 60.
    EXPECT_EQ(t[0].caixa.texto, TClass_Impressora_Termica::MensagemImpressoraOcupada(kEndereco, 60));
    // The window is shown once and closed once. The printer name and the address are joined with
    // no separator between them.
    EXPECT_EQ(espera,
              QStringList({"Zarivovndo | Impressora: TERMICA BALCAOComunicação: " + kEndereco, "fechada"}));
    // The other terminal's lease is untouched.
    EXPECT_GE(segundosRestantes(kEndereco), 13);
}

TEST_F(ImpressoraCompartilhada, OnlyNetworkPrintersOfLibraries1And2TakeALease) {
    struct Caso {
        int numero;
        QString endereco;
        bool compartilhada;
    } casos[] = {{1, kEndereco, true}, {2, kEndereco, true}, {3, kEndereco, false}, {1, "", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        SCOPED_TRACE(c.endereco.toStdString());
        mrqtest::clearTables({"mapimpctrl"});
        // An ended lease of another printer: only a shared printer's release clears it.
        mrqtest::execSql("insert into mapimpctrl values ('10.0.0.1', date_sub(now(), interval 1 second))");
        // The third argument is 1 only in the case without an address. The port is "COM1".
        TClass_Impressora_Termica impressora(c.numero, false, c.endereco.isEmpty() ? 1 : 0, c.endereco,
                                             "COM1");
        EXPECT_EQ(impressora.isImpressoraRede(), c.compartilhada);
        EXPECT_EQ(mrqtest::queryValue("select count(*) from mapimpctrl where imp_ip_impressora='" +
                                      c.endereco + "'"),
                  c.compartilhada ? "1" : "0");
        impressora.LiberarImpressora();
        // A shared printer's release removes its own row and the ended one, leaving 0. A
        // non-shared printer leaves the ended row, so 1 remains.
        EXPECT_EQ(mrqtest::queryValue("select count(*) from mapimpctrl"), c.compartilhada ? "0" : "1");
        // No case waits, because the only other lease has already ended and belongs to another
        // address.
        EXPECT_EQ(pausas, 0);
    }
}

TEST_F(ImpressoraCompartilhada, ReleaseClearsOwnAndEndedLeasesOnly) {
    TClass_Impressora_Termica impressora(1, false, 0, kEndereco, "");
    // Added after the constructor took its own lease: one other lease that has ended and one that
    // is still running.
    mrqtest::execSql(
        "insert into mapimpctrl values ('10.0.0.1', date_sub(now(), interval 1 second)), ('10.0.0.2', "
        "date_add(now(), interval 10 second))");
    impressora.LiberarImpressora();
    // Only the running lease of another printer survives the release.
    EXPECT_EQ(mrqtest::queryColumn("select imp_ip_impressora from mapimpctrl"), QStringList({"10.0.0.2"}));
}

TEST_F(ImpressoraCompartilhada, ReplicationIsOffAroundTheLeaseStatementsWhenTheHostAsks) {
    // Branch 4 appears in each SetReplic log line, which shows which branch the call used.
    ParametrosHost::Definir(ParametroHost::FilialFisica, "4");
    for (const QString& ligado : {QStringLiteral("1"), QStringLiteral("0")}) {
        SCOPED_TRACE(ligado.toStdString());
        ParametrosHost::Definir(ParametroHost::ReplicacaoControlada, ligado);
        QStringList replicacao;
        // Only log lines starting with "SetReplic" are kept, so other log output does not change
        // the list.
        Host_SetGanchoLog([&](const QString& texto, const QString&, const QString&) {
            if (texto.startsWith("SetReplic")) replicacao << texto;
        });
        {
            // The inner scope ends the printer's life before the log hook is removed, so anything
            // logged on destruction is captured too.
            TClass_Impressora_Termica impressora(1, false, 0, kEndereco, "");
            impressora.LiberarImpressora();
        }
        Host_SetGanchoLog({});
        // Two off/on pairs, one around each lease statement this printer runs: taking the lease
        // while constructed and releasing it.
        const QStringList esperado = {"SetReplic filial=4 ligado=0", "SetReplic filial=4 ligado=1",
                                      "SetReplic filial=4 ligado=0", "SetReplic filial=4 ligado=1"};
        // With controlled replication "0", the printer logs no SetReplic at all.
        EXPECT_EQ(replicacao, ligado == "1" ? esperado : QStringList());
    }
    // Puts the branch back to "1" for later tests.
    ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
}

TEST_F(ImpressoraCompartilhada, TerminalWithoutAPrinterIsTold) {
    struct Caso {
        const char* numero;
        PoliticaCaixas::Tipo caixa;
        QString texto;
    } casos[] = {
        {"0", PoliticaCaixas::Tipo::Mensagem,
         "Não foram encontradas as configurações de Impressora Térmica para este terminal!\rFavor acessar "
         "Parâmetros > Impr. Térmicas e Terminais e realize a configuração."},
        {"", PoliticaCaixas::Tipo::Mensagem,
         "Não foram encontradas as configurações de Impressora Térmica para este terminal!\rFavor acessar "
         "Parâmetros > Impr. Térmicas e Terminais e realize a configuração."},
        {"um", PoliticaCaixas::Tipo::Erro, "'um' is not a valid integer value"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        // Cleared in each case so the transcript holds only this case's single box.
        PoliticaCaixas::LimparTranscricao();
        ParametrosHost::Definir(ParametroHost::BibliotecaImpressoraTermica, c.numero);
        PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
        std::unique_ptr<TClass_Impressora_Termica> impressora;
        EXPECT_FALSE(Create_ClassIMP(impressora, true));
        EXPECT_EQ(impressora, nullptr);
        const auto t = PoliticaCaixas::Transcricao();
        ASSERT_EQ(t.size(), 1);
        EXPECT_EQ(t[0].caixa.tipo, c.caixa);
        // Checked with contains, not equality, because the box text may carry more around the
        // expected message.
        EXPECT_TRUE(t[0].caixa.texto.contains(c.texto)) << t[0].caixa.texto.toStdString();
        // A terminal without a printer never takes a lease.
        EXPECT_EQ(mrqtest::queryValue("select count(*) from mapimpctrl"), "0");
    }
}

}  // namespace
