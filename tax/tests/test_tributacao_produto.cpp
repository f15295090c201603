// The taxation records (creation values and what a clone carries), the freight flags of the note
// types and the PIS/COFINS taxation of a product on a date against the real server, and the CST
// table of PIS/COFINS.
#include <gtest/gtest.h>

#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"
#include "tax/TributacaoProdutoCTRL.h"
#include "testing/TestEnvironment.h"

namespace {

Currency C(const char* t) {
    return *Currency::parse(QString::fromLatin1(t));
}

int cst(std::uint8_t ordinal) {
    return Get_CodigoCSTPisCofins(ordinal, -1);
}

TEST(TributacaoProduto, ValoresDeCriacao) {
    TTributacaoProduto t;
    EXPECT_EQ(t.TipoTributacao, 5);
    EXPECT_EQ(t.ISSNatureza, -1);
    EXPECT_EQ(t.AliquotaICMS, Currency());
    EXPECT_EQ(t.GetCodigoProduto(), 0);
    t.Chave.reset();
    EXPECT_EQ(t.GetCodigoProduto(), 0);
    EXPECT_EQ(TTributacaoFrete{}.TipoNota, 7);
    EXPECT_EQ(TTributacaoFrete{}.LancaImposto, 1);
    EXPECT_EQ(cst(TTributacaoProdutoPISCOFINS{}.CSTPisCofins), 99);
}

TEST(TributacaoProduto, CloneLevaChaveProdutoEOQueFoiLidoSomente) {
    TTributacaoProduto t;
    t.Chave->Codigo_Produto = 123;
    t.Chave->UFDestino = "SP";
    t.Chave->FG = 4;
    t.Descricao = "DIPIRONA 500MG";
    t.NCM = "30049099";
    t.AliquotaICMS = C("18");
    t.TipoTributacao = 1;
    t.IndiceCST = 8;
    t.OrigemMercadoria = 2;
    t.VlrFCPRet = C("0.12");
    t.PercICMSIsencaoParcial = C("40");
    // Set afterwards by rules and lookups: the clone starts them anew.
    t.PercDiferimento = C("33");
    t.AliquotaInternaDestino = C("12");
    t.CodBeneficio = "SP000001";
    t.ModoDesoneracao = 2;
    t.ItemFrete = true;
    t.FundoPobrezaReservado = C("2");

    const auto base = t.Clone();
    const auto& c = dynamic_cast<const TTributacaoProduto&>(*base);
    ASSERT_NE(c.Chave.get(), t.Chave.get());
    EXPECT_EQ(c.GetCodigoProduto(), 123);
    EXPECT_EQ(c.Chave->UFDestino, "SP");
    EXPECT_EQ(c.Chave->FG, 4);
    EXPECT_EQ(c.Descricao, "DIPIRONA 500MG");
    EXPECT_EQ(c.NCM, "30049099");
    EXPECT_EQ(c.AliquotaICMS, C("18"));
    EXPECT_EQ(c.TipoTributacao, 1);
    EXPECT_EQ(c.IndiceCST, 8);
    EXPECT_EQ(c.OrigemMercadoria, 2);
    EXPECT_EQ(c.VlrFCPRet, C("0.12"));
    EXPECT_EQ(c.PercICMSIsencaoParcial, C("40"));
    EXPECT_EQ(c.PercDiferimento, Currency());
    EXPECT_EQ(c.AliquotaInternaDestino, Currency());
    EXPECT_EQ(c.CodBeneficio, "");
    EXPECT_EQ(c.ModoDesoneracao, 0);
    EXPECT_FALSE(c.ItemFrete);
    EXPECT_EQ(c.FundoPobrezaReservado, Currency());
}

TEST(TributacaoProduto, TabelaDeCSTDePISCOFINS) {
    struct Caso {
        int tipo, enquadramento;
        int saida, entrada, outra;
    };
    const Caso casos[] = {
        {0, 0, 49, 98, 98},
        {0, 4, 49, 98, 98},
        {0, 1, 1, 98, 98},
        {0, 2, 1, 50, 50},
        {0, 3, 1, 50, 50},
        {1, 0, 4, 70, 98},
        {1, 3, 4, 70, 98},
        {2, 1, 5, 75, 98},
        {3, 0, 49, 98, 98},
        {3, 4, 49, 98, 98},
        {3, 1, 6, 73, 98},
        {3, 3, 6, 73, 98},
        {4, 2, 7, 71, 98},
        {5, 0, 8, 74, 98},
        {6, 1, 9, 72, 98},
        {7, 2, 49, 98, 98},
        // Outside the table: CST 99.
        {8, 1, 99, 99, 99},
        {0, 5, 99, 99, 99},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "tipo " << c.tipo << " enq " << c.enquadramento);
        EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(1, c.tipo, c.enquadramento)), c.saida);
        EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(2, c.tipo, c.enquadramento)), c.entrada);
        EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(3, c.tipo, c.enquadramento)), c.outra);
    }
    EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(0, 0, 1)), 99);
    EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(4, 0, 1)), 99);
}

class TributacaoProdutoBancoTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"paricm5", "tribprodutopiscofins"});
    }
    TTributacaoProdutoCTRL ctrl{2};
};

