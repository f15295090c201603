// The suite's outside libraries as the module opens them: sibling modules through the launcher,
// the password library through the supervisor release, and the standard lookups. Each stand-in is
// the real shared library copied into the program folder, answering in the three box modes.
// Pictures of the real windows go to <build dir>/gallery/.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

#include "framework/PoliticaCaixas.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL_CriarDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Autorizacao.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

using namespace PoliticaCaixas;

namespace {

QString buildDir() {
    return qEnvironmentVariable("MRQ415_BUILD_DIR");
}

QString pasta() {
    return mrqtest::programFolder();
}

QString arquivo(const QString& nome) {
    return QDir(pasta()).filePath(nome);
}

// Puts a library of the build into the program folder under `nome` (none when origem is empty).
void instala(const QString& nome, const QString& origem) {
    QFile::remove(arquivo(nome));
    if (!origem.isEmpty()) {
        // ASSERT_TRUE inside a void helper returns only from this helper, so the calling test
        // keeps running after a failed copy and reports that failure as well.
        ASSERT_TRUE(QFile::copy(origem, arquivo(nome))) << origem.toStdString();
    }
}

void escreve(const QString& nome, const QString& texto) {
    QFile f(arquivo(nome));
    // Truncate makes a shorter rewrite, such as the one-line script in
    // ScriptedReleaseChecksTheTypedPassword, leave no tail of the earlier text behind.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}

QString le(const QString& nome) {
    QFile f(arquivo(nome));
    // A missing or unreadable file reads as an empty string, so a later contains check fails
    // instead of aborting.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void salvaFoto(QWidget* w, const QString& nome) {
    // Pictures go to gallery under the build directory, or under the current directory when
    // MRQ415_BUILD_DIR is unset; mkpath creates the folder when it is absent.
    const QString dir = QDir(buildDir().isEmpty() ? QDir::currentPath() : buildDir()).filePath("gallery");
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(QDir(dir).filePath(nome))) << nome.toStdString();
}

// Runs `conduzir` on the modal window once it is on screen (its own event loop runs then).
void quandoAbrir(std::function<void(QWidget*)> conduzir, int tentativas = 400) {
    // The timer is set before the caller enters the modal call, so it fires inside the window's
    // own event loop; it polls every 5 ms, and the default 400 tries give about two seconds before
    // the assertion fails.
    QTimer::singleShot(5, [conduzir, tentativas] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w && tentativas > 0) {
            quandoAbrir(conduzir, tentativas - 1);
            return;
        }
        // A failed ASSERT here leaves only the lambda, and conduzir is not run.
        ASSERT_NE(w, nullptr) << "no window opened";
        conduzir(w);
    });
}

// The test launches read opcao back from the module log, so reservado1 must carry it; filial is
// fixed at 1 and the user is JOAO.
TReg_ParametrosModulo parametros(const QString& modo = "--TRANSF", const QString& argumento = "123",
                                 int opcao = 0) {
    TReg_ParametrosModulo p;
    p.usuario.set("JOAO");
    p.modo.set(Win1252::encode(modo));
    p.argumento.set(Win1252::encode(argumento));
    p.filial = 1;
    p.reservado1 = opcao;
    return p;
}

QString doc(const ShortString& s) {
    return Win1252::decode(s.bytes());
}

class Biblioteca : public ::testing::Test {
protected:
    // Each test starts from a bare program folder: configs, scripts, logs and installed libraries
    // from earlier tests are removed, except dk_cmyf.ini.
    void SetUp() override {
        mrqtest::useDatabase();
        for (const QString& f : QDir(pasta()).entryList({"*.cfg", "*.roteiro", "*.log", "*.so"}, QDir::Files))
            if (f != "dk_cmyf.ini") QFile::remove(arquivo(f));
        // The daily launch log needs the exportacao folder, so it is removed here for
        // FailureInsideTheModuleGoesToTheDailyLaunchLog to start without it.
        QDir(arquivo("exportacao")).removeRecursively();
        Bloqueia_Entrada(false);
    }
    // Several tests end with input blocked, and unblocking here keeps that from reaching the next
    // test.
    void TearDown() override { Bloqueia_Entrada(false); }
    // The texts of the boxes shown so far.
    static QStringList caixas() {
        QStringList t;
        // Box texts come back in the order the boxes were shown, so a QStringList comparison also
        // checks order and count.
        for (const Registro& r : Transcricao()) t << r.caixa.texto;
        return t;
    }
};

