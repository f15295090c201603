// Printing through CUPS as a Linux desk does, against a private CUPS server started for this
// program (its own folders, a TCP port of loopback, no system queue touched). Its queues hand
// every job to a small backend that appends the job's bytes to a file, so the test reads what
// a printer would receive: the PDF of a graphic report, the raw byte stream of fast mode.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include "controls/tests/RelatorioTeste.h"
#include "controls/ui/DKPrinter.h"
#include "controls/ui/ImpressorasSistema.h"
#include "controls/ui/UtilPrinter.h"
#include "framework/IniFile.h"
#include "framework/PoliticaCaixas.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

// The private server: configuration, backend and queues under one temporary folder.
class ServidorCups {
public:
    // Fails with a message when cupsd cannot be found. Otherwise it builds the folders,
    // configuration and backend, starts cupsd, and creates the queues "laser" and "matricial" with
    // "laser" as the default.
    bool iniciar() {
        if (!pasta_.isValid() ||
            QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin"}).isEmpty())
            return falha(QStringLiteral("cupsd is not installed (run scripts/setup)"));
        raiz_ = pasta_.path();
        for (const char* d : {"spool", "cache", "state", "log", "saida", "bin/backend"})
            QDir(raiz_).mkpath(d);
        // The root folder is opened to read and traverse for everyone, so a cupsd running as
        // another user can reach its files.
        QFile::setPermissions(raiz_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther);
        // In Qt's permission flags, 0x7777 gives read, write and execute to owner, user, group and
        // others. The backend, which may run as another user, can then append to the output files.
        QFile::setPermissions(saida(), QFileDevice::Permissions(0x7777));
        // The OS picks a free loopback port. The listener closes when `s` leaves portaLivre, and
        // the number is then written into cupsd.conf.
        porta_ = portaLivre();
        if (!escreverConfiguracao() || !prepararBackends()) return false;
        processo_.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        // "-f" keeps cupsd in the foreground so QProcess owns it. "-c" and "-s" point it at the
        // two files written by escreverConfiguracao.
        processo_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                                caminho(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                                caminho(QStringLiteral("cups-files.conf"))});
        processo_.setProcessChannelMode(QProcess::MergedChannels);
        processo_.start();
        if (!processo_.waitForStarted(5000)) return falha(QStringLiteral("cupsd did not start"));
        const QByteArray servidor = QStringLiteral("127.0.0.1:%1").arg(porta_).toLatin1();
        // The environment variable covers the lpadmin and cups commands started later.
        // cupsSetServer covers this process's own libcups calls.
        qputenv("CUPS_SERVER", servidor);
        cupsSetServer(servidor.constData());
        QElapsedTimer t;
        t.start();
        // Creating the first queue doubles as the readiness probe. Failed tries are not recorded;
        // the loop gives up after 15 s or once cupsd has exited.
        while (!lpadmin(
            {QStringLiteral("-p"), QStringLiteral("laser"), QStringLiteral("-E"), QStringLiteral("-v"),
             QStringLiteral("captura:") + arquivoFila(QStringLiteral("laser"))},
            false)) {
            if (t.elapsed() > 15000 || processo_.state() != QProcess::Running)
                return falha(QStringLiteral("cupsd does not answer: ") +
                             QString::fromLocal8Bit(processo_.readAll()));
            QThread::msleep(100);
        }
        return lpadmin({QStringLiteral("-p"), QStringLiteral("matricial"), QStringLiteral("-E"),
                        QStringLiteral("-v"),
                        QStringLiteral("captura:") + arquivoFila(QStringLiteral("matricial"))}) &&
               lpadmin({QStringLiteral("-d"), QStringLiteral("laser")});
    }

    // Asks cupsd to stop, waits up to 10 s, then kills it.
    void parar() {
        if (processo_.state() == QProcess::NotRunning) return;
        processo_.terminate();
        if (!processo_.waitForFinished(10000)) processo_.kill();
        processo_.waitForFinished(5000);
    }

    const QString& erro() const { return erro_; }
    QString arquivoFila(const QString& fila) const {
        return QDir(saida()).filePath(fila + QStringLiteral(".out"));
    }
    QString endereco() const { return QStringLiteral("127.0.0.1"); }

