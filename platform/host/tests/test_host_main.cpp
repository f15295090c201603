// The host program ends every path with its message and its exit code, never with a crash: a
// module that is not there, a module without its entry, a module that raises, and a document the
// module was asked to post and did not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <memory>

#include "testing/ProgramaHost.h"

namespace {

struct Caso {
    const char* modulo;
    int codigo;
    const char* mensagem;
};

TEST(HostMain, CadaCaminhoTerminaComSuaMensagemESeuCodigo) {
    const QString host = qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/mrq_host";
    const Caso casos[] = {
        {"naoexiste", 2, "nao Localizado"},
        {"modsementrada", 3, "Faltando função: criar_modsementrada"},
        {"modfalha", 4, "falha proposital do módulo de teste"},
    };
    for (const Caso& c : casos) {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(host, {"--module", c.modulo, "--user", "DEMO", "--branch", "1"});
        ASSERT_TRUE(p.waitForFinished(30000)) << c.modulo;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.modulo;
        EXPECT_EQ(p.exitCode(), c.codigo) << c.modulo;
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QString::fromUtf8(c.mensagem)))
            << c.modulo;
    }
}

// Without a display, a window left waiting over the screen is pictured whole, over what lies under
// it, on a canvas that holds both: here a dialog that comes up before the window stands ready and
// reaches past it and past the offscreen screen (800 x 600).
TEST(HostMain, AJanelaQueEsperaSaiInteiraSobreATela) {
    const QString foto =
        QDir(QDir::tempPath())
            .filePath(QString("mrq_host_espera_%1.png").arg(QCoreApplication::applicationPid()));
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(ambiente);
    p.start(
        qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/mrq_host",
        {"--module", "modfoco", "--user", "DEMO", "--branch", "1", "--mode", "espera", "--picture", foto});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 6) << p.readAllStandardError().toStdString();
    const QImage imagem(foto);
    QFile::remove(foto);
    ASSERT_FALSE(imagem.isNull());
    // The window at (40, 40), 640 x 480, and the dialog at (500, 300), 400 x 300: (40, 40) to (900, 600).
    EXPECT_GE(imagem.width(), 860);
    EXPECT_GE(imagem.height(), 560);
    int azuis = 0, verdes = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor c = imagem.pixelColor(x, y);
            azuis += c == QColor(0, 0, 0xc0);
            verdes += c == QColor(0, 0xc0, 0);
        }
    EXPECT_EQ(azuis, 400 * 300) << "the whole dialog";
    EXPECT_GT(verdes, 200000) << "the window under it";
}

// The host on a virtual X server without a window manager (Xvfb), as scripts/run --xvfb and a
// person at a VNC viewer use it, with a module that opens a window and boxes.
class HostX11 : public ::testing::Test {
protected:
    void SetUp() override {
        // In a session of its own: the X server keeps off the terminal of the tests.
        xvfb_.setChildProcessModifier([] { ::setsid(); });
        xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb_.waitForReadyRead(20000)) << "Xvfb did not start";
        ambiente_ = QProcessEnvironment::systemEnvironment();
        ambiente_.insert("DISPLAY", ":" + QString::fromLatin1(xvfb_.readLine()).trimmed());
        ambiente_.insert("QT_QPA_PLATFORM", "xcb");
        host_.setProcessEnvironment(ambiente_);
    }
    void TearDown() override {
        if (host_.state() != QProcess::NotRunning) host_.kill();
        host_.waitForFinished();
        xvfb_.terminate();
        xvfb_.waitForFinished();
    }
    void iniciarHost(const QStringList& argumentos) {
        host_.start(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/mrq_host",
                    QStringList{"--module", "modfoco", "--user", "DEMO", "--branch", "1"} + argumentos);
    }
    void xdotool(const QStringList& argumentos) {
        QProcess p;
        p.setProcessEnvironment(ambiente_);
        p.start("xdotool", argumentos);
        EXPECT_TRUE(p.waitForFinished(10000)) << argumentos.join(' ').toStdString();
    }
    // What the host wrote until `marca` came (a failure when it did not).
    QByteArray esperar(const QByteArray& marca) {
        QByteArray saida;
        while (!saida.contains(marca)) {
            if (!host_.waitForReadyRead(30000)) {
                ADD_FAILURE() << "no " << marca.toStdString() << " in: " << saida.toStdString();
                break;
            }
            saida += host_.readAllStandardOutput();
        }
        return saida;
    }
    // `texto` and Enter typed at the X server with the pointer off the window (only the X focus can
    // carry them), then what the host wrote to its end.
    QByteArray digitarAteOFim(const QString& texto) {
        xdotool({"mousemove", "1000", "700"});
        xdotool({"type", "--delay", "30", texto});
        xdotool({"key", "Return"});
        EXPECT_TRUE(host_.waitForFinished(30000));
        return host_.readAllStandardOutput();
    }

    QProcess xvfb_, host_;
    QProcessEnvironment ambiente_;
};