// ---- sibling modules -------------------------------------------------------------------------

class Lancador : public Biblioteca {
protected:
    void SetUp() override {
        Biblioteca::SetUp();
        // Every launcher test starts with mrq410p installed; other modules are installed by the
        // tests that need them.
        instala("mrq410p.so", buildDir() + "/program/mrq410p.so");
    }
    TReg_RetornoModulo lanca(const QString& codigo, const TReg_ParametrosModulo& p, bool pular = false) {
        TReg_RetornoModulo r;
        // Filling every byte with a nonzero pattern means a field CriarDLL does not reset would
        // show up as nonzero rather than passing as zero by chance.
        std::memset(static_cast<void*>(&r), 0x5A, sizeof r);  // whatever was there is cleared
        // pular is passed through; the block cases show that true skips the host access check.
        CriarDLL(r, p, codigo, 1, pular, 2);
        return r;
    }
};

TEST_F(Lancador, ScriptedModuleFillsTheResultAndRecordsItsCall) {
    escreve("mrq410p.cfg", "modo=roteirizado\n");
    // Each script line answers one launch: "1|DOC-77|saida.txt|42" yields lancado 1, documento
    // DOC-77, arquivo_servidos saida.txt and reservado 42.
    escreve("mrq410p.roteiro", "1|DOC-77|saida.txt|42\n");
    TReg_RetornoModulo r = lanca("mrq410p", parametros());
    EXPECT_EQ(r.lancado, 1);
    EXPECT_EQ(doc(r.documento), "DOC-77");
    EXPECT_EQ(doc(r.arquivo_servidos), "saida.txt");
    EXPECT_EQ(r.reservado, 42);
    EXPECT_TRUE(
        le("modulos.log")
            .contains(
                "mrq410p roteirizado usuario=JOAO modo=--TRANSF argumento=123 filial=1 opcao=0 extra=0"))
        << le("modulos.log").toStdString();

    // Nothing scripted: the module posts nothing and the result stays cleared.
    r = lanca("mrq410p", parametros());
    EXPECT_EQ(r.lancado, 0);
    EXPECT_EQ(r.documento.len, 0);
    EXPECT_EQ(r.arquivo_servidos.len, 0);
    EXPECT_EQ(r.reservado, 0);
    // An empty script line count also means no box was shown for the second launch.
    EXPECT_TRUE(Transcricao().isEmpty());
}

TEST_F(Lancador, UnattendedModuleTakesItsConfiguredAnswerWithoutWindow) {
    escreve("mrq410p.cfg", "modo=desassistido\nresposta=1|AUTOMATICO\n");
    bool janela = false;
    // The zero timer runs on the first pass of an event loop during the launch and records whether
    // any modal window was active then.
    QTimer::singleShot(0, [&] { janela = QApplication::activeModalWidget() != nullptr; });
    TReg_RetornoModulo r = lanca("mrq410p", parametros());
    EXPECT_EQ(r.lancado, 1);
    EXPECT_EQ(doc(r.documento), "AUTOMATICO");
    EXPECT_FALSE(janela);
}

