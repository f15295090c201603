// Eight terminals at once, each a process with its own connection, posting paper transfer notes
// through the screen's run and stock postings with and without lots: each of a branch of its own,
// then all eight of one branch (where terminals keyed by the clock met on their audit rows' keys). No posting
// fails, no note number is taken twice or skipped, and the stock, the ledger and the lot balances agree with
// what the terminals were told; the check itself sees each kind of damage done to what a run left.
#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "transfer_screen/tests/Terminais.h"

namespace {

constexpr int kTerminais = 8;
constexpr int kPostagens = 12;  // 6 notes and 6 stock postings each

TEST(TerminaisConcorrentes, EightTerminalsPostWithoutFailureDuplicateGapOrLostStock) {
    terminais::Cenario cenario;
    for (const bool propria : {true, false}) {
        SCOPED_TRACE(propria ? "each terminal of its own branch" : "all terminals of one branch");
        const terminais::Conferencia c = cenario.Executar(kTerminais, kPostagens, propria);
        EXPECT_EQ(c.falhas, 0) << c.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(c.postados, kTerminais * kPostagens);
        EXPECT_EQ(c.duplicados, 0);
        EXPECT_EQ(c.lacunas, 0);
        EXPECT_EQ(c.notasInformadas, kTerminais * kPostagens / 2);
        EXPECT_EQ(c.notasNaBase, c.notasInformadas);
        EXPECT_EQ(c.estoquePerdido, 0);
    }

    // What the check sees when the last run's branch is damaged, one damage after the other.
    const QString f = QString::number(cenario.UltimaFilial());
    struct Dano {
        const char* nome;
        QString sql;
        int lacunas;
        int notasFaltando;
        int estoquePerdido;
    };
    const Dano danos[] = {
        {"a lot balance moved alone",
         "update estlot set lot_qtde = lot_qtde - 1 where lot_fg = " + f + " and lot_lote = 'LA'", 0, 0, 1},
        {"the counter past the last number",
         "update scfseq2 set seq_ult_transf = seq_ult_transf + 1 where seq_fg = " + f, 1, 0, 1},
        // Stock and ledger then disagree, and the ledger with the postings.
        {"a ledger row lost", "delete from estraz where raz_fg = " + f + " and raz_codigo = 1 limit 1", 1, 0,
         3},
        {"a note in the middle gone",
         "delete from estlct1t where lct_fg = " + f + " and lct_nota = concat(lct_fg, '5') + 0", 2, 1, 3},
    };
    for (const Dano& d : danos) {
        SCOPED_TRACE(d.nome);
        mrqtest::execSql(d.sql);
        const terminais::Conferencia c = cenario.Conferir();
        EXPECT_EQ(c.lacunas, d.lacunas);
        EXPECT_EQ(c.notasInformadas - c.notasNaBase, d.notasFaltando);
        EXPECT_EQ(c.estoquePerdido, d.estoquePerdido);
        EXPECT_FALSE(c.Limpa());
    }
}

}  // namespace
