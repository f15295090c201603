// Date edits with their calendars, the button edit, border strips, the caption button, the
// checked combo and the search edit, driven as real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "controls/ui/ButtonEdit.h"
#include "controls/ui/Calpop.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/QDBorders.h"
#include "controls/ui/QDCheckedComboBox.h"
#include "controls/ui/QDSearchEdit.h"
#include "controls/ui/Titlebtn.h"

namespace {

// Delivers the focus event straight to the widget with no real focus change, so the FocusIn and
// FocusOut handlers run even without an active window.
void foco(QWidget* w, QEvent::Type tipo) {
    QFocusEvent ev(tipo, Qt::TabFocusReason);
    QApplication::sendEvent(w, &ev);
}

TEST(DataEdit, TypingInsertsTheSeparators) {
    struct Caso {
        const char* teclas;
        QString esperado;
    };
    // The separators appear after the day and month digits. Letters are refused ("1a0b" gives
    // "10/"), a '-' after a single digit is refused ("3-1" gives "31/"), and a third typed slash
    // is refused ("1/2//" gives "1/2/").
    const std::vector<Caso> casos = {
        {"25122025", "25/12/2025"}, {"10052024", "10/05/2024"}, {"1a0b", "10/"}, {"1/2/", "1/2/"},
        {"1/2//", "1/2/"},          {"12.3", "12/3"},           {"3-1", "31/"},
    };
    for (const Caso& c : casos) {
        TDateEdit e;
        e.show();
        foco(&e, QEvent::FocusIn);
        QTest::keyClicks(&e, c.teclas);
        EXPECT_EQ(e.text(), c.esperado) << c.teclas;
    }
}

// The year "2024" is selected from position 6. The first typed '/' replaces it even though two
// slashes already remain, which makes a third; the second typed '/' is then refused.
TEST(DataEdit, AFreshEntryAcceptsOneMoreSeparator) {
    TDateEdit e;
    e.show();
    e.setText("10/05/2024");
    foco(&e, QEvent::FocusIn);
    e.setSelection(6, 4);
    QTest::keyClicks(&e, "//");
    EXPECT_EQ(e.text(), "10/05//");
}

// On an impossible date the plain edit keeps both its text and its earlier date, while the QD edit
// clears both; a valid short date such as 3/4/2025 is rewritten as 03/04/2025.
TEST(DataEdit, LeavingTheFieldDiffersBetweenTheFamilies) {
    TDateEdit simples;
    TQDDateEdit qd;
    for (TDateEditBase* e : {static_cast<TDateEditBase*>(&simples), static_cast<TDateEditBase*>(&qd)}) {
        e->SetDate(QDate(2024, 1, 15));
        e->setText("31/02/2024");
        foco(e, QEvent::FocusOut);
    }
    EXPECT_EQ(simples.text(), "31/02/2024");
    EXPECT_EQ(simples.GetDate().date(), QDate(2024, 1, 15));
    EXPECT_EQ(qd.text(), "");
    EXPECT_FALSE(qd.GetDate().isValid());

    simples.setText("3/4/2025");
    foco(&simples, QEvent::FocusOut);
    EXPECT_EQ(simples.GetDate().date(), QDate(2025, 4, 3));
    EXPECT_EQ(simples.text(), "03/04/2025");
}

// The QD edit takes the date as soon as the eight digits form a valid date, without emitting
// OnDateChange.
TEST(DataEdit, TwinTakesAValidDateWhileTyping) {
    TQDDateEdit qd;
    QSignalSpy mudancas(&qd, &TDateEditBase::OnDateChange);
    qd.show();
    QTest::keyClicks(&qd, "05032024");
    EXPECT_EQ(qd.GetDate().date(), QDate(2024, 3, 5));
    EXPECT_EQ(mudancas.count(), 0);
}

// Setting the same date twice emits only once. SetDate also marks the text as modified, and an
// invalid date empties the text.
TEST(DataEdit, SetDateFiresOnlyOnChange) {
    TDateEdit e;
    QSignalSpy mudancas(&e, &TDateEditBase::OnDateChange);
    e.SetDate(QDate(2025, 12, 25));
    e.SetDate(QDate(2025, 12, 25));
    EXPECT_EQ(mudancas.count(), 1);
    EXPECT_EQ(e.text(), "25/12/2025");
    EXPECT_TRUE(e.isModified());
    e.SetDate(QDate());
    EXPECT_EQ(e.text(), "");
}

// A double click fills in today and selects the whole text; a read-only edit is left without a
// date.
TEST(DataEdit, DoubleClickTakesTodayUnlessReadOnly) {
    TDateEdit e;
    e.show();
    QTest::mouseDClick(&e, Qt::LeftButton);
    EXPECT_EQ(e.GetDate().date(), QDate::currentDate());
    EXPECT_EQ(e.selectedText(), e.text());
    TDateEdit ro;
    ro.setReadOnly(true);
    ro.show();
    QTest::mouseDClick(&ro, Qt::LeftButton);
    EXPECT_FALSE(ro.GetDate().isValid());
}

TEST(DataEdit, MarkedDates) {
    TDateEdit e;
    e.AdicionaDataMarcada(QDate(2025, 5, 1));
    EXPECT_TRUE(e.Data_Marcada(QDate(2025, 5, 1)));
    EXPECT_FALSE(e.Data_Marcada(QDate(2025, 5, 2)));
    e.Limpa_DatasMarcadas();
    EXPECT_FALSE(e.Data_Marcada(QDate(2025, 5, 1)));
}

class Calendario : public ::testing::Test {
protected:
    // Sets the text, shows the edit and opens the calendar, then returns the popup; it is null
    // when the calendar did not open.
    TCalPopBase* abrir(const QString& texto) {
        e.setText(texto);
        e.show();
        e.AbreCalendario();
        return e.Calendario();
    }
    TDateEdit e;
};

TEST_F(Calendario, ReadOnlyEditDoesNotOpen) {
    e.setReadOnly(true);
    e.show();
    e.AbreCalendario();
    QTest::keyClick(&e, Qt::Key_Insert);
    EXPECT_EQ(e.Calendario(), nullptr);
}

// Insert opens the calendar on the edit's date. Day d sits in cell d plus the first day's cell
// minus one, so 25 December is 2 + 25 - 1 = 26; the popup measures 21 cell widths plus 8 across
// and 8 cell heights plus 2 down.
TEST_F(Calendario, InsertOpensAndTheGridStartsOnTheRightWeekDay) {
    e.setText("25/12/2025");
    e.show();
    QTest::keyClick(&e, Qt::Key_Insert);
    TCalPopBase* c = e.Calendario();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Atual(), QDate(2025, 12, 25));
    // 1 December 2025 is a Monday: cell 2.
    EXPECT_EQ(c->Grade(1), " ");
    EXPECT_EQ(c->Grade(2), "1");
    EXPECT_EQ(c->Grade(32), "31");
    EXPECT_EQ(c->CelulaAtual(), 26);
    EXPECT_EQ(c->size(), QSize(21 * c->W() + 8, 8 * c->H() + 2));
}