TEST_F(Lancador, InteractiveModuleRunsModallyAndRefusesASecondCopy) {
    escreve("mrq410p.cfg", "modo=interativo\n");
    // This queued answer dismisses the box that the refused second launch shows, so that launch
    // does not wait for input.
    Enfileirar(Resposta::Valor(QString()));
    bool aberta = false;
    quandoAbrir([&](QWidget* janela) {
        EXPECT_EQ(janela->objectName(), "TFMRQ410");
        // The lookup is in lower case while the window's object name is TFMRQ410, so the test
        // expects Janela_Aberta to ignore case.
        aberta = Janela_Aberta("tfmrq410");
        salvaFoto(janela, "modulo_mrq410p.png");
        TReg_RetornoModulo segundo;
        // The second launch comes while the first window is still open, and it must come back with
        // lancado 0.
        CriarDLL(segundo, parametros(), "mrq410p", 1, false, 2);
        EXPECT_EQ(segundo.lancado, 0);
        QTest::mouseClick(janela->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    });
    // The argument NOTA 55 is expected back as documento once btnConfirmar is clicked.
    TReg_RetornoModulo r = lanca("mrq410p", parametros("--TRANSF", "NOTA 55"));
    EXPECT_TRUE(aberta);
    EXPECT_FALSE(Janela_Aberta("TFMRQ410"));
    EXPECT_EQ(r.lancado, 1);
    EXPECT_EQ(doc(r.documento), "NOTA 55");
    EXPECT_EQ(caixas(), QStringList{"Programa mrq410p já esta ativo em seu Computador"});
    // A single line in modulos.log means the refused second launch never loaded the library.
    EXPECT_EQ(le("modulos.log").count('\n'), 1) << "the second launch did not load the library";
}

TEST_F(Lancador, ProgramBlocksByModuleCodeAndOption) {
    // Refused blocks of the user TESTE, and the fiscal-coupon rights without flag 18 (BEJ426).
    QFile ini(arquivo("dk_cmyf.ini"));
    // The ini is appended to, not replaced, so the sections already in it stay in place; the new
    // rows refuse some blocks and give nix421 an access string.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(
        "[Programas]\r\nMRQ406=0\r\nmrq405=0\r\nWYN420=0\r\nkel410=0\r\n"
        "[Acessos]\r\nnix421=111111111111111110111\r\n");
    ini.close();
    // The host configuration is read again after the ini is written, so the new sections take
    // effect before the launches.
    Host_Configurar(pasta());
    for (const char* m : {"mrq405p", "wyn420p1", "bej415p", "bej426p", "kel410p"})
        instala(QString(m) + ".so", buildDir() + "/program/" + m + ".so");
    // Every module answers 1|OK unattended, so a launch that passes the access check returns
    // lancado 1 with no window.
    for (const char* m : {"mrq405p", "wyn420p1", "bej415p", "bej426p", "kel410p"})
        escreve(QString(m) + ".cfg", "modo=desassistido\nresposta=1|OK\n");
    const QString bloco = "Usuário TESTE sem acesso a este Bloco de Programa";
    struct Caso {
        const char* codigo;
        int opcao;
        const char* modo;
        bool pular;
        QString mensagem;  // "" when the module opens
    } casos[] = {
        {"mrq405p", 1, "", false, bloco + " - MRQ406"},
        {"mrq405p", 3, "", false, ""},                    // MRQ408 is allowed
        {"mrq405p", 2, "", false, bloco + " - mrq405p"},  // no row: its own name, mrq405
        {"wyn420p1", 9, "", false, bloco + " - WYN420"},
        {"bej426p", 0, "--NIX426", false, bloco + ". Verificar Guia 4 e 5(NIX421)"},
        {"bej415p", 0, "--NIX426", false, ""},  // flag 19 is there
        {"kel410p", 2, "", false, bloco + " - kel410p"},
        {"kel410p", 2, "", true, ""},  // no host check at all
        {"mrq405p", 1, "", true, ""},
    };
    for (const Caso& c : casos) {
        LimparTranscricao();
        // Only refused cases show a box, so an answer is queued only for them; a leftover answer
        // would otherwise carry into the next case.
        if (!c.mensagem.isEmpty()) Enfileirar(Resposta::Valor(QString()));
        TReg_RetornoModulo r = lanca(c.codigo, parametros(c.modo, "1", c.opcao), c.pular);
        EXPECT_EQ(r.lancado, c.mensagem.isEmpty() ? 1 : 0) << c.codigo << " " << c.opcao;
        EXPECT_EQ(caixas(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem})
            << c.codigo << " " << c.opcao;
    }
}

TEST_F(Lancador, MissingLibraryOrEntryIsToldNeverCrashes) {
    // The three cases cover a file that does not exist, a file that is not a shared library, and a
    // library without its entry.
    instala("abc100p.so", buildDir() + "/modules/sem_entrada/mrq410p.so");
    escreve("lix200p.so", "não é uma biblioteca");
    struct Caso {
        const char* codigo;
        QString mensagem;
    } casos[] = {
        {"xyz900p", "Vinculo Dinâmico " + arquivo("xyz900p.so") + " nao Localizado"},
        {"lix200p", "DLL: " + arquivo("lix200p.so") + " não encontrada"},
        {"abc100p", "Faltando função: criar_abc100"},
    };
    for (const Caso& c : casos) {
        LimparTranscricao();
        // Each failure shows exactly one box, and this answer dismisses it.
        Enfileirar(Resposta::Valor(QString()));
        TReg_RetornoModulo r = lanca(c.codigo, parametros());
        EXPECT_EQ(r.lancado, 0);
        EXPECT_EQ(caixas(), QStringList{c.mensagem}) << c.codigo;
    }
}