    bool lpadmin(const QStringList& argumentos, bool registrar = true) {
        return comando(QStringLiteral("lpadmin"), argumentos, registrar);
    }
    // One of CUPS's administration commands against this server.
    bool comando(const QString& programa, const QStringList& argumentos, bool registrar = true) {
        QProcess p;
        p.start(programa,
                QStringList{QStringLiteral("-h"), QStringLiteral("127.0.0.1:%1").arg(porta_)} + argumentos);
        const bool ok = p.waitForFinished(15000) && p.exitCode() == 0;
        if (!ok && registrar)
            falha(programa + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()));
        return ok;
    }

    // The jobs of a queue that have ended (titles and states, oldest first), waiting until there
    // are `quantos` of them.
    QList<QPair<QString, int>> trabalhosConcluidos(const QString& fila, int quantos) const {
        QList<QPair<QString, int>> r;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            cups_job_t* jobs = nullptr;
            const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, fila.toUtf8().constData(), 0,
                                       CUPS_WHICHJOBS_COMPLETED);
            std::vector<cups_job_t*> ordem;
            for (int i = 0; i < n; ++i) ordem.push_back(&jobs[i]);
            // Jobs are sorted by id, so the oldest comes first. The fixture's slicing by count
            // depends on this order.
            std::sort(ordem.begin(), ordem.end(),
                      [](const cups_job_t* a, const cups_job_t* b) { return a->id < b->id; });
            r.clear();
            for (const cups_job_t* j : ordem)
                r.append({QString::fromUtf8(j->title), static_cast<int>(j->state)});
            cupsFreeJobs(n, jobs);
            if (r.size() >= quantos) break;
            QThread::msleep(100);
        }
        return r;
    }

