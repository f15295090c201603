// Cities and countries: code checks, the cache and its active-only check, the lookup by name in
// one state or in every state, the country by its IBGE code, and the active-city check.

#include <gtest/gtest.h>

#include "framework/PoliticaCaixas.h"
#include "masterdata/uClass_Cidade.h"
#include "testing/TestEnvironment.h"

using namespace PoliticaCaixas;

namespace {

class Cidade : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"carcid", "cadpais"});
        // Two cities share the name SANTA RITA, in PB and MA, for the any-state lookup. City 40
        // has cid_situacao 1 and is the inactive city of these tests.
        mrqtest::execSql(
            "insert into carcid (cid_cidade, cid_nome, cid_uf, cid_ult_cod_bairro, cid_cod_ibge, "
            "cid_codigo_dfc, "
            "cid_codigo_pais_ibge, cid_situacao) values "
            "(12345, 'SANTA RITA', 'PB', 7, 2513703, 11, 1058, 0), (20, 'SANTA RITA', 'MA', 3, 2110104, 0, "
            "1058, 0), "
            "(30, 'CAMPINAS', 'SP', 1, 3509502, 0, 1058, 0), (40, 'EXTINTA', 'SP', 1, 0, 0, 1058, 1)");
        mrqtest::execSql("insert into cadpais values (1058, 'BRASIL', 'BR')");
        // Message boxes are answered from a queued script and recorded; clearing both keeps each
        // test's boxes its own.
        SetModo(Modo::Roteirizado);
        LimparRoteiro();
        LimparTranscricao();
    }
};

}  // namespace

TEST_F(Cidade, CodeChecksCacheAndInactiveCities) {
    TClass_Cidade c(1);
    QString status;
    // "0" is refused with the digits-only message, like the non-digit and blank codes.
    for (const QString codigo : {"0", "abc", ""}) {
        c.Consultar(codigo, false, status);
        EXPECT_EQ(status, "O campo CÓDIGO DA CIDADE deve conter somente números") << codigo.toStdString();
    }
    c.Consultar("12345", false, status);
    ASSERT_EQ(status, "");
    TReg_CARCID r;
    c.Get_Registro(r);
    EXPECT_EQ(r.Nome, "SANTA RITA");
    EXPECT_EQ(r.UltCodBairro, 7);
    EXPECT_EQ(r.DFC, 11);
    EXPECT_EQ(r.PaisIBGE, 1058);
    mrqtest::execSql("update carcid set cid_nome = 'MUDOU' where cid_cidade = 12345");
    // The second argument true asks for an active city. The cached record answers, so the changed
    // name is not seen until Limpa_Cache.
    c.Consultar("12345", true, status);
    c.Get_Registro(r);
    EXPECT_EQ(r.Nome, "SANTA RITA");
    c.Limpa_Cache();
    c.Consultar("12345", true, status);
    c.Get_Registro(r);
    EXPECT_EQ(r.Nome, "MUDOU");

    c.Consultar("40", false, status);
    ASSERT_EQ(status, "");
    c.Consultar("40", true, status);  // not served from the cache to an active-only lookup
    EXPECT_EQ(status, "<.EOF.>");
    c.Get_Registro(r);
    // After "<.EOF.>" the record keeps the asked code with an empty name.
    EXPECT_EQ(r.Codigo, "40");
    EXPECT_EQ(r.Nome, "");
    EXPECT_EQ(r.UltCodBairro, 1);
}

TEST_F(Cidade, ByNameInOneStateOrInEvery) {
    TClass_Cidade c(1);
    QString status;
    c.Get_Cidade_By_Name("", "SP", status);
    EXPECT_EQ(status, "Falta informar CIDADE OU ESTADO");
    // This word in the state argument searches every state; the two SANTA RITA rows give
    // "<.MREC.>" instead of a record.
    c.Get_Cidade_By_Name("SANTA RITA", "ConsultaSemInformarEstado", status);
    EXPECT_EQ(status, "<.MREC.>");
    c.Get_Cidade_By_Name("SANTA RITA", "MA", status);
    EXPECT_EQ(status, "");
    TReg_CARCID r;
    c.Get_Registro(r);
    EXPECT_EQ(r.Codigo, "20");
    EXPECT_EQ(r.IBGE, 2110104);
    // Spaces around the word are trimmed, and the single CAMPINAS row gives a plain success.
    c.Get_Cidade_By_Name("CAMPINAS", " ConsultaSemInformarEstado ", status);
    c.Get_Registro(r);
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.Codigo, "30");
    c.Get_Cidade_By_Name("CAMPINAS", "MG", status);
    EXPECT_EQ(status, "<.EOF.>");
    // A quote in the name gives the plain not-found status, not a failure.
    c.Get_Cidade_By_Name("O'BRIEN", "SP", status);
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(Cidade, CountryByIbgeCode) {
    TClass_Cidade c(1);
    QString status;
    c.Consultar_PaisIBGE("1058", status);
    ASSERT_EQ(status, "");
    TReg_CADPAIS p;
    c.Get_RegistroPais(p);
    EXPECT_EQ(p.Nome, "BRASIL");
    EXPECT_EQ(p.Abv, "BR");
    c.Consultar_PaisIBGE("9999", status);
    EXPECT_EQ(status, "<.EOF.>");
    c.Get_RegistroPais(p);
    // After "<.EOF.>" the country record holds the code "-1".
    EXPECT_EQ(p.Codigo, "-1");
    EXPECT_EQ(p.Nome, "");
    c.Consultar_PaisIBGE("x", status);
    EXPECT_EQ(status, "O campo CÓDIGO DO PAÍS deve conter somente números");
}

TEST_F(Cidade, ActiveCityCheck) {
    TClass_Cidade c(1);
    const TReg_ParametrosModulo parametros{};
    EXPECT_TRUE(c.cidadeAtiva("30", parametros, true));
    // With the third argument false, an inactive city is refused without any box, as the empty
    // transcript then confirms.
    EXPECT_FALSE(c.cidadeAtiva("40", parametros, false));
    EXPECT_TRUE(Transcricao().isEmpty());
    // The queued "N" answers the box the call raises, declining to register the city.
    Enfileirar(Resposta::Valor("N"));
    EXPECT_FALSE(c.cidadeAtiva("40", parametros, true));
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.texto, "Cidade não localizada ou inativa. Cadastrar Agora?  ");
    EXPECT_EQ(Transcricao()[0].caixa.titulo, "Cidade");
    Enfileirar(Resposta::Valor(""));
    // A non-numeric code raises the digits-only message in a box, and the queued empty answer
    // serves it.
    EXPECT_FALSE(c.cidadeAtiva("abc", parametros, true));
    EXPECT_EQ(Transcricao().last().caixa.texto, "O campo CÓDIGO DA CIDADE deve conter somente números");
}
