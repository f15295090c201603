// The timed message, the wait box and the processing box, driven as real
// widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "controls/ui/UMsgProc.h"
#include "controls/ui/uMsgProgramada.h"
#include "controls/ui/uWaitSefaz.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/host/dk_cmyf.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

// The title of the timed warning shown on stray keys. Two tests expect it.
const QString kTituloCaptura = QStringLiteral("Captura de comando indevido");

class Esperas : public mrqtest::FixtureCaixas {
protected:
    void TearDown() override {
        // Some tests shorten the static interval to 5 ms. It is restored here so later tests count
        // in whole seconds again.
        TfMsgProgramada::IntervaloMs = 1000;
        FixtureCaixas::TearDown();
    }
};

// A CR followed by something other than LF gets an LF. A CR at the very end stays alone: "C\r" and
// the last CR of "\r\r" are not changed.
TEST_F(Esperas, LoneCarriageReturnsGetTheirLineFeed) {
    EXPECT_EQ(Normaliza_QuebrasMsgProgramada("A\rB\r\nC\r"), "A\r\nB\r\nC\r");
    EXPECT_EQ(Normaliza_QuebrasMsgProgramada("\r\r"), "\r\n\r");
    EXPECT_EQ(Normaliza_QuebrasMsgProgramada(""), "");
    // The queued answer runs against the dialog once it is shown. The text breaks into three
    // blocks, A, B and C, and the third block reads "C" with no stray CR.
    Enfileirar(Resposta::Conduzir([](QWidget* w) {
        auto* f = qobject_cast<TfMsgProgramada*>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ovmMsgProg->document()->blockCount(), 3);
        EXPECT_EQ(f->ovmMsgProg->document()->findBlockByNumber(2).text(), "C");
        QTest::mouseClick(f->ovbOK, Qt::LeftButton);
    }));
    Mostra_MsgProgramada("Aviso", "A\rB\r\nC\r", 5, true, false, false, false);
}

TEST_F(Esperas, WaitModeCountsDownAndRefusesToCloseEarly) {
    // A processing dialog is opened and its call record cleared. The final check can then see any
    // call the timed message makes on it.
    Processando_Abrir("Imprimindo");
    Dialogos_LimparChamadas();
    QStringList legendas;
    bool habilitadoAntes = true, focado = false, visivelAposAltF4 = false;
    Enfileirar(Resposta::Conduzir([&](QWidget* w) {
        auto* f = qobject_cast<TfMsgProgramada*>(w);
        ASSERT_NE(f, nullptr);
        // The caption is read before any tick: it shows the full five seconds.
        legendas << f->ovbOK->text();
        habilitadoAntes = f->ovbOK->isEnabled();
        // close() and Escape are both tried. The dialog is expected to stay visible and the OK
        // button disabled.
        f->close();  // Alt+F4
        QTest::keyClick(f, Qt::Key_Escape);
        visivelAposAltF4 = f->isVisible();
        // The timer slot is driven by hand, five times. The caption counts 04 to 01, and the fifth
        // tick turns it into "OK" and enables the button.
        for (int i = 0; i < 5; ++i) {
            f->tmrProgramadaTimer();
            legendas << f->ovbOK->text();
        }
        // After the countdown, focus is expected on the now-enabled OK button.
        focado = f->focusWidget() == f->ovbOK && f->ovbOK->isEnabled();
        QTest::mouseClick(f->ovbOK, Qt::LeftButton);
    }));
    Mostra_MsgProgramada("Espera", "Aguarde", 5, true, false, true, true);
    EXPECT_FALSE(habilitadoAntes);
    EXPECT_TRUE(visivelAposAltF4);
    EXPECT_TRUE(focado);
    EXPECT_EQ(legendas,
              (QStringList{"TEMPO [05]", "TEMPO [04]", "TEMPO [03]", "TEMPO [02]", "TEMPO [01]", "OK"}));
    EXPECT_TRUE(Dialogos_Chamadas().isEmpty()) << "the timed message leaves the processing dialog alone";
}

