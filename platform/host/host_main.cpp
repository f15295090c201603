// The suite's host program: loads the module from the program folder and calls its entry with the
// parameter record, then prints the result record.
//   mrq_host [--mode MODE] [--arg ARG] [--user USER] [--branch N] [--module NAME] [--picture FILE]
// Exit codes: 0 the module ran (the result record tells whether it posted), 2 module not found,
// 3 entry not found, 4 the module raised instead of returning, 5 the module was given a mode (a
// document to post without the user) and posted nothing: standard error then carries what the
// module showed and reported through the host library while it ran (its messages, its failures).
// The module stays loaded until the process ends: it created Qt objects and registered handlers
// with the host's libraries that outlive the call.
#include <dlfcn.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <exception>

#include "platform/codec/Win1252.h"
#include "platform/host/HostRecords.h"
#include "platform/host/dk_cmyf.h"

using Entrada = void (*)(TReg_RetornoModulo*, TReg_ParametrosModulo);

namespace {

enum Saida { kExecutou = 0, kSemModulo = 2, kSemEntrada = 3, kModuloFalhou = 4, kNaoLancou = 5 };

// What the module told its user while it ran, as the host library logged it: each message box
// ("INICIO MSG: " and the text) and each failure reported to the host's error routine.
class Relatos {
public:
    Relatos() {
        anterior_ = Host_SetGanchoLog([this](const QString& texto, const QString& classe,
                                             const QString& metodo) { anotar(texto, classe, metodo); });
    }
    ~Relatos() { Host_SetGanchoLog(std::move(anterior_)); }
    Relatos(const Relatos&) = delete;
    Relatos& operator=(const Relatos&) = delete;

    const QStringList& Textos() const { return textos_; }

private:
    void anotar(const QString& texto, const QString& classe, const QString& metodo) {
        static const QString kMensagem = QStringLiteral("INICIO MSG: ");
        if (classe == QLatin1String("Mensagem") && texto.startsWith(kMensagem)) {
            textos_ << linhas(texto.mid(kMensagem.size()));
        } else if (classe == QLatin1String("dk_cmyf") && metodo == QLatin1String("Mostra_Erro")) {
            // "ERRO tela=T local=L classe=C: message text"; a message repeated as its text once.
            static const QRegularExpression erro(
                QStringLiteral("^ERRO tela=.* local=(.*) classe=\\S*: (.*)$"),
                QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = erro.match(texto);
            if (!m.hasMatch()) return;
            QString relato = m.captured(2).trimmed();
            const qsizetype meio = relato.size() / 2;
            if (relato.size() % 2 == 1 && relato.at(meio) == QLatin1Char(' ') &&
                QStringView(relato).left(meio) == QStringView(relato).mid(meio + 1))
                relato.truncate(meio);
            textos_ << m.captured(1) + QStringLiteral(": ") + linhas(relato);
        }
    }
    // The module's line breaks (carriage returns) as the terminal's.
    static QString linhas(QString texto) {
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return texto;
    }

    Host_GanchoLog anterior_;
    QStringList textos_;
};

// Unattended runs: once the module's screen stands ready, save its picture and close it.
void fotografarAoFicarPronta(const QString& arquivo) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, arquivo] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->property("Pronta").toBool()) continue;
            QDir().mkpath(QFileInfo(arquivo).absolutePath());
            w->grab().save(arquivo);
            std::printf("imagem=%s\n", qPrintable(QFileInfo(arquivo).absoluteFilePath()));
            std::fflush(stdout);
            timer->stop();
            w->close();
            return;
        }
    });
    timer->start(20);
}

TReg_ParametrosModulo parametrosDaLinha(const QCommandLineParser& cli) {
    TReg_ParametrosModulo par{};
    par.usuario.set(Win1252::encode(cli.isSet("user") ? cli.value("user") : Get_Parametrizacao(16)));
    par.modo.set(Win1252::encode(cli.value("mode")));
    par.argumento.set(Win1252::encode(cli.value("arg")));
    par.filial = (cli.isSet("branch") ? cli.value("branch") : Get_Parametrizacao(89)).toInt();
    return par;
}

}  // namespace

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
    cli.addOption({"picture", "Save a picture of the screen once ready, then close it.", "file"});
    cli.process(app);

    const QString pasta = QCoreApplication::applicationDirPath();
    Host_Configurar(pasta);
    const TReg_ParametrosModulo par = parametrosDaLinha(cli);

    const QString modulo = cli.value("module");
    const QString arquivo = QDir(pasta).filePath("lib" + modulo + ".so");
    void* lib = dlopen(arquivo.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!lib) {
        std::fprintf(stderr, "Vinculo Dinâmico %s nao Localizado: %s\n", qPrintable(arquivo), dlerror());
        return kSemModulo;
    }
    const QByteArray nome = "criar_" + modulo.toLatin1();
    auto entrada = reinterpret_cast<Entrada>(dlsym(lib, nome.constData()));
    if (!entrada) {
        std::fprintf(stderr, "Faltando função: %s\n", nome.constData());
        return kSemEntrada;
    }
    if (cli.isSet("picture")) fotografarAoFicarPronta(cli.value("picture"));
    TReg_RetornoModulo ret{};
    const Relatos relatos;
    try {
        entrada(&ret, par);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "O módulo %s falhou: %s\n", qPrintable(modulo), e.what());
        return kModuloFalhou;
    } catch (...) {
        std::fprintf(stderr, "O módulo %s falhou com uma exceção desconhecida\n", qPrintable(modulo));
        return kModuloFalhou;
    }
    std::printf("lancado=%d\ndocumento=%s\narquivo=%s\n", ret.lancado,
                Win1252::decode(ret.documento.bytes()).toUtf8().constData(),
                Win1252::decode(ret.arquivo_servidos.bytes()).toUtf8().constData());
    std::fflush(stdout);
    if (ret.lancado != 0 || cli.value("mode").isEmpty()) return kExecutou;
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("O módulo %1 não lançou o documento pedido (modo %2, argumento \"%3\"):")
                     .arg(modulo, cli.value("mode"), cli.value("arg"))
                     .toUtf8()
                     .constData());
    const QStringList& textos = relatos.Textos();
    for (const QString& t : textos) std::fprintf(stderr, "%s\n", t.toUtf8().constData());
    if (textos.isEmpty()) std::fprintf(stderr, "O módulo não mostrou nem informou o motivo.\n");
    return kNaoLancou;
}
