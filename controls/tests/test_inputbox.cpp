// The input box, every kind, driven with keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/uFormInputBox.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/host/dk_cmyf.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

class InputBox : public mrqtest::FixtureCaixas {
protected:
    // Shows the box of a kind and lets `agir` drive it.
    QString pedir(int tipo, const QString& padrao, std::function<void(TFInputBox*)> agir,
                  bool habilitado = true, int indice = 0, int tamanho = 0) {
        // The queued answer receives the widget that Exibe_InputBox shows. ASSERT_NE returns from
        // this lambda on a failed cast, so agir is never called with null and the box is left for
        // the fixture to deal with.
        Enfileirar(Resposta::Conduzir([agir](QWidget* w) {
            auto* f = qobject_cast<TFInputBox*>(w);
            ASSERT_NE(f, nullptr);
            agir(f);
        }));
        // Arguments in order: title, prompt, default, kind, maximum length, a colour, enabled
        // flag, initial list index. With the defaults the box is enabled, and its length of 0 does
        // not limit the plain edit, as MaximumLengthOfTheTextKinds shows. The returned string is
        // what every test compares.
        return Exibe_InputBox("Título", "Informe", padrao, tipo, tamanho, Qt::black, habilitado, indice);
    }
};

// Letters outside ASCII go as key events carrying their text, as a keyboard layout sends them.
void teclar(TFInputBox* f, const QString& texto) {
    // ASCII characters go through QTest::keyClick as Latin-1 keys. Any other character is sent as
    // a press and release pair whose key code is its upper-case code point and whose text is the
    // character itself. For example, "ç" is sent with the key code of "Ç" and the text "ç".
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            QTest::keyClick(f->focusWidget(), c.toLatin1());
            continue;
        }
        const int tecla = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f->focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f->focusWidget(), &release);
    }
}
// Enter goes to the focused widget, so its effect depends on the page (a line break in the memo, a
// confirmation elsewhere).
void enter(TFInputBox* f) {
    QTest::keyClick(f->focusWidget(), Qt::Key_Return);
}
// Alt combinations are sent to the form rather than to the focus widget, so they exercise the
// form-level shortcuts: Alt+O confirms and Alt+F closes.
void alt(TFInputBox* f, Qt::Key k) {
    QTest::keyPress(f, k, Qt::AltModifier);
    QTest::keyRelease(f, k, Qt::AltModifier);
}

