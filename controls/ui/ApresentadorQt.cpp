/*
 * Implements the engine's presenter interface on Qt Widgets. Messages, questions and notices are
 * QMessageBox instances run with exec, and JanelaAberta looks for a visible top-level window.
 * Focus can be preserved around a call, and input can be blocked by an application-wide event
 * filter. For tests, Conduzir polls for the active modal widget once the box's own exec loop runs,
 * hands it to a driver callback, and arms a watchdog that rejects the box and reports a failure if
 * it is still visible 15 seconds later. One static instance is registered by
 * Registrar_ApresentadorQt, which also runs at load through a namespace-scope initializer.
 */
#include "controls/ui/ApresentadorQt.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "framework/Apresentador.h"
#include "platform/dialogs/janelas/JanelasDialogos.h"

namespace {

// 15000 ms, so a driven box may stay visible for 15 s after its driver has run.
constexpr int kVigiaMs = 15000;

// Drops keyboard and mouse events meant for anything but the current modal box.
class FiltroEntrada : public QObject {
public:
    using QObject::QObject;

protected:
    // Only the input event types listed reach the check below; every other event (paint, show,
    // timers) returns false at once and passes untouched.
    bool eventFilter(QObject* alvo, QEvent* ev) override {
        switch (ev->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                break;
            default:
                return false;
        }
        // A widget whose top-level window is the active modal box keeps its input. With no modal
        // box active, caixa is null and every widget's input is dropped.
        const auto* w = qobject_cast<QWidget*>(alvo);
        const QWidget* caixa = QApplication::activeModalWidget();
        if (w && caixa && w->window() == caixa) return false;
        // Window-level targets (QWindow) are let through: Qt hands the event to a widget afterwards.
        if (!w) return false;
        // Returning true consumes the event, so widgets outside the modal box do not see it while
        // the block is on.
        return true;
    }
};

// Engine icon codes: 0 is warning, 1 information and 2 critical; any other value shows no icon.
QMessageBox::Icon icone(int tipoIcone) {
    switch (tipoIcone) {
        case 0:
            return QMessageBox::Warning;
        case 1:
            return QMessageBox::Information;
        case 2:
            return QMessageBox::Critical;
        default:
            return QMessageBox::NoIcon;
    }
}

// A driven box still open long after its driver finished would hang the run: fail and close it.
void vigiar(QWidget* caixa, const std::function<void(const QString&)>& falha) {
    if (!caixa) return;
    // The QPointer turns null if the box is destroyed before the timer fires, so the lambda never
    // touches a deleted widget.
    QPointer<QWidget> alvo(caixa);
    QTimer::singleShot(kVigiaMs, [alvo, falha] {
        auto* dlg = qobject_cast<QDialog*>(alvo.data());
        // A box that is already deleted, hidden or not a QDialog needs no action.
        if (!dlg || !dlg->isVisible()) return;
        const QString msg = QStringLiteral("Caixa conduzida continua aberta: ") + dlg->windowTitle();
        // done(Rejected) ends the box's exec loop, so the code waiting in exec resumes before the
        // failure is reported.
        dlg->done(QDialog::Rejected);
        if (falha) falha(msg);
    });
}

// Hands the box to the test's driver once it is on screen (the box's own event loop runs then).
void agendarConducao(const std::function<void(QWidget*)>& conduzir,
                     const std::function<void(const QString&)>& falha, int tentativas = 200) {
    // The first attempt runs at 0 ms, as soon as the running event loop (normally the box's exec)
    // processes timers; each retry waits 5 ms. With the default 200 attempts the driver is called
    // within about 200 × 5 ms = 1 s even if no modal box appears.
    QTimer::singleShot(tentativas == 200 ? 0 : 5, [conduzir, falha, tentativas] {
        QWidget* caixa = QApplication::activeModalWidget();
        // When the attempts run out, conduzir still runs, with a null widget, and vigiar then
        // returns without arming a timer.
        if (!caixa && tentativas > 0) {
            agendarConducao(conduzir, falha, tentativas - 1);
            return;
        }
        conduzir(caixa);
        vigiar(caixa, falha);
    });
}

class TApresentadorQt : public IApresentador {
public:
    bool TemJanelas() const override {
        // A plain QCoreApplication fails the cast; Erro, BloquearEntrada and JanelaAberta then do
        // nothing.
        return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    }

