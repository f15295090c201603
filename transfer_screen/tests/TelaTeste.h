#pragma once
// What the screen's tests share: the demo files they load, the host parameters of the demo chain's
// branch 1, the form opened as the entry function opens it, and its controls found by name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "masterdata/RegistrosNota.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/tests/ClientesTeste.h"
#include "transfer_screen/ui/mrq415.h"

namespace mrqtest {

inline void carregarDemo(std::initializer_list<const char*> arquivos) {
    for (const char* arquivo : arquivos) {
        QFile demo(mrqtest::sourceDir() + "/db/demo/" + arquivo);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << arquivo;
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
}

// An emptied database (whatever another suite of the program loaded) with these demo files, and a
// copy of its stock and lot balances under `prefixo`, which `restaurarSaldos` puts back.
inline void carregarDemoComSaldos(std::initializer_list<const char*> arquivos, const QString& prefixo) {
    mrqtest::useDatabase();
    mrqtest::clearTables(mrqtest::queryColumn("select table_name from information_schema.tables where "
                                              "table_schema=database() and table_type='BASE TABLE'"));
    mrqtest::execSql(QStringLiteral("drop table if exists %1_estoque_inicial, %1_lotes_iniciais").arg(prefixo));
    carregarDemo(arquivos);
    mrqtest::execSql(QStringLiteral("create table %1_estoque_inicial as select * from estcad1;"
                                    "create table %1_lotes_iniciais as select * from estlot")
                         .arg(prefixo));
}
// A customer of the agreement 1 in São Paulo (7, "CLIENTE DEMO" unless told), as the returns that
// the tests build by hand name it: a return is posted only for a registered customer.
inline void clienteDosRetornos(int codigo = 7, const QString& nome = QStringLiteral("CLIENTE DEMO")) {
    mrqtest::execSql(
        QStringLiteral("insert ignore into caremp (emp_empresa, emp_razao, emp_cidade) values (1, 'CONVENIO "
                       "DEMO', 3550308);"
                       "insert into cadcli (cli_codigo, cli_nome, cli_cidade) values (%1, '%2', 3550308);"
                       "insert into clicnv (cnv_cliente, cnv_empresa) values (%1, 1)")
            .arg(codigo)
            .arg(nome));
}
// The header of an M1 sale of branch 1 of 1 December 2026 under accounts 1/2, as a return names it.
inline TReg_CapaVenda vendaM1(int nota) {
    TReg_CapaVenda v;
    v.FG = 1;
    v.Operacao = TOperacaoVenda::VendaFormularioM1;
    v.Nota = nota;
    v.Serie = QStringLiteral("--");
    v.DataEmissao = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    v.Grupo = 1;
    v.Conta = 2;
    return v;
}
inline void restaurarSaldos(const QString& prefixo) {
    mrqtest::execSql(QStringLiteral("delete from estcad1; insert into estcad1 select * from %1_estoque_inicial;"
                                    "delete from estlot; insert into estlot select * from %1_lotes_iniciais")
                         .arg(prefixo));
}

// The test program's database with the demo chain's branches, registers and parties.
inline void usarDemoTela() {
    mrqtest::useDatabase();
    carregarDemo({"03_masterdata.sql", "03_masterdata_cadastros.sql", "07_transfer_screen_partes.sql"});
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

// A sibling module of the build in the program folder, answering from its script (each call it
// takes is written to "modulos.log").
inline void instalarModulo(const QString& codigo, const QString& roteiro) {
    QFile::remove(arquivoPrograma(codigo + ".so"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/" + codigo + ".so",
                            arquivoPrograma(codigo + ".so")));
    escreverPrograma(codigo + ".cfg", "modo=roteirizado\n");
    escreverPrograma(codigo + ".roteiro", roteiro);
}

// Branch 1 hands its transfers over to branch 2: the split library and the receiving module of
// the program folder answer "split" and "posted".
inline void instalarTransferenciaAutomatica() {
    const QString destino = arquivoPrograma("Desdobra_Rom.so");
    QFile::remove(destino);
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/Desdobra_Rom.so", destino));
    escreverPrograma("Desdobra_Rom.cfg", "modo=desassistido\nresposta=1|1|3|1\n");
    instalarModulo("mrq410p", "");
    escreverPrograma("mrq410p.cfg", "modo=desassistido\nresposta=1|\n");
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
// Chooses an operation as the user does: the entry above it, then the Down key, so that the change
// handler runs with its questions.
inline void escolherOperacao(TFMRQ415& f, const QString& texto) {
    auto* box = f.findChild<QComboBox*>(QStringLiteral("BoxOpcao"));
    ASSERT_NE(box, nullptr);
    box->setFocus();
    {
        const QSignalBlocker quieto(box);
        box->setCurrentIndex(box->findText(texto) - 1);
    }
    QTest::keyClick(box, Qt::Key_Down);
}
}  // namespace mrqtest