private:
    QString caminho(const QString& nome) const { return QDir(raiz_).filePath(nome); }
    QString saida() const { return caminho(QStringLiteral("saida")); }

    // Returns false so a failing step can end iniciar in a single return.
    bool falha(const QString& msg) {
        erro_ = msg;
        return false;
    }

    static int portaLivre() {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    bool escrever(const QString& nome, const QString& texto) {
        QFile f(caminho(nome));
        if (!f.open(QIODevice::WriteOnly)) return falha(QStringLiteral("cannot write ") + nome);
        f.write(texto.toUtf8());
        return true;
    }

    bool escreverConfiguracao() {
        // As root, cupsd runs its children as "lp". Otherwise it runs them as the user in the USER
        // environment variable.
        const QString usuario =
            geteuid() == 0 ? QStringLiteral("lp") : QString::fromLocal8Bit(qgetenv("USER"));
        return escrever(
                   QStringLiteral("cupsd.conf"),
                   QStringLiteral(
                       "Listen 127.0.0.1:%1\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                       "DefaultAuthType None\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                       "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n</Policy>\n")
                       .arg(porta_)) &&
               escrever(QStringLiteral("cups-files.conf"),
                        QStringLiteral(
                            "ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                            "TempDir %1/spool\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                            "PageLog %1/log/page_log\nDataDir /usr/share/cups\nServerBin %1/bin\n"
                            "User %2\nGroup %2\nSandboxing Relaxed\n")
                            .arg(raiz_, usuario));
    }

    // The system's filters and backends, and "captura:FILE", which appends each job to FILE.
    bool prepararBackends() {
        // Every subfolder of /usr/lib/cups except "backend" is linked into the private ServerBin.
        // The backend folder then holds only "captura".
        for (const QFileInfo& i :
             QDir(QStringLiteral("/usr/lib/cups")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (i.fileName() != QLatin1String("backend"))
                QFile::link(i.filePath(), caminho(QStringLiteral("bin/") + i.fileName()));
        const QString backend = caminho(QStringLiteral("bin/backend/captura"));
        // Called with no arguments, the script lists itself as a device. Otherwise it takes the
        // file path after "captura:" in DEVICE_URI and appends the job to it: the sixth argument's
        // file if given, or else standard input.
        if (!escrever(
                QStringLiteral("bin/backend/captura"),
                QStringLiteral(
                    "#!/bin/sh\n"
                    "if [ $# -eq 0 ]; then echo 'file captura \"Unknown\" \"Captura\"'; exit 0; fi\n"
                    "destino=\"${DEVICE_URI#captura:}\"\n"
                    "if [ -n \"$6\" ]; then cat \"$6\" >> \"$destino\"; else cat >> \"$destino\"; fi\n")))
            return false;
        QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
        return true;
    }

    // Configuration, spool, logs and captured output all sit under this folder and disappear with
    // it.
    QTemporaryDir pasta_{QStringLiteral("/tmp/mrq415-cups-XXXXXX")};
    QString raiz_;
    int porta_ = 0;
    QProcess processo_;
    QString erro_;
};

// A single server is shared by the whole suite. It is created in SetUpTestSuite and deleted in
// TearDownTestSuite.
ServidorCups* g_cups = nullptr;

class ImpressaoCups : public mrqtest::FixtureCaixas {
protected:
    static void SetUpTestSuite() {
        g_cups = new ServidorCups;
        // The start result is kept, so each test can fail with the server's error message instead
        // of running against no server.
        iniciado() = g_cups->iniciar();
    }
    static void TearDownTestSuite() {
        g_cups->parar();
        delete g_cups;
        g_cups = nullptr;
    }
    static bool& iniciado() {
        static bool b = false;
        return b;
    }
    void SetUp() override {
        FixtureCaixas::SetUp();
        ASSERT_TRUE(iniciado()) << g_cups->erro().toStdString();
        ImpressorasSistema::SetCatalogo(nullptr);
        // Each test starts with no output files. It also records how many jobs each queue has
        // already completed, so the counts below see only this test's jobs.
        for (const QString& fila : {QStringLiteral("laser"), QStringLiteral("matricial")}) {
            QFile::remove(g_cups->arquivoFila(fila));
            anteriores_[fila] = static_cast<int>(g_cups->trabalhosConcluidos(fila, 0).size());
        }
    }
    TIniFile sistema() const { return TIniFile(QDir(pasta.path()).filePath(QStringLiteral("sistema.ini"))); }
    // The jobs of this test on the queue, once `trabalhos` of them have ended.
    QList<QPair<QString, int>> trabalhos(const QString& fila, int quantos) {
        // Waits for the earlier count plus `quantos`, then drops the earlier jobs with mid().
        const auto jobs = g_cups->trabalhosConcluidos(fila, anteriores_[fila] + quantos);
        return jobs.mid(anteriores_[fila]);
    }
    // The bytes the queue received once `quantos` jobs of this test have ended there.
    QByteArray recebido(const QString& fila, int quantos) {
        // The file is read only after the job count has been checked. A failed count is reported
        // but does not stop the read.
        EXPECT_EQ(trabalhos(fila, quantos).size(), quantos) << fila.toStdString();
        return relteste::lerArquivo(g_cups->arquivoFila(fila));
    }
    std::map<QString, int> anteriores_;
};

TEST_F(ImpressaoCups, TheQueuesOfTheServerAreTheDesksPrinters) {
    const QStringList nomes = ImpressorasSistema::Catalogo().Impressoras();
    // The desk lists both queues of the server, followed by its PDF printer.
    EXPECT_EQ(nomes, (QStringList{"laser", "matricial", ImpressorasSistema::ImpressoraPDF()}));
    TDKPrinter p;
    EXPECT_EQ(p.ImpressoraDoWindows, QStringLiteral("laser"));
    // The printer's port is the queue's device URI, which points at the capture file.
    EXPECT_EQ(p.PortaDoWindows, QStringLiteral("captura:") + g_cups->arquivoFila(QStringLiteral("laser")));
    EXPECT_GT(p.LinhasPorPagina(), 60);
}

TEST_F(ImpressaoCups, AGraphicReportGoesToTheDefaultQueueAsOneJob) {
    TDKPrinter p;
    // Graphic mode: the report reaches the queue as a PDF, not as a byte stream.
    p.ModoDeImpressao = TPrinterMode::pmWindows;
    p.TituloControlador = QStringLiteral("Relação de Transferência");
    TDKCustomReport r;
    r.Impressora = &p;
    r.OnGenerate = [&] { relteste::gerar(p, relteste::itens(120), 60); };
    r.Executar();
    const QByteArray pdf = recebido(QStringLiteral("laser"), 1);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << "the queue received " << pdf.left(40).toStdString();
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("recebido.pdf"));
    relteste::gravarArquivo(arquivo, pdf);
    // Page count and text are checked on the received PDF, which is first saved to a file in the
    // test folder.
    EXPECT_EQ(relteste::paginasPDF(arquivo), p.Paginas());
    const QString texto = relteste::textoPDF(arquivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("RELAÇÃO DE TRANSFERÊNCIA DE MERCADORIAS")));
    EXPECT_TRUE(texto.contains(QStringLiteral("TOTAL GERAL (120 itens)")));
    // The job title is the report's TituloControlador.
    EXPECT_EQ(trabalhos(QStringLiteral("laser"), 1).value(0).first, p.TituloControlador);
}