TEST_F(Lancador, FailureInsideTheModuleGoesToTheDailyLaunchLog) {
    escreve("mrq410p.cfg", "modo=roteirizado\n");
    // Both lines raise a failure inside the module, one for each launch below.
    escreve("mrq410p.roteiro", "#EXCECAO\n#EXCECAO\n");
    lanca("mrq410p", parametros());  // without the folder nothing is written, nothing escapes
    ASSERT_TRUE(QDir(pasta()).mkdir("exportacao"));
    lanca("mrq410p", parametros());
    const QDate d = QDate::currentDate();
    // The date parts are not zero-padded, so a date with day 5 is written as _5 and not _05.
    QFile arquivoLog(
        arquivo(QString("exportacao/CriarDLL_log_%1_%2_%3.txt").arg(d.year()).arg(d.month()).arg(d.day())));
    ASSERT_TRUE(arquivoLog.open(QIODevice::ReadOnly));
    const QString log = Win1252::decode(arquivoLog.readAll());
    // Only the second launch wrote to the log, so exactly one CRLF-ended line is expected.
    EXPECT_EQ(log.count("\r\n"), 1) << log.toStdString();
    EXPECT_TRUE(
        log.contains(" - mrq410p   " + arquivo("mrq410p.so") + " criar_mrq410 falha no módulo mrq410p\r\n"))
        << log.toStdString();
    // The line starts with a time whose parts may be one or two digits, followed by " - ".
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}:\\d{1,2}:\\d{1,2} - ").match(log).hasMatch())
        << log.toStdString();
    // A failure inside the module is written to the log and shows no box.
    EXPECT_TRUE(Transcricao().isEmpty());
}

TEST_F(Lancador, PurchasesByCustomerModuleMustBeAtLeastVersion21) {
    escreve("zor410p.cfg", "modo=desassistido\nresposta=1|ZOR\n");
    // The only box in this test is the outdated notice at the end, and this queued answer
    // dismisses it.
    Enfileirar(Resposta::Valor(QString()));
    EXPECT_EQ(Get_VersaoModulo("ZOR410"), Currency());  // missing counts as 0
    EXPECT_TRUE(Modulo_Desatualizado());

    instala("ZOR410p.so", buildDir() + "/program/zor410p.so");
    // The version check reads ZOR410p.so while the launch loads zor410p.so, so both names are
    // installed.
    instala("zor410p.so", buildDir() + "/program/zor410p.so");
    EXPECT_EQ(Get_VersaoModulo("ZOR410").toString(2), "2.10");
    EXPECT_FALSE(Modulo_Desatualizado());
    // pular is true, so the host block check does not get in the way of the version check.
    EXPECT_EQ(lanca("zor410p", parametros(), true).lancado, 1);

    // Replacing only ZOR410p.so with the old build drops the version read to 2.00, below the 2.10
    // that Modulo_Desatualizado requires.
    instala("ZOR410p.so", buildDir() + "/modules/antigo/zor410p.so");
    EXPECT_EQ(Get_VersaoModulo("ZOR410").toString(2), "2.00");
    EXPECT_TRUE(Modulo_Desatualizado());
    // The upper-case code ZOR410P is refused with the outdated notice; lancado stays 0.
    EXPECT_EQ(lanca("ZOR410P", parametros(), true).lancado, 0);
    EXPECT_EQ(caixas(),
              QStringList{"O programa \"Compras por Cliente\" está desatualizado, por favor entre em "
                          "contato com a Vexo-Quorvel."});
}

// ---- supervisor release and collaborator identification ---------------------------------------

