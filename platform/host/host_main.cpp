// The suite's host program: loads the module from the program folder and calls its entry with the
// parameter record, then prints the result record.
//   mrq_host [--mode MODE] [--arg ARG] [--user USER] [--branch N] [--module NAME] [--picture FILE]
//            [--keys "KEY KEY ..."]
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
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <exception>
#include <memory>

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

bool emX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The module's screen once it stands ready for the user (it marks itself "Pronta"), or null.
QWidget* telaPronta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property("Pronta").toBool()) return w;
    return nullptr;
}

// Nobody is there to answer the close guard: a screen that stays open is hidden, which ends its
// modal run.
void fechar(QWidget* w) {
    w->close();
    if (w->isVisible()) w->hide();
}

// On X11 the X server's screen as a person sees it (the window, whatever lies over it, the screen
// around it); elsewhere the window drawn by itself.
QPixmap foto(QWidget* w) {
    if (emX11() && w->screen()) return w->screen()->grabWindow(0);
    return w->grab();
}

// One key pressed and released on the widget that has the focus (of the modal box when one is up,
// else of the screen). A key is written as Qt names it ("F4", "Return", "Alt+I", "2").
void pressionar(const QString& nome) {
    const QKeySequence sequencia = QKeySequence::fromString(nome, QKeySequence::PortableText);
    if (sequencia.isEmpty()) return;
    const QKeyCombination k = sequencia[0];
    QPointer<QWidget> alvo = QApplication::focusWidget();
    if (!alvo) {
        QWidget* janela =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : telaPronta();
        if (!janela) return;
        alvo = janela->focusWidget() ? janela->focusWidget() : janela;
    }
    const Qt::KeyboardModifiers modificadores = k.keyboardModifiers();
    const QString texto = nome.size() == 1 ? nome : QString();
    QKeyEvent pressiona(QEvent::KeyPress, k.key(), modificadores, texto);
    QCoreApplication::sendEvent(alvo, &pressiona);
    if (!alvo) return;
    QKeyEvent solta(QEvent::KeyRelease, k.key(), modificadores, texto);
    QCoreApplication::sendEvent(alvo, &solta);
}

// Runs without a person: once the module's screen stands ready, the keys are pressed one by one
// (each runs to its end: an F4 posts the whole note before the next key), then its picture is saved
// (on X11 after a moment for the window to reach the server's screen), and the screen still open
// is closed. Answers the keys left unpressed when the module closed first.
class Roteiro {
public:
    Roteiro(QStringList teclas, QString foto) : teclas_(std::move(teclas)), arquivo_(std::move(foto)) {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] { passo(timer); });
        timer->start(teclas_.isEmpty() ? 20 : 100);
    }
    QStringList Restantes() const { return teclas_.mid(proxima_); }

private:
    void passo(QTimer* timer) {
        if (ocupado_) return;
        QWidget* w = telaPronta();
        if (!w) return;
        if (proxima_ < teclas_.size()) {
            ocupado_ = true;
            pressionar(teclas_.at(proxima_++));
            ocupado_ = false;
            return;
        }
        if (!arquivo_.isEmpty()) {
            if (!espera_.isValid()) espera_.start();
            if (emX11() && espera_.elapsed() < 500) return;
            QDir().mkpath(QFileInfo(arquivo_).absolutePath());
            foto(w).save(arquivo_);
            std::printf("imagem=%s\n", qPrintable(QFileInfo(arquivo_).absoluteFilePath()));
            std::fflush(stdout);
        }
        timer->stop();
        fechar(w);
    }

    QStringList teclas_;
    QString arquivo_;
    qsizetype proxima_ = 0;
    bool ocupado_ = false;
    QElapsedTimer espera_;
};

// On X11 without a window manager nobody gives the keyboard back when a window closes (a box, a
// dialog): the X focus falls to the root window and typing is lost. The host hands it to the
// window the user is left with: the modal box still up, else the last visible window.
class FocoX11 : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // Only a window that had the keyboard hands it on: the user may be in another program.
        if (ev->type() == QEvent::Hide && obj->isWidgetType() && static_cast<QWidget*>(obj)->isWindow() &&
            static_cast<QWidget*>(obj)->windowHandle() == QGuiApplication::focusWindow())
            QTimer::singleShot(0, this, &FocoX11::devolver);
        return false;
    }

private:
    static void devolver() {
        if (QWindow* foco = QGuiApplication::focusWindow(); foco && foco->isVisible()) return;
        QWidget* alvo = QApplication::activeModalWidget();
        if (!alvo) {
            const QWidgetList janelas = QApplication::topLevelWidgets();
            for (QWidget* w : janelas)
                if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
                    alvo = w;
        }
        if (alvo) alvo->activateWindow();
    }
};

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
    // The host library's own error box, for failures nobody else presents. Nobody answers a box
    // on the offscreen platform: the library's log line is all there.
    Host_SetCaixaErro([](const QString& titulo, const QString& texto) {
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(nullptr, titulo, texto);
    });
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"mode", "Invocation mode.", "mode"});
    cli.addOption({"arg", "Mode argument.", "arg"});
    cli.addOption({"user", "Logged user.", "user"});
    cli.addOption({"branch", "Logged branch.", "branch"});
    cli.addOption({"module", "Module code.", "module", "mrq415"});
    cli.addOption({"picture", "Save a picture of the screen once ready, then close it.", "file"});
    cli.addOption({"keys",
                   "Once the screen is ready press these keys (blank-separated, as \"2 Return F4\"), "
                   "then close it.",
                   "keys"});
    cli.process(app);
    if (emX11()) app.installEventFilter(new FocoX11(&app));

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
    std::unique_ptr<Roteiro> roteiro;
    if (cli.isSet("picture") || cli.isSet("keys"))
        roteiro = std::make_unique<Roteiro>(cli.value("keys").split(QLatin1Char(' '), Qt::SkipEmptyParts),
                                            cli.value("picture"));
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
    if (roteiro && !roteiro->Restantes().isEmpty())
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("O módulo fechou a tela antes de receber as teclas: %1")
                         .arg(roteiro->Restantes().join(QLatin1Char(' ')))
                         .toUtf8()
                         .constData());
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
