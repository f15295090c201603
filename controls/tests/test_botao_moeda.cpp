// The picture button and the currency edit, driven with the mouse and the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "controls/FormataFloat.h"
#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Parses a literal with '.' as its separator, so every case is written in one locale-free form;
// the stored scale is four places, as 12.5 gives raw 125000 below.
Currency C(const char* texto) {
    return Currency::fromText(QString::fromLatin1(texto), u'.');
}

// Each test gets an empty icones folder inside a temporary directory, and the host is configured
// with that directory before any button is made.
class BotaoFigura : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        QDir(pasta.path()).mkdir("icones");
        Host_Configurar(pasta.path());
    }
    // Writes a solid-colour BMP of l by a pixels into the icones folder; a failed save stops the
    // test at that point.
    void figura(const QString& nome, int l, int a, QColor cor) {
        QImage img(l, a, QImage::Format_RGB32);
        img.fill(cor);
        ASSERT_TRUE(img.save(pasta.path() + "/icones/" + nome, "BMP"));
    }
    // Sends the enter event straight to the widget, so the hover state changes without a real
    // pointer and without the window being shown.
    static void entrar(QWidget* w) {
        QEnterEvent ev(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(w, &ev);
    }
    static void sair(QWidget* w) {
        QEvent ev(QEvent::Leave);
        QApplication::sendEvent(w, &ev);
    }
    // The temporary directory and its pictures are removed when the fixture ends.
    QTemporaryDir pasta;
};

// The b-prefixed file is the normal picture and the a-prefixed file the hover picture, and the
// button takes the normal picture's 80x24 size.
TEST_F(BotaoFigura, KindLoadsItsPicturesAndTakesTheNormalPictureSize) {
    figura("bgravar_g.bmp", 80, 24, Qt::green);
    figura("agravar_g.bmp", 80, 24, Qt::yellow);
    TMMButton b;
    b.SetMMButtonType(btGravar_G);
    EXPECT_EQ(b.size(), QSize(80, 24));
    EXPECT_EQ(b.PicAtual().toImage().pixelColor(1, 1), QColor(Qt::green));
    entrar(&b);
    EXPECT_EQ(b.PicAtual().toImage().pixelColor(1, 1), QColor(Qt::yellow));
    sair(&b);
    b.setEnabled(false);
    // No disabled picture: the normal one is drawn.
    EXPECT_EQ(b.PicAtual().toImage().pixelColor(1, 1), QColor(Qt::green));
    // grab() checks what was actually painted, not just which pixmap was chosen.
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 5), QColor(Qt::green));
}

// Stems are lowercase and do not always follow the enum name: btNovo_Vda maps to nova_vda and
// btRazao_Estoque_R maps to razao_r.
TEST_F(BotaoFigura, PictureStemsAndCaseOfFileNames) {
    const std::vector<std::pair<TMMButtonType, QString>> casos = {
        {btNulo, ""},
        {btNovo_N, "novo_n"},
        {btPgtoParcial_M, "pgtoparcial_m"},
        {btNovo_Vda, "nova_vda"},
        {btProduto_Est_Vda, "produtos_est_vda"},
        {btConfronto_C, "confrontar_c"},
        {btAAliberar_a, "aliberar_a"},
        {btRazao_Estoque_R, "razao_r"},
        {btImprimirp_I, "imprimirp_i"},
    };
    for (const auto& [tipo, radical] : casos) EXPECT_EQ(MMButtonType_Radical(tipo), radical) << int(tipo);
    EXPECT_EQ(MMButtonType_Nome(TMMButtonType(98)), "btImprimirp_I");

    // Files named in upper case still load, and btNulo's empty stem resolves to plain b.bmp, whose
    // 12x14 size the button takes.
    figura("BNOVA_VDA.BMP", 40, 20, Qt::blue);
    figura("b.bmp", 12, 14, Qt::red);
    TMMButton vda, nulo;
    vda.SetMMButtonType(btNovo_Vda);
    EXPECT_EQ(vda.size(), QSize(40, 20));
    nulo.SetMMButtonType(btNulo);
    EXPECT_EQ(nulo.size(), QSize(12, 14));
}

