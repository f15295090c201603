// The suite's host program: loads the module from the program folder and calls its entry with the
// parameter record, then prints the result record.
//   mrq_host [--mode MODE] [--arg ARG] [--user USER] [--branch N] [--module NAME] [--picture FILE]
//            [--keys "KEY KEY ..."]
// Exit codes: 0 the module ran (the result record tells whether it posted), 2 module not found,
// 3 entry not found, 4 the module raised instead of returning, 5 the module was given a mode (a
// document to post without the user) and posted nothing: standard error then carries what the
// module showed and reported through the host library while it ran (its messages, its failures),
// 6 without a display a window of the module was left waiting for input once the keys were spent:
// the window is named on standard error and the run ends there (what the module had not committed
// is undone).
// The module stays loaded until the process ends: it created Qt objects and registered handlers
// with the host's libraries that outlive the call.
#include <dlfcn.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>

#include "platform/codec/Win1252.h"
#include "platform/host/HostRecords.h"
#include "platform/host/dk_cmyf.h"

using Entrada = void (*)(TReg_RetornoModulo*, TReg_ParametrosModulo);

namespace {

enum Saida {
    kExecutou = 0,
    kSemModulo = 2,
    kSemEntrada = 3,
    kModuloFalhou = 4,
    kNaoLancou = 5,
    kJanelaEsperando = 6
};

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
    // What the module showed, on standard error, one text after the other.
    void Imprimir() const {
        for (const QString& t : textos_) std::fprintf(stderr, "%s\n", t.toUtf8().constData());
    }

private:
    void anotar(const QString& texto, const QString& classe, const QString& metodo) {
        static const QString kMensagem = QStringLiteral("INICIO MSG: ");
        if (classe == QLatin1String("Mensagem") && texto.startsWith(kMensagem)) {
            textos_ << linhas(texto.mid(kMensagem.size()));
        } else if (classe == QLatin1String("dk_cmyf") && metodo == QLatin1String("Mostra_Erro")) {
            // "ERRO tela=T local=L classe=C: message text"; a message repeated as its text once. The
            // user reads the message as the error box shows it: the place stays in the log.
            static const QRegularExpression erro(QStringLiteral("^ERRO tela=.* local=.* classe=\\S*: (.*)$"),
                                                 QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = erro.match(texto);
            if (!m.hasMatch()) return;
            QString relato = m.captured(1).trimmed();
            const qsizetype meio = relato.size() / 2;
            if (relato.size() % 2 == 1 && relato.at(meio) == QLatin1Char(' ') &&
                QStringView(relato).left(meio) == QStringView(relato).mid(meio + 1))
                relato.truncate(meio);
            textos_ << linhas(relato);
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
QImage foto(QWidget* w) {
    if (emX11() && w->screen()) return w->screen()->grabWindow(0).toImage();
    return w->grab().toImage();
}

// One key pressed and released in `janela` (a window that waits, or the screen), on the widget that
// has the focus there.
void enviar(int tecla, Qt::KeyboardModifiers modificadores, const QString& texto, QWidget* janela) {
    QPointer<QWidget> alvo = QApplication::focusWidget();
    // A list dropped down (a combo box's) takes the keys while it is open, as it does for a person.
    if (QWidget* lista = QApplication::activePopupWidget())
        alvo = lista->focusWidget() ? lista->focusWidget() : lista;
    else if (!alvo || alvo->window() != janela)
        alvo = janela->focusWidget() ? janela->focusWidget() : janela;
    QKeyEvent pressiona(QEvent::KeyPress, tecla, modificadores, texto);
    QCoreApplication::sendEvent(alvo, &pressiona);
    if (!alvo) return;
    QKeyEvent solta(QEvent::KeyRelease, tecla, modificadores, texto);
    QCoreApplication::sendEvent(alvo, &solta);
}

// A key as Qt names it ("F4", "Return", "Alt+I", "2"); any other word ("002", "69.90") is typed
// character by character, as a scanner or a person types it.
void pressionar(const QString& nome, QWidget* janela) {
    const QKeySequence sequencia = QKeySequence::fromString(nome, QKeySequence::PortableText);
    if (sequencia.count() == 1 &&
        sequencia.toString(QKeySequence::PortableText).compare(nome, Qt::CaseInsensitive) == 0) {
        const QKeyCombination k = sequencia[0];
        enviar(k.key(), k.keyboardModifiers(), nome.size() == 1 ? nome : QString(), janela);
        return;
    }
    // Printable characters: the key code is the upper-case character's.
    for (const QChar c : nome) enviar(c.toUpper().unicode(), Qt::NoModifier, QString(c), janela);
}

// The window that waits for the user over the module's screen: the modal dialog open on top (a box,
// a dialog of the module), or null. Before the screen stands ready the screen itself is modal while
// it sets up; a window over it is one that waits.
QWidget* janelaEsperando() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return nullptr;
    const QWidget* tela = telaPronta();
    if (tela) return modal == tela ? nullptr : modal;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != modal && w->isVisible() && w->isModal()) return modal;
    return nullptr;
}

// A window as the user knows it: its title, and the name the module gave it.
QString descrever(const QWidget* janela) {
    const QString titulo = janela->windowTitle().isEmpty() ? QStringLiteral("(sem título)")
                                                           : QLatin1Char('"') + janela->windowTitle() + '"';
    const QString nome = janela->objectName().isEmpty()
                             ? QString::fromLatin1(janela->metaObject()->className())
                             : janela->objectName();
    return titulo + QStringLiteral(" (") + nome + QLatin1Char(')');
}

// Types the keys as a person would: each key goes to the window that waits for one (a dialog open
// over the screen, else the screen once it stands ready), and only once the key before it has run
// its course (an F4 posts the whole note before the next key) or stopped in a window that waits.
// Once the keys are spent and nothing waits, a person at the display has the screen and its outcome
// for himself; without one, or when a picture is asked for, the screen's picture is saved (on X11
// after a moment for the window to reach the server's screen) and the screen still open is closed.
// A screen the module closes itself is pictured as it was when it went. Without a person to answer
// (the offscreen platform), a window left waiting with no key left for it could only wait forever:
// `aoEsperar` is told which and ends the run (it does not return).
class Roteiro : public QObject {
public:
    Roteiro(QStringList teclas, QString foto, bool semPessoa, std::function<void(const QString&)> aoEsperar)
        : teclas_(std::move(teclas)),
          arquivo_(std::move(foto)),
          semPessoa_(semPessoa),
          aoEsperar_(std::move(aoEsperar)) {
        qApp->installEventFilter(this);
        timer_.setInterval(teclas_.isEmpty() ? 20 : 100);
        QObject::connect(&timer_, &QTimer::timeout, [this] { passo(); });
        timer_.start();
    }
    QStringList Restantes() const { return teclas_.mid(proxima_); }
    // Once the module has returned: the picture of the screen it closed itself, if no other was saved.
    void Concluir() {
        timer_.stop();
        if (!salva_ && !ultima_.isNull()) salvar(ultima_);
    }

protected:
    // The windows in the order they came up, the last on top, as a window manager stacks them; and
    // the screen pictured as it goes, when it was not the host that closed it.
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if ((ev->type() != QEvent::Show && ev->type() != QEvent::Hide) || !obj->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(obj);
        if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) return false;
        pilha_.removeAll(w);
        pilha_.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
        if (ev->type() == QEvent::Show) {
            pilha_.append(w);
        } else if (!fechada_ && !arquivo_.isEmpty() && w->property("Pronta").toBool()) {
            ultima_ = w->grab().toImage();
        }
        return false;
    }

private:
    // How long a window is let be before a key goes to it (it is still being set up), and how long
    // it may wait, with no key left for it and nobody there, before the run is given up.
    static constexpr int kAssentarMs = 300;
    static constexpr int kDesistirMs = 5000;

    void passo() {
        QWidget* janela = janelaEsperando();
        if (janela != janela_) {
            janela_ = janela;
            desde_.start();
        }
        QWidget* tela = telaPronta();
        // Offscreen no window manager activates the window the user is in: without it no field would
        // have the keyboard's focus, nor show it.
        if (QWidget* ativa = janela ? janela : tela;
            semPessoa_ && ativa && QApplication::activeWindow() != ativa)
            ativa->activateWindow();
        if (janela) return passoJanela(janela);
        if (!tela || emTecla_ > 0) return;
        if (proxima_ < teclas_.size()) return teclar();
        if (fechada_) return;
        // The keys spent: the screen stays with the person who sees it.
        if (!semPessoa_ && arquivo_.isEmpty()) return timer_.stop();
        if (!arquivo_.isEmpty()) {
            if (!espera_.isValid()) espera_.start();
            if (emX11() && espera_.elapsed() < 500) return;
            salvar(foto(tela));
        }
        fechada_ = true;
        fechar(tela);
    }

    void salvar(const QImage& imagem) {
        QDir().mkpath(QFileInfo(arquivo_).absolutePath());
        imagem.save(arquivo_);
        salva_ = true;
        std::printf("imagem=%s\n", qPrintable(QFileInfo(arquivo_).absoluteFilePath()));
        std::fflush(stdout);
    }

    // What waits as the user would see it: on X11 the server's screen; elsewhere every window still
    // up, each where it stands, `janela` on top, on one canvas that holds them all whole (a window
    // larger than the screen or beside it included).
    QImage sobreposicao(QWidget* janela) const {
        if (emX11()) return foto(janela);
        QList<QWidget*> camadas;
        for (QWidget* w : pilha_)
            if (w && w != janela && w->isVisible()) camadas << w;
        camadas << janela;
        // Each window with a one-pixel edge, as a window manager would frame it (offscreen none does).
        const auto moldura = [](const QWidget* w) {
            return QRect(w->mapToGlobal(QPoint()), w->size()).adjusted(-1, -1, 1, 1);
        };
        QRect todas;
        for (const QWidget* w : camadas) todas |= moldura(w);
        QImage imagem(todas.size(), QImage::Format_RGB32);
        imagem.fill(QColor(0x40, 0x40, 0x40));
        QPainter pintor(&imagem);
        pintor.setPen(Qt::black);
        for (QWidget* w : camadas) {
            const QRect r = moldura(w).translated(-todas.topLeft());
            pintor.drawRect(r.adjusted(0, 0, -1, -1));
            pintor.drawPixmap(r.topLeft() + QPoint(1, 1), w->grab());
        }
        return imagem;
    }

    void passoJanela(QWidget* janela) {
        if (desde_.elapsed() < kAssentarMs) return;
        if (proxima_ < teclas_.size()) {
            teclar();
            desde_.start();
            return;
        }
        if (semPessoa_ && desde_.elapsed() >= kDesistirMs) {
            if (!arquivo_.isEmpty()) salvar(sobreposicao(janela));
            aoEsperar_(descrever(janela));
        }
    }

    // The key runs to its end, unless it opens a window that waits: then the next keys go to that
    // window from within it. It is pressed from an event of its own: Qt does not run a timer again
    // while its last timeout is still running, and the key may run long.
    void teclar() {
        if (pendente_) return;
        pendente_ = true;
        QMetaObject::invokeMethod(
            &timer_,
            [this] {
                pendente_ = false;
                QWidget* janela = janelaEsperando();
                if (!janela) janela = telaPronta();
                if (!janela || proxima_ >= teclas_.size()) return;
                ++emTecla_;
                pressionar(teclas_.at(proxima_++), janela);
                --emTecla_;
            },
            Qt::QueuedConnection);
    }

    QStringList teclas_;
    QString arquivo_;
    bool semPessoa_;
    std::function<void(const QString&)> aoEsperar_;
    QTimer timer_;
    qsizetype proxima_ = 0;
    int emTecla_ = 0;
    bool pendente_ = false;
    bool fechada_ = false;
    bool salva_ = false;
    QImage ultima_;
    QList<QPointer<QWidget>> pilha_;
    QPointer<QWidget> janela_;
    QElapsedTimer desde_;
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

// A window of the module waits for input that nobody gives (no display, no key left): the run can
// only end here. What the module showed so far and the window are told; the connection is closed
// first, so that the server undoes a transaction the module left open, and the process ends without
// returning into the module.
[[noreturn]] void desistir(const QString& modulo, const QString& janela, const QString& teclas,
                           const Relatos& relatos) {
    const QString motivo =
        QStringLiteral(
            "O módulo %1 ficou esperando na janela %2 uma resposta que ninguém dá sem tela%3; a "
            "execução foi encerrada sem que o módulo terminasse.")
            .arg(modulo, janela,
                 teclas.trimmed().isEmpty() ? QString()
                                            : QStringLiteral(" (teclas dadas: %1)").arg(teclas.simplified()));
    AddLogFile(motivo, QStringLiteral("mrq_host"), QStringLiteral("Roteiro"));
    Host_Finalizar();
    relatos.Imprimir();
    std::fprintf(stderr, "%s\n", motivo.toUtf8().constData());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(kJanelaEsperando);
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
                   "Once the screen is ready press these keys (blank-separated, as \"2 Return F4\"); "
                   "without a display then picture and close it.",
                   "keys"});
    cli.process(app);
    // The picture is this run's or none: one left by an earlier run would pass for it.
    if (cli.isSet("picture")) QFile::remove(cli.value("picture"));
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
    const Relatos relatos;
    // Without a display nobody is there to type: the screen is closed once the keys are spent.
    // With one, the person at it takes over once they are.
    const bool semPessoa = QGuiApplication::platformName() == QLatin1String("offscreen");
    std::unique_ptr<Roteiro> roteiro;
    if (semPessoa || cli.isSet("picture") || cli.isSet("keys"))
        roteiro = std::make_unique<Roteiro>(
            cli.value("keys").split(QLatin1Char(' '), Qt::SkipEmptyParts), cli.value("picture"), semPessoa,
            [&](const QString& janela) { desistir(modulo, janela, cli.value("keys"), relatos); });
    TReg_RetornoModulo ret{};
    try {
        entrada(&ret, par);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "O módulo %s falhou: %s\n", qPrintable(modulo), e.what());
        return kModuloFalhou;
    } catch (...) {
        std::fprintf(stderr, "O módulo %s falhou com uma exceção desconhecida\n", qPrintable(modulo));
        return kModuloFalhou;
    }
    if (roteiro) roteiro->Concluir();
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
    relatos.Imprimir();
    if (relatos.Textos().isEmpty()) std::fprintf(stderr, "O módulo não mostrou nem informou o motivo.\n");
    return kNaoLancou;
}