TEST_F(InputBox, EachKindReturnsWhatWasTyped) {
    struct Caso {
        const char* nome;
        int tipo;
        QString padrao;
        std::function<void(TFInputBox*)> agir;
        QString esperado;
    };
    // Each case gives the kind number, the default text, the actions that drive the box, and the
    // expected return. Escape, Alt+F and the close button all return kInputBoxFechar. Closing the
    // form directly returns the default instead, and a blank default for the list kind gives "-1".
    const std::vector<Caso> casos = {
        {"integer replaces its default", 3, "5",
         [](TFInputBox* f) {
             // Kind 3 focuses the integer edit. The text is selected first so the typed "12"
             // replaces the default "5" instead of being added to it.
             EXPECT_EQ(f->focusWidget(), f->ovtInputInteger);
             f->ovtInputInteger->selectAll();
             teclar(f, "12");
             enter(f);
         },
         "12"},
        {"memo lines become blanks", 0, "",
         [](TFInputBox* f) {
             // Two Enters inside the memo add line breaks. The expected "abc  def" shows the break
             // turned into two blanks, with nothing kept for the empty last line.
             teclar(f, "abc");
             enter(f);
             teclar(f, "def");
             enter(f);
             enter(f);  // on an empty last line Enter confirms
         },
         "abc  def"},
        {"plain edit keeps leading blanks", 1, "",
         [](TFInputBox* f) {
             // The expected result drops the trailing blanks but keeps the leading ones: "  lote 7
             // " returns "  lote 7".
             teclar(f, "  lote 7  ");
             enter(f);
         },
         "  lote 7"},
        {"currency edit formats on Enter", 2, "",
         [](TFInputBox* f) {
             // The "x" is not accepted, and the comma-decimal "12,5" comes back as "12.50", with a
             // point and two decimals.
             f->ovtInputCurrency->selectAll();
             teclar(f, "12,5x");
             enter(f);
         },
         "12.50"},
        {"password", 4, "",
         [](TFInputBox* f) {
             // Kind 4 is the plain edit switched to password echo; the text typed is returned
             // unchanged.
             EXPECT_EQ(f->ovtInputBox->echoMode(), QLineEdit::Password);
             teclar(f, "s3nha");
             enter(f);
         },
         "s3nha"},
        {"digits only", 7, "",
         [](TFInputBox* f) {
             // Kind 7 refuses letters, hyphens and blanks: "1a2-3 4" returns "1234".
             teclar(f, "1a2-3 4");
             enter(f);
         },
         "1234"},
        {"date with separators", 6, "",
         [](TFInputBox* f) {
             // Only the eight digits are typed; the date kind inserts the separators itself, so
             // "25122025" returns "25/12/2025".
             teclar(f, "25122025");
             enter(f);
         },
         "25/12/2025"},
        {"list index", 5, "A\nB\nC",
         [](TFInputBox* f) {
             // Each line of the default text becomes an item of the combo box. The result is the
             // selected index as text, so confirming on "A" gives "0".
             EXPECT_EQ(f->ovtComboBox->currentText(), "A");
             enter(f);
         },
         "0"},
        {"list given index", 5, "A\nB\nC",
         [](TFInputBox* f) {
             // The initial index argument of 2 selects "C" before any key is pressed, and Alt+O
             // then returns "2".
             EXPECT_EQ(f->ovtComboBox->currentIndex(), 2);
             alt(f, Qt::Key_O);
         },
         "2"},
        {"blank list", 5, "  ", [](TFInputBox* f) { alt(f, Qt::Key_O); }, "-1"},
        {"escape closes", 1, "x", [](TFInputBox* f) { QTest::keyClick(f->focusWidget(), Qt::Key_Escape); },
         kInputBoxFechar},
        {"escape in the currency edit", 2, "1",
         [](TFInputBox* f) { QTest::keyClick(f->focusWidget(), Qt::Key_Escape); }, kInputBoxFechar},
        {"Alt+F closes", 0, "x", [](TFInputBox* f) { alt(f, Qt::Key_F); }, kInputBoxFechar},
        {"close button", 1, "x", [](TFInputBox* f) { QTest::mouseClick(f->ovbFechar, Qt::LeftButton); },
         kInputBoxFechar},
        {"OK button", 1, "x", [](TFInputBox* f) { QTest::mouseClick(f->ovbOK, Qt::LeftButton); }, "x"},
        {"closed by the system: the default", 1, "padrão", [](TFInputBox* f) { f->close(); }, "padrão"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only the "list given index" case passes an initial index of 2; every other case passes
        // 0.
        const int indice = QString(c.nome) == "list given index" ? 2 : 0;
        EXPECT_EQ(pedir(c.tipo, c.padrao, c.agir, true, indice), c.esperado);
    }
}

TEST_F(InputBox, MaximumLengthOfTheTextKinds) {
    // Alt+O confirms on every kind, so Enter's line-break role in the memo does not interfere.
    // With eight letters typed, a limit of 5 on the memo keeps "abcde", a limit of 3 on the plain
    // edit keeps "abc", and 0 keeps all eight.
    const auto digitar = [](TFInputBox* f) {
        teclar(f, "abcdefgh");
        alt(f, Qt::Key_O);
    };
    EXPECT_EQ(pedir(0, "", digitar, true, 0, 5), "abcde");
    EXPECT_EQ(pedir(1, "", digitar, true, 0, 3), "abc");
    EXPECT_EQ(pedir(1, "", digitar, true, 0, 0), "abcdefgh");
}

TEST_F(InputBox, SpecialCharacterKind) {
    // Each pair is the keys typed into kind 9 and the expected result. Only "-", "/" and "º" are
    // accepted; letters, accented letters and digits give an empty result, and typing two hyphens
    // returns just one.
    const std::vector<std::pair<QString, QString>> casos = {{"-", "-"}, {"/", "/"}, {"a", ""},  {"É", ""},
                                                            {"7", ""},  {"ç", ""},  {"º", "º"}, {"--", "-"}};
    for (const auto& [teclas, esperado] : casos) {
        EXPECT_EQ(pedir(9, "",
                        [teclas](TFInputBox* f) {
                            teclar(f, teclas);
                            enter(f);
                        }),
                  esperado)
            << teclas.toStdString();
    }
    // Mapeia_TeclaEspecial maps these two characters to the plain upper-case letters E and Y.
    EXPECT_EQ(Mapeia_TeclaEspecial(QChar(0xC9)), QChar('E'));
    EXPECT_EQ(Mapeia_TeclaEspecial(QChar(0xFF)), QChar('Y'));
}

TEST_F(InputBox, AgreementCheckBox) {
    EXPECT_EQ(pedir(8, "0",
                    [](TFInputBox* f) {
                        // Kind 8 starts with OK disabled. Clicking the label ticks the box and
                        // enables OK, and confirming then returns "1".
                        EXPECT_FALSE(f->ovbOK->isEnabled());
                        // Enter and Escape do nothing on this page.
                        QTest::keyClick(f->focusWidget(), Qt::Key_Return);
                        QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
                        EXPECT_TRUE(f->isVisible());
                        QTest::mouseClick(f->lblCheckBox, Qt::LeftButton);
                        EXPECT_TRUE(f->ovtCheckBox->isChecked());
                        EXPECT_TRUE(f->ovbOK->isEnabled());
                        QTest::mouseClick(f->ovbOK, Qt::LeftButton);
                    }),
              "1");
    // Alt+O confirms even while OK is disabled, returning the unticked "0".
    EXPECT_EQ(pedir(8, "0", [](TFInputBox* f) { alt(f, Qt::Key_O); }), "0") << "Alt+O works with OK disabled";
    // Passing false as the enabled flag makes the label click leave the box unticked.
    EXPECT_EQ(pedir(
                  8, "0",
                  [](TFInputBox* f) {
                      QTest::mouseClick(f->lblCheckBox, Qt::LeftButton);
                      EXPECT_FALSE(f->ovtCheckBox->isChecked());
                      alt(f, Qt::Key_O);
                  },
                  false),
              "0")
        << "a disabled box is not toggled by its label";
}

TEST_F(InputBox, LongPromptWrapsAndMovesEverythingDown) {
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    QString prompt;
    while (fm.horizontalAdvance(prompt) <= 594) prompt += "Quantidade ";
    ASSERT_LE(fm.horizontalAdvance(prompt), 891);
    Enfileirar(Resposta::Conduzir([&](QWidget* w) {
        auto* f = qobject_cast<TFInputBox*>(w);
        EXPECT_EQ(f->lblPrompt->width(), 297);
        EXPECT_TRUE(f->lblPrompt->wordWrap());
        EXPECT_EQ(f->lblPrompt->height(), 4 * f->lblPrompt->fontMetrics().height());
        // Vertical layout: the prompt top is at 8, the page starts 5 below the prompt, the page is
        // 2 taller than the integer edit, the buttons sit 8 below the page, and the form ends 40
        // below the buttons.
        EXPECT_EQ(f->BookTipo->y(), 8 + f->lblPrompt->height() + 5);
        EXPECT_EQ(f->BookTipo->height(), f->ovtInputInteger->height() + 2);
        EXPECT_EQ(f->ovbOK->y(), f->BookTipo->y() + f->BookTipo->height() + 8);
        EXPECT_EQ(f->ovbFechar->y(), f->ovbOK->y());
        EXPECT_EQ(f->height(), f->ovbOK->y() + f->ovbOK->height() + 40);
        alt(f, Qt::Key_F);
    }));
    // The driver closes the box with Alt+F, so only the layout checks matter and the returned
    // value is ignored.
    Exibe_InputBox("Desdobramento de Lote", prompt, "1", 3, 0, Qt::red, true, 0);
}

TEST_F(InputBox, ProcessingDialogAndInputBlockAreRestored) {
    Processando_Abrir("Desdobrando lotes");
    // The call log is cleared after the processing dialog is opened, so the comparison at the end
    // holds only the calls made around the box.
    Dialogos_LimparChamadas();
    Bloqueia_Entrada(true);
    bool bloqueadaNaCaixa = true, processandoNaCaixa = true;
    QColor fundo;
    EXPECT_EQ(pedir(1, "",
                    [&](TFInputBox* f) {
                        // These values are read while the box is showing. Input blocking and the
                        // processing dialog must both be off there, and the plain edit must have
                        // the expected background colour.
                        bloqueadaNaCaixa = Entrada_Bloqueada();
                        processandoNaCaixa = Processando_Visivel();
                        fundo = f->ovtInputBox->palette().color(QPalette::Base);
                        teclar(f, "ok");
                        enter(f);
                    }),
              "ok");
    EXPECT_FALSE(bloqueadaNaCaixa);
    EXPECT_FALSE(processandoNaCaixa);
    EXPECT_EQ(fundo, QColor(0xFF, 0xFF, 0xB0));
    EXPECT_TRUE(Entrada_Bloqueada());
    EXPECT_TRUE(Processando_Visivel());
    // Expected log: the visible state and the text of the processing dialog are read, it is
    // closed, and then it is shown again with the same text. After the box, input is blocked
    // again.
    EXPECT_EQ(Dialogos_Chamadas(),
              (QStringList{"Exibindo_Processando=1", "Comando_Processando=Desdobrando lotes",
                           "Fechar_Processando", "Mostrar_Processando(0,Desdobrando lotes,1)"}));
}

TEST_F(InputBox, ScriptedAndUnattendedAnswers) {
    // A value answer is returned without any driving, so no keys are needed.
    Enfileirar(Resposta::Valor("3"));
    EXPECT_EQ(Exibe_InputBox("Lote", "Quantidade", "1", 3, 0, Qt::black, true, 0), "3");
    SetModo(Modo::Desassistido);
    // In unattended mode the call returns kInputBoxFechar. Both calls are recorded, which gives
    // the transcript its two entries once scripted mode is restored.
    EXPECT_EQ(Exibe_InputBox("Lote", "Quantidade", "1", 3, 0, Qt::black, true, 0), kInputBoxFechar);
    SetModo(Modo::Roteirizado);
    EXPECT_EQ(Transcricao().size(), 2);
}

}  // namespace