TEST_F(ImpressaoCups, FastModeSendsOneRawJobWithEveryPageAndCopy) {
    TDKPrinter p;
    p.TituloControlador = QStringLiteral("Espelho da Nota");
    // Chooses the queue by name for this job. The expectations below check that nothing went to
    // the default queue.
    p.PrinterToSetRunTime = QStringLiteral("matricial");
    // Two copies of two pages still travel as a single job.
    p.Copias = 2;
    relteste::gerar(p, relteste::itens(14), 12);
    p.Imprimir();
    EXPECT_EQ(sistema().ReadString(QStringLiteral("Configuracao_Sistema"),
                                   QStringLiteral("Impressao_Direta_Rel"), "?"),
              QStringLiteral("NAO"));
    EXPECT_EQ(Estado_ImpressoraRaw(), 0);
    const QByteArray bytes = recebido(QStringLiteral("matricial"), 1);
    EXPECT_EQ(trabalhos(QStringLiteral("matricial"), 1),
              (QList<QPair<QString, int>>{{QStringLiteral("Espelho da Nota"), IPP_JSTATE_COMPLETED}}));
    relteste::compararComReferencia(bytes, QStringLiteral("rapido/Epson_FX_fila.prn"));
    // Lines end with a line feed alone; Epson's eject through the spooler sets the page again.
    EXPECT_FALSE(bytes.contains("\r\n"));
    // The sequence is counted once per page and copy: 2 pages × 2 copies = 4.
    EXPECT_EQ(bytes.count(QByteArray("\x1b"
                                     "D"
                                     "\x1b"
                                     "C85\x7f\x0c")),
              4)
        << "two pages, two copies";
    EXPECT_FALSE(QFile::exists(g_cups->arquivoFila(QStringLiteral("laser"))))
        << "nothing went to the default queue";
}

TEST_F(ImpressaoCups, ADeskJetEndsItsSpoolerLinesWithLineFeedAndCarriageReturn) {
    TDKPrinter p;
    p.SetImpressoraRapida(TModelo::HP_Deskjet);
    p.PrinterToSetRunTime = QStringLiteral("matricial");
    p.SaltarPagina = false;
    p.Iniciar();
    p.Escrever(1, 1, QStringLiteral("um"));
    p.Escrever(1, 2, QStringLiteral("dois"));
    p.Imprimir();
    const QByteArray bytes = recebido(QStringLiteral("matricial"), 1);
    // The DeskJet ends each line with LF then CR through the spooler. The eject is followed by one
    // more LF CR.
    EXPECT_TRUE(bytes.contains("um \n\r"));
    EXPECT_TRUE(bytes.endsWith("dois \n\r\f\n\r")) << "a DeskJet page always ejects";
}

TEST_F(ImpressaoCups, ASharedPrinterOfAnotherComputerTakesEachPageAsAJob) {
    TIniFile ini = sistema();
    ini.WriteString(QStringLiteral("Configuracao_Sistema"), QStringLiteral("Impressao_Direta_Rel"),
                    QStringLiteral("SIM"));
    TDKPrinter p;
    // The share's address is the private server itself, so it plays the print server of another
    // computer.
    p.SetPortaRapida(QStringLiteral("\\\\") + g_cups->endereco() + QStringLiteral("\\matricial"));
    p.SaltarPagina = false;
    p.Iniciar();
    p.Escrever(1, 1, QStringLiteral("página um"));
    // The two pages arrive as two jobs, and here the lines keep "\r\n".
    p.Nova_Pagina();
    p.Escrever(1, 1, QStringLiteral("página dois"));
    p.Imprimir();
    const QByteArray bytes = recebido(QStringLiteral("matricial"), 2);
    EXPECT_TRUE(bytes.contains(Win1252::encode(QStringLiteral("página um \r\n"))));
    EXPECT_TRUE(bytes.endsWith(Win1252::encode(QStringLiteral("página dois \r\n"))));
}

TEST_F(ImpressaoCups, AQueueThatRefusesJobsFailsThePage) {
    // The queue is set to refuse jobs before anything is printed.
    ASSERT_TRUE(g_cups->comando(QStringLiteral("cupsreject"), {QStringLiteral("matricial")}))
        << g_cups->erro().toStdString();
    TDKPrinter p;
    p.PrinterToSetRunTime = QStringLiteral("matricial");
    p.Iniciar();
    p.Escrever(1, 1, QStringLiteral("recusado"));
    bool falhou = false;
    p.OnPrinterError = [&](TDKPrinter*) { falhou = true; };
    p.Imprimir();
    // The queue is made to accept jobs again before the checks, so a failing expectation cannot
    // leave it refusing for later tests.
    g_cups->comando(QStringLiteral("cupsaccept"), {QStringLiteral("matricial")});
    EXPECT_TRUE(falhou) << "a refused job is not a printed page";
    EXPECT_FALSE(Erro_ImpressoraRaw().isEmpty());
    // No output file proves the refused job never reached the backend.
    EXPECT_FALSE(QFile::exists(g_cups->arquivoFila(QStringLiteral("matricial"))));
}

}  // namespace