// No picture for btOK_O exists in the folder, so the button falls back to its drawn face.
TEST_F(BotaoFigura, ClicksComeOnlyFromAMouseReleaseOverTheButton) {
    TMMButton b;  // no picture on disk
    b.SetMMButtonType(btOK_O);
    b.SetCaption("&OK");
    b.resize(81, 25);
    b.show();
    QSignalSpy cliques(&b, &TMMButton::OnClick);
    // Left and right clicks each count once.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(cliques.count(), 2);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(b.Pressionado());
    // x = 200 lies outside the 81-pixel-wide button, so this release is off the button.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_FALSE(b.Pressionado());
    EXPECT_EQ(cliques.count(), 2) << "a release off the button must not click";
    // Click() here emits no OnClick; the count stays at 2.
    b.Click();
    EXPECT_EQ(cliques.count(), 2);
    EXPECT_EQ(b.focusPolicy(), Qt::NoFocus);
    // Without pictures the face and caption are drawn, so the button is not blank.
    const QImage img = b.grab().toImage();
    // Samples the middle row: more than two distinct colours means the face, its edges and the
    // caption were all painted.
    QSet<QRgb> cores;
    for (int x = 0; x < img.width(); ++x) cores.insert(img.pixel(x, img.height() / 2));
    EXPECT_GT(cores.size(), 2);
}

TEST(FormataFloat, DisplayFormats) {
    struct Caso {
        QString formato;
        const char* valor;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"0.00", "12.5", "12,50"},
        {"0.00", "-0.004", "0,00"},
        {"0.00", "0.005", "0,01"},
        {"0.00", "-0.005", "-0,01"},
        {"0", "12.5", "13"},
        {"0", "-2.5", "-3"},
        {"#,##0.00", "1234567.891", "1.234.567,89"},
        {"##.00", "0.5", ",50"},
        {"0.##", "3.1", "3,1"},
        {"0.00;(0.00)", "-12", "(12,00)"},
        {"0.00;(0.00);zero", "0", "zero"},
        {"R$ 0.00", "7", "R$ 7,00"},
        {"", "1.25", "1,25"},
        {"", "3", "3"},
    };
    // The separators are passed as decimal ',' and thousands '.', so a format's '.' prints as ','
    // and its ',' as '.'. Here -0.004 rounds to 0,00 without a sign, -0.005 rounds away from zero
    // to -0,01, "##.00" drops a zero integer part, and an empty format prints only the digits
    // needed.
    for (const Caso& c : casos)
        EXPECT_EQ(Formata_Float(c.formato, C(c.valor), u',', u'.'), c.esperado)
            << c.formato.toStdString() << " " << c.valor;
}

// Every test starts from a shown edit whose decimal separator is ','.
class EditMoeda : public ::testing::Test {
protected:
    void SetUp() override {
        e.SetDecimalSeparator(u',');
        e.show();
    }
    TCurrencyEdit e;
};

// A fresh edit keeps the default '.', which is why it shows 0.00 while the fixture's edit shows
// 0,00.
TEST_F(EditMoeda, NewFieldShowsZero) {
    TCurrencyEdit novo;
    EXPECT_EQ(novo.text(), "0.00");
    EXPECT_EQ(e.text(), "0,00");
}

// Raw 125000 is 12.5 at four stored places; Enter then reformats the text to two decimals.
TEST_F(EditMoeda, TypingAndEnterGiveTheValueAndItsText) {
    e.setText("");
    QTest::keyClicks(&e, "12,5");
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(e.ValorArmazenado().raw(), 125000);
    EXPECT_EQ(e.text(), "12,50");
}

TEST_F(EditMoeda, KeysRefusedWhileTyping) {
    struct Caso {
        const char* nome;
        QString inicial;
        int casas;
        int caret;  // -1: all selected
        QString teclas;
        QString esperado;
    };
    // A typed '.' becomes the separator. With zero places both separators are refused. Nothing may
    // be typed in front of a leading minus, but a selection covering the minus is replaced.
    const std::vector<Caso> casos = {
        {"letters", "", 2, 0, "1a2b", "12"},
        {"second separator", "", 2, 0, "1,2,3", "1,23"},
        {"dot becomes the separator", "", 2, 0, "4.5", "4,5"},
        {"no decimals: separators refused", "", 0, 0, "1,2.3", "123"},
        {"minus only at the start", "", 2, 0, "5-", "5"},
        {"minus at the start", "", 2, 0, "-5", "-5"},
        {"second minus", "-5", 2, 0, "-", "-5"},
        {"nothing in front of the minus", "-5", 2, 0, "7", "-5"},
        {"selection replaces the minus", "-5", 2, -1, "7", "7"},
    };
    // The same edit is reused, so each case resets its places, text and caret before typing.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        e.SetDecimalPlaces(c.casas);
        e.setText(c.inicial);
        if (c.caret < 0)
            e.selectAll();
        else
            e.setCursorPosition(c.caret);
        QTest::keyClicks(&e, c.teclas);
        EXPECT_EQ(e.text(), c.esperado);
    }
}