TEST(AutorizacaoTextos, PairsAndAnswers) {
    QString c = "lixo";
    // The first call with true replaces the earlier text lixo, and the second call appends; each
    // pair ends with the @*@ separator.
    Monta_ParametroAutorizacao(c, "Pass_Comando", "X", true);
    Monta_ParametroAutorizacao(c, "Pass_Filial", "3", false);
    EXPECT_EQ(c, "Pass_Comando=X@*@Pass_Filial=3@*@");
    QStringList pares;
    QString status;
    Explode_String_Autorizacao("Pass_Result_Boolean=TRUE@*@Pass_Outro=1@*@", "@*@", pares, status);
    EXPECT_EQ(status, "");
    EXPECT_FALSE(Is_True(Get_ValorParametroAutorizacao("Pass_Result_Boolean", pares)));  // exact comparison
    // A name that is absent gives an empty value.
    EXPECT_EQ(Get_ValorParametroAutorizacao("Pass_CodAutorizador", pares), "");
    EXPECT_EQ(Get_ValorParametroAutorizacao("Outro", pares), "1");  // anywhere in the item
    EXPECT_TRUE(Is_True("true"));
    // Kinds are sorted in ascending order and joined with commas, and an empty list gives an empty
    // string.
    EXPECT_EQ(Lista_TiposColaborador({2, 0}), "0,2");
    EXPECT_EQ(Lista_TiposColaborador({}), "");
    EXPECT_EQ(Lista_TiposColaborador({3, 1, 2, 0}), "0,1,2,3");
}

class Autorizacao : public Biblioteca {
protected:
    void SetUp() override {
        Biblioteca::SetUp();
        // Every authorization test starts with the password library installed.
        instala("QuorPass.so", buildDir() + "/program/QuorPass.so");
    }
    QStringList comandos() const {
        QStringList c;
        // The library logs each command it receives on a line that starts with "<- "; mid(3) drops
        // that prefix.
        for (const QString& l : le("QuorPass.log").split('\n'))
            if (l.startsWith("<- ")) c << l.mid(3);
        return c;
    }
};

