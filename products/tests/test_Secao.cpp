// Product sections: one read per code, the record reset after an unknown code, the rights text.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "products/uClass_Secao.h"
#include "testing/TestEnvironment.h"

namespace {

// The fixture stores two sections, one whose code contains a quote, written doubled in the SQL.
class Secao : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estsec"});
        mrqtest::execSql("insert into estsec values ('A1', 'GONDOLA A1'), ('B''2', 'COM ASPAS')");
    }
};

}  // namespace

TEST_F(Secao, ReadsOnceAndResetsAfterAnUnknownCode) {
    TClass_Secao s(1);
    QString status;
    TReg_Secao r;
    s.Consultar("-1", status);  // the remembered key starts as "-1"
    EXPECT_EQ(status, "");
    s.Consultar("A1", status);
    ASSERT_EQ(status, "");
    // The row changes under the remembered key, so the next read of A1 still returns the old
    // description.
    mrqtest::execSql("update estsec set sec_descricao = 'MUDOU' where sec_secao = 'A1'");
    s.Consultar("A1", status);
    s.Get_Registro(r);
    EXPECT_EQ(r.Descricao, "GONDOLA A1");
    // A code containing a quote is looked up correctly.
    s.Consultar("B'2", status);
    s.Get_Registro(r);
    EXPECT_EQ(r.Descricao, "COM ASPAS");
    // An unknown code reports EOF and resets the record to code "-1" with no description.
    s.Consultar("ZZ", status);
    EXPECT_EQ(status, "<.EOF.>");
    s.Get_Registro(r);
    EXPECT_EQ(r.Codigo, "-1");
    EXPECT_EQ(r.Descricao, "");
    s.Consultar("A1", status);  // the remembered key was B'2
    s.Get_Registro(r);
    EXPECT_EQ(r.Descricao, "MUDOU");
}

TEST_F(Secao, WithoutTheQueryRight) {
    TClass_Secao s(1);
    // Clearing access flag 13 denies the query with a message that names the logged-in user.
    s.Acessos().flags[13] = false;
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "JOAO");
    QString status;
    s.Consultar("A1", status);
    EXPECT_EQ(status, "Usuário JOAO sem acesso a consultar");
    // An object built with 9 throws Exception on a query and leaves the status as "--ERRO
    // DEFAULT".
    TClass_Secao ruim(9);
    EXPECT_THROW(ruim.Consultar("A1", status), Exception);
    EXPECT_EQ(status, "--ERRO DEFAULT");
}
