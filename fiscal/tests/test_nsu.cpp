// The NSU of a branch: the next free number over what nsuseq already recorded, the wrap after ten
// digits, the counter row made when missing, the give-back, and the checks of a row.

#include <gtest/gtest.h>

#include "fiscal/uClass_NSU.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// Fixture for the NSU tests: each test starts with empty scfseq, nsuseq and scfseq3, and with
// SerieNaChave set to "0", so only the rows the test inserts decide the numbers.
class NSUNumeracao : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // All three tables are emptied because a number handed out by one test would otherwise
        // count as used in the next test.
        mrqtest::clearTables({"scfseq", "nsuseq", "scfseq3"});
        // With "0" the counter lives in scfseq. SerieDaFilialGuardaNoTipoNSU sets it to "1" and
        // then finds scfseq without rows.
        ParametrosHost::Definir(ParametroHost::SerieNaChave, "0");
    }
    // Undoes any transaction a test left open, so the next SetUp does not run inside it.
    void TearDown() override { Desfazer_TransacaoAberta(); }

    // Marks `nsu` as already taken by `filial` in restart round `reinicio`. The note type and
    // number are fixed at 1 because these cases only vary branch, number and round.
    static void usado(int filial, qint64 nsu, int reinicio) {
        mrqtest::execSql(QStringLiteral("insert into nsuseq (nsu_fg, nsu_sequencia, nsu_seq_reinicio, "
                                        "nsu_tipo_nota, nsu_num_nota) values (%1, %2, %3, 1, 1)")
                             .arg(filial)
                             .arg(nsu)
                             .arg(reinicio));
    }
    static QString contador(int filial) {
        return mrqtest::queryValue(QStringLiteral("select seq_nsu from scfseq where seq_fg=%1").arg(filial));
    }
    // A row that passes every check of Inserir. Each case of RegistroValidadoAntesDeInserir breaks
    // exactly one field of it. Its base 2 is the side where supplier 44 is not kept, as the last
    // expectation of that test shows ("2/0/100").
    static TReg_NSUSEQ registro() {
        TReg_NSUSEQ r;
        r.Filial = 7;
        r.NSU = 5;
        r.BaseOperacao = 2;
        r.TipoNota = 3;
        r.Nota = 100;
        r.Serie = "1";
        r.Fornecedor = 44;
        r.DataEmissao = QDate(2026, 12, 12);
        r.HoraEmissao = "10:11:12";
        return r;
    }
};

// The counter at 10 and numbers 10 and 11 used by branch 7: the lookup skips both and hands out
// 12, and the counter is left at 13, one past it. The 12 used by branch 8 does not block branch 7.
TEST_F(NSUNumeracao, ProximoLivrePulaUsadosEGuardaSeguinte) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_nsu) values (7, 10)");
    usado(7, 10, 1);
    usado(7, 11, 1);
    usado(8, 12, 1);  // another branch's number does not count
    TClass_NSU nsu(3);
    EXPECT_EQ(nsu.Get_Sequencia_NSU_Lancar(7, true), 12);
    EXPECT_EQ(contador(7), "13");
    // True after a lookup run with its own transaction (second argument true), unlike
    // TransacaoDoChamadorDesfazContador.
    EXPECT_TRUE(nsu.isSequenciaObtida());
}

// No scfseq row for branch 7: one is created with the counter, last note and last order all at 1,
// and 1 is the number handed out.
TEST_F(NSUNumeracao, FilialSemContadorGanhaLinhaComUm) {
    TClass_NSU nsu(3);
    EXPECT_EQ(nsu.Get_Sequencia_NSU_Lancar(7, true), 1);
    EXPECT_EQ(contador(7), "1");
    EXPECT_EQ(mrqtest::queryValue("select concat(seq_ult_nota, '/', seq_ult_pedido) from scfseq where seq_fg=7"),
              "1/1");
}

// 9999999999 is the last ten-digit number and is already used in round 3. The lookup therefore
// wraps to 1 and leaves the counter at 2.
TEST_F(NSUNumeracao, PassadoDezDigitosRecomecaComReinicioSeguinte) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_nsu) values (7, 9999999999)");
    usado(7, 9999999999LL, 3);
    TClass_NSU nsu(3);
    EXPECT_EQ(nsu.Get_Sequencia_NSU_Lancar(7, true), 1);
    EXPECT_EQ(contador(7), "2");
    TReg_NSUSEQ r = registro();
    r.NSU = 1;
    QString status;
    // The row inserted after the wrap takes the next round: the used row had 3, so nsuseq stores
    // 4.
    nsu.Inserir(r, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select nsu_seq_reinicio from nsuseq where nsu_fg=7 and nsu_sequencia=1"), "4");
}