TEST_F(Autorizacao, ScriptedReleaseChecksTheTypedPassword) {
    escreve("QuorPass.cfg", "modo=roteirizado\nsenha.7=abc\nsenha.8=xyz\n");
    // Each script line is code|typed password, or #CANCELAR: 7|abc matches senha.7, 7|errada is
    // refused but still reports 7, and a cancel reports 0.
    escreve("QuorPass.roteiro", "7|abc\n7|errada\n#CANCELAR\n");
    TClass_Autorizacao a(1);
    struct Caso {
        bool liberado;
        std::int32_t autorizador;
    } esperados[] = {{true, 7}, {false, 7}, {false, 0}};
    for (const Caso& e : esperados) {
        // Starting at -1 proves that every call overwrites the code, including a cancel, which
        // sets 0.
        std::int32_t codigo = -1;
        EXPECT_EQ(a.Validar_Liberacao(1, 3, "Liberar desconto", codigo, ""), e.liberado);
        EXPECT_EQ(codigo, e.autorizador);
    }
    // A password given by the caller is checked as it is.
    escreve("QuorPass.roteiro", "8|\n");
    std::int32_t codigo = 0;
    EXPECT_TRUE(a.Validar_Liberacao(2, 1, "Cancelar nota", codigo, "xyz"));
    // The first command shows the mapping: the first argument goes to Pass_Filial and the second
    // to Pass_TipoSenha, and the password is empty because the caller gave none.
    EXPECT_EQ(comandos().value(0),
              "Pass_Comando=Pass_Comando_Validar_Liberacao@*@Pass_Filial=1@*@Pass_TipoSenha=3@*@"
              "Pass_MsgUsuario=Liberar desconto@*@Pass_SenhaValidate=@*@Pass_FTabela=1@*@");
    // Command 3 is the fourth call, made after the three scripted ones; it carries the password
    // the caller supplied.
    EXPECT_TRUE(comandos().value(3).contains("Pass_SenhaValidate=xyz@*@Pass_FTabela=1@*@"));
    const QString log = Win1252::decode([] {
        // Creating the class writes its start, library load and end steps to the host log.
        QFile f(Host_ArquivoLog());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    for (const char* l : {"INICIO - Create", "LoadLibrary ok", "FIM - Create"})
        EXPECT_TRUE(log.contains(l)) << l;
}

TEST_F(Autorizacao, CollaboratorIdentificationByKindAndPassword) {
    // tipo.N gives the kind of collaborator N: code 3 is kind 2 with password xyz, and code 5 is
    // kind 1 with no password set.
    escreve("QuorPass.cfg", "modo=roteirizado\nsenha.3=xyz\ntipo.3=2\ntipo.5=1\n");
    escreve("QuorPass.roteiro", "3|xyz\n3|xyz\n5|\n3|nada\n");
    TClass_Autorizacao a(7);
    EXPECT_EQ(a.Tabela(), "4");
    std::int32_t codigo = 0;
    const auto identifica = [&](const QString& tipos, const QString& semSenha) {
        return a.Validar_Colaborador(1, true, codigo, false, "Informe o vendedor", "Vendedor", "Balcão",
                                     tipos, semSenha);
    };
    EXPECT_TRUE(identifica(Lista_TiposColaborador({0, 2}), ""));
    EXPECT_EQ(codigo, 3);
    // The script's second line is again 3|xyz, but kind 2 is not among 0,1, so it is refused.
    EXPECT_FALSE(identifica("0,1", ""));  // kind 2 is not among those asked
    EXPECT_TRUE(identifica("1", "1"));    // kind 1 needs no password here
    EXPECT_EQ(codigo, 5);
    // The last line types nada for code 3, which does not match xyz, so it is refused.
    EXPECT_FALSE(identifica("2", ""));
    // The first command shows how each argument is named, with the kind list already joined as
    // 0,2.
    EXPECT_EQ(comandos().value(0),
              "Pass_Comando=Pass_Comando_Validar_Colaborador@*@Pass_Filial=1@*@"
              "Pass_SolicitarSenhaColaborador=true@*@Pass_CodAutorizador=0@*@"
              "Pass_HabilitarCodColabSeJaInfo=false@*@Pass_FormMsgTopo=Informe o vendedor@*@"
              "Pass_FormCaption=Vendedor@*@Pass_FormInfoColaborador=Balcão@*@Pass_OnlyTipoColaborador=0,2@*@"
              "Pass_NaoPedirSenhaSeColaboradorFor=@*@Pass_FTabela=4@*@");
}

TEST_F(Autorizacao, InteractiveDialogLetsInputThroughAndBlocksItAgain) {
    escreve("QuorPass.cfg", "modo=interativo\nsenha.7=abc\n");
    TClass_Autorizacao a(2);
    // Input is blocked before the call, so the test can see the library allow input while its
    // dialog is open and block it again afterwards.
    Bloqueia_Entrada(true);
    bool bloqueadaDurante = true;
    quandoAbrir([&](QWidget* d) {
        bloqueadaDurante = Entrada_Bloqueada();
        QTest::keyClicks(d->findChild<QLineEdit*>("edtCodigo"), "7");
        QTest::keyClicks(d->findChild<QLineEdit*>("edtSenha"), "abc");
        salvaFoto(d, "QuorPass_liberacao.png");
        // Return in the password field confirms the dialog.
        QTest::keyClick(d->findChild<QLineEdit*>("edtSenha"), Qt::Key_Return);
    });
    std::int32_t codigo = 0;
    EXPECT_TRUE(a.Validar_Liberacao(1, 2, "Desconto acima do permitido: 15%", codigo, ""));
    EXPECT_EQ(codigo, 7);
    EXPECT_FALSE(bloqueadaDurante);
    EXPECT_TRUE(Entrada_Bloqueada());
}

TEST_F(Autorizacao, UnattendedTakesTheConfiguredAnswer) {
    // The desassistido value is code|password, and that password is still checked against senha.7.
    escreve("QuorPass.cfg", "modo=desassistido\ndesassistido=7|abc\nsenha.7=abc\n");
    TClass_Autorizacao a(1);
    std::int32_t codigo = 0;
    EXPECT_TRUE(a.Validar_Liberacao(1, 2, "Liberar", codigo, ""));
    EXPECT_EQ(codigo, 7);
    escreve("QuorPass.cfg", "modo=desassistido\n");  // nothing configured: refused
    EXPECT_FALSE(a.Validar_Liberacao(1, 2, "Liberar", codigo, ""));
    // A refused unattended release also resets the code to 0, even after an earlier call had set
    // it to 7.
    EXPECT_EQ(codigo, 0);
}

TEST_F(Autorizacao, MissingLibraryOrEntry) {
    instala("QuorPass.so", QString());
    try {
        // Without the library the constructor throws, and the message names the file QuorPass.dll.
        TClass_Autorizacao a(1);
        ADD_FAILURE() << "created without the library";
    } catch (const Exception& e) {
        EXPECT_EQ(
            e.Message(),
            "<TClass_Autorizacao.Create> Erro em TClass_Autorizacao.Create Procurando dll QuorPass.dll");
    }
    // A library without the entries: the failure is raised and input is blocked again.
    instala("QuorPass.so", buildDir() + "/modules/sem_entrada/mrq410p.so");
    // A library without the entries can still be constructed; the failure comes only when an entry
    // is first called.
    TClass_Autorizacao a(1);
    Bloqueia_Entrada(true);
    std::int32_t codigo = 0;
    try {
        a.Validar_Liberacao(1, 2, "Liberar", codigo, "");
        ADD_FAILURE() << "no failure without the entry";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(
            "Erro em TClass_Autorizacao.QuorFormatTx carregando função QuorFormatTx ou não existe"))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("Validar_Liberacao")) << e.Message().toStdString();
    }
    // Input ends blocked, as it was before the failed call.
    EXPECT_TRUE(Entrada_Bloqueada());
}

