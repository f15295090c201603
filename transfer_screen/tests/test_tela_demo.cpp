// The screen on the demo chain with the host parameters scripts/run gives it: what README promises a
// person can try there (every destination branch, the product search, the calculator, the
// products and stock-shortage modules).

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "framework/PoliticaCaixas.h"
#include "testing/DialogoModal.h"
#include "testing/ParametrosDemo.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/tests/TelaTeste.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using namespace PoliticaCaixas;

class TelaDemoParametros : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::usarDemoTela();
        mrqtest::carregarDemo({"04_products.sql"});
    }
    void SetUp() override {
        mrqtest::prepararTela();
        ASSERT_TRUE(mrqtest::usarParametrosDemo());
        LimparRoteiro();
        LimparTranscricao();
        form_ = mrqtest::abrirTela();
        ASSERT_TRUE(form_->Pronta());
    }
    static QStringList textos() {
        QStringList t;
        for (const Registro& r : Transcricao()) t << r.caixa.texto;
        return t;
    }

    std::unique_ptr<TFMRQ415> form_;
};

TEST_F(TelaDemoParametros, OsDestinosSaoAsTresFiliaisDaRede) {
    auto* filial = mrqtest::controle<QComboBox>(*form_, "BoxFilial");
    QStringList codigos;
    for (int i = 1; i < filial->count(); ++i) codigos << filial->itemText(i).left(3);
    EXPECT_EQ(codigos, (QStringList{"001", "002", "003"}));
}

// F2 in the barcode opens the product search (the demo user has its rights), with no refusal.
TEST_F(TelaDemoParametros, F2NoCodigoDeBarraAbreAConsultaDeProdutos) {
    auto* barra = mrqtest::controle<QLineEdit>(*form_, "ovtBarra");
    barra->setFocus();
    QString aberta;
    QTimer::singleShot(0, [&] {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [timer, &aberta] {
            QWidget* janela = QApplication::activeModalWidget();
            if (!janela) return;
            aberta = janela->objectName();
            timer->deleteLater();
            timer->stop();
            QTest::keyClick(janela, Qt::Key_Escape);
        });
        timer->start(10);
    });
    QTest::keyClick(barra, Qt::Key_F2);
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_EQ(aberta, "fform_class_produtos");
}

// F11 opens the calculator the machine has (setup installs xcalc), without a box, and the
// calculator ends with the screen. The test puts a stand-in of it first on the path, which notes
// its process id and stays open.
TEST_F(TelaDemoParametros, F11AbreACalculadora) {
    EXPECT_FALSE(QStandardPaths::findExecutable("xcalc").isEmpty()) << "scripts/setup installs x11-apps";
    QTemporaryDir pasta;
    QFile calculadora(pasta.filePath("xcalc"));
    ASSERT_TRUE(calculadora.open(QIODevice::WriteOnly));
    calculadora.write(
        "#!/bin/sh\necho $$ > \"${0%/*}/aberta.tmp\"; /bin/mv \"${0%/*}/aberta.tmp\" \"${0%/*}/aberta\"\n"
        "exec /bin/sleep 60\n");
    calculadora.close();
    calculadora.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray caminho = qgetenv("PATH");
    qputenv("PATH", pasta.path().toLocal8Bit());
    QTest::keyClick(mrqtest::controle<QLineEdit>(*form_, "ovtBarra"), Qt::Key_F11);
    qputenv("PATH", caminho);
    EXPECT_EQ(textos(), QStringList{});
    for (int i = 0; i < 100 && !QFile::exists(pasta.filePath("aberta")); ++i) QTest::qWait(50);
    QFile aberta(pasta.filePath("aberta"));
    ASSERT_TRUE(aberta.open(QIODevice::ReadOnly));
    const pid_t pid = aberta.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0) << "the calculator runs while the screen is open";
    form_.reset();
    EXPECT_NE(::kill(pid, 0), 0) << "the calculator outlived the screen";
    if (::kill(pid, 0) == 0) ::kill(pid, SIGKILL);
}

// Alt+P and F5 open the products module and the stock-shortage module, whose windows list the
// branch's products (the shortage module's lowest stock first).
TEST_F(TelaDemoParametros, AltPEF5MostramOsProdutosDaFilial) {
    const QStringList produtos = mrqtest::queryColumn(
        "select e.cad_codigo from estcad e join estcad1 f on f.cad_codigo=e.cad_codigo and f.cad_fg=1 "
        "order by f.cad_qtde_estoque, e.cad_descricao");
    ASSERT_GE(produtos.size(), 3);
    struct Caso {
        const char* modulo;
        const char* janela;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificador;
    } casos[] = {{"tov405p", "TFTOV405", Qt::Key_P, Qt::AltModifier},
                 {"wyn455p", "TFWYN455", Qt::Key_F5, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modulo);
        mrqtest::instalarModulo(c.modulo, "");
        mrqtest::escreverPrograma(QString(c.modulo) + ".cfg", "modo=interativo\n");
        QStringList codigos;
        QString janela;
        mrqtest::conduzirModal<QDialog>(
            [&](QDialog* d) {
                janela = d->objectName();
                if (auto* t = d->findChild<QTableWidget*>("tabelaProdutos"))
                    for (int i = 0; i < t->rowCount(); ++i) codigos << t->item(i, 0)->text();
                mrqtest::salvarGaleria(d, QString("modulo_") + c.modulo);
                d->reject();
            },
            [&] {
                QTest::keyClick(mrqtest::controle<QLineEdit>(*form_, "ovtBarra"), c.tecla, c.modificador);
            });
        EXPECT_EQ(janela, c.janela);
        QStringList esperados = produtos;
        if (QString(c.modulo) == "tov405p")
            esperados = mrqtest::queryColumn(
                "select e.cad_codigo from estcad e join estcad1 f on f.cad_codigo=e.cad_codigo and "
                "f.cad_fg=1 "
                "order by e.cad_descricao");
        EXPECT_EQ(codigos, esperados);
    }
    EXPECT_EQ(textos(), QStringList{});
}

}  // namespace
