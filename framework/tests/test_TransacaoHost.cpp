// The transaction guard on the real server: a commit makes the rows visible to other connections;
// an exception, an early return or the end of the scope roll back; a second transaction is refused
// while one is open, also after its connection was lost; a commit that cannot confirm the work
// raises and leaves nothing behind.
#include <gtest/gtest.h>

#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class TransacaoHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        mrqtest::execSql("create table tb_guarda (id int not null primary key) engine=InnoDB");
    }
    void SetUp() override { mrqtest::clearTables({"tb_guarda"}); }

    // One row written through the host's connection.
    static void insere(int id) {
        Envia_SQL(QStringLiteral("insert into tb_guarda (id) values (%1)").arg(id));
        Instr_SQL(1, 1, SQL_SEM_PARAMETROS, QString());
        Exec_SQL(1, EXEC_EXECUTAR);
    }
    // Rows as another connection sees them.
    static QString gravados() {
        return mrqtest::queryColumn("select id from tb_guarda order by id").join(',');
    }
    // The server drops the host's connection, as a network failure would.
    static void derrubaConexao() {
        const QString id = Executa_SQL_Retorna(1, QStringLiteral("select connection_id() as id"), "id");
        mrqtest::execSql("kill " + id);
    }
    // Nothing of a failed posting is left, and the next one runs whole (reconnecting when needed).
    static void nadaFicouESeguinteGrava(int id) {
        EXPECT_FALSE(Em_Transacao());
        EXPECT_EQ(gravados(), "");
        EXPECT_EQ(posta(id, ""), "");
        EXPECT_EQ(gravados(), QString::number(id));
    }
    // A posting that answers a status: it commits on "", and a refusal returns early.
    static QString posta(int id, const QString& status) {
        TransacaoHost transacao;
        insere(id);
        if (!status.isEmpty()) return status;
        transacao.Commit();
        return status;
    }
};

TEST_F(TransacaoHostTest, CommitMakesTheRowsVisible) {
    TransacaoHost transacao;
    EXPECT_TRUE(transacao.Ativa());
    EXPECT_TRUE(Em_Transacao());
    insere(1);
    insere(2);
    EXPECT_EQ(gravados(), "") << "not visible before the commit";
    transacao.Commit();
    EXPECT_FALSE(transacao.Ativa());
    EXPECT_FALSE(Em_Transacao());
    EXPECT_EQ(gravados(), "1,2");
    EXPECT_THROW(transacao.Commit(), Exception) << "a second commit has nothing to confirm";
    transacao.Rollback();  // after the commit: nothing to undo
    EXPECT_EQ(gravados(), "1,2");
}

TEST_F(TransacaoHostTest, AnExceptionRollsBack) {
    auto falha = [] {
        TransacaoHost transacao;
        insere(1);
        insere(1);  // duplicate key: the server refuses
        transacao.Commit();
    };
    EXPECT_THROW(falha(), EZSQLException);
    nadaFicouESeguinteGrava(2);
}

TEST_F(TransacaoHostTest, LeavingTheScopeWithoutCommitRollsBack) {
    {
        TransacaoHost transacao;
        insere(1);
    }
    EXPECT_FALSE(Em_Transacao());
    EXPECT_EQ(posta(2, "Falta Informar Código do PIS"), "Falta Informar Código do PIS");
    nadaFicouESeguinteGrava(4);

    TransacaoHost explicita;
    insere(3);
    explicita.Rollback();
    EXPECT_FALSE(explicita.Ativa());
    EXPECT_EQ(gravados(), "4");
    EXPECT_THROW(explicita.Commit(), Exception) << "nothing left to confirm after the rollback";
}

TEST_F(TransacaoHostTest, ATransactionInsideAnotherIsRefused) {
    TransacaoHost externa;
    insere(1);
    try {
        TransacaoHost interna;
        ADD_FAILURE() << "the inner guard was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "Já existe uma transação em aberto: uma transação não pode ser iniciada dentro de outra");
    }
    // The refusal touched nothing of the outer transaction.
    EXPECT_TRUE(externa.Ativa());
    EXPECT_TRUE(Em_Transacao());
    insere(2);
    externa.Commit();
    EXPECT_EQ(gravados(), "1,2");
}

TEST_F(TransacaoHostTest, ACommitThatFailsRaisesAndLeavesNothing) {
    {
        TransacaoHost transacao;
        insere(1);
        derrubaConexao();
        EXPECT_THROW(transacao.Commit(), EZSQLException);
        EXPECT_TRUE(transacao.Ativa()) << "still the owner until it rolls back";
    }
    nadaFicouESeguinteGrava(2);
}

TEST_F(TransacaoHostTest, ATransactionTheHostLostIsNeverConfirmed) {
    {
        TransacaoHost transacao;
        insere(1);
        derrubaConexao();
        // A routine that swallows this failure lets the run go on without its transaction.
        EXPECT_THROW(insere(2), EZSQLException);
        try {
            transacao.Commit();
            ADD_FAILURE() << "the commit reported success";
        } catch (const EZSQLException& e) {
            EXPECT_EQ(e.Message(), "Conexão com o banco de dados perdida; a transação foi desfeita");
            EXPECT_EQ(e.Message(), TransacaoHost::MensagemTransacaoPerdida());
        }
        // Until the owner rolls back, no other transaction starts in its place.
        EXPECT_THROW(TransacaoHost{}, Exception);
    }
    nadaFicouESeguinteGrava(3);
}

TEST_F(TransacaoHostTest, ARollbackBehindTheGuardsBackIsNotConfirmed) {
    Desfazer_TransacaoAberta();  // nothing open: nothing happens
    EXPECT_FALSE(Em_Transacao());
    TransacaoHost transacao;
    insere(1);
    Desfazer_TransacaoAberta();
    EXPECT_FALSE(Em_Transacao());
    EXPECT_THROW(transacao.Commit(), EZSQLException);
    EXPECT_EQ(gravados(), "");
}

}  // namespace

namespace {

// A posting that met another terminal runs again whole; any other failure stops it at once.
TEST_F(TransacaoHostTest, APostingRunsAgainOnlyAfterALockConflict) {
    struct Caso {
        const char* nome;
        int falhas;  // first runs that fail
        int codigo;  // error number of the failure
        int tentativas;
        int execucoes;  // runs expected
        bool gravou;
    };
    const Caso casos[] = {
        {"deadlock once", 1, 1213, 3, 2, true},
        {"lock wait twice", 2, 1205, 3, 3, true},
        {"conflicts beyond the bound", 5, 1213, 3, 3, false},
        {"duplicate key", 1, 1062, 3, 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"tb_guarda"});
        int execucoes = 0;
        auto lancamento = [&] {
            insere(++execucoes);
            if (execucoes <= c.falhas) throw EZSQLException(QStringLiteral("conflito"), c.codigo);
        };
        if (c.gravou) {
            Executar_Transacao(lancamento, c.tentativas);
            EXPECT_EQ(gravados(), QString::number(execucoes)) << "only the run that went through is kept";
        } else {
            EXPECT_THROW(Executar_Transacao(lancamento, c.tentativas), EZSQLException);
            EXPECT_EQ(gravados(), "");
        }
        EXPECT_EQ(execucoes, c.execucoes);
        EXPECT_FALSE(Em_Transacao());
    }
}

}  // namespace