// ---- standard lookups -----------------------------------------------------------------------

class Consulta : public Biblioteca {
protected:
    void SetUp() override {
        Biblioteca::SetUp();
        instala("consulta_padrao.so", buildDir() + "/program/consulta_padrao.so");
        instala("consulta_padraoqd.so", buildDir() + "/program/consulta_padraoqd.so");
        // Of the seeded sellers, 1 to 3 have situacao 0 and seller 9 has situacao 1; the scripted
        // cases expect 9 not to be offered.
        mrqtest::clearTables({"carven", "cpacdf", "scbcta", "estsec"});
        mrqtest::execSql(
            "insert into carven (ven_cod_vend, ven_nome, ven_situacao, ven_tipo) values"
            " (1, 'ANA PAULA', 0, '0'), (2, 'CARLOS LIMA', 0, '2'), (3, 'MARIANA COSTA', 0, '0'), (9, "
            "'JOSE', 1, '0');"
            "insert into cpacdf (cdf_cod_forn, cdf_razao, cdf_cnpj) values (100, 'DISTRIBUIDORA', "
            "'60.701.190/0001-04');"
            "insert into scbcta (cta_fg, cta_conta, cta_banco, cta_nome) values (1, '12345-6', 1, 'MATRIZ'),"
            " (1, '98765-0', 341, 'CAMPINAS');"
            "insert into estsec (sec_secao, sec_descricao) values ('A1', 'GONDOLA A1')");
    }
    TReg_RetornoConsultaPadrao consulta(quint8 tipo, const QString& filtro = QString(), int variante = 0,
                                        const QString& texto = QString()) {
        TReg_EntradaConsultaPadrao e;
        // The entry is prepared with the same init routine that its name suggests is for the
        // return record, before texto and filtro are set.
        Init_RetornoConsultaPadrao(e);
        e.texto.set(Win1252::encode(texto));
        e.filtro.set(Win1252::encode(filtro));
        // Only bank-account lookups use modo 1, which the lookup log shows as modo=1.
        e.modo = tipo == TipoConsulta::kContasBancarias ? 1 : 0;
        TReg_RetornoConsultaPadrao r;
        // Setting the code to LIXO first lets an empty result prove that the lookup cleared it.
        r.codigo.set("LIXO");
        Criar_Consulta_Geral(tipo, e, parametros(), QString(), QString(), variante, r);
        return r;
    }
};

