// Four terminals at once, from a fresh database without counter rows: each posts stock of the same
// product and notes of the same branch and series, 50 of each. Every posting succeeds, the notes
// are numbered without a duplicate or a gap, and the stock is its initial value minus the ledger.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "documents/tests/NotaTransferenciaTeste.h"

namespace {

constexpr int kTerminais = 4;
constexpr int kPostagens = 50;
// A conflict the server still reports (a deadlock or a lock wait) runs the posting again.
constexpr int kTentativas = 3;

// One terminal: its own process and connection. Answers the number of failed postings.
int terminal(int numero) {
    notateste::Lancador tela(QStringLiteral("1"));
    int falhas = 0;
    for (int i = 0; i < kPostagens; ++i) {
        // The note first: the four terminals meet at the missing counter row at once.
        const QString nota = notateste::Posta([&] { tela.Nota(); }, kTentativas);
        const QString estoque = notateste::Posta(
            [&] { tela.Estoque(3, QStringLiteral("E%1-%2").arg(numero).arg(i)); }, kTentativas);
        for (const QString& msg : {nota, estoque}) {
            if (msg.isEmpty()) continue;
            ++falhas;
            std::fprintf(stderr, "terminal %d, posting %d: %s\n", numero, i, msg.toUtf8().constData());
        }
    }
    return falhas;
}

TEST(LancamentoConcorrente, FourTerminalsPostTheSameProductBranchAndSeries) {
    notateste::PreparaBase(true);
    ASSERT_EQ(mrqtest::queryValue("select count(*) from scfseq3"), "0");
    // Each child connects by itself: the host library must hold no connection when it forks.
    ASSERT_EQ(Host_IdConexao(), 0u);

    std::vector<pid_t> filhos;
    for (int t = 1; t <= kTerminais; ++t) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // No exit handlers in the child: they would drop the parent's database.
            std::fflush(stderr);
            _exit(std::min(terminal(t), 255));
        }
        filhos.push_back(pid);
    }
    for (pid_t pid : filhos) {
        int estado = 0;
        ASSERT_EQ(waitpid(pid, &estado, 0), pid);
        ASSERT_TRUE(WIFEXITED(estado)) << "terminal " << pid << " did not end normally";
        EXPECT_EQ(WEXITSTATUS(estado), 0) << "failed postings of terminal " << pid;
    }

    const int notas = kTerminais * kPostagens;
    EXPECT_EQ(
        mrqtest::queryValue("select concat(count(*), ' ', count(distinct lct_nota), ' ', min(lct_nota), "
                            "' ', max(lct_nota)) from estlct1t where lct_fg=7 and lct_serie='1'"),
        QStringLiteral("%1 %1 1 %1").arg(notas))
        << "numbers without a duplicate or a gap";
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct2t"), QString::number(notas));
    EXPECT_EQ(mrqtest::queryColumn("select seq_val_processo from scfseq3"),
              QStringList{QString::number(notas + 1)});
    // Every stock posting is in the ledger once, and the stock follows the ledger.
    const int saida = kTerminais * kPostagens * (3 + 2);
    EXPECT_EQ(mrqtest::queryValue("select concat(count(*), ' ', sum(raz_quantidade)) from estraz "
                                  "where raz_fg=7 and raz_codigo=100"),
              QStringLiteral("%1 %2").arg(2 * notas).arg(saida));
    EXPECT_EQ(mrqtest::queryValue("select count(distinct raz_seq) from estraz"), QString::number(2 * notas));
    EXPECT_EQ(mrqtest::queryValue("select cad_qtde_estoque from estcad1 where cad_fg=7 and cad_codigo=100"),
              QString::number(notateste::kEstoqueInicial - saida));
    // Two audit rows for each stock posting, the notes' included.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog"), QString::number(4 * notas));
}

}  // namespace