// A box that closes leaves the keyboard in the window below it: what the keyboard types next
// reaches its field.
TEST_F(HostX11, OTecladoFicaNaJanelaQuandoUmaCaixaFecha) {
    iniciarHost({});
    QByteArray saida = esperar("digite\n");
    saida += digitarAteOFim("abc");
    EXPECT_TRUE(saida.contains("documento=abc\n")) << saida.toStdString();
}

// With a display the keys are typed and the window stays with the person at it: what he types
// next goes on from where the keys left the field.
TEST_F(HostX11, AJanelaFicaComAPessoaDepoisDasTeclas) {
    iniciarHost({"--mode", "teclas", "--keys", "ab"});
    QByteArray saida = esperar("campo=ab\n");
    // A host that closed the screen once the keys were spent would end at its next step (0.1 s).
    EXPECT_FALSE(host_.waitForFinished(1000)) << (saida + host_.readAllStandardOutput()).toStdString();
    saida += digitarAteOFim("c");
    EXPECT_TRUE(saida.contains("documento=abc\n")) << saida.toStdString();
}

// The picture is the X screen as a person sees it: the whole screen, with the box that lies over
// the (green) window.
TEST_F(HostX11, AFotoEAdaTelaDoServidorX) {
    const QString foto =
        QDir(QDir::tempPath())
            .filePath(QString("mrq_host_x11_%1.png").arg(QCoreApplication::applicationPid()));
    iniciarHost({"--mode", "foto", "--picture", foto});
    ASSERT_TRUE(host_.waitForFinished(30000));
    const QImage imagem(foto);
    QFile::remove(foto);
    ASSERT_FALSE(imagem.isNull()) << host_.readAllStandardError().toStdString();
    EXPECT_EQ(imagem.size(), QSize(1024, 768));
    EXPECT_EQ(imagem.pixelColor(100, 100), QColor(0, 0xc0, 0)) << "the window";
    EXPECT_NE(imagem.pixelColor(420, 330), QColor(0, 0xc0, 0)) << "the box over it";
    EXPECT_EQ(imagem.pixelColor(900, 700), QColor(Qt::black)) << "the screen beside the window";
}

// The module run by the host on the demo chain, in invocation modes.
class HostModos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        programa_ = std::make_unique<mrqtest::ProgramaHost>();
        QString falha;
        ASSERT_TRUE(programa_->Preparar(falha)) << falha.toStdString();
    }
    static void TearDownTestSuite() { programa_.reset(); }
    static inline std::unique_ptr<mrqtest::ProgramaHost> programa_;
};

