// Locking and releasing a form, one-control switches and focus helpers, on a real form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/ui/ButtonEdit.h"
#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilForm.h"

namespace {

// Builds one shown, active form that holds a control of each kind the UtilForm functions handle.
// The tests check class-name mapping, locking and releasing the whole form, per-control switches,
// the blocked test, the focus helpers and the search for a panel's first and last entry control.
// Controls are named by prefix, and some carry kPropClasseControle so that they report another
// class. The fixture's desabilitados list is passed to every lock and release so that controls
// disabled before a lock stay disabled after it. proprio reads a widget's own enabled state,
// ignoring its ancestors, so a locked control differs from one that sits inside a disabled group.
template <typename T>
T* criar(QWidget* pai, const char* nome) {
    auto* w = new T(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

class Form : public ::testing::Test {
protected:
    void SetUp() override {
        form.resize(500, 400);
        edtNome = criar<QLineEdit>(&form, "edtNome");
        edtValor = criar<TCurrencyEdit>(&form, "edtValor");
        btnGravar = criar<QPushButton>(&form, "btnGravar");
        // The mixed case is deliberate: this button still stays enabled in the lock test, so close
        // buttons are recognised whatever the case of the name.
        btnFechar = criar<QPushButton>(&form, "btnfEcHaR");
        ovbFechar = criar<TMMButton>(&form, "ovbFecharTela");
        ovbGravar = criar<TMMButton>(&form, "ovbGravar");
        png = criar<QPushButton>(&form, "pngFechar");
        // The class property makes Nome_Classe report TPNGBUTTON for a plain push button.
        png->setProperty(kPropClasseControle, "TPNGBUTTON");
        pngOk = criar<QPushButton>(&form, "pngOK");
        // pngOK has the same class but is not a close button, so the lock disables it.
        pngOk->setProperty(kPropClasseControle, "TPNGBUTTON");
        cbx = criar<QComboBox>(&form, "cbxTipo");
        cbx->addItems({"A", "B", "C"});
        chk = criar<QCheckBox>(&form, "chkAtivo");
        lv = criar<QTreeWidget>(&form, "lvItens");
        // Five top-level rows give the list view rows 0 to 4 for the remembered-row test.
        for (int i = 0; i < 5; ++i) new QTreeWidgetItem(lv, QStringList{QString::number(i)});
        lst = criar<QListWidget>(&form, "lstLotes");
        lbl = criar<QLabel>(&form, "lblTitulo");
        auto* grupo = criar<QGroupBox>(&form, "grpDados");
        edtGrupo = criar<QLineEdit>(grupo, "edtGrupo");
        pc = criar<QTabWidget>(&form, "pcAbas");
        // The page is created without a parent; addTab reparents it into the tab widget, so
        // edtPagina sits two levels below the form.
        auto* pagina = new QWidget;
        pagina->setObjectName("tabPagina");
        pc->addTab(pagina, "P");
        edtPagina = criar<QLineEdit>(pagina, "edtPagina");
        bed = criar<TButtonEdit>(&form, "bedCliente");
        dt = criar<TDateEdit>(&form, "dtEmissao");
        // The focus tests need the form visible and active, so SetUp aborts if the window never
        // becomes active.
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Every control the lock must disable, including those nested in a group box and in a tab
    // page; the label and the close buttons are not in this list.
    QList<QWidget*> trancaveis() const {
        return {edtNome, edtValor, btnGravar, ovbGravar, pngOk,     cbx, chk,
                lv,      lst,      edtGrupo,  pc,        edtPagina, bed, dt};
    }
    QList<QWidget*> fechar() const { return {btnFechar, ovbFechar, png}; }

    QWidget form;
    QLineEdit *edtNome, *edtGrupo, *edtPagina;
    TCurrencyEdit* edtValor;
    QPushButton *btnGravar, *btnFechar, *png, *pngOk;
    TMMButton *ovbFechar, *ovbGravar;
    QComboBox* cbx;
    QCheckBox* chk;
    QTreeWidget* lv;
    QListWidget* lst;
    QLabel* lbl;
    QTabWidget* pc;
    TButtonEdit* bed;
    TDateEdit* dt;
    // A lock fills this list with the object names of controls it found already disabled, and the
    // release then leaves those controls off.
    QStringList desabilitados;
};

bool proprio(QWidget* w) {
    return w->isEnabledTo(w->parentWidget());
}

TEST_F(Form, ClassNamesAreExact) {
    EXPECT_EQ(Nome_Classe(edtNome), "TEDIT");
    EXPECT_EQ(Nome_Classe(edtValor), "TCURRENCYEDIT");
    EXPECT_EQ(Nome_Classe(ovbGravar), "TMMBUTTON");
    EXPECT_EQ(Nome_Classe(png), "TPNGBUTTON");
    EXPECT_EQ(Nome_Classe(lv), "TLISTVIEW");
    EXPECT_EQ(Nome_Classe(dt), "TDATEEDIT");
    // A plain QWidget has no mapped name, so the result is an empty string.
    EXPECT_EQ(Nome_Classe(&form), "");
    EXPECT_TRUE(Eh_DaClasse(edtValor, "TEDIT")) << "membership follows the base class";
}

TEST_F(Form, LockDisablesAllButTheCloseButtonsAndReleaseRestores) {
    // chk starts disabled and lbl starts enabled, so the test can show that only chk is recorded
    // and that a label is untouched without the label flag.
    chk->setEnabled(false);
    lbl->setEnabled(true);
    Bloqueia_Form(&form, false, desabilitados);
    EXPECT_EQ(HelpContext(&form), kFormBloqueado);
    EXPECT_FALSE(Form_Liberado(&form));
    for (QWidget* w : trancaveis()) EXPECT_FALSE(proprio(w)) << w->objectName().toStdString();
    for (QWidget* w : fechar()) EXPECT_TRUE(proprio(w)) << w->objectName().toStdString();
    EXPECT_TRUE(proprio(lbl)) << "labels only with the flag";
    // The inner button of a TButtonEdit keeps its own state; only the outer control is disabled.
    EXPECT_TRUE(proprio(bed->Button())) << "inner parts of a control are not the form's";
    EXPECT_EQ(desabilitados, QStringList{"chkAtivo"});

    Bloqueia_Form(&form, true, desabilitados);
    EXPECT_EQ(HelpContext(&form), kFormLiberado);
    EXPECT_TRUE(Form_Liberado(&form));
    // Every control except chk comes back; chk stays off because its name was saved in
    // desabilitados.
    for (QWidget* w : trancaveis()) EXPECT_EQ(proprio(w), w != chk) << w->objectName().toStdString();
}

TEST_F(Form, ReleasingANeverLockedFormEnablesEverything) {
    // Controls disabled before any lock are not in the list, so a release with no lock before it
    // turns them on as well.
    edtNome->setEnabled(false);
    cbx->setEnabled(false);
    Bloqueia_Form(&form, true, desabilitados);
    for (QWidget* w : trancaveis()) EXPECT_TRUE(proprio(w)) << w->objectName().toStdString();
}

TEST_F(Form, LabelsExceptionsAndColours) {
    // The extra arguments turn on labels, name edtNome and cbxTipo as exceptions that stay
    // enabled, and switch colours, so a locked edit takes the Button colour as its Base.
    Bloqueia_Form(&form, false, desabilitados, nullptr, true, "edtNome,cbxTipo", true);
    EXPECT_FALSE(proprio(lbl));
    EXPECT_TRUE(proprio(edtNome));
    EXPECT_TRUE(proprio(cbx));
    EXPECT_EQ(edtGrupo->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    // Releasing with the same flags brings the label back and restores the application's Base
    // colour.
    Bloqueia_Form(&form, true, desabilitados, nullptr, true, "", true);
    EXPECT_TRUE(proprio(lbl));
    EXPECT_EQ(edtGrupo->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

TEST_F(Form, RememberedFocusSurvivesADoubleLockAndComesBack) {
    edtGrupo->setFocus();
    ASSERT_EQ(form.focusWidget(), edtGrupo);
    Bloqueia_Form(&form, false, desabilitados);
    EXPECT_EQ(Foco_Lembrado(), edtGrupo);
    Bloqueia_Form(&form, false, desabilitados);
    // The second lock runs while focus has already left the disabled edit, yet the remembered
    // control is still edtGrupo and is not overwritten.
    EXPECT_EQ(Foco_Lembrado(), edtGrupo);
    Bloqueia_Form(&form, true, desabilitados);
    EXPECT_EQ(QApplication::focusWidget(), edtGrupo);
    // A second release does nothing.
    edtNome->setEnabled(false);
    Bloqueia_Form(&form, true, desabilitados);
    EXPECT_FALSE(proprio(edtNome));
}

TEST_F(Form, FocusIsNotGivenBackToAControlThatBecameReadOnly) {
    edtNome->setFocus();
    Bloqueia_Form(&form, false, desabilitados);
    edtNome->setReadOnly(true);
    Bloqueia_Form(&form, true, desabilitados);
    // A control that became read-only while the form was locked is passed over when focus is given
    // back.
    EXPECT_NE(QApplication::focusWidget(), edtNome);
}

TEST_F(Form, ListViewGetsItsRememberedRowOnRelease) {
    // Each pair is a help context and the row it should select: 7 lies beyond the five rows and -3
    // is negative, so both land on row 0, while 2 and 4 select those rows.
    for (const auto& [help, linha] : std::vector<std::pair<int, int>>{{7, 0}, {2, 2}, {-3, 0}, {4, 4}}) {
        SetHelpContext(lv, help);
        lv->setCurrentItem(nullptr);
        Bloqueia_Form(&form, false, desabilitados);
        // The list view passed to the release gets its current row, its selection and the focus
        // from its help context.
        Bloqueia_Form(&form, true, desabilitados, lv);
        EXPECT_EQ(lv->indexOfTopLevelItem(lv->currentItem()), linha) << help;
        EXPECT_TRUE(lv->currentItem()->isSelected());
        EXPECT_EQ(QApplication::focusWidget(), lv);
    }
}

TEST_F(Form, OneControlSwitches) {
    chk->setChecked(false);
    // On a check box the lock value "1" checks it and the release value "0" unchecks it; locking
    // also disables it.
    Bloqueia_Controle(chk, true, "1", "0");
    EXPECT_FALSE(chk->isEnabled());
    EXPECT_TRUE(chk->isChecked());
    Bloqueia_Controle(chk, false, "1", "0");
    EXPECT_TRUE(chk->isEnabled());
    EXPECT_FALSE(chk->isChecked());

    // An edit is made read-only rather than disabled, and its text is set to the lock value.
    Bloqueia_Controle(edtNome, true, "travado", "livre");
    EXPECT_TRUE(edtNome->isReadOnly());
    EXPECT_EQ(edtNome->text(), "travado");
    // NOCHANGE sits in the lock-value slot, which a release does not use; the release text and
    // strong focus come back.
    Bloqueia_Controle(edtNome, false, "NOCHANGE", "livre");
    EXPECT_EQ(edtNome->text(), "livre");
    EXPECT_EQ(edtNome->focusPolicy(), Qt::StrongFocus);

    cbx->setCurrentIndex(1);
    // The index text must parse as an integer of -1 or more: "abc" and "-2" leave index 1 in
    // place, and "-1" clears the selection.
    Habilita_Controle(cbx, false, -1, "abc");
    EXPECT_EQ(cbx->currentIndex(), 1);
    Habilita_Controle(cbx, false, -1, "-2");
    EXPECT_EQ(cbx->currentIndex(), 1);
    Habilita_Controle(cbx, false, -1, "-1");
    EXPECT_EQ(cbx->currentIndex(), -1);
    // Passing true disables the combo and still sets its index to 2.
    Habilita_Controle(cbx, true, -1, "2");
    EXPECT_FALSE(cbx->isEnabled());
    EXPECT_EQ(cbx->currentIndex(), 2);

    // On an edit the call sets read-only, help context 12, the text and click-only focus; a
    // release without a context leaves the 12 in place.
    Habilita_Controle(edtValor, true, 12, "5,00");
    EXPECT_TRUE(edtValor->isReadOnly());
    EXPECT_EQ(HelpContext(edtValor), 12);
    EXPECT_EQ(edtValor->text(), "5,00");
    EXPECT_EQ(edtValor->focusPolicy(), Qt::ClickFocus);
    Habilita_Controle(edtValor, false);
    EXPECT_FALSE(edtValor->isReadOnly());
    EXPECT_EQ(HelpContext(edtValor), 12);
}

TEST_F(Form, BlockedControls) {
    EXPECT_FALSE(Controle_Bloqueado(edtNome));
    edtNome->setReadOnly(true);
    EXPECT_TRUE(Controle_Bloqueado(edtNome));
    // Being hidden counts as blocked, just as being disabled or read-only does.
    cbx->hide();
    EXPECT_TRUE(Controle_Bloqueado(cbx));
    chk->setEnabled(false);
    EXPECT_TRUE(Controle_Bloqueado(chk));
    btnGravar->setEnabled(false);
    EXPECT_FALSE(Controle_Bloqueado(btnGravar)) << "other classes are never blocked";
    QWidget oculto;
    auto* e = criar<QLineEdit>(&oculto, "e");
    EXPECT_FALSE(Controle_Bloqueado(e)) << "a form not on screen yet";
}

TEST_F(Form, FocusOnlyOnListedClassesThatCanTakeIt) {
    Foca_Controle(edtValor);
    EXPECT_EQ(QApplication::focusWidget(), edtValor);
    Foca_Controle(cbx);
    EXPECT_EQ(QApplication::focusWidget(), cbx);
    ovbGravar->setFocusPolicy(Qt::StrongFocus);
    Foca_Controle(ovbGravar);
    // ovbGravar's class is not one that Foca_Controle focuses, so focus stays on cbx even with a
    // strong focus policy.
    EXPECT_EQ(QApplication::focusWidget(), cbx);
    // Disabling the group box leaves edtGrupo unable to take focus, although its own state is
    // still enabled.
    edtGrupo->parentWidget()->setEnabled(false);
    Foca_Controle(edtGrupo);
    EXPECT_EQ(QApplication::focusWidget(), cbx);
}

TEST_F(Form, FirstAndLastEntryControlsOfAPanel) {
    QWidget painel;
    auto* ro = criar<QLineEdit>(&painel, "edtSomenteLeitura");
    ro->setReadOnly(true);
    auto* combo = criar<QComboBox>(&painel, "cbx");
    auto* check = criar<QCheckBox>(&painel, "chk");
    auto* botao = criar<QPushButton>(&painel, "btn");
    // TabOrder ranks the controls: the read-only edit and the push button cannot be extremes,
    // which leaves the combo as first and the check box as last.
    for (auto [w, ordem] : std::vector<std::pair<QWidget*, int>>{{ro, 0}, {combo, 1}, {check, 2}, {botao, 3}})
        w->setProperty("TabOrder", ordem);
    EXPECT_EQ(Get_ControleExtremo(&painel, true), combo);
    EXPECT_EQ(Get_ControleExtremo(&painel, false), check);
    EXPECT_TRUE(Is_ControleExtremo(combo, true));
    EXPECT_TRUE(Is_ControleExtremo(check, false));
    EXPECT_FALSE(Is_ControleExtremo(botao, false)) << "not an entry control";
    // A null panel gives null.
    EXPECT_EQ(Get_ControleExtremo(nullptr, true), nullptr);
    // Without a declared tab order a control keeps its place of creation.
    QWidget outro;
    auto* a = criar<QLineEdit>(&outro, "a");
    auto* b = criar<TCurrencyEdit>(&outro, "b");
    auto* c = criar<QLineEdit>(&outro, "c");
    // Only a declares an order, 5, which puts it after b and c; those two keep their creation
    // order, so b is first and a is last.
    a->setProperty("TabOrder", 5);
    EXPECT_EQ(Get_ControleExtremo(&outro, true), b);
    EXPECT_EQ(Get_ControleExtremo(&outro, false), a);
    EXPECT_TRUE(Is_ControleExtremo(b, true)) << "a subclass of a listed class counts";
    b->setEnabled(false);
    // The disabled b is skipped, so c becomes the first.
    EXPECT_EQ(Get_ControleExtremo(&outro, true), c);
}

}  // namespace
