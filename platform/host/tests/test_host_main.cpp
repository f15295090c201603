// The host program ends every path with its message and its exit code, never with a crash: a
// module that is not there, a module without its entry, a module that raises, and a document the
// module was asked to post and did not.
#include <gtest/gtest.h>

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

// The module run by the host in an invocation mode on the demo chain: a document it did not post
// ends the host with code 5 and the module's reasons on standard error; a posted one, or a run by
// a person (no mode) that posts nothing, ends it with 0.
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
        {"no file",
         "",
         5,
         "lancado=0",
         {"Carrega_Nota_Reemissao_MRQ445: Cannot open file", "sem_arquivo.txt"}},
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
        if (c.codigo == 0) {
            EXPECT_FALSE(s.erros.contains("não lançou")) << s.erros.toStdString();
        }
    }
    // A person's run that posts nothing is no failure.
    const mrqtest::SaidaHost s = programa_->Rodar({"--picture", programa_->Arquivo("tela.png")});
    EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
    EXPECT_TRUE(s.saida.contains("lancado=0")) << s.saida.toStdString();
}

}  // namespace
