// A note is posted whole or not at all when the server refuses any one of its statements: the host
// library's test switch fails each statement of a transfer posting in turn (as a server error
// would), and after every failure that stops the posting nothing of it is in any table, the counter
// did not advance, no transaction is left open, the user is told what failed, and the next posting
// on the same objects succeeds whole. A failure the posting is meant to absorb (the audit row is
// inserted again after a failure) lets the note through whole.
#include <gtest/gtest.h>

#include "documents/tests/NotaTransferenciaTeste.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"

namespace {

using notateste::Contador;
using notateste::NotaCompleta;
using notateste::Retrato;

class FalhaComando : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        notateste::PreparaBase(false);
        notateste::RelogioFixo();
    }
    static void TearDownTestSuite() { notateste::RelogioDoServidor(); }
    void TearDown() override {
        Host_FalharComando(0);
        Host_SetGanchoComando({});
    }
};

TEST_F(FalhaComando, EachStatementOfAPostingInTurn) {
    notateste::Lancador tela(QStringLiteral("--"));
    auto nota = [&] { tela.Nota(); };
    ASSERT_EQ(notateste::Posta(nota), "");
    NotaCompleta(1);

    int proxima = 2;
    QStringList falhas, absorvidas;
    for (int alvo = 1;; ++alvo) {
        const QMap<QString, QString> antes = Retrato();
        QStringList enviados;
        Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
        Host_FalharComando(alvo);
        const QString mensagem = notateste::Posta(nota);
        const int restantes = Host_FalharComando(0);
        Host_SetGanchoComando({});
        if (restantes > 0) {
            // The posting has fewer statements than the target: it ran whole, nothing failed.
            ASSERT_EQ(mensagem, "");
            NotaCompleta(proxima);
            break;
        }
        ASSERT_GE(enviados.size(), alvo);
        const QString comando = enviados.at(alvo - 1).left(60);
        SCOPED_TRACE("failed statement " + std::to_string(alvo) + ": " + comando.toStdString());
        EXPECT_FALSE(Em_Transacao());
        if (mensagem.isEmpty()) {
            absorvidas << comando.section(u' ', 0, 2);
            NotaCompleta(proxima++);
            continue;
        }
        falhas << comando.section(u' ', 0, 2);
        EXPECT_TRUE(mensagem.contains("Falha simulada pelo teste")) << mensagem.toStdString();
        const QMap<QString, QString> depois = Retrato();
        for (auto it = antes.begin(); it != antes.end(); ++it)
            EXPECT_EQ(depois.value(it.key()), it.value()) << "table " << it.key().toStdString();
        EXPECT_EQ(Contador(), QString::number(proxima)) << "the counter did not advance";

        ASSERT_EQ(notateste::Posta(nota), "") << "the next posting after the failure";
        NotaCompleta(proxima++);
        ASSERT_LT(alvo, 1000) << "a posting that never ends";
    }
    // Every statement was failed once: the begin, the reads, the writes and the commit.
    ASSERT_FALSE(falhas.isEmpty());
    EXPECT_GE(falhas.size() + absorvidas.size(), 15);
    EXPECT_TRUE(falhas.first().startsWith("start transaction"));
    EXPECT_EQ(falhas.last(), "commit");
    // Only the audit row's insert, which is tried again, may absorb a failure.
    for (const QString& a : absorvidas) EXPECT_EQ(a, "insert into scflog");
    std::printf("[ failures ] %lld statements failed in turn, %lld stopped the posting, %lld absorbed: %s\n",
                static_cast<long long>(falhas.size() + absorvidas.size()),
                static_cast<long long>(falhas.size()), static_cast<long long>(absorvidas.size()),
                (falhas + absorvidas).join(QStringLiteral(" | ")).toUtf8().constData());
}

// The switch fails the statement it names and no other, and goes off once it fired.
TEST_F(FalhaComando, FailsTheNamedStatementOnce) {
    EXPECT_EQ(Host_FalharComando(2), 0);
    EXPECT_EQ(mrqtest::queryValue("select 1"), "1");  // another connection: not counted
    Envia_SQL(QStringLiteral("select 1 as um"));
    MapaLinha::Valores(1).add(SQL_SEM_PARAMETROS, QString());
    Exec_SQL(1, EXEC_ABRIR);
    EXPECT_EQ(LeituraCampos::Texto(1, QStringLiteral("um")), "1");
    Envia_SQL(QStringLiteral("select 2 as dois"));
    MapaLinha::Valores(1).add(SQL_SEM_PARAMETROS, QString());
    try {
        Exec_SQL(1, EXEC_ABRIR);
        ADD_FAILURE() << "the second statement should fail";
    } catch (const EZSQLException& e) {
        EXPECT_EQ(e.ErrorCode(), Host_kErroSimulado);
        EXPECT_TRUE(e.Message().contains("Falha simulada pelo teste"));
    }
    EXPECT_EQ(Host_FalharComando(0), 0) << "off once it fired";
    Exec_SQL(1, EXEC_ABRIR);
    EXPECT_EQ(LeituraCampos::Texto(1, QStringLiteral("dois")), "2");
    Host_FalharComando(5);
    EXPECT_EQ(Host_FalharComando(0), 5) << "nothing sent: all five still to go";
}

}  // namespace