TEST_F(Calendario, KeysMoveTheCurrentDay) {
    struct Caso {
        QString inicio;
        int tecla;
        QDate esperado;
    };
    // PageUp and PageDown move a month but keep the day number, so an overflow runs on into the
    // next month: 31 Mar 2024 becomes 31 Feb, shown as 2 Mar. Home and End move a year but keep
    // the day of the year, so 15 Mar 2023 (day 74) becomes 14 Mar 2024 in the leap year. Left
    // moves a day, and Up and Down move a week.
    const std::vector<Caso> casos = {
        {"31/03/2024", Qt::Key_PageUp, QDate(2024, 3, 2)},
        {"15/01/2025", Qt::Key_PageUp, QDate(2024, 12, 15)},
        {"31/01/2025", Qt::Key_PageDown, QDate(2025, 3, 3)},
        {"15/03/2023", Qt::Key_Home, QDate(2024, 3, 14)},
        {"10/01/2024", Qt::Key_Home, QDate(2025, 1, 10)},
        {"14/03/2024", Qt::Key_End, QDate(2023, 3, 15)},
        {"10/01/2025", Qt::Key_End, QDate(2024, 1, 10)},
        {"01/03/2024", Qt::Key_Left, QDate(2024, 2, 29)},
        {"28/02/2024", Qt::Key_Down, QDate(2024, 3, 6)},
        {"06/03/2024", Qt::Key_Up, QDate(2024, 2, 28)},
    };
    // Each case reopens the popup from the edit's text and closes it with Escape, so the cases do
    // not affect each other.
    for (const Caso& c : casos) {
        TCalPopBase* pop = abrir(c.inicio);
        QTest::keyClick(pop, static_cast<Qt::Key>(c.tecla));
        EXPECT_EQ(pop->Atual(), c.esperado) << c.inicio.toStdString() << " key " << c.tecla;
        QTest::keyClick(pop, Qt::Key_Escape);
    }
    EXPECT_EQ(e.text(), "06/03/2024") << "Escape leaves the edit alone";
}