TEST_F(Esperas, CountdownCutsLongNumbersToTwoDigits) {
    QString legenda;
    Enfileirar(Resposta::Conduzir([&](QWidget* w) {
        auto* f = qobject_cast<TfMsgProgramada*>(w);
        legenda = f->ovbOK->text();
        QTest::mouseClick(f->ovbOK, Qt::LeftButton);
    }));
    // With 123 seconds the caption shows "TEMPO [12]": only the first two digits of the number are
    // kept.
    Mostra_MsgProgramada("Espera", "Aguarde", 123, true, false, false, true);
    EXPECT_EQ(legenda, "TEMPO [12]");
}

TEST_F(Esperas, WithoutOkItBlocksInputClosesByItselfAndRestoresTheBlock) {
    // At a 5 ms interval a two-second message closes itself almost at once, so no click is queued.
    TfMsgProgramada::IntervaloMs = 5;
    QLineEdit fora;
    fora.show();
    // The test runs with input unblocked and then blocked beforehand. In both cases the message
    // must leave the block as it found it.
    for (const bool antes : {false, true}) {
        SCOPED_TRACE(antes);
        Bloqueia_Entrada(antes);
        bool bloqueada = false;
        QString digitado = "?";
        Enfileirar(Resposta::Conduzir([&](QWidget* w) {
            auto* f = qobject_cast<TfMsgProgramada*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_FALSE(f->ovbOK->isVisible());
            bloqueada = Entrada_Bloqueada();
            // Keys typed into a widget outside the dialog while it is open must not arrive: the
            // line edit stays empty.
            QTest::keyClicks(&fora, "abc");
            digitado = fora.text();
        }));
        Mostra_MsgProgramada("Gravando", "Aguarde a gravação", 2, false, true, false, false);
        EXPECT_TRUE(bloqueada);
        EXPECT_EQ(digitado, "");
        EXPECT_EQ(Entrada_Bloqueada(), antes);
    }
}

TEST_F(Esperas, HiddenOkInWaitModeStillClosesWhenTheTimeIsUp) {
    TfMsgProgramada::IntervaloMs = 5;
    Enfileirar(Resposta::Conduzir([](QWidget* w) { ASSERT_NE(qobject_cast<TfMsgProgramada*>(w), nullptr); }));
    // OK is hidden and wait mode is on. The message still closes by its own timer and leaves input
    // unblocked.
    Mostra_MsgProgramada("Gravando", "Aguarde", 1, false, true, true, true);
    EXPECT_FALSE(Entrada_Bloqueada());
}

TEST_F(Esperas, UnattendedTimedMessageDoesNotWait) {
    // In unattended mode no answer is queued. The 600-second message must return at once, leaving
    // only a log line.
    SetModo(Modo::Desassistido);
    Mostra_MsgProgramada("Espera", "Aguarde", 600, true, false, true, true);
    EXPECT_TRUE(log().contains("MENSAGEM PROGRAMADA \"Espera\": Aguarde"));
    EXPECT_FALSE(Entrada_Bloqueada());
}

TEST_F(Esperas, WaitBoxShowsAndHidesAndIsKept) {
    // Closing with `true` when no box exists yet leaves none: the box is only created by
    // Mostra_WaitSefaz.
    Fecha_WaitSefaz(true);
    EXPECT_EQ(WaitSefaz_Form(), nullptr);
    // An empty message on the first show gives the default label. The elapsed-time labels stay
    // hidden.
    Mostra_WaitSefaz("Transmitindo a NF-e à SEFAZ", "", false);
    TFWaitSefaz* f = WaitSefaz_Form();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Aguardando);
    EXPECT_EQ(f->Label1->text(), "Aguarde... Comunicando com a SEFAZ...");
    EXPECT_EQ(f->lblNomeComando->text(), "Transmitindo a NF-e à SEFAZ");
    EXPECT_EQ(f->lblTempo->text(), "0 segundo(s)");
    EXPECT_TRUE(f->lblTempo->isHidden());
    EXPECT_TRUE(f->lblDecorrido->isHidden());
    // A second show reuses the same form and takes the new message.
    Mostra_WaitSefaz("Consultando recibo", "Aguarde... Consultando o recibo...", false);
    EXPECT_EQ(WaitSefaz_Form(), f);
    EXPECT_EQ(f->Label1->text(), "Aguarde... Consultando o recibo...");
    // Closing with `false` hides the box but keeps the last message.
    Fecha_WaitSefaz(false);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->Aguardando);
    EXPECT_EQ(f->Label1->text(), "Aguarde... Consultando o recibo...");
    Mostra_WaitSefaz("Cancelando", "", false);
    EXPECT_EQ(f->Label1->text(), "Aguarde... Consultando o recibo...")
        << "an empty message keeps the last one";
    // Closing with `true` restores the default label and keeps the form, so the next show finds
    // the same instance.
    Fecha_WaitSefaz(true);
    EXPECT_EQ(f->Label1->text(), "Aguarde... Comunicando com a SEFAZ...");
    EXPECT_EQ(WaitSefaz_Form(), f) << "kept for the next use";
}

