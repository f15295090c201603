// A note is posted whole or not at all when the connection is lost: the connection is killed from
// another session before each statement of a transfer posting in turn, and after every kill nothing
// of the posting is in any table, the counter did not advance, the user is told the connection was
// lost, and the next posting on the same objects succeeds whole.
#include <gtest/gtest.h>

#include "documents/tests/NotaTransferenciaTeste.h"

namespace {

using notateste::Contador;
using notateste::NotaCompleta;
using notateste::Retrato;

class ConexaoPerdida : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        notateste::PreparaBase(false);
        notateste::RelogioFixo();
    }
    static void TearDownTestSuite() { notateste::RelogioDoServidor(); }
    void TearDown() override { Host_SetGanchoComando({}); }
};

TEST_F(ConexaoPerdida, EachStatementOfAPostingInTurn) {
    notateste::Lancador tela(QStringLiteral("--"));
    auto nota = [&] { tela.Nota(); };
    ASSERT_EQ(notateste::Posta(nota), "");
    NotaCompleta(1);

    int proxima = 2;
    int mortes = 0;
    QStringList mortoAntes;
    for (int alvo = 1;; ++alvo) {
        const QMap<QString, QString> antes = Retrato();
        int enviados = 0;
        QString comando;
        Host_SetGanchoComando([&](const QString& sql) {
            if (++enviados != alvo) return;
            comando = sql.left(60);
            mrqtest::execSql("kill " + QString::number(Host_IdConexao()));
        });
        const QString mensagem = notateste::Posta(nota);
        Host_SetGanchoComando({});
        if (enviados < alvo) {
            // The posting has fewer statements than the target: it ran whole, nothing was killed.
            ASSERT_EQ(mensagem, "");
            NotaCompleta(proxima);
            break;
        }
        SCOPED_TRACE("killed before statement " + std::to_string(alvo) + ": " + comando.toStdString());
        ++mortes;
        mortoAntes << comando.section(u' ', 0, 2);
        EXPECT_TRUE(mensagem.contains("Conexão com o banco de dados perdida")) << mensagem.toStdString();
        EXPECT_FALSE(Em_Transacao());
        const QMap<QString, QString> depois = Retrato();
        for (auto it = antes.begin(); it != antes.end(); ++it)
            EXPECT_EQ(depois.value(it.key()), it.value()) << "table " << it.key().toStdString();
        EXPECT_EQ(Contador(), QString::number(proxima)) << "the counter did not advance";

        ASSERT_EQ(notateste::Posta(nota), "") << "the next posting after the kill";
        NotaCompleta(proxima);
        ++proxima;
        ASSERT_LT(alvo, 1000) << "a posting that never ends";
    }
    // Every statement of the posting was a kill target: the begin, the reads, the writes and the commit.
    EXPECT_GE(mortes, 20);
    EXPECT_TRUE(mortoAntes.first().startsWith("start transaction"));
    EXPECT_EQ(mortoAntes.last(), "commit");
    std::printf("[ kills    ] %d statements, each killed once: %s\n", mortes,
                mortoAntes.join(QStringLiteral(" | ")).toUtf8().constData());
}

}  // namespace
