// Messages, questions, the processing dialog put aside around them, input blocking and the box policy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/codec/Win1252.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/dialogs/MsgVexoFarma.h"
#include "platform/host/dk_cmyf.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

class Mensagens : public mrqtest::FixtureCaixas {};

// Answers the scripted box and notes whether the processing dialog was up while it was.
Resposta anotando(const QString& valor, bool* processandoVisivel) {
    // The callback runs while the scripted box is being answered, so the flag records the
    // processing dialog's state at that moment. The CAIXA mark lands in Dialogos_Chamadas between
    // the calls made before and after the box.
    return Resposta::Valor(valor, [processandoVisivel](const Caixa&) {
        *processandoVisivel = Processando_Visivel();
        Dialogos_Anotar(QStringLiteral("CAIXA"));
    });
}

TEST_F(Mensagens, QuestionPutsProcessingDialogAsideAndBackWithItsText) {
    Processando_Abrir(QStringLiteral("Gravando nota à SEFAZ"));
    // visivel starts true, so only the callback can turn it false.
    bool visivel = true;
    Enfileirar(anotando(QStringLiteral("S"), &visivel));
    EXPECT_EQ(Pergunta(QStringLiteral("Confirma?"), QStringLiteral("Transferência"), false), 'S');
    EXPECT_FALSE(visivel);
    // The expected order: the policy asks whether the dialog is showing, reads its command text,
    // closes it, shows the box, and then shows the dialog again with the same text.
    EXPECT_EQ(Dialogos_Chamadas(),
              (QStringList{"Exibindo_Processando=1", "Comando_Processando=Gravando nota à SEFAZ",
                           "Fechar_Processando", "CAIXA", "Mostrar_Processando(0,Gravando nota à SEFAZ,1)"}));
    EXPECT_TRUE(Processando_Visivel());
    EXPECT_EQ(Processando_Comando(), QStringLiteral("Gravando nota à SEFAZ"));
    // The log must hold the question's start mark with its end mark after it. A missing end mark
    // gives -1, which fails the first comparison.
    const QString l = log();
    EXPECT_LT(l.indexOf("INICIO PERGUNTA: Confirma?"), l.indexOf("FIM PERGUNTA: Confirma?"));
    EXPECT_GE(l.indexOf("INICIO PERGUNTA: Confirma?"), 0);
    // One question gives exactly one transcript entry, carrying the kind and caption that were
    // passed in.
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::Pergunta);
    EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Transferência"));
}

TEST_F(Mensagens, MessageLeavesAbsentProcessingDialogAlone) {
    bool visivel = true;
    Enfileirar(anotando(QString(), &visivel));
    Mensagem(0, QStringLiteral("Nota gravada"), 1, 6);
    // With no processing dialog, the policy only queries it and shows the box; nothing is closed
    // or reopened.
    EXPECT_EQ(Dialogos_Chamadas(), (QStringList{"Exibindo_Processando=0", "CAIXA"}));
    EXPECT_FALSE(Processando_Visivel());
    // The caption is chosen by the fourth argument, 6 here.
    EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Informação"));
    EXPECT_TRUE(log().contains("FIM MSG: Nota gravada"));
}

