// Alternative taxation on the real server: a row of the product beats a row of its rate, which
// applies only to products taxed in the origin state, which beats the general row; the origin
// filter by category; the fields of the row and the failure prefix.
#include <gtest/gtest.h>

#include "platform/host/Exception.h"
#include "tax/TributacaoPARICM.h"
#include "tax/TributacaoProduto.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"

namespace {

// Every test starts from the same seeded rows: four products, their taxation per state, and six
// alternative rows from SP, each with its own new tax code so a case can tell which row won.
class TributacaoPARICMTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"paricm3", "tribproduto", "estcad"});
        mrqtest::execSql("insert into estcad (cad_codigo) values (100), (200), (300), (400)");
        // Product 200 has an SP row of taxation type 1 rather than 0, and product 300 has a row
        // only for RJ; both cases below must fall back to the general row.
        mrqtest::execSql(
            "insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, trib_aliq_icms, "
            "trib_tipo_tributacao) values (100, 'SP', 0, 18, 0), (200, 'SP', 0, 18, 1), (400, 'SP', 0, 17.5, "
            "0), "
            "(300, 'RJ', 0, 18, 0)");
        // Towards RJ: a general row with code 10, rate rows for 18 and 17.5 with codes 11 and 13,
        // and a row for product 100 alone with code 12 whose other columns all differ; towards MG,
        // rows split by goods origin 1 and 2.
        mrqtest::execSql(
            "insert into paricm3 (icm_fg_origem, icm_uf_origem, icm_uf_destino, icm_tipo_contribuinte, "
            "icm_cfop, "
            "icm_tipo_cfop, icm_origemmercadoria, icm_tributacao_origem, icm_codigo_produto, icm_aliquota, "
            "icm_codigo_trib_novo, icm_tipotributacao, icm_aliq_icms, icm_fundo_pobreza, "
            "icm_perc_red_bc_icms, "
            "icm_deferimento_icms, icm_cod_beneficio, icm_icms_desonerado, icm_fcp_desonerado, "
            "icm_perc_icms_isencao_parcial) values "
            "(1, 'SP', 'RJ', 0, 6152, 3, null, 0, null, 0, 10, 0, 12, 0, 0, 0, '', 0, 0, 0),"
            "(1, 'SP', 'RJ', 0, 6152, 3, null, 1, null, 18, 11, 0, 7, 0, 0, 0, '', 0, 0, 0),"
            "(1, 'SP', 'RJ', 0, 6152, 3, null, 1, null, 17.5, 13, 0, 4, 0, 0, 0, '', 0, 0, 0),"
            "(1, 'SP', 'RJ', 0, 6152, 3, 2, 2, 100, 0, 12, 7, 4, 2, 33.33, 66.67, 'SP123', 18, 2, 40),"
            "(1, 'SP', 'MG', 0, 6152, 3, 1, 0, null, 0, 20, 0, 12, 0, 0, 0, '', 0, 0, 0),"
            "(1, 'SP', 'MG', 0, 6152, 3, 2, 0, null, 0, 21, 0, 4, 0, 0, 0, '', 0, 0, 0)");
    }

    // Fixes the origin, CFOP, CFOP type and origin flag of every seeded row, so only product,
    // rate, destination and goods origin vary; the question keeps the address of t, which must
    // outlive the call.
    P_Retrieve_PARICM3_Com_Base_TributacaoProduto pergunta(const TTributacaoProduto& t, const char* destino,
                                                           int origem) {
        P_Retrieve_PARICM3_Com_Base_TributacaoProduto p;
        p.Tributacao = &t;
        p.UFOrigem = "SP";
        p.UFDestino = destino;
        p.CFOP = 6152;
        p.TipoCFOP = 3;
        p.FGOrigem = 1;
        p.OrigemMercadoria = origem;
        return p;
    }

    TTributacaoPARICMCTRL ctrl{1};
};

