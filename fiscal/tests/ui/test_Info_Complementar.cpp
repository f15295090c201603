// The form of the complementary texts typed by hand, driven by keys: the definitions listed for
// the note, editing a text on several lines, F4 saving the ticked rows, F8 toggling them, Esc
// closing unsaved, and the earlier choice shown again when the form opens a second time.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include "controls/ui/MMButton.h"
#include "fiscal/ui/Info_Complementar.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "testing/DialogoModal.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

using CondutorInfoCompl = std::function<void(TFInfoCompl*)>;

class InfoComplementarForm : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parinfcomplnf", "parinfcomplnf1"});
        mrqtest::execSql(
            "insert into parinfcomplnf (inf_codigo, inf_info_complementar, inf_tipo_preenchimento) values "
            "(3, 'Pedido do cliente numero', 1), (4, 'Entrega agendada para', 1), (5, 'Automatica', 0)");
        mrqtest::execSql(
            "insert into parinfcomplnf1 (inf_fg, inf_codigo, inf_operacoes, inf_cfops) values "
            "(1, 3, '6', '5152'), (1, 4, '6,8', '5152,6152'), (1, 5, '6', '')");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        PoliticaCaixas::LimparTranscricao();
    }

    // Opens the typed texts for a transfer in the state; the driver runs once the form is up.
    static bool digitar(QString& digitadas, const CondutorInfoCompl& condutor, bool nfe = true) {
        TReg_ParametrosModulo p{};
        p.filial = 1;
        bool confirmado = false;
        mrqtest::conduzirModal<TFInfoCompl>(
            condutor, [&] { confirmado = Digitar_InfoComplementares(p, 6, "5152", nfe, digitadas); });
        return confirmado;
    }
    static void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(w, k, m);
        QCoreApplication::processEvents();
    }
    static QStringList linhas(TFInfoCompl* f) {
        QStringList l;
        for (int i = 0; i < f->viewMensagens->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = f->viewMensagens->topLevelItem(i);
            l << (it->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + it->text(0) + " " + it->text(1);
        }
        return l;
    }
};

TEST_F(InfoComplementarForm, EditaMarcaEGrava) {
    QString digitadas;
    const bool ok = digitar(digitadas, [](TFInfoCompl* f) {
        EXPECT_EQ(linhas(f), QStringList({"[ ] 3 Pedido do cliente numero", "[ ] 4 Entrega agendada para"}));
        mrqtest::salvarGaleria(f, "FInfoCompl_lista");
        f->viewMensagens->setFocus();
        tecla(f->viewMensagens, Qt::Key_Return);
        ASSERT_TRUE(f->pnlInformacao->isVisible());
        EXPECT_FALSE(f->viewMensagens->isEnabled());
        EXPECT_EQ(f->ovmInformacao->toPlainText(), "Pedido do cliente numero");
        tecla(f->ovmInformacao, Qt::Key_F4);  // nothing while the editor is open
        ASSERT_TRUE(f->isVisible());
        tecla(f->ovmInformacao, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(f->ovmInformacao, " 4521");
        tecla(f->ovmInformacao, Qt::Key_Return);
        QTest::keyClicks(f->ovmInformacao, "loja centro");
        mrqtest::salvarGaleria(f, "FInfoCompl_editor");
        tecla(f->ovmInformacao, Qt::Key_O, Qt::AltModifier);
        EXPECT_FALSE(f->pnlInformacao->isVisible());
        EXPECT_EQ(linhas(f), QStringList({"[x] 3 Pedido do cliente numero 4521 loja centro",
                                          "[ ] 4 Entrega agendada para"}));
        tecla(f->viewMensagens, Qt::Key_F4);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(digitadas, "000003Pedido do cliente numero 4521 loja centro");

    // The second opening shows that choice; F8 unticks every row as the first row goes off.
    const bool segunda = digitar(digitadas, [](TFInfoCompl* f) {
        EXPECT_EQ(linhas(f), QStringList({"[x] 3 Pedido do cliente numero 4521 loja centro",
                                          "[ ] 4 Entrega agendada para"}));
        tecla(f->viewMensagens, Qt::Key_F8);
        EXPECT_EQ(linhas(f).join('|'),
                  "[ ] 3 Pedido do cliente numero 4521 loja centro|[ ] 4 Entrega agendada para");
        tecla(f->viewMensagens, Qt::Key_F8);
        tecla(f->viewMensagens, Qt::Key_F4);
    });
    EXPECT_TRUE(segunda);
    EXPECT_EQ(digitadas, "000003Pedido do cliente numero 4521 loja centro@#_#@000004Entrega agendada para");
}

TEST_F(InfoComplementarForm, EscFechaSemGravar) {
    QString digitadas = "000004Antes";
    const bool ok = digitar(
        digitadas,
        [](TFInfoCompl* f) {
            f->viewMensagens->setCurrentItem(f->viewMensagens->topLevelItem(1));
            tecla(f->viewMensagens, Qt::Key_Return);
            // Without the NF-e's long texts the memo stops at 790 characters.
            f->ovmInformacao->clear();
            QTest::keyClicks(f->ovmInformacao, QString(795, 'x'));
            EXPECT_EQ(f->ovmInformacao->toPlainText().size(), 790);
            tecla(f->ovmInformacao, Qt::Key_Escape);  // closes only the editor
            EXPECT_TRUE(f->isVisible());
            EXPECT_FALSE(f->pnlInformacao->isVisible());
            tecla(f->viewMensagens, Qt::Key_Escape);
        },
        false);
    EXPECT_FALSE(ok);
    EXPECT_EQ(digitadas, "000004Antes");
}

// Without typed definitions for the note the form is not shown and the run goes on.
TEST_F(InfoComplementarForm, SemDefinicoesNaoAbre) {
    TReg_ParametrosModulo p{};
    p.filial = 1;
    QString digitadas;
    EXPECT_TRUE(Digitar_InfoComplementares(p, 15, "5949", false, digitadas));
    EXPECT_EQ(digitadas, "");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// At its limit the memo refuses what would go beyond it, where the caret is: the text the user typed
// after the caret is never cut to make room.
TEST_F(InfoComplementarForm, TextoNoLimiteRecusaOExcessoSemCortarOFim) {
    const QString inicio = QString(390, 'a'), fim = QString(387, 'c') + "FIM";  // 780 characters
    QString digitadas;
    const bool ok = digitar(
        digitadas,
        [&](TFInfoCompl* f) {
            tecla(f->viewMensagens, Qt::Key_Return);
            // A text set whole over the limit keeps only what fits.
            f->ovmInformacao->setPlainText(QString(800, 'x'));
            EXPECT_EQ(f->ovmInformacao->toPlainText(), QString(790, 'x'));
            f->ovmInformacao->setPlainText(inicio + fim);
            QTextCursor meio = f->ovmInformacao->textCursor();
            meio.setPosition(static_cast<int>(inicio.size()));
            f->ovmInformacao->setTextCursor(meio);
            QTest::keyClicks(f->ovmInformacao, QString(20, 'b'));
            EXPECT_EQ(f->ovmInformacao->toPlainText(), inicio + QString(10, 'b') + fim);
            f->ovmInformacao->insertPlainText("colado");  // a paste at the limit adds nothing
            EXPECT_EQ(f->ovmInformacao->toPlainText(), inicio + QString(10, 'b') + fim);
            tecla(f->ovmInformacao, Qt::Key_O, Qt::AltModifier);
            tecla(f->viewMensagens, Qt::Key_F4);
        },
        false);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(digitadas.endsWith(QString(10, 'b') + fim)) << digitadas.right(40).toStdString();
}

}  // namespace