TEST_F(Mensagens, MessageOverTheLimitBecomesTwoNotices) {
    struct Caso {
        const char* nome;
        std::function<void(const QString&)> chamar;
        int limite;
    };
    // Mensagem and Mensagem_Titulo allow 500 characters and Mensagem_Aplicacao allows 1000. Each
    // case checks text at exactly the limit and one character past it.
    const std::vector<Caso> casos = {
        {"Mensagem", [](const QString& t) { Mensagem(0, t, 0, 0); }, 500},
        {"Mensagem_Titulo", [](const QString& t) { Mensagem_Titulo(t, 0, "X"); }, 500},
        {"Mensagem_Aplicacao", [](const QString& t) { Mensagem_Aplicacao(t, 0, 0); }, 1000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The transcript is cleared for each case, so indexes 0 and 1 refer only to this call.
        LimparTranscricao();
        const QString noLimite(c.limite, QLatin1Char('a'));
        // One answer is queued because text at the limit shows a single ordinary box.
        Enfileirar(Resposta::Valor(QString()));
        c.chamar(noLimite);
        ASSERT_EQ(Transcricao().size(), 1);
        EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::Mensagem);

        LimparTranscricao();
        const QString acima = noLimite + QLatin1Char('b');
        // Two answers are queued: text one past the limit, for example 501 characters for
        // Mensagem, first shows a warning naming the limit and then the full text unshortened.
        Enfileirar(Resposta::Valor(QString()));
        Enfileirar(Resposta::Valor(QString()));
        c.chamar(acima);
        ASSERT_EQ(Transcricao().size(), 2);
        EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::Aviso);
        EXPECT_EQ(Transcricao()[0].caixa.texto,
                  QStringLiteral("A Funçao mensagem localizada na utildll, esta recebendo mais de %1 char")
                      .arg(c.limite));
        EXPECT_EQ(Transcricao()[1].caixa.texto, acima);
    }
    // After the loop, the log still holds the last case's 1001-character text in full, so
    // over-limit text is logged without being cut.
    EXPECT_TRUE(log().contains("FIM MSG: " + QString(1000, 'a') + "b"));
}

TEST_F(Mensagens, BlockedInputStillLetsTheQuestionBeAnsweredAndIsBlockedAgain) {
    // A window outside any box, used to see whether keystrokes get through.
    QLineEdit fora;
    fora.show();
    Bloqueia_Entrada(true);
    QTest::keyClicks(&fora, "abc");
    EXPECT_EQ(fora.text(), QString()) << "blocked input reached a window";

    bool bloqueadaNaCaixa = true;
    // While the question is up, the block must be lifted so the user can answer. The flag true
    // makes Yes the default button, so Return answers S.
    Enfileirar(Resposta::Conduzir([&](QWidget* w) {
        bloqueadaNaCaixa = Entrada_Bloqueada();
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        QTest::keyClick(box, Qt::Key_Return);
    }));
    EXPECT_EQ(Pergunta(QStringLiteral("Imprimir?"), QStringLiteral("Impressão"), true), 'S');
    EXPECT_FALSE(bloqueadaNaCaixa);
    // Once the box closes, the earlier block is restored. Typing reaches the window again only
    // after Bloqueia_Entrada(false).
    EXPECT_TRUE(Entrada_Bloqueada());
    QTest::keyClicks(&fora, "x");
    EXPECT_EQ(fora.text(), QString());
    Bloqueia_Entrada(false);
    QTest::keyClicks(&fora, "x");
    EXPECT_EQ(fora.text(), QStringLiteral("x"));
}

TEST_F(Mensagens, QuestionDefaultButtonFollowsTheFlag) {
    // With the flag false, No is the default and Return answers N. Clicking Yes still answers S,
    // so the flag changes only the default, not the choices offered.
    Enfileirar(Resposta::Conduzir([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }));
    EXPECT_EQ(Pergunta("Excluir?", "", false), 'N');
    Enfileirar(Resposta::Conduzir([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    }));
    EXPECT_EQ(Pergunta("Excluir?", "", false), 'S');
}

// The real box answers in Portuguese, and the letters of its buttons answer from the keyboard.
TEST_F(Mensagens, QuestionButtonsReadSimAndNao) {
    struct Caso {
        Qt::Key tecla;
        char resposta;
    } casos[] = {{Qt::Key_S, 'S'}, {Qt::Key_N, 'N'}};
    for (const Caso& c : casos) {
        QStringList textos;
        Enfileirar(Resposta::Conduzir([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons()) textos << b->text();
            QTest::keyClick(box, c.tecla);
        }));
        EXPECT_EQ(Pergunta("Confirma a impressão?", "Nota", c.resposta == 'N'), c.resposta);
        // The texts are sorted so the check does not depend on button order. The & marks the
        // letter that answers from the keyboard.
        textos.sort();
        EXPECT_EQ(textos, (QStringList{"&Não", "&Sim"}));
    }
}

