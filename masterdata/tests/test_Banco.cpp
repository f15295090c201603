// Banks and bank accounts: the bank cache and its active-only check, the offer to register a
// missing bank, and the account key (branch 1, upper-case account) with its cache and bank name.

#include <gtest/gtest.h>

#include "framework/PoliticaCaixas.h"
#include "masterdata/uClass_Banco.h"
#include "masterdata/uClass_ContaBancaria.h"
#include "testing/TestEnvironment.h"

using namespace PoliticaCaixas;

namespace {

// Bank 1 is active and bank 9 has situation 1. Account AB12 exists for branches 1 and 7, both
// under bank 1.
class Banco : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scbcad", "scbcta"});
        mrqtest::execSql("insert into scbcad values (1, 'BANCO UM', 0), (9, 'FECHADO', 1)");
        mrqtest::execSql(
            "insert into scbcta (cta_fg, cta_conta, cta_banco, cta_nome, cta_cidade, cta_limite, "
            "cta_fg_pertence, "
            "cta_transporte_valores, cta_agenciadigito) values "
            "(1, 'AB12', 1, 'CONTA AB', 10, 1500.25, '', '1', 'X'), (7, 'AB12', 1, 'DA FILIAL 7', 10, 0, "
            "'7', '0', '3')");
        // Message boxes are answered from the queue filled by Enfileirar and recorded in
        // Transcricao. Both are emptied, so each test starts with no answers and no shown boxes.
        SetModo(Modo::Roteirizado);
        LimparRoteiro();
        LimparTranscricao();
    }
};

}  // namespace

TEST_F(Banco, CacheAndTheActiveOnlyCheck) {
    TClass_Banco b(1);
    QString status;
    // Without the active-only flag, the inactive bank 9 is found.
    b.Consultar("9", false, status);
    ASSERT_EQ(status, "");
    b.Consultar("9", true, status);  // an inactive bank is not served to an active-only check
    EXPECT_EQ(status, "<.EOF.>");
    TReg_SCBCAD r;
    // After the refusal, the record holds the asked code with an empty name.
    b.Get_Registro(r);
    EXPECT_EQ(r.Codigo, "9");
    EXPECT_EQ(r.Nome, "");
    b.Consultar("1", true, status);
    mrqtest::execSql("update scbcad set cad_nome = 'MUDOU' where cad_banco = 1");
    // The same code is answered from the cache, so the renamed row is not seen until Limpa_Cache
    // is called.
    b.Consultar("1", true, status);
    b.Get_Registro(r);
    EXPECT_EQ(r.Nome, "BANCO UM");
    b.Limpa_Cache();
    b.Consultar("1", true, status);
    b.Get_Registro(r);
    EXPECT_EQ(r.Nome, "MUDOU");
    // A code with letters is refused with a message before any query.
    b.Consultar("abc", true, status);
    EXPECT_EQ(status, "O campo CÓDIGO DO BANCO deve conter somente números");
}

TEST_F(Banco, BancoAtivoAsksForAMissingBankAndRefusesABadCode) {
    TClass_Banco b(1);
    const TReg_ParametrosModulo parametros{};
    // An active bank answers true without showing any box.
    EXPECT_TRUE(b.bancoAtivo(parametros, "1", true));
    EXPECT_TRUE(Transcricao().isEmpty());
    // With the last argument false, a missing or inactive bank is refused without asking anything.
    EXPECT_FALSE(b.bancoAtivo(parametros, "9", false));
    EXPECT_TRUE(Transcricao().isEmpty());
    Enfileirar(Resposta::Valor("N"));
    // With it true, the offer to register the bank is shown, and the queued answer N declines it.
    EXPECT_FALSE(b.bancoAtivo(parametros, "9", true));
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.texto, "Banco não localizado ou inativo. Deseja cadastrá-lo? ");
    EXPECT_EQ(Transcricao()[0].caixa.titulo, "Lançamento Bancário");
    // A code that fails its check is no active bank: the reason is shown.
    Enfileirar(Resposta::Valor(""));
    EXPECT_FALSE(b.bancoAtivo(parametros, "abc", true));
    EXPECT_EQ(Transcricao().last().caixa.texto, "O campo CÓDIGO DO BANCO deve conter somente números");
}

TEST_F(Banco, AccountKeyCacheAndBankName) {
    TClass_ContaBancaria c(1);
    QString status;
    // Branch 7 and the lower-case account come back as branch 1 and AB12. So the row of branch 1
    // is read, not the row of branch 7.
    c.Consultar({7, "ab12", "1"}, false, false, status);
    ASSERT_EQ(status, "");
    TReg_SCBCTA r;
    c.Get_Registro(r);
    EXPECT_EQ(r.Chave.Filial, 1);
    EXPECT_EQ(r.Chave.Conta, "AB12");
    EXPECT_EQ(r.Nome, "CONTA AB");
    EXPECT_EQ(r.Limite, Currency::fromText(u"1500,25"));
    // The empty text in cta_fg_pertence reads as 0, '1' in cta_transporte_valores reads as true,
    // and 'X' reads as agency digit 0.
    EXPECT_EQ(r.FgPertence, 0);
    EXPECT_TRUE(r.TransporteValores);
    EXPECT_EQ(r.AgenciaDigito, 0);
    EXPECT_EQ(r.NomeBanco, "");

    mrqtest::execSql("update scbcta set cta_nome = 'MUDOU'");
    c.Consultar({1, "AB12", "1"}, false, true, status);
    c.Get_Registro(r);
    EXPECT_EQ(r.Nome, "CONTA AB");  // same key: from memory
    // With the second flag true, the row is read again, and this read also fills in the bank name.
    c.Consultar({1, "AB12", "1"}, true, true, status);
    c.Get_Registro(r);
    EXPECT_EQ(r.Nome, "MUDOU");
    EXPECT_EQ(r.NomeBanco, "BANCO UM");
    c.Consultar({1, "ZZ", "1"}, false, false, status);
    EXPECT_EQ(status, "<.EOF.>");
    mrqtest::execSql("insert into scbcta (cta_fg, cta_conta, cta_banco) values (1, 'ZZ', 1)");
    // A key that was not found stays not found from the cache, even after its row is inserted.
    c.Consultar({1, "ZZ", "1"}, false, false, status);
    EXPECT_EQ(status, "<.EOF.>");
    c.Get_Registro(r);
    EXPECT_EQ(r.NomeBanco, "BANCO UM");  // kept from the earlier lookup

    struct {
        TChave_SCBCTA chave;
        QString status;
    } faltas[] = {{{1, " ", "1"}, "Falta informar CONTA"}, {{1, "AB12", ""}, "Falta informar BANCO"}};
    for (const auto& f : faltas) {
        c.Consultar(f.chave, true, false, status);
        EXPECT_EQ(status, f.status);
    }
}
