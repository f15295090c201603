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

// Arms the driver and the guard, then runs `abrir` (which runs the dialog modally).
template <typename Dialogo>
void conduzirModal(const std::function<void(Dialogo*)>& condutor, const std::function<void()>& abrir) {
    auto tentativas = std::make_shared<int>(0);
    auto conduz = std::make_shared<std::function<void()>>();
    *conduz = [condutor, tentativas, conduz] {
        auto* d = qobject_cast<Dialogo*>(QApplication::activeModalWidget());
        if (!d) {
            if (++*tentativas < 100) QTimer::singleShot(10, *conduz);
            return;
        }
        QApplication::setActiveWindow(d);
        d->activateWindow();
        QCoreApplication::processEvents();
        condutor(d);
    };
    QTimer::singleShot(0, *conduz);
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