TEST_F(Consulta, ScriptedChoiceComesBackWithItsDescription) {
    escreve("consulta_padrao.cfg", "modo=roteirizado\n");
    // Each script line answers one lookup in order: 2 picks CARLOS LIMA, 9 is an inactive seller,
    // and 12345-6 belongs to bank 1, not to the 341 filter.
    escreve("consulta_padrao.roteiro", "2\n#CANCELAR\n9\n100\n98765-0\n12345-6\nA1\n");
    struct Caso {
        quint8 tipo;
        QString filtro;
        QString codigo, descricao, terceiro;
    } casos[] = {
        {TipoConsulta::kVendedores, "", "2", "CARLOS LIMA", "2"},
        {TipoConsulta::kVendedores, "", "", "", ""},  // cancelled
        {TipoConsulta::kVendedores, "", "", "", ""},  // an inactive seller is not offered
        {TipoConsulta::kFornecedores, "", "100", "DISTRIBUIDORA", "60.701.190/0001-04"},
        {TipoConsulta::kContasBancarias, "341", "98765-0", "CAMPINAS", "341"},
        {TipoConsulta::kContasBancarias, "341", "", "", ""},  // not an account of that bank
        {TipoConsulta::kSecoes, "", "A1", "GONDOLA A1", "A1"},
    };
    for (const Caso& c : casos) {
        const TReg_RetornoConsultaPadrao r = consulta(c.tipo, c.filtro);
        EXPECT_EQ(CodigoConsulta(r), c.codigo) << int(c.tipo);
        EXPECT_EQ(DescricaoConsulta(r), c.descricao) << int(c.tipo);
        EXPECT_EQ(TerceiroConsulta(r), c.terceiro) << int(c.tipo);
        // Ultima_ConsultaPadrao must hold the result of the latest lookup, including an empty one.
        EXPECT_EQ(CodigoConsulta(Ultima_ConsultaPadrao()), c.codigo);
    }
    EXPECT_TRUE(le("consulta_padrao.log")
                    .contains("tipo=7 texto= filtro=341 modo=1 usuario=JOAO -> 98765-0|CAMPINAS"))
        << le("consulta_padrao.log").toStdString();
}

TEST_F(Consulta, InteractiveDialogSearchesAndChooses) {
    escreve("consulta_padrao.cfg", "modo=interativo\n");
    Bloqueia_Entrada(true);
    bool bloqueada = true;
    quandoAbrir([&](QWidget* d) {
        bloqueada = Entrada_Bloqueada();
        EXPECT_EQ(d->windowTitle(), "Consulta de Vendedores");
        salvaFoto(d, "consulta_padrao_vendedores.png");
        auto* busca = d->findChild<QLineEdit*>("edtPesquisa");
        // Among active sellers only MARIANA COSTA contains MAR, so Return picks seller 3.
        QTest::keyClicks(busca, "MAR");
        salvaFoto(d, "consulta_padrao_vendedores_pesquisa.png");
        QTest::keyClick(busca, Qt::Key_Return);
    });
    TReg_RetornoConsultaPadrao r = consulta(TipoConsulta::kVendedores);
    EXPECT_FALSE(bloqueada);
    EXPECT_EQ(CodigoConsulta(r), "3");
    EXPECT_EQ(DescricaoConsulta(r), "MARIANA COSTA");

    // Escape closes the lookup with no choice, and the code comes back empty.
    quandoAbrir([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    r = consulta(TipoConsulta::kFornecedores);
    EXPECT_EQ(CodigoConsulta(r), "");
}

TEST_F(Consulta, UnattendedAndVariantAndMissingLibrary) {
    // desassistido.5 answers only lookups of that type; vendor lookups have nothing configured and
    // return empty.
    escreve("consulta_padrao.cfg", "modo=desassistido\ndesassistido.5=100\n");
    EXPECT_EQ(CodigoConsulta(consulta(TipoConsulta::kFornecedores)), "100");
    EXPECT_EQ(CodigoConsulta(consulta(TipoConsulta::kVendedores)), "");              // nothing configured
    // Variant 1 loads consulta_padraoqd, which reads the same config and gives the same answer.
    EXPECT_EQ(CodigoConsulta(consulta(TipoConsulta::kFornecedores, "", 1)), "100");  // the variant library

    // Each of the two failures below shows one box, dismissed by the queued answer placed before
    // it; the two messages are worded differently.
    instala("consulta_padraoqd.so", QString());
    Enfileirar(Resposta::Valor(QString()));
    EXPECT_EQ(CodigoConsulta(consulta(TipoConsulta::kFornecedores, "", 1)), "");
    instala("consulta_padrao.so", buildDir() + "/modules/sem_entrada/mrq410p.so");
    Enfileirar(Resposta::Valor(QString()));
    EXPECT_EQ(CodigoConsulta(consulta(TipoConsulta::kFornecedores)), "");
    EXPECT_EQ(caixas(),
              (QStringList{"Vinculo Dinâmico " + arquivo("consulta_padraoqd.so") + " nao Localizado",
                           "DLL: " + arquivo("consulta_padrao.so") + " não encontrada ou faltando função"}));
}

}  // namespace