TEST_F(Esperas, StrayKeysOnAWaitBoxAreAnsweredWithATimedWarning) {
    Mostra_WaitSefaz("Transmitindo", "", false);
    // The box was shown with a false third argument: a key press raises no warning and records
    // nothing.
    QTest::keyClick(WaitSefaz_Form(), Qt::Key_A);
    EXPECT_TRUE(Transcricao().isEmpty()) << "without capture a key is just a key";

    Mostra_WaitSefaz("Transmitindo", "", true);
    QStringList legendas;
    Enfileirar(Resposta::Conduzir([&](QWidget* w) {
        auto* f = qobject_cast<TfMsgProgramada*>(w);
        ASSERT_NE(f, nullptr);
        legendas << f->windowTitle() << f->ovbOK->text();
        EXPECT_FALSE(f->ovbOK->isEnabled());
        for (int i = 0; i < 5; ++i) f->tmrProgramadaTimer();
        QTest::mouseClick(f->ovbOK, Qt::LeftButton);
    }));
    // With capture on, F5 raises the timed warning. The answer queued above ticks it down and
    // clicks OK.
    QTest::keyClick(WaitSefaz_Form(), Qt::Key_F5);
    EXPECT_EQ(legendas, (QStringList{kTituloCaptura, "TEMPO [05]"}));
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.texto,
              "Aguarde a finalização do processo para efetuar uma nova operação "
              "a partir de comandos do seu teclado.");
    EXPECT_TRUE(log().contains("[FWaitSefaz.] ABUSO DE TECLADO"));
    Fecha_WaitSefaz(true);
}

TEST_F(Esperas, ProcessingBox) {
    // Closing twice with no box open must do nothing, and leaves no form behind.
    Fecha_MsgProc();
    Fecha_MsgProc();
    EXPECT_EQ(MsgProc_Form(), nullptr);
    Mostra_MsgProc(false, "Consultando Item", false);
    TFMsgProc* f = MsgProc_Form();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->lblNomeComando->isHidden());
    EXPECT_EQ(f->lblNomeComando->text(), "Consultando Item");
    EXPECT_TRUE(f->oviProgress->isHidden());
    // An empty command name hides the name label on the same form.
    Mostra_MsgProc(false, "", false);
    EXPECT_EQ(MsgProc_Form(), f) << "a second call only changes the command name";
    EXPECT_TRUE(f->lblNomeComando->isHidden());
    // Unlike the wait box, the processing box is destroyed on close.
    Fecha_MsgProc();
    EXPECT_EQ(MsgProc_Form(), nullptr);
    Fecha_MsgProc();

    // With capture on, Return raises the capture box. It is answered by the queued empty value and
    // logged as keyboard abuse.
    Mostra_MsgProc(true, "Gravando", true);
    EXPECT_FALSE(MsgProc_Form()->oviProgress->isHidden());
    Enfileirar(Resposta::Valor(QString()));
    QTest::keyClick(MsgProc_Form(), Qt::Key_Return);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.titulo, kTituloCaptura);
    EXPECT_TRUE(log().contains("[FMsgProc.] ABUSO DE TECLADO"));
    Fecha_MsgProc();
}

}  // namespace
