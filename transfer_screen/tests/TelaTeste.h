#pragma once
// What the screen's tests share: the demo files they load, the host parameters of the demo chain's
// branch 1, the form opened as the entry function opens it, and its controls found by name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/mrq415.h"

namespace mrqtest {

inline void carregarDemo(std::initializer_list<const char*> arquivos) {
    for (const char* arquivo : arquivos) {
        QFile demo(mrqtest::sourceDir() + "/db/demo/" + arquivo);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << arquivo;
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
}

using ParametrosTela = std::initializer_list<std::pair<ParametroHost, const char*>>;

// Branch 1 of the demo chain in SP, user DEMO, boxes answered by script; `extras` after them.
inline void prepararTela(ParametrosTela extras = {}) {
    using P = ParametroHost;
    const ParametrosTela base{{P::UFFilialLogada, "SP"},
                              {P::FilialLogada, "1"},
                              {P::FilialFisica, "1"},
                              {P::UsuarioLogado, "DEMO"},
                              {P::SerieNaChave, "0"},
                              {P::VersaoBanco, "138.1.2.15"},
                              {P::CNPJFilial, "11.222.333/0001-81"}};
    for (auto [p, v] : base) ParametrosHost::Definir(p, QString::fromUtf8(v));
    for (auto [p, v] : extras) ParametrosHost::Definir(p, QString::fromUtf8(v));
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
}

// The form created and shown for user DEMO in branch 1, in the given invocation mode.
inline std::unique_ptr<TFMRQ415> abrirTela(const char* modo = "", const QString& argumento = QString()) {
    TReg_ParametrosModulo par{};
    par.usuario.set("DEMO");
    par.modo.set(modo);
    par.argumento.set(argumento.toLatin1());
    par.filial = 1;
    auto form = std::make_unique<TFMRQ415>(nullptr, par);
    form->FormCreate();
    form->show();
    return form;
}

template <class T>
T* controle(QWidget& f, const char* nome) {
    T* p = f.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(p, nullptr) << nome;
    return p;
}

// Closes each message page of the complementary information opened while `acao` runs; its
// title and text, in order.
inline QStringList mensagensDoDialogo(const std::function<void()>& acao) {
    QStringList vistas;
    QTimer relogio;
    relogio.setInterval(5);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* memo = d ? d->findChild<QPlainTextEdit*>("ovmMsg") : nullptr;
        if (!memo || !memo->isVisible()) return;
        vistas << d->windowTitle() + ": " + memo->toPlainText();
        QTest::keyClick(memo, Qt::Key_Escape);
    });
    relogio.start();
    acao();
    relogio.stop();
    return vistas;
}
}  // namespace mrqtest