// A document the module did not post ends the host with code 5 and the module's reasons on
// standard error; a posted one, or a run by a person (no mode) that posts nothing, ends it with 0.
TEST_F(HostModos, UmDocumentoNaoLancadoSaiComCodigoEMotivo) {
    struct Caso {
        const char* nome;
        QByteArray arquivo;  // empty: no file
        int codigo;
        const char* saida;
        QStringList erros;
    };
    const QByteArray item = "010=000010070000020000008.00\r\n";
    const Caso casos[] = {
        {"posted", "001=2\r\n002=29000\r\n003=2\r\n" + item, 0, "lancado=1\ndocumento=0001", {}},
        {"unknown destination",
         "001=9\r\n002=29000\r\n003=2\r\n" + item,
         5,
         "lancado=0",
         {"O módulo mrq415 não lançou o documento pedido (modo --MRQ445",
          "A filial destino da transferência não foi localizada (9)"}},
        {"no file", "", 5, "lancado=0", {"Não foi possível abrir o arquivo", "sem_arquivo.txt"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome =
            c.arquivo.isEmpty() ? QStringLiteral("sem_arquivo.txt") : QStringLiteral("reemissao.txt");
        if (!c.arquivo.isEmpty()) programa_->Escrever(nome, c.arquivo);
        // As scripts/run does without a person: a screen left waiting for one is pictured and closed.
        const mrqtest::SaidaHost s =
            programa_->Rodar({"--mode", "--MRQ445", "--arg", programa_->Arquivo(nome), "--picture",
                              programa_->Arquivo("tela.png")});
        EXPECT_EQ(s.codigo, c.codigo) << s.erros.toStdString();
        EXPECT_TRUE(s.saida.contains(QString::fromUtf8(c.saida))) << s.saida.toStdString();
        for (const QString& e : c.erros) EXPECT_TRUE(s.erros.contains(e)) << s.erros.toStdString();
        // The user reads what the module showed, not where in the module it was raised.
        EXPECT_FALSE(s.erros.contains("Carrega_Nota_")) << s.erros.toStdString();
        if (c.codigo == 0) {
            EXPECT_FALSE(s.erros.contains("não lançou")) << s.erros.toStdString();
        }
    }
    // Keys the module closed before receiving (an unattended run that posts and closes by itself)
    // are told, not lost in silence.
    programa_->Escrever("reemissao_teclas.txt", "001=2\r\n002=29000\r\n003=2\r\n" + item);
    const mrqtest::SaidaHost fechou = programa_->Rodar(
        {"--mode", "--MRQ445", "--arg", programa_->Arquivo("reemissao_teclas.txt"), "--keys", "F3 F4"});
    EXPECT_EQ(fechou.codigo, 0) << fechou.erros.toStdString();
    EXPECT_TRUE(
        fechou.erros.contains(QString::fromUtf8("O módulo fechou a tela antes de receber as teclas: F3 F4")))
        << fechou.erros.toStdString();
    // A person's run that posts nothing is no failure.
    const mrqtest::SaidaHost s = programa_->Rodar({"--picture", programa_->Arquivo("tela.png")});
    EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
    EXPECT_TRUE(s.saida.contains("lancado=0")) << s.saida.toStdString();
}

// What the demo chain lets a person try, run as scripts/run runs it: an interstate transfer to
// branch 3 (MG) under CFOP 6152 at the interstate rate; a transfer request served by the clerk's
// keys, which is automatic (the receiving module posts the entry note in branch 2, whose stock
// grows) and whose model 1 note the note-printing module prints to a PDF file.
TEST_F(HostModos, ARedeDemoTransfereParaMGEAutomaticamenteEImprimeANota) {
    const QStringList imagem{"--picture", programa_->Arquivo("tela.png")};
    programa_->Escrever("bh.txt",
                        "001=3\r\n002=39000\r\n003=2\r\n005=6152\r\n010=000010010000020000003.10\r\n"
                        "012=DP2401A             30/06/202701/06/2024\r\n");
    mrqtest::SaidaHost s =
        programa_->Rodar(QStringList{"--mode", "--MRQ445", "--arg", programa_->Arquivo("bh.txt")} + imagem);
    ASSERT_EQ(s.codigo, 0) << s.erros.toStdString();
    QString doc = s.saida.section("documento=", 1).section('\n', 0, 0);
    ASSERT_EQ(doc.size(), 14) << s.saida.toStdString();
    EXPECT_EQ(mrqtest::queryValue(QString("select concat_ws('|', c.lct_fg_orig, i.lct_cfop, i.lct_base_icms, "
                                          "i.lct_vlr_icms) from estlct1t c join estlct3t i using (lct_fg, "
                                          "lct_tipo, lct_nota, lct_serie) where c.lct_fg=1 and c.lct_nota=%1")
                                      .arg(doc.mid(6).toInt())),
              "3|6152|6.20|0.74");

    const auto estoque = [] {
        return mrqtest::queryValue("select cad_qtde_estoque from estcad1 where cad_fg=2 and cad_codigo=1007")
            .toInt();
    };
    const int antes = estoque();
    programa_->Escrever("pedido.txt", "001=2\r\n002=PEDIDO DEMO\r\n010=00001007000003\r\n");
    // With the picture too, as scripts/run runs it without a display: the keys first, then the picture.
    s = programa_->Rodar(QStringList{"--mode", "--TOV408", "--arg", programa_->Arquivo("pedido.txt"),
                                     "--keys", "2 Return F4"} +
                         imagem);
    ASSERT_EQ(s.codigo, 0) << s.erros.toStdString();
    EXPECT_TRUE(s.saida.contains("arquivo=" + programa_->Arquivo("PrdsAtendidosTransf.par")))
        << s.saida.toStdString();
    // F4 posts and the mode closes the screen itself: the picture is the screen as it went (an
    // earlier run's is removed first, so none passes for it).
    EXPECT_TRUE(s.saida.contains("imagem=" + programa_->Arquivo("tela.png"))) << s.saida.toStdString();
    EXPECT_FALSE(QImage(programa_->Arquivo("tela.png")).isNull());
    doc = s.saida.section("documento=", 1).section('\n', 0, 0);
    ASSERT_EQ(doc.size(), 14) << s.saida.toStdString();
    const int nota = doc.mid(6).toInt();
    EXPECT_EQ(
        mrqtest::queryValue(QString("select group_concat(lct_tipo order by lct_tipo) from estlct1c where "
                                    "lct_fg=2 and lct_nota=%1 and lct_fg_orig=1")
                                .arg(nota)),
        "2,8")
        << "the entry by transfer beside its pre-entry";
    EXPECT_EQ(
        mrqtest::queryValue(QString("select sum(lct_qtde) from estlct2c where lct_fg=2 and lct_tipo=2 and "
                                    "lct_nota=%1")
                                .arg(nota)),
        "3");
    EXPECT_EQ(estoque(), antes + 3);

    const QString pdf = programa_->Arquivo("impressos/nota_" + doc + ".pdf");
    QProcess texto;
    texto.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString impresso = QString::fromUtf8(texto.readAllStandardOutput());
    for (const char* trecho :
         {"NOTA FISCAL - MODELO 1", "TRANSFERÊNCIA DE MERCADORIA", "DROGARIA EXEMPLO CAMPINAS",
          "ALCOOL GEL 70% FR 500ML", "5152", "24,00", "PEDIDO DEMO"})
        EXPECT_TRUE(impresso.contains(QString::fromUtf8(trecho))) << trecho << "\n" << impresso.toStdString();
    // The note has no series: its number stands alone, with no series placeholder.
    const QString numeroNota = QString::fromUtf8("Nº %1").arg(nota);
    const QString linhaNumero = impresso.section(numeroNota, 1, 1).section('\n', 0, 0);
    EXPECT_TRUE(impresso.contains(numeroNota)) << impresso.toStdString();
    EXPECT_FALSE(linhaNumero.contains(QString::fromUtf8("Série"))) << linhaNumero.toStdString();
}

// Without a display, a window of the module that waits for input once the keys are spent (here the
// typed complementary texts the branch asks for before a transfer) ends the run within the minute,
// with the window named and nothing posted; given keys, the same window takes them as a person's.
TEST_F(HostModos, UmaJanelaQueEsperaSemTeclasEncerraARodada) {
    mrqtest::execSql(
        "insert into parinfcomplnf (inf_codigo, inf_info_complementar, inf_tipo_info, "
        "inf_tipo_preenchimento, "
        "inf_situacao) values (90, 'Pedido do cliente numero: ', 0, 1, 1);"
        "insert into parinfcomplnf1 (inf_fg, inf_codigo, inf_operacoes, inf_cfops) values (1, 90, '6', "
        "'5152')");
    struct SemTexto {
        ~SemTexto() {
            mrqtest::execSql(
                "delete from parinfcomplnf where inf_codigo=90; delete from parinfcomplnf1 where "
                "inf_codigo=90");
        }
    } semTexto;
    const auto notas = [] { return mrqtest::queryValue("select count(*) from estlct1t").toInt(); };
    const int antes = notas();
    programa_->Escrever("pedido_texto.txt", "001=2\r\n002=PEDIDO DEMO\r\n010=00001007000003\r\n");
    const QStringList pedido{"--mode",    "--TOV408",
                             "--arg",     programa_->Arquivo("pedido_texto.txt"),
                             "--picture", programa_->Arquivo("espera.png")};
    QElapsedTimer relogio;
    relogio.start();
    const mrqtest::SaidaHost s = programa_->Rodar(pedido + QStringList{"--keys", "2 Return F4"});
    EXPECT_LT(relogio.elapsed(), 60000);
    EXPECT_EQ(s.codigo, 6) << s.erros.toStdString();
    EXPECT_TRUE(s.erros.contains(QString::fromUtf8("na janela \"Informações Complementares\" (FInfoCompl)")))
        << s.erros.toStdString();
    EXPECT_TRUE(s.erros.contains("teclas dadas: 2 Return F4")) << s.erros.toStdString();
    EXPECT_FALSE(QImage(programa_->Arquivo("espera.png")).isNull()) << "the window pictured over the screen";
    EXPECT_EQ(notas(), antes) << "nothing posted";

    // F4 in the window saves the texts (none ticked) and the posting goes on.
    const mrqtest::SaidaHost f4 = programa_->Rodar(pedido + QStringList{"--keys", "2 Return F4 F4"});
    EXPECT_EQ(f4.codigo, 0) << f4.erros.toStdString();
    EXPECT_TRUE(f4.saida.contains("lancado=1")) << f4.saida.toStdString();
    EXPECT_EQ(notas(), antes + 1);
}

}  // namespace
