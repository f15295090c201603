// The auxiliaries linked to a product: kinds by bit set, missing ones reported (collected or not),
// alternatives with or without a campaign and the product itself first, the refusals.

#include <gtest/gtest.h>

#include "framework/PoliticaCaixas.h"
#include "products/uClass_AuxiliarEst.h"
#include "testing/TestEnvironment.h"

namespace {

// Product 500 links to substance 7 and to the missing 70 and 71 (kind 0), to auxiliary 8 (kind 1),
// to auxiliary 9 (kind 2), and to the alternatives 501 with campaign 44, 502 with no campaign and
// the inactive 503 with campaign 45.
class AuxiliarEstLigacoes : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estaux", "estcad", "ligaux"});
        mrqtest::execSql(
            "insert into estaux (aux_auxiliar, aux_tipo, aux_nome, aux_dcb, aux_gerar_info_sngpc) values"
            " (7, 0, 'DIAZEPAM', '02955', '1'), (8, 1, 'ANSIOLITICOS', '', '0'), (9, 2, 'CALMANTES', 'X', "
            "'1')");
        mrqtest::execSql(
            "insert into estcad (cad_codigo, cad_descricao, cad_apresentacao, cad_situacao) values"
            " (500, 'DIAZEPAM 10MG', 'CX 20', 0), (501, 'DIAZEPAM 5MG', 'CX 30', 0), (502, 'GENERICO', '', "
            "0),"
            " (503, 'INATIVO', '', 1)");
        mrqtest::execSql(
            "insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar, aux_is_principal, aux_cod_campanha) "
            "values"
            " (500, 0, 7, '1', 0), (500, 1, 8, '0', 0), (500, 2, 9, '0', 0), (500, 0, 70, '0', 0),"
            " (500, 0, 71, '0', 0), (500, 3, 501, '0', 44), (500, 3, 502, '0', 0), (500, 3, 503, '0', 45)");
    }
    // Lists each link as name/classification; for alternatives the second part holds the campaign,
    // as the expected "/44" and "/0" show.
    static QStringList nomes(const TClass_AuxiliarEst& a) {
        QStringList r;
        for (int i = 0; i < a.Count_LigacoesProduto(); ++i) {
            TReg_ESTAUX reg;
            QString s;
            a.Get_LigacoesProduto(i, reg, s);
            r << reg.Nome + "/" + reg.Classificacao;
        }
        return r;
    }
};

}  // namespace

TEST_F(AuxiliarEstLigacoes, KindsMissingAuxiliariesAndAlternatives) {
    TClass_AuxiliarEst a(1);
    // A new object has no links before any load.
    EXPECT_EQ(a.Count_LigacoesProduto(), 0);
    const QString falta70 = QString::fromUtf8("Substância 70 para o produto 500, não localizada/Inativo\r");
    const QString falta71 = QString::fromUtf8("Substância 71 para o produto 500, não localizada/Inativo\r");
    struct Caso {
        const char* nome;
        std::uint32_t tipos;
        bool coletar, todos;
        QString status;
        QStringList nomes;
    } casos[] = {
        {"classes only (2 and 4)", 6, false, false, "", {"ANSIOLITICOS/", "CALMANTES/"}},
        {"substances, collected", 1, true, false, falta70 + falta71, {"DIAZEPAM/"}},
        {"substances, first missing stops", 1, false, false, falta70, {"DIAZEPAM/"}},
        {"alternatives with a campaign, product first",
         8,
         false,
         false,
         QString::fromUtf8("Alternativo 503 para o produto 500, não localizada/Inativo\r"),
         {"DIAZEPAM 10MG CX 20/", "DIAZEPAM 5MG CX 30/44"}},
        {"all alternatives, collected",
         8,
         true,
         true,
         QString::fromUtf8("Alternativo 503 para o produto 500, não localizada/Inativo\r"),
         {"DIAZEPAM 10MG CX 20/", "DIAZEPAM 5MG CX 30/44", "GENERICO /0"}},
        {"empty set",
         0,
         true,
         false,
         QString::fromUtf8("Erro em Load_LigacoesProduto. Parâmetro Tipos está inválido"),
         {}},
    };
    // Every case reuses the same object, so each load replaces the list left by the case before.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString status;
        a.Load_LigacoesProduto(1, 500, status, c.coletar, c.todos, c.tipos);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(nomes(a), c.nomes);
    }
    QString status;
    // Product code 0 is refused before any read.
    a.Load_LigacoesProduto(1, 0, status, true, false, 1);
    EXPECT_EQ(status, "Falta informar CODIGO DO PRODUTO");
    // An unknown product reports EOF and empties the list left by the cases.
    a.Load_LigacoesProduto(1, 999, status, true, false, 15);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(a.Count_LigacoesProduto(), 0);
    // Queues the answer to the box the constructor shows for channel 5, so the test does not wait
    // on it.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));  // the channel-5 warning
    TClass_AuxiliarEst cinco(5);
    // The load itself is then refused on channel 5.
    cinco.Load_LigacoesProduto(1, 500, status, true, false, 1);
    EXPECT_EQ(status,
              QString::fromUtf8(
                  "Erro em Load_LigacoesProduto. Tabela para consultar auxiliares ou tabela da classes "
                  "não pode ser 5"));
}

// A load drops the remembered key, so a later Consultar with the same key reads the table again
// and sees the new name.
TEST_F(AuxiliarEstLigacoes, ReadAfterALoadQueriesAgain) {
    TClass_AuxiliarEst a(1);
    QString status;
    TReg_ESTAUX r;
    a.Consultar({"7", 0}, status);
    a.Load_LigacoesProduto(1, 500, status, true, false, 4);
    mrqtest::execSql("update estaux set aux_nome = 'DIAZEPAM NOVO' where aux_auxiliar = 7");
    a.Consultar({"7", 0}, status);
    a.Get_Registro(r);
    EXPECT_EQ(r.Nome, "DIAZEPAM NOVO");
}

// Reading a link before any load has no list to read; channel 5 is warned of and still served.
TEST_F(AuxiliarEstLigacoes, NoListBeforeALoadAndChannel5Warned) {
    TClass_AuxiliarEst a(1);
    TReg_ESTAUX reg;
    QString status;
    // Reading before any load only sets a status.
    a.Get_LigacoesProduto(0, reg, status);
    EXPECT_EQ(status, "Falta informar Get_LigacoesProduto - FLst_SubProduto=null");
    // Bit 2 selects kind 1, so the single link is auxiliary 8.
    a.Load_LigacoesProduto(a.Canal(), 500, status, false, false, 2);
    a.Get_LigacoesProduto(0, reg, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(reg.Nome, "ANSIOLITICOS");

    // The transcript must start empty so that the single entry below is the constructor's warning.
    ASSERT_TRUE(PoliticaCaixas::Transcricao().isEmpty());
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    TClass_AuxiliarEst cinco(5);
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 1);
    EXPECT_EQ(PoliticaCaixas::Transcricao().at(0).caixa.texto,
              "Erro em TClass_Substancia.Create. Não utilize tabela 5");
}
