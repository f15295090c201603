// The module's small dialogs: the maker's message box, the timed question, the timed message and
// the wait boxes, driven as real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "controls/uMensagemQD.h"
#include "controls/ui/uPergProgramada.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/host/dk_cmyf.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

class Dialogos : public mrqtest::FixtureCaixas {
protected:
    void TearDown() override {
        TFPerguntaProg::IntervaloMs = 1000;
        FixtureCaixas::TearDown();
    }
};

// An empty answer is queued for the one message box. No processing dialog is open, so the call log
// holds only the check of that dialog and the message itself, with nothing closed or reopened.
TEST_F(Dialogos, MakerMessagePutsTheProcessingDialogAsideOnlyWhenItShows) {
    Enfileirar(Resposta::Valor(QString()));
    Mostra_MensagemQD("Produto sem estoque", 1, 0, 0, 0);
    EXPECT_EQ(Dialogos_Chamadas(),
              (QStringList{"Exibindo_Processando=0", "MensagemQD(Produto sem estoque,1,0,0,0)"}));

    Dialogos_LimparChamadas();
    Processando_Abrir("Consultando estoque");
    Bloqueia_Entrada(true);
    // The callback runs while the message box is up, so it sees whether the processing dialog is
    // hidden during the message and not only before or after it.
    Enfileirar(Resposta::Valor(QString(), [](const Caixa&) { EXPECT_FALSE(Processando_Visivel()); }));
    Mostra_MensagemQD("Produto sem estoque", 1, 0, 0, 0);
    // The processing dialog is checked, its caption read, it is closed, the message is shown, and
    // then the dialog is shown again with the same caption.
    EXPECT_EQ(Dialogos_Chamadas(),
              (QStringList{"Exibindo_Processando=1", "Comando_Processando=Consultando estoque",
                           "Fechar_Processando", "MensagemQD(Produto sem estoque,1,0,0,0)",
                           "Mostrar_Processando(0,Consultando estoque,1)"}));
    EXPECT_TRUE(Processando_Visivel());
    EXPECT_FALSE(Entrada_Bloqueada()) << "the message releases input and does not block it again";
    // Dialogos_LimparChamadas clears only the call log, so the transcript still holds the first
    // call's box at index 0 and this one at index 1.
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao()[1].caixa.tipo, Tipo::MensagemQD);
}

TEST_F(Dialogos, TimedQuestionCountsInItsCaptionAndAnswersNoWhenTimeRunsOut) {
    Processando_Abrir("Imprimindo");
    Dialogos_LimparChamadas();
    QStringList legendas;
    QWidget* focoInicial = nullptr;
    Enfileirar(Resposta::Conduzir([&](QWidget* w) {
        auto* f = qobject_cast<TFPerguntaProg*>(w);
        ASSERT_NE(f, nullptr);
        legendas << f->windowTitle();
        EXPECT_EQ(f->lblPergunta->text(), QStringLiteral("Imprimir o espelho?"));
        focoInicial = f->focusWidget();
        EXPECT_EQ(focoInicial, f->ovbSim);
        // tmrFecharTimer is called directly, one tick per call, so no real time passes, and the
        // loop stops early if the dialog closes. With a limit of 7, nine captions are recorded
        // (the plain title, then 1s to 8s), and the answer is 'N' although Sim had the focus.
        for (int i = 0; i < 8 && f->isVisible(); ++i) {
            f->tmrFecharTimer();
            legendas << f->windowTitle();
        }
    }));
    EXPECT_EQ(Pergunta_Programada("Imprimir o espelho?", "Impressão", true, 7), 'N');
    EXPECT_EQ(legendas,
              (QStringList{"Impressão", "1s Impressão", "2s Impressão", "3s Impressão", "4s Impressão",
                           "5s Impressão", "6s Impressão", "7s Impressão", "8s Impressão"}));
    EXPECT_TRUE(Dialogos_Chamadas().isEmpty()) << "the timed question leaves the processing dialog alone";
    EXPECT_TRUE(Processando_Visivel());
}

TEST_F(Dialogos, TimedQuestionClosesByItselfOnItsRealTimer) {
    // A 5 ms interval lets the real timer run out. The driver does nothing, so the 'N' can come
    // only from the dialog closing by itself.
    TFPerguntaProg::IntervaloMs = 5;
    Enfileirar(Resposta::Conduzir([](QWidget* w) { ASSERT_NE(qobject_cast<TFPerguntaProg*>(w), nullptr); }));
    EXPECT_EQ(Pergunta_Programada("Continuar?", "Espelho de nota", true, 2), 'N');
}

TEST_F(Dialogos, TimedQuestionAnsweredByTheUser) {
    struct Caso {
        const char* nome;
        bool padraoSim;
        std::function<void(TFPerguntaProg*)> agir;
        char esperado;
    };
    const std::vector<Caso> casos = {
        {"Enter on the default yes", true,
         [](TFPerguntaProg* f) { QTest::keyClick(f->focusWidget(), Qt::Key_Return); }, 'S'},
        {"Enter on the default no", false,
         [](TFPerguntaProg* f) { QTest::keyClick(f->focusWidget(), Qt::Key_Return); }, 'N'},
        {"click on Sim", false, [](TFPerguntaProg* f) { QTest::mouseClick(f->ovbSim, Qt::LeftButton); }, 'S'},
        {"click on Não", true, [](TFPerguntaProg* f) { QTest::mouseClick(f->ovbNao, Qt::LeftButton); }, 'N'},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // c is captured by reference, which holds because the callback runs inside
        // Pergunta_Programada. Enter acts on the focused default button, and a click answers with
        // its own button whatever the default.
        Enfileirar(Resposta::Conduzir([&c](QWidget* w) { c.agir(qobject_cast<TFPerguntaProg*>(w)); }));
        EXPECT_EQ(Pergunta_Programada("Imprimir?", "Impressão", c.padraoSim, 7), c.esperado);
    }
}

TEST_F(Dialogos, UnattendedTimedQuestionAnswersNoAtOnce) {
    // In unattended mode no dialog is shown: the call returns 'N' at once, even with a default of
    // yes, and writes the question and that answer to the log.
    SetModo(Modo::Desassistido);
    EXPECT_EQ(Pergunta_Programada("Imprimir?", "Impressão", true, 7), 'N');
    EXPECT_TRUE(log().contains("PERGUNTA PROGRAMADA \"Impressão\": Imprimir? -> resposta padrão \"N\""));
}

}  // namespace
