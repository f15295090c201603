// The suite's host program: loads the module from the program folder and calls its entry with the
// parameter record, then prints the result record.
//   mrq_host [--mode MODE] [--arg ARG] [--user USER] [--branch N] [--module NAME]
#include <dlfcn.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

#include "platform/codec/Win1252.h"
#include "platform/host/HostRecords.h"
#include "platform/host/dk_cmyf.h"

using Entrada = void (*)(TReg_RetornoModulo*, TReg_ParametrosModulo);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"mode", "Invocation mode.", "mode"});
    cli.addOption({"arg", "Mode argument.", "arg"});
    cli.addOption({"user", "Logged user.", "user"});
    cli.addOption({"branch", "Logged branch.", "branch"});
    cli.addOption({"module", "Module code.", "module", "mrq415"});
    cli.process(app);

    const QString pasta = QCoreApplication::applicationDirPath();
    Host_Configurar(pasta);

    TReg_ParametrosModulo par{};
    par.usuario.set(Win1252::encode(cli.isSet("user") ? cli.value("user") : Get_Parametrizacao(16)));
    par.modo.set(Win1252::encode(cli.value("mode")));
    par.argumento.set(Win1252::encode(cli.value("arg")));
    par.filial = (cli.isSet("branch") ? cli.value("branch") : Get_Parametrizacao(89)).toInt();

    const QString modulo = cli.value("module");
    const QString arquivo = QDir(pasta).filePath("lib" + modulo + ".so");
    void* lib = dlopen(arquivo.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "Vinculo Dinâmico %s nao Localizado: %s\n", qPrintable(arquivo), dlerror());
        return 2;
    }
    const QByteArray nome = "criar_" + modulo.toLatin1();
    auto entrada = reinterpret_cast<Entrada>(dlsym(lib, nome.constData()));
    if (!entrada) {
        std::fprintf(stderr, "Faltando função: %s\n", nome.constData());
        dlclose(lib);
        return 2;
    }
    TReg_RetornoModulo ret{};
    entrada(&ret, par);
    std::printf("lancado=%d\ndocumento=%s\narquivo=%s\n", ret.lancado,
                Win1252::decode(ret.documento.bytes()).toUtf8().constData(),
                Win1252::decode(ret.arquivo_servidos.bytes()).toUtf8().constData());
    dlclose(lib);
    return ret.lancado ? 0 : 1;
}