TEST_F(TributacaoPARICMTest, PrecedenciaProdutoAliquotaGeral) {
    struct Caso {
        const char* nome;
        int produto;
        const char* aliquota;
        const char* destino;
        int origem;
        int novo;  // 0: no row
    };
    // Product 400 asked at 18 takes code 11 though its own row holds 17.5: the rate row is matched
    // by the rate in the question. Goods origins 6 and 4 pick the MG row of origin 1, and 8 and 2
    // the row of origin 2.
    const Caso casos[] = {
        {"linha do produto", 100, "18", "RJ", -1, 12},
        {"linha da aliquota", 400, "18", "RJ", -1, 11},
        {"aliquota com decimal", 400, "17.5", "RJ", -1, 13},
        {"produto nao tributado na origem fica na geral", 200, "18", "RJ", -1, 10},
        {"produto tributado so em outro estado fica na geral", 300, "18", "RJ", -1, 10},
        {"aliquota sem linha fica na geral", 400, "12", "RJ", -1, 10},
        {"origem nacional", 300, "0", "MG", 6, 20},
        {"origem importada 8", 300, "0", "MG", 8, 21},
        {"origem importada 2", 300, "0", "MG", 2, 21},
        {"origem 4 nacional", 300, "0", "MG", 4, 20},
        {"sem linha", 100, "18", "BA", -1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTributacaoProduto t;
        t.Chave->Codigo_Produto = c.produto;
        t.AliquotaICMS = C(c.aliquota);
        const auto r = ctrl.Retrieve_PARICM3_Com_Base_TributacaoProduto(pergunta(t, c.destino, c.origem));
        // Only the BA case, with no row at all, may return null.
        ASSERT_EQ(r != nullptr, c.novo != 0);
        if (r) {
            EXPECT_EQ(r->CodigoTribNovo, c.novo);
        }
    }
}

TEST_F(TributacaoPARICMTest, FiltroDeOrigemNoTexto) {
    TTributacaoProduto t;
    t.AliquotaICMS = C("18");
    struct Caso {
        int origem;
        const char* filtro;
    };
    // Origins -1 and 0 add no filter; 6 filters on origin 1, and 8 and 3 on origin 2.
    const Caso casos[] = {{-1, nullptr},
                          {0, nullptr},
                          {6, " and icm_origemmercadoria = 1"},
                          {8, " and icm_origemmercadoria = 2"},
                          {3, " and icm_origemmercadoria = 2"}};
    for (const Caso& c : casos) {
        const QString sql = TTributacaoPARICMDAO::SQL_PARICM3(pergunta(t, "RJ", c.origem));
        // A leftover '%' would mean a placeholder in the statement text was not filled.
        EXPECT_FALSE(sql.contains("%")) << c.origem;
        EXPECT_TRUE(sql.contains("(icm_aliquota= 18)")) << sql.toStdString();
        if (c.filtro)
            EXPECT_TRUE(sql.contains(QString("icm_tipo_cfop= :tipo_cfop ") + c.filtro + " and")) << c.origem;
        else
            EXPECT_FALSE(sql.contains("icm_origemmercadoria")) << c.origem;
    }
}

TEST_F(TributacaoPARICMTest, CamposDaLinhaEClone) {
    TTributacaoProduto t;
    t.Chave->Codigo_Produto = 100;
    t.AliquotaICMS = C("18");
    t.MVA = C("33");
    t.OrigemMercadoria = 1;
    const auto r = ctrl.Retrieve_PARICM3_Com_Base_TributacaoProduto(pergunta(t, "RJ", -1));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Chave.FGOrigem, 1);
    EXPECT_EQ(r->Chave.CFOP, 6152);
    EXPECT_EQ(r->Chave.TipoCFOP, 3);
    // Product 100's own row wins here, so every checked field comes from it.
    EXPECT_EQ(r->Chave.TributacaoOrigem, 2);
    EXPECT_EQ(r->Chave.UFOrigem, "SP");
    EXPECT_EQ(r->Chave.UFDestino, "RJ");
    EXPECT_EQ(r->Chave.CodigoProduto, 100);
    EXPECT_EQ(r->GetCodigoProduto(), 100);
    EXPECT_EQ(r->OrigemMercadoriaRegra, 2);
    EXPECT_EQ(r->TipoTributacao, 7);
    // AliquotaICMS is read from icm_aliq_icms; icm_aliquota, the rate the lookup matches, is 0 on
    // this row.
    EXPECT_EQ(r->AliquotaICMS, C("4"));
    EXPECT_EQ(r->FundoPobreza, C("2"));
    EXPECT_EQ(r->PercReducaoBCICMS, C("33.33"));
    EXPECT_EQ(r->PercDiferimento, C("66.67"));
    EXPECT_EQ(r->CodBeneficio, "SP123");
    EXPECT_EQ(r->AliquotaICMSDesonerado, C("18"));
    EXPECT_EQ(r->FundoPobrezaDesonerado, C("2"));
    EXPECT_EQ(r->PercICMSIsencaoParcial, C("40"));
    EXPECT_TRUE(r->TributacaoAlternativa);
    // Nothing of the product's own taxation is carried into the row.
    EXPECT_EQ(r->MVA, Currency());
    EXPECT_EQ(r->OrigemMercadoria, 0);
    EXPECT_EQ(r->ISSNatureza, -1);

    const auto c = r->Clone();
    // Clone returns the base type, so the copy is cast back to read its fields.
    const auto& copia = dynamic_cast<const TPariCM3&>(*c);
    EXPECT_EQ(copia.CodigoTribNovo, 12);
    EXPECT_EQ(copia.PercDiferimento, C("66.67"));
    EXPECT_EQ(copia.Chave.CodigoProduto, 100);

    // A general row has no product; null columns take their defaults.
    t.Chave->Codigo_Produto = 300;
    const auto g = ctrl.Retrieve_PARICM3_Com_Base_TributacaoProduto(pergunta(t, "RJ", -1));
    ASSERT_TRUE(g);
    // A null product column reads as -1 in the key, yet GetCodigoProduto reports 0.
    EXPECT_EQ(g->Chave.CodigoProduto, -1);
    EXPECT_EQ(g->OrigemMercadoriaRegra, -1);
    EXPECT_EQ(g->GetCodigoProduto(), 0);
}

TEST_F(TributacaoPARICMTest, FalhaComONomeDaOperacaoColado) {
    TTributacaoProduto t;
    mrqtest::execSql("rename table paricm3 to paricm3_x");
    QString msg;
    try {
        ctrl.Retrieve_PARICM3_Com_Base_TributacaoProduto(pergunta(t, "RJ", -1));
    } catch (const Exception& e) {
        msg = e.Message();
    }
    // Restored before the checks so later tests still find paricm3 even when no exception came.
    mrqtest::execSql("rename table paricm3_x to paricm3");
    // The message begins with the bare operation name and names the table that failed.
    EXPECT_TRUE(msg.startsWith("Retrieve_PARICM3_Com_Base_TributacaoProduto")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("paricm3")) << msg.toStdString();

    // A question left without a taxation must throw rather than return a row.
    P_Retrieve_PARICM3_Com_Base_TributacaoProduto semTributacao;
    EXPECT_THROW(ctrl.Retrieve_PARICM3_Com_Base_TributacaoProduto(semTributacao), Exception);
}

}  // namespace
