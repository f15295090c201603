// The host program ends every path with its message and its exit code, never with a crash: a
// module that is not there, a module without its entry, and a module that raises.
#include <gtest/gtest.h>

#include <QProcess>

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
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QString::fromUtf8(c.mensagem))) << c.modulo;
    }
}

}  // namespace