TEST_F(Mensagens, ApplicationMessageGivesTheFocusBack) {
    QWidget janela;
    auto* a = new QLineEdit(&janela);
    auto* b = new QLineEdit(&janela);
    janela.show();
    janela.activateWindow();
    // Waiting for activation makes focus on b the real starting focus before the box appears.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    b->setFocus();
    // Something moves the form's focus while the box is up.
    Enfileirar(Resposta::Conduzir([a](QWidget* w) {
        a->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
    }));
    Mensagem_Aplicacao("Salvo", 1, 6);
    // Mensagem_Aplicacao restores the focus that was current before the box, b, undoing the move
    // to a made while the box was up.
    EXPECT_EQ(janela.focusWidget(), b);
}

TEST_F(Mensagens, UnattendedRunLogsEveryBoxAndTakesTheDefault) {
    // In unattended mode nothing is queued. Each box takes its default, with the flag choosing S
    // or N for questions, and is logged with its kind and caption.
    SetModo(Modo::Desassistido);
    EXPECT_EQ(Pergunta("Reimprimir?", "Impressão", true), 'S');
    EXPECT_EQ(Pergunta("Cancelar?", "Impressão", false), 'N');
    Mensagem(0, "Sem itens", 0, 0);
    Mostra_Erro("TFMRQ415", "Falha na gravação", "Gravar", nullptr);
    const std::u16string qd = u"Produto sem estoque";
    MensagemQD(qd.c_str(), 1, 0, 0, 0);
    const QString l = log();
    // MensagemQD logs an empty caption, Mostra_Erro uses its first argument as the caption, and
    // questions also log the default answer taken.
    EXPECT_TRUE(l.contains("CAIXA SEM USUARIO MENSAGEMQD \"\": Produto sem estoque"));
    EXPECT_TRUE(l.contains("CAIXA SEM USUARIO PERGUNTA \"Impressão\": Reimprimir? -> resposta padrão \"S\""));
    EXPECT_TRUE(l.contains("CAIXA SEM USUARIO MENSAGEM \"Atenção\": Sem itens"));
    EXPECT_TRUE(l.contains("CAIXA SEM USUARIO ERRO \"TFMRQ415\": Falha na gravação"));
    // All five boxes still reach the transcript, although none was shown to a user.
    EXPECT_EQ(Transcricao().size(), 5);
}

TEST_F(Mensagens, UnscriptedBoxFailsAtOnceInsteadOfWaiting) {
    QStringList falhas;
    // With a handler installed, an unscripted box reports through it at once, and the question
    // returns its default, S here, instead of waiting for input.
    SetFalha([&](const QString& m) { falhas << m; });
    EXPECT_EQ(Pergunta("Continuar?", "Aviso", true), 'S');
    // The failing handler is put back right away, so a later unscripted box still fails the test.
    SetFalha([](const QString& msg) { ADD_FAILURE() << msg.toStdString(); });
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_TRUE(falhas[0].contains("Continuar?"));

    // With no handler at all, the unscripted box raises Exception, and input is not left blocked
    // afterwards.
    SetFalha({});
    EXPECT_THROW(Mensagem(0, "x", 0, 0), Exception);
    SetFalha([](const QString& msg) { ADD_FAILURE() << msg.toStdString(); });
    EXPECT_FALSE(Entrada_Bloqueada());
}