// Right moves to 11 May; Return writes that day into the edit and hides the popup.
TEST_F(Calendario, EnterPicksTheDay) {
    TCalPopBase* pop = abrir("10/05/2024");
    QTest::keyClick(pop, Qt::Key_Right);
    QTest::keyClick(pop, Qt::Key_Return);
    EXPECT_EQ(e.GetDate().date(), QDate(2024, 5, 11));
    EXPECT_EQ(e.text(), "11/05/2024");
    EXPECT_FALSE(pop && pop->isVisible());
}

// A press on blank cell 1 starts no tracking, and a release there neither changes the day nor
// closes the popup. A press on a day selects it, moving the pointer drags the selection, and the
// release commits it to the edit.
TEST_F(Calendario, MouseDragFollowsThePointerAndBlankCellsDoNothing) {
    TCalPopBase* pop = abrir("10/05/2024");  // 1 May 2024 is a Wednesday: cell 4
    const QPoint vazia = pop->RetanguloCelula(1).center();
    QTest::mousePress(pop, Qt::LeftButton, {}, vazia);
    EXPECT_FALSE(pop->Rastreando());
    QTest::mouseRelease(pop, Qt::LeftButton, {}, vazia);
    EXPECT_EQ(pop->Atual(), QDate(2024, 5, 10));
    EXPECT_TRUE(pop->isVisible());

    // Cell 4 holds day 1, so day 20 is cell 4 + 19.
    QTest::mousePress(pop, Qt::LeftButton, {}, pop->RetanguloCelula(4 + 19).center());  // day 20
    EXPECT_EQ(pop->Atual(), QDate(2024, 5, 20));
    QTest::mouseMove(pop, pop->RetanguloCelula(4 + 21).center());  // day 22
    EXPECT_EQ(pop->Atual(), QDate(2024, 5, 22));
    QTest::mouseRelease(pop, Qt::LeftButton, {}, pop->RetanguloCelula(4 + 21).center());
    EXPECT_EQ(e.GetDate().date(), QDate(2024, 5, 22));
    EXPECT_EQ(e.text(), "22/05/2024");
}

// The arrows step a month just as PageUp and PageDown do: 31 Mar becomes 31 Feb, which is 2 Mar,
// and the next arrow then gives 2 Apr.
TEST_F(Calendario, ArrowButtonsChangeTheMonth) {
    TCalPopBase* pop = abrir("31/03/2024");
    QTest::mouseClick(pop, Qt::LeftButton, {}, pop->SetaAnterior().center());
    EXPECT_EQ(pop->Atual(), QDate(2024, 3, 2));
    QTest::mouseClick(pop, Qt::LeftButton, {}, pop->SetaProxima().center());
    EXPECT_EQ(pop->Atual(), QDate(2024, 4, 2));
}

// Flat edit: the 17x17 button is inset by the 1-pixel border, at x = 98 - 1 - 17 = 80 and y = 1.
// 3D edit: it sits flush, at 96 - 17 = 79 and y = 0.
TEST(BotaoEdit, ButtonSitsAtTheRightEdge) {
    TButtonEdit plano;
    plano.SetCtl3D(false);
    plano.show();
    plano.resize(98, 19);
    EXPECT_EQ(plano.Button()->geometry(), QRect(80, 1, 17, 17));
    TButtonEdit tresD;
    tresD.show();
    tresD.resize(96, 17);
    EXPECT_EQ(tresD.Button()->geometry(), QRect(79, 0, 17, 17));

    QSignalSpy cliques(&tresD, &TButtonEdit::OnButtonClick);
    tresD.show();
    QTest::mouseClick(tresD.Button(), Qt::LeftButton);
    ASSERT_EQ(cliques.count(), 1);
    // OnButtonClick carries the edit itself as its argument.
    EXPECT_EQ(cliques[0][0].value<QObject*>(), &tresD);
    // Once the button is disabled, a click on it emits nothing.
    tresD.SetEnabledButton(false);
    QTest::mouseClick(tresD.Button(), Qt::LeftButton);
    EXPECT_EQ(cliques.count(), 1);
}