    bool Interativo() const override {
        // The offscreen and minimal platforms have widgets but nobody to answer them, so they
        // count as non-interactive.
        return TemJanelas() && QGuiApplication::platformName() != QLatin1String("offscreen") &&
               QGuiApplication::platformName() != QLatin1String("minimal");
    }

    void Mensagem(int tipoIcone, const QString& titulo, const QString& texto, const QString& nome) override {
        QMessageBox box(icone(tipoIcone), titulo, texto, QMessageBox::Ok, QApplication::activeWindow());
        // The object name lets a test driver tell which message is open.
        box.setObjectName(nome);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }

    bool Pergunta(const QString& titulo, const QString& texto, bool padraoSim) override {
        QMessageBox box(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setObjectName(QStringLiteral("Pergunta"));
        box.setWindowModality(Qt::ApplicationModal);
        // The program speaks Portuguese; Qt's own texts would read "Yes" and "No".
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        box.setDefaultButton(padraoSim ? QMessageBox::Yes : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        // Escape maps to No and the default button follows padraoSim; only a Yes answer returns
        // true.
        return box.exec() == QMessageBox::Yes;
    }

    void Aviso(const QString& texto) override {
        // Titled with the application name and shown without an icon.
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), texto, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setObjectName(QStringLiteral("Aviso"));
        box.exec();
    }

    void Erro(const QString& titulo, const QString& texto) override {
        // Without a QApplication no widget can be built, so the error is dropped.
        if (TemJanelas()) QMessageBox::critical(QApplication::activeWindow(), titulo, texto);
    }

    void Conduzir(std::function<void(QWidget*)> conduzir,
                  std::function<void(const QString&)> falha) override {
        // The single-shot timer fires only inside a running event loop, so this must be called
        // before the code that opens the box.
        agendarConducao(conduzir, falha);
    }

    void BloquearEntrada(bool bloquear) override {
        if (!TemJanelas()) return;
        // The QPointer tracks the filter: a second block is ignored, and an unblock without a
        // block does nothing. Deleting the filter nulls the pointer so a later block installs a
        // new one.
        if (bloquear && !filtro_) {
            filtro_ = new FiltroEntrada(qApp);
            qApp->installEventFilter(filtro_);
        } else if (!bloquear && filtro_) {
            qApp->removeEventFilter(filtro_);
            delete filtro_.data();
        }
    }

    void PreservandoFoco(const std::function<void()>& f) override {
        // The QPointer guards against f() destroying the widget that had the focus.
        QPointer<QWidget> foco = QApplication::focusWidget();
        f();
        if (foco) foco->setFocus();
    }

    bool JanelaAberta(const QString& classe) const override {
        if (!TemJanelas()) return false;
        // The match is case-insensitive. A window without an objectName is matched by its class
        // name, so an unnamed QMessageBox matches "qmessagebox".
        const QString procurada = classe.toUpper();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            const QString nome = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                           : w->objectName();
            if (nome.toUpper() == procurada) return true;
        }
        return false;
    }

private:
    QPointer<FiltroEntrada> filtro_;
};

}  // namespace

void Registrar_ApresentadorQt() {
    // A function-local static lives until program exit, so the pointer handed to
    // Registrar_Apresentador stays valid; repeated calls register the same object.
    static TApresentadorQt apresentador;
    Registrar_Apresentador(&apresentador);
    // The maker's dialogs are drawn with the same widgets.
    Dialogos_InstalarJanelas();
}

namespace {
// The module's units only set up their globals at load: here, who draws the boxes.
[[maybe_unused]] const bool apresentadorRegistrado = (Registrar_ApresentadorQt(), true);
}  // namespace