// The limit is checked after the selection is replaced: with 12345 selected, typing 9 gives 9, but
// a 9 typed at the end of a full field is dropped.
TEST_F(EditMoeda, MaximumLengthCountsTheSelection) {
    e.setMaxLength(5);
    e.setText("12345");
    e.selectAll();
    QTest::keyClicks(&e, "9");
    EXPECT_EQ(e.text(), "9");
    e.setText("12345");
    e.setCursorPosition(5);
    QTest::keyClicks(&e, "9");
    EXPECT_EQ(e.text(), "12345");
}

// Thousands dots are ignored, parentheses or a trailing minus make the value negative, and junk or
// empty text reads as 0. Input keeps four places: 1,23456 becomes 1.2346, and 1,23445 becomes
// 1.2344, not 1.2345.
TEST_F(EditMoeda, InterpretingTexts) {
    struct Caso {
        QString texto;
        const char* valor;
    };
    const std::vector<Caso> casos = {
        {"1.234,56", "1234.56"}, {"(12)", "-12"},       {"12-", "-12"},   {"abc", "0"}, {"", "0"},
        {"1,23456", "1.2346"},   {"1,23445", "1.2344"}, {"-0,5", "-0.5"},
    };
    for (const Caso& c : casos) {
        e.setText(c.texto);
        e.InterpretaTexto();
        EXPECT_EQ(e.ValorArmazenado(), C(c.valor)) << c.texto.toStdString();
    }
}

// Value() rounds the four stored places to the edit's two, half away from zero: 1.2346 gives 1.23,
// 1.235 gives 1.24 and -1.235 gives -1.24, while the stored value is left alone.
TEST_F(EditMoeda, ValueRoundsToItsDecimalPlacesAndKeepsFourStored) {
    e.setText("1,23456");
    EXPECT_EQ(e.Value(), C("1.23"));
    EXPECT_EQ(e.ValorArmazenado(), C("1.2346"));
    e.setText("1,235");
    EXPECT_EQ(e.Value(), C("1.24"));
    e.setText("-1,235");
    EXPECT_EQ(e.Value(), C("-1.24"));
}

// A lone separator is not a number, so the edit beeps once and keeps the earlier 7.
TEST_F(EditMoeda, LoneSeparatorBeepsAndKeepsTheValue) {
    e.SetValue(C("7"));
    QSignalSpy bipes(&e, &TCurrencyEdit::Bipe);
    e.setText(",");
    e.InterpretaTexto();
    EXPECT_EQ(bipes.count(), 1);
    EXPECT_EQ(e.ValorArmazenado(), C("7"));
}

// The minimum and maximum act only when InterpretaTexto reads the text: 3 is raised to 10, and 250
// is lowered to 100.
TEST_F(EditMoeda, BoundsApplyWhenTheTextIsRead) {
    e.SetMinValue(C("10"));
    e.setText("3");
    e.InterpretaTexto();
    EXPECT_EQ(e.ValorArmazenado(), C("10"));
    // With a default Currency as the minimum, -3 passes while only the maximum of 100 applies.
    e.SetMinValue(Currency());
    e.SetMaxValue(C("100"));
    e.setText("-3");
    e.InterpretaTexto();
    EXPECT_EQ(e.ValorArmazenado(), C("-3"));
    e.setText("250");
    e.InterpretaTexto();
    EXPECT_EQ(e.ValorArmazenado(), C("100"));
    // Setting a value applies no bound.
    e.SetValue(C("500"));
    EXPECT_EQ(e.ValorArmazenado(), C("500"));
}

TEST_F(EditMoeda, LeavingTheFieldFormatsItAndColoursNegatives) {
    QLineEdit outro;
    outro.show();
    // The edit's window is made active so that setFocus takes effect before the focus-out.
    QApplication::setActiveWindow(&e);
    e.SetNegColor(Qt::red);
    e.setFocus();
    e.setText("-4,5");
    QSignalSpy saidas(&e, &TCurrencyEdit::OnExit);
    // The FocusOut is sent directly: -4,5 is reformatted to -4,50, painted in the negative colour,
    // and OnExit is emitted once.
    QFocusEvent fora(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&e, &fora);
    EXPECT_EQ(e.text(), "-4,50");
    EXPECT_EQ(e.palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(saidas.count(), 1);
}

TEST_F(EditMoeda, AsInteger) {
    // GetAsInteger drops both the separators and the sign: 12,50 gives 1250, -7 gives 7, 1.234,5
    // gives 12345, and empty text gives 0.
    const std::vector<std::pair<QString, qint64>> casos = {
        {"12,50", 1250}, {"-7", 7}, {"", 0}, {"1.234,5", 12345}};
    for (const auto& [texto, esperado] : casos) {
        e.setText(texto);
        EXPECT_EQ(e.GetAsInteger(), esperado) << texto.toStdString();
    }
}

}  // namespace