// After the parent grows to 120x60, each strip follows its own edge at a thickness of one pixel.
TEST(Bordas, StripsKeepToTheirEdge) {
    QWidget pai;
    pai.resize(100, 50);
    auto* baixo = new TQDBottomBorder(&pai);
    auto* direita = new TQDRightBorder(&pai);
    auto* esquerda = new TQDLeftBorder(&pai);
    pai.show();
    pai.resize(120, 60);
    EXPECT_EQ(baixo->geometry(), QRect(0, 59, 120, 1));
    EXPECT_EQ(direita->geometry(), QRect(119, 0, 1, 60));
    EXPECT_EQ(esquerda->geometry(), QRect(0, 0, 1, 60));
    EXPECT_EQ(baixo->palette().color(QPalette::Window), QColor(0x5A, 0x2D, 0x91));
}

// Records the message and both parameters of each TMensagemJanela event and consumes it; every
// other event goes on to QObject.
class Alvo : public QObject {
public:
    QList<std::tuple<int, qintptr, qintptr>> mensagens;
    bool event(QEvent* ev) override {
        if (ev->type() == TMensagemJanela::Tipo()) {
            auto* m = static_cast<TMensagemJanela*>(ev);
            mensagens.append({m->Mensagem, m->WParam, m->LParam});
            return true;
        }
        return QObject::event(ev);
    }
};

// With an empty caption the button shows "Menu". It sits Deslocamento() pixels in from the form's
// right edge and keeps that distance as the form is resized.
TEST(BotaoTitulo, ClickPostsTheMessageOnlyWhenReleasedOverAnEnabledButton) {
    QWidget form;
    form.resize(600, 400);
    Alvo alvo;
    auto* b = new TTitlebtn(&form);
    b->Init("", &alvo);
    EXPECT_EQ(b->Legenda(), "Menu");
    QSignalSpy cliques(b, &TTitlebtn::OnClick);
    form.show();
    b->SetVisible(true);
    ASSERT_NE(b->Botao(), nullptr);
    QWidget* w = b->Botao();
    EXPECT_EQ(w->geometry().left(), 600 - b->Deslocamento());
    form.resize(700, 400);
    EXPECT_EQ(w->geometry().left(), 700 - b->Deslocamento());

    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    // The message is posted, so pending events must be processed before it reaches alvo.
    QCoreApplication::processEvents();
    EXPECT_EQ(cliques.count(), 1);
    ASSERT_EQ(alvo.mensagens.size(), 1);
    EXPECT_EQ(alvo.mensagens[0], std::make_tuple(2278, qintptr(1005), qintptr(0)));

    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b->EstadoDesenhado(), TTitlebtn::Estado::Pressionado);
    // Dragging off the button draws it normal again, and the release out there produces no click.
    QTest::mouseMove(w, QPoint(500, 5));
    EXPECT_EQ(b->EstadoDesenhado(), TTitlebtn::Estado::Normal);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(500, 5));
    EXPECT_EQ(cliques.count(), 1);

    // A disabled button is drawn as disabled, and a click on it neither emits OnClick nor posts a
    // message.
    b->SetEnabled(false);
    EXPECT_EQ(b->EstadoDesenhado(), TTitlebtn::Estado::Desabilitado);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(cliques.count(), 1);
    EXPECT_EQ(alvo.mensagens.size(), 1);
}

// On a frameless form no button widget is made. When a form holds two title buttons, the one shown
// here stays hidden.
TEST(BotaoTitulo, NotShownOnABorderlessFormNorWhenTheFormHasTwo) {
    QWidget semBorda(nullptr, Qt::FramelessWindowHint);
    TTitlebtn b(&semBorda);
    b.Init("MENU FISCAL", nullptr);
    b.SetVisible(true);
    EXPECT_FALSE(b.Visible());
    EXPECT_EQ(b.Botao(), nullptr);

    QWidget form;
    auto* um = new TTitlebtn(&form);
    new TTitlebtn(&form);
    um->SetVisible(true);
    EXPECT_FALSE(um->Visible());
}

class Combo : public ::testing::Test {
protected:
    void SetUp() override { c.show(); }
    TQDCheckedComboBox c;
    QObject va, vb, vc;
};

// With nothing checked, the text is SELECIONE and the hint is empty. Checked captions are joined
// with ", " in row order, and CheckedValues returns their objects in that same order.
TEST_F(Combo, CheckedCaptionsBecomeTheTextAndTheHint) {
    c.AddItem("A", &va);
    c.AddItem("B", &vb);
    c.AddItem("C", &vc);
    EXPECT_EQ(c.text(), "SELECIONE");
    c.AlternaLinha(0);
    c.AlternaLinha(2);
    EXPECT_EQ(c.text(), "A, C");
    EXPECT_EQ(c.toolTip(), "A, C");
    EXPECT_EQ(*c.CheckedValues(), (QList<QObject*>{&va, &vc}));
    EXPECT_EQ(c.CheckedCount(), 2);
    c.AlternaLinha(0);
    c.AlternaLinha(2);
    EXPECT_EQ(c.text(), "SELECIONE");
    EXPECT_EQ(c.toolTip(), "");
}