TEST_F(Mensagens, HostErrorsAndMakerMessagesGoThroughThePolicy) {
    // One answer per box, used in call order.
    Enfileirar(Resposta::Valor(QString()));
    Enfileirar(Resposta::Valor(QString()));
    Mostra_Erro("TFMRQ415", "Falha", "Gravar", nullptr);
    const std::u16string t = u"Nota sem itens";
    MensagemQD(t.c_str(), 1, 0, 0, 0);
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::Erro);
    // MensagemQD takes UTF-16 text; the transcript holds it as a QString, and the host call is
    // recorded with the text and its four numbers.
    EXPECT_EQ(Transcricao()[1].caixa.tipo, Tipo::MensagemQD);
    EXPECT_EQ(Transcricao()[1].caixa.texto, QStringLiteral("Nota sem itens"));
    EXPECT_TRUE(Dialogos_Chamadas().contains("MensagemQD(Nota sem itens,1,0,0,0)"));
}

// The transcript keeps each message's icon and the function that showed it, and the real box
// carries that icon.
TEST_F(Mensagens, TranscriptRecordsIconAndShowingFunction) {
    struct Caso {
        const char* nome;
        std::function<void()> mostrar;
        int icone;
        QString origem;
        QMessageBox::Icon real;
    };
    // Icon codes 0, 1 and 2 map to Warning, Information and Critical on the real box, and 9 maps
    // to no icon. Mensagem_Titulo is recorded under Mensagem_Aplicacao.
    const QList<Caso> casos = {
        {"aviso", [] { Mensagem(0, "Nota repetida", 0, 0); }, 0, "Mensagem", QMessageBox::Warning},
        {"informação", [] { Mensagem(0, "Gravado", 1, 0); }, 1, "Mensagem", QMessageBox::Information},
        {"erro da aplicação", [] { Mensagem_Aplicacao("Falhou", 2, 0); }, 2, "Mensagem_Aplicacao",
         QMessageBox::Critical},
        {"com título", [] { Mensagem_Titulo("Falhou", 2, "Passo"); }, 2, "Mensagem_Aplicacao",
         QMessageBox::Critical},
        {"sem ícone", [] { Mensagem(0, "Texto", 9, 0); }, 9, "Mensagem", QMessageBox::NoIcon},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        // visto starts at Question, a value no case expects, so an unchanged value shows the icon
        // was never read.
        QMessageBox::Icon visto = QMessageBox::Question;
        Enfileirar(Resposta::Conduzir([&visto](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) visto = box->icon();
            QTest::keyClick(w, Qt::Key_Return);
        }));
        c.mostrar();
        ASSERT_EQ(Transcricao().size(), 1);
        EXPECT_EQ(Transcricao()[0].caixa.icone, c.icone);
        EXPECT_EQ(Transcricao()[0].caixa.origem, c.origem);
        EXPECT_EQ(visto, c.real);
    }
    // Other boxes carry no icon of their own.
    LimparTranscricao();
    Enfileirar(Resposta::Valor("S"));
    Pergunta("Continua?", "Atenção", true);
    // Questions record icon -1 and no showing function.
    EXPECT_EQ(Transcricao()[0].caixa.icone, -1);
    EXPECT_TRUE(Transcricao()[0].caixa.origem.isEmpty());
}

TEST_F(Mensagens, CaptionsByKind) {
    // Kind 2 has two captions depending on the application flag, and kinds 7 and -1 give an empty
    // caption.
    const std::vector<std::tuple<int, bool, QString>> casos = {
        {0, false, "Atenção"},
        {1, false, "Ocorreu uma excessão no Banco de Dados"},
        {2, false, "Registro já Cadastrado/Lançado"},
        {2, true, "Registro ja Cadastrado"},
        {3, false, "Registro não localizado"},
        {4, false, "Processo Thread Cancelado OK"},
        {5, false, "Informação sobre versão"},
        {6, true, "Informação"},
        {7, false, ""},
        {-1, false, ""}};
    for (const auto& [tipo, aplicacao, esperado] : casos)
        EXPECT_EQ(Titulo_Mensagem(tipo, aplicacao), esperado) << tipo;
}

}  // namespace