// Without a transaction of its own the number belongs to the caller's: its rollback undoes the
// counter, and there is nothing to give back.
TEST_F(NSUNumeracao, TransacaoDoChamadorDesfazContador) {
    mrqtest::execSql("insert into scfseq (seq_fg, seq_nsu) values (7, 30)");
    TClass_NSU nsu(3);
    {
        // The caller's transaction ends at the closing brace without a commit. Both the counter
        // step and the inserted row vanish with it, as the two expectations after the block show.
        TransacaoHost t;
        // false: the lookup joins the open transaction. 30 is not in nsuseq, so the counter value
        // itself is handed out.
        EXPECT_EQ(nsu.Get_Sequencia_NSU_Lancar(7, false), 30);
        QString status;
        nsu.Inserir(registro(), status);
        EXPECT_EQ(status, "");
    }
    EXPECT_FALSE(nsu.isSequenciaObtida());
    EXPECT_EQ(contador(7), "30");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsuseq"), "0");
}

// Giving back lowers the counter by fifteen, with 1 as the floor. 40 becomes 25, 16 lands exactly
// on 1, and 3 would reach -12, so it is raised to 1.
TEST_F(NSUNumeracao, DevolucaoRecuaQuinzeNuncaAbaixoDeUm) {
    const struct {
        qint64 antes;
        const char* depois;
    } casos[] = {{40, "25"}, {16, "1"}, {3, "1"}};
    for (const auto& c : casos) {
        // `replace` overwrites branch 7's single row, so each case starts from its own `antes`
        // value.
        mrqtest::execSql(QStringLiteral("replace into scfseq (seq_fg, seq_nsu) values (7, %1)").arg(c.antes));
        TClass_NSU nsu(3);
        QString status;
        nsu.Rollback_Sequencia_NSU_Lancar(7, true, status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(contador(7), c.depois) << c.antes;
    }
}

// With SerieNaChave at "1", two lookups still give consecutive numbers, but scfseq gets no row.
// The series is also checked: an empty one is refused by Inserir.
TEST_F(NSUNumeracao, SerieDaFilialGuardaNoTipoNSU) {
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "1");
    TClass_NSU nsu(3);
    const qint64 primeiro = nsu.Get_Sequencia_NSU_Lancar(7, true);
    EXPECT_EQ(nsu.Get_Sequencia_NSU_Lancar(7, true), primeiro + 1);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfseq"), "0");
    TReg_NSUSEQ r = registro();
    r.Serie = "";
    QString status;
    nsu.Inserir(r, status);
    EXPECT_EQ(status, "A série da nota é inválida");
}

// Inserir refuses any row until Get_Sequencia_NSU_Lancar has run on the same object. After that it
// checks the fields one by one, and every refused case leaves nsuseq empty.
TEST_F(NSUNumeracao, RegistroValidadoAntesDeInserir) {
    TClass_NSU nsu(3);
    QString status;
    nsu.Inserir(registro(), status);
    EXPECT_EQ(status, "Sequência de reinício inválida: execute o método \"Get_Sequencia_NSU_Lancar\"");
    // Getting a number supplies the restart round, so from here on only the broken field decides
    // the message.
    nsu.Get_Sequencia_NSU_Lancar(7, true);
    const struct {
        const char* nome;
        void (*muda)(TReg_NSUSEQ&);
        const char* mensagem;
    } casos[] = {
        {"filial", [](TReg_NSUSEQ& r) { r.Filial = 0; }, "Filial não pode ser ZERO/Negativa"},
        {"nsu", [](TReg_NSUSEQ& r) { r.NSU = -1; }, "Número NSU não pode ser ZERO/Negativo"},
        {"tipo", [](TReg_NSUSEQ& r) { r.TipoNota = 0; }, "Tipo de nota inválido"},
        {"nota", [](TReg_NSUSEQ& r) { r.Nota = 0; }, "Número da nota inválido"},
        {"fornecedor",
         [](TReg_NSUSEQ& r) {
             // The supplier is only required on base 1, so the zero supplier is refused only after
             // the base is switched from the default 2.
             r.BaseOperacao = 1;
             r.Fornecedor = 0;
         },
         "Código do fornecedor inválido"},
        {"data", [](TReg_NSUSEQ& r) { r.DataEmissao = QDate(); }, "Data de emissão da nota é inválida"},
        {"hora", [](TReg_NSUSEQ& r) { r.HoraEmissao = " "; }, "Hora de emissão da nota é inválida"},
    };
    for (const auto& c : casos) {
        TReg_NSUSEQ r = registro();
        c.muda(r);
        nsu.Inserir(r, status);
        EXPECT_EQ(status, c.mensagem) << c.nome;
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsuseq"), "0");
    // A transfer-side row keeps no supplier.
    nsu.Inserir(registro(), status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select concat(nsu_base_oper, '/', nsu_cod_forn, '/', nsu_num_nota) from nsuseq"),
              "2/0/100");
}

}  // namespace