// The select-all row is inserted at row 0 with its caption upper-cased, so AlternaLinha's row n is
// item n - 1 while it shows. Checking it checks every enabled row, and the row stays unchecked
// while any counted row, such as the disabled B, is unchecked.
TEST_F(Combo, SelectAllRow) {
    c.AddItem("A");
    c.AddItem("B", nullptr, true, false);  // a row that cannot change
    c.AddItem("C", nullptr, false);        // does not count for the select-all row
    c.AddItem("D");
    c.SetCapSelectAll("Geral");
    c.SetShowSelectAll(true);
    ASSERT_EQ(c.Lista()->item(0)->text(), "GERAL");
    ASSERT_EQ(c.Lista()->count(), 5);
    c.AlternaLinha(0);
    ASSERT_EQ(c.Lista()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(c.text(), "GERAL");
    EXPECT_TRUE(c.Item(0).Checked);
    EXPECT_FALSE(c.Item(1).Checked) << "a disabled row keeps its state";
    EXPECT_TRUE(c.Item(2).Checked);
    c.AlternaLinha(4);  // D off
    EXPECT_EQ(c.Lista()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(c.text(), "A, C");
    c.AlternaLinha(3);  // C off: does not count
    c.AlternaLinha(4);  // D on again
    EXPECT_EQ(c.Lista()->item(0)->checkState(), Qt::Unchecked) << "B is still unchecked and counts";
    c.SetShowSelectAll(false);
    EXPECT_EQ(c.Lista()->count(), 4);
    EXPECT_EQ(c.text(), "A, D");
}

// Here only A counts, so checking A (row 1) alone checks the select-all row as well.
TEST_F(Combo, ItemWithoutTheFlagDoesNotHoldBackTheSelectAllRow) {
    c.AddItem("A");
    c.AddItem("C", nullptr, false);
    c.SetCapSelectAll("todos");
    c.SetShowSelectAll(true);
    c.AlternaLinha(1);
    EXPECT_EQ(c.Lista()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(c.text(), "TODOS");
}

// The drop-down is 16 pixels per row plus 2: 10 rows give 162, and 0 means all 30 rows. Return
// closes it without emitting OnCloseUp, whereas FechaDropDown(true) emits it, and after Clear the
// height is 18.
TEST_F(Combo, DropDownHeightAndClosing) {
    for (int i = 0; i < 30; ++i) c.AddItem(QString::number(i));
    c.SetDropDownCount(10);
    EXPECT_EQ(c.DropDown()->height(), 162);
    c.SetDropDownCount(0);
    EXPECT_EQ(c.DropDown()->height(), 30 * 16 + 2);

    QSignalSpy fechou(&c, &TQDCheckedComboBox::OnCloseUp);
    QTest::mouseClick(c.Botao(), Qt::LeftButton);
    ASSERT_TRUE(c.DropDown()->isVisible());
    EXPECT_EQ(c.Lista()->currentRow(), 0);
    QTest::keyClick(c.Lista(), Qt::Key_Return);
    EXPECT_FALSE(c.DropDown()->isVisible());
    EXPECT_EQ(fechou.count(), 0);
    QTest::keyClick(&c, Qt::Key_Down);
    ASSERT_TRUE(c.DropDown()->isVisible());
    c.FechaDropDown(true);
    EXPECT_EQ(fechou.count(), 1);
    c.Clear();
    EXPECT_EQ(c.text(), "SELECIONE");
    EXPECT_EQ(c.DropDown()->height(), 18);
}

// The search edit starts with no query kind and upper-cases letters as they are typed.
TEST(Pesquisa, DefaultsAndUpperCaseInput) {
    TQDSearchEdit s;
    EXPECT_EQ(s.QueryType, qdqtNone);
    EXPECT_TRUE(s.StopAfterQuery && s.StopAfterQueryEmptyReturn && s.ValidateOnExit);
    EXPECT_EQ(s.UniqueId, 0);
    EXPECT_EQ(s.font().family(), "Dosis");
    s.show();
    QTest::keyClicks(&s, "dipirona");
    EXPECT_EQ(s.text(), "DIPIRONA");
    EXPECT_EQ(int(qdqtCEST), 21);
}

}  // namespace