TEST_F(TributacaoProdutoBancoTest, FretePorTipoDeNotaEListaCompleta) {
    mrqtest::execSql("insert into paricm5 values (0, 1), (7, 2), (8, 2)");
    struct Caso {
        int tipo;
        bool acha;
        int lanca;
    };
    const Caso casos[] = {{7, true, 2}, {0, true, 1}, {8, true, 2}, {5, false, 0}};
    for (const Caso& c : casos) {
        TTributacaoFrete k;
        k.TipoNota = static_cast<std::uint8_t>(c.tipo);
        const auto f = ctrl.Search_Frete_Por_TipoNota(k);
        ASSERT_EQ(f != nullptr, c.acha) << c.tipo;
        if (f) {
            EXPECT_EQ(f->TipoNota, c.tipo);
            EXPECT_EQ(f->LancaImposto, c.lanca);
        }
    }
    const auto lista = ctrl.Search_Frete({});
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[1]->TipoNota, 7);
    EXPECT_EQ(lista[1]->LancaImposto, 2);
    mrqtest::clearTables({"paricm5"});
    EXPECT_TRUE(ctrl.Search_Frete({}).empty());
}

TEST_F(TributacaoProdutoBancoTest, PISCOFINSNaDataPorRegimeEOperacao) {
    mrqtest::execSql(
        "insert into tribprodutopiscofins (trib_cod_produto, trib_ini_vigencia, trib_tipo_tributacao, "
        "trib_cod_sped, trib_perc_pis_lucroreal, trib_perc_cofins_lucroreal, trib_perc_pis_presumido, "
        "trib_perc_cofins_presumido) values "
        "(10, '2020-01-01', 1, 101, 1.65, 7.6, 0.65, 3),"
        "(10, '2023-06-01', 0, 102, 1.65, 7.6, 0.65, 3),"
        "(10, '2026-01-01', 3, 103, 1.65, 7.6, 0.65, 3),"
        "(20, '2020-01-01', 4, 401, 1.65, 7.6, 0.65, 3)");
    struct Caso {
        const char* nome;
        int produto;
        QDate data;
        int enquadramento, operacao;
        bool acha;
        int cst;
        const char* pis;
        const char* cofins;
        int sped;
    };
    const Caso casos[] = {
        {"presumido na saida", 10, {2024, 5, 1}, 1, 1, true, 1, "0.65", "3", 0},
        {"lucro real na saida", 10, {2024, 5, 1}, 2, 1, true, 1, "1.65", "7.6", 0},
        {"lucro real na entrada", 10, {2024, 5, 1}, 3, 2, true, 50, "1.65", "7.6", 0},
        {"presumido na entrada sem credito", 10, {2024, 5, 1}, 1, 2, true, 98, "0", "0", 0},
        {"regime 4 como simples", 10, {2024, 5, 1}, 4, 1, true, 49, "0", "0", 0},
        {"no dia do inicio", 10, {2023, 6, 1}, 1, 1, true, 1, "0.65", "3", 0},
        {"vespera fica na linha anterior", 10, {2023, 5, 31}, 1, 1, true, 4, "0", "0", 101},
        {"linha mais recente", 10, {2026, 2, 1}, 1, 1, true, 6, "0", "0", 103},
        {"antes de toda linha", 10, {2019, 12, 31}, 1, 1, false, 0, "0", "0", 0},
        {"isento guarda o codigo sped", 20, {2024, 1, 1}, 2, 1, true, 7, "0", "0", 401},
        {"outro produto", 30, {2024, 1, 1}, 1, 1, false, 0, "0", "0", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TFiltroTributacaoProdutoPISCOFINS f;
        f.Codigo_Produto = c.produto;
        f.Vigencia = c.data;
        f.Enquadramento = static_cast<std::uint8_t>(c.enquadramento);
        f.TipoOperacao = static_cast<std::uint8_t>(c.operacao);
        const auto r = ctrl.Retrieve_PISCOFINS(f);
        ASSERT_EQ(r != nullptr, c.acha);
        if (!r) continue;
        EXPECT_EQ(r->Codigo_Produto, c.produto);
        EXPECT_EQ(cst(r->CSTPisCofins), c.cst);
        EXPECT_EQ(r->PercPIS, C(c.pis));
        EXPECT_EQ(r->PercCOFINS, C(c.cofins));
        EXPECT_EQ(r->CodSped, c.sped);
    }
}

TEST_F(TributacaoProdutoBancoTest, FalhaDoBancoComPrefixos) {
    mrqtest::execSql("rename table tribprodutopiscofins to tribprodutopiscofins_x");
    TFiltroTributacaoProdutoPISCOFINS f;
    f.Codigo_Produto = 1;
    f.Vigencia = QDate(2024, 1, 1);
    QString msg;
    try {
        ctrl.Retrieve_PISCOFINS(f);
    } catch (const Exception& e) {
        msg = e.Message();
    }
    mrqtest::execSql("rename table tribprodutopiscofins_x to tribprodutopiscofins");
    EXPECT_TRUE(msg.startsWith(
        "<TTributacaoProdutoCTRL.Retrieve_PISCOFINS> <TTributacaoProdutoDAO.Retrieve_PISCOFINS> "))
        << msg.toStdString();
}

}  // namespace
