#pragma once
// Driving a modal dialog from a test: the driver runs once the dialog of the given class is up
// and active; a dialog the driver leaves open is a failure (it is closed so that the test ends).
// Pictures of widgets go to <build dir>/gallery/.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <functional>
#include <memory>

namespace mrqtest {

// Arms the driver and the guard, then runs `abrir` (which runs the dialog modally). The driver's
// timers belong to this call: one left armed would drive the next dialog of a later test. A dialog
// that never came up is a failure of the calling test, not something to wait for afterwards.
template <typename Dialogo>
void conduzirModal(const std::function<void(Dialogo*)>& condutor, const std::function<void()>& abrir) {
    QObject dono;
    auto tentativas = std::make_shared<int>(0);
    auto conduzido = std::make_shared<bool>(false);
    auto conduz = std::make_shared<std::function<void()>>();
    *conduz = [condutor, tentativas, conduzido, &dono, fraco = std::weak_ptr(conduz)] {
        auto* d = qobject_cast<Dialogo*>(QApplication::activeModalWidget());
        if (!d) {
            if (++*tentativas < 100)
                if (auto proximo = fraco.lock()) QTimer::singleShot(10, &dono, *proximo);
            return;
        }
        *conduzido = true;
        QApplication::setActiveWindow(d);
        d->activateWindow();
        QCoreApplication::processEvents();
        condutor(d);
    };
    QTimer::singleShot(0, &dono, *conduz);
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<Dialogo*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "dialog left open";
            d->done(0);
        }
    });
    guarda.start(5000);
    abrir();
    if (!*conduzido) ADD_FAILURE() << "the dialog to drive never opened";
}

inline void salvarGaleria(QWidget* w, const QString& nome) {
    const QByteArray build = qgetenv("MRQ415_BUILD_DIR");
    const QString pasta =
        QDir(build.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(build)).filePath("gallery");
    QDir().mkpath(pasta);
    const QImage img = w->grab().toImage();
    ASSERT_FALSE(img.isNull());
    EXPECT_TRUE(img.save(QDir(pasta).filePath(nome + ".png")));
}

}  // namespace mrqtest
