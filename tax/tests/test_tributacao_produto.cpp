// The taxation records (creation values and what a clone carries), the freight flags of the note
// types and the PIS/COFINS taxation of a product on a date against the real server, and the CST
// table of PIS/COFINS.
#include <gtest/gtest.h>

#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"
#include "tax/TributacaoProdutoCTRL.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"

namespace {

// Turns a stored CST ordinal into the CST code, so that every expectation below is written as a
// code.
int cst(std::uint8_t ordinal) {
    return Get_CodigoCSTPisCofins(ordinal, -1);
}

TEST(TributacaoProduto, ValoresDeCriacao) {
    TTributacaoProduto t;
    // A new record starts at taxation type 5 and ISS nature -1; the database read later shows a
    // null ISS nature column becoming 0 instead.
    EXPECT_EQ(t.TipoTributacao, 5);
    EXPECT_EQ(t.ISSNatureza, -1);
    EXPECT_EQ(t.AliquotaICMS, Currency());
    EXPECT_EQ(t.GetCodigoProduto(), 0);
    // With the key released GetCodigoProduto still answers 0.
    t.Chave.reset();
    EXPECT_EQ(t.GetCodigoProduto(), 0);
    EXPECT_EQ(TTributacaoFrete{}.TipoNota, 7);
    EXPECT_EQ(TTributacaoFrete{}.LancaImposto, 1);
    // A new PIS/COFINS record holds CST 99, the code the table gives for inputs it does not cover.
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
    // The clone owns a separate key object, so changing the copy's key cannot reach the original.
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
    // Each case gives the code for operations 1, 2 and 3. Enquadramento 0 and 4 turn types 0 and 3
    // into 49, 98, 98 whatever their other codes; type 0 with enquadramento 2 or 3 is the only
    // shown case giving 50 rather than 98 on operation 3.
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
        // The arguments are the operation, the taxation type and the enquadramento, in that order.
        EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(1, c.tipo, c.enquadramento)), c.saida);
        EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(2, c.tipo, c.enquadramento)), c.entrada);
        EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(3, c.tipo, c.enquadramento)), c.outra);
    }
    // Operations 0 and 4 lie outside the three known ones and give 99 for a pair that otherwise
    // yields 1.
    EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(0, 0, 1)), 99);
    EXPECT_EQ(cst(TTributacaoProdutoCTRL::GetCST_PISCOFINS(4, 0, 1)), 99);
}

class TributacaoProdutoBancoTest : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Each test seeds its own rows, so every table the lookups read starts empty.
        mrqtest::clearTables({"paricm5", "tribprodutopiscofins", "tribproduto", "tribprodutoretido", "estcad",
                              "ncmregms", "ncmregmsuf"});
    }
    TTributacaoProdutoCTRL ctrl{2};
};

TEST_F(TributacaoProdutoBancoTest, TributacaoDoProdutoPorEstadoFilialERetido) {
    // Description and presentation are stored apart; the read record joins them with one space.
    mrqtest::execSql(
        "insert into estcad (cad_codigo, cad_descricao, cad_apresentacao, cad_ncm, cad_cest, cad_cod_barra, "
        "cad_origem_prod) values (100, 'DIPIRONA', '500MG CX 10', '30049099', '1300100', '7890000000017', "
        "2)");
    // Product 100 has a chain-wide row (branch 0) and a branch-5 row in SP, plus a chain row in
    // RJ; the first fills every column for the checks after the loop, and the other two leave ISS
    // nature and change date null.
    mrqtest::execSql(
        "insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, trib_aliq_icms, "
        "trib_fundo_probreza, trib_tipo_tributacao, trib_pmc, trib_mva, trib_perc_red_bc_icms_st, "
        "trib_cod_beneficio, trib_aliq_icms_desonerado, trib_fundo_probreza_desonerado, trib_aliq_iss, "
        "trib_aliq_ecf, trib_perc_red_bc_icms, trib_iss_natureza, trib_iss_atividade, trib_iss_cnae, "
        "trib_iss_cod_mun, trib_alteracao_usuario, trib_alteracao, trib_perc_icms_isencao_parcial) values "
        "(100, 'SP', 0, 18, 2, 1, 25.9, 33.5, 10, 'SP840001', 18, 2, 5, 17.5, 20, 3, '0107', '4771701', "
        "'3550308', 'ANA', '2025-03-04 10:11:12', 40),"
        "(100, 'SP', 5, 12, 0, 0, 0, 0, 0, '', 0, 0, 0, 0, 0, null, '', '', '', '', null, 0),"
        "(100, 'RJ', 0, 20, 2, 8, 0, 0, 0, '', 0, 0, 0, 0, 0, null, '', '', '', '', null, 0)");
    // One withheld row for product 100 and branch 5, with no state column; the checks below read
    // its values as base, value, substitute value, FCP base and FCP value.
    mrqtest::execSql("insert into tribprodutoretido values (100, 5, 10.5, 1.89, 0.5, 10.5, 0.21)");
    struct Caso {
        const char* nome;
        int produto;
        const char* uf;
        int fg, fgJoin;
        bool retido;
        bool acha;
        int fgLido;
        const char* aliquota;
        const char* vlrIcmsRet;
    };
    // Without retido the key's FG picks the row and nothing falls back, so branch 9 finds nothing
    // though a chain row exists. With retido, FG_LeftJoin only picks the withheld row, which
    // serves RJ as well, and a missing one leaves its values at 0 without losing the taxation row.
    const Caso casos[] = {
        {"linha da rede", 100, "SP", 0, 0, false, true, 0, "18", "0"},
        {"linha da filial", 100, "SP", 5, 0, false, true, 5, "12", "0"},
        // With the withheld values the taxation row is always the chain-wide one.
        {"retido da filial 5", 100, "SP", 5, 5, true, true, 0, "18", "1.89"},
        {"sem linha de retido", 100, "SP", 5, 7, true, true, 0, "18", "0"},
        {"outro estado", 100, "RJ", 0, 5, true, true, 0, "20", "1.89"},
        {"estado sem linha", 100, "MG", 0, 0, false, false, 0, "0", "0"},
        {"filial sem linha", 100, "SP", 9, 0, false, false, 0, "0", "0"},
        // An empty state uses the plain statement, with the key's own branch.
        {"retido sem estado", 100, "", 0, 5, true, false, 0, "0", "0"},
        {"outro produto", 200, "SP", 0, 0, false, false, 0, "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TKeyTributacaoProduto k;
        k.Codigo_Produto = c.produto;
        k.UFDestino = c.uf;
        k.FG = c.fg;
        k.FG_LeftJoin = c.fgJoin;
        // The second argument asks for the withheld values picked by FG_LeftJoin.
        const auto t = ctrl.Retrieve_Produto(k, c.retido);
        ASSERT_EQ(t != nullptr, c.acha);
        if (!t) continue;
        EXPECT_EQ(t->GetCodigoProduto(), c.produto);
        EXPECT_EQ(t->Chave->UFDestino, c.uf);
        EXPECT_EQ(t->Chave->FG, c.fgLido);
        // The read key echoes the asked state, but FG_LeftJoin always comes back 0.
        EXPECT_EQ(t->Chave->FG_LeftJoin, 0);
        EXPECT_EQ(t->AliquotaICMS, C(c.aliquota));
        EXPECT_EQ(t->VlrICMSRet, C(c.vlrIcmsRet));
        EXPECT_EQ(t->Descricao, "DIPIRONA 500MG CX 10");
        // Goods origin comes from cad_origem_prod of the product table.
        EXPECT_EQ(t->OrigemMercadoria, 2);
    }

    TKeyTributacaoProduto k;
    k.Codigo_Produto = 100;
    k.UFDestino = "SP";
    k.FG_LeftJoin = 5;
    // The same read as the third case, repeated to check every mapped column of the chain row and
    // the withheld row.
    const auto t = ctrl.Retrieve_Produto(k, true);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->FundoPobreza, C("2"));
    EXPECT_EQ(t->TipoTributacao, 1);
    EXPECT_EQ(t->PMC, C("25.9"));
    EXPECT_EQ(t->MVA, C("33.5"));
    EXPECT_EQ(t->PercReducaoBCICMSST, C("10"));
    EXPECT_EQ(t->CodBeneficio, "SP840001");
    EXPECT_EQ(t->AliquotaICMSDesonerado, C("18"));
    EXPECT_EQ(t->FundoPobrezaDesonerado, C("2"));
    EXPECT_EQ(t->AliquotaISS, C("5"));
    EXPECT_EQ(t->AliquotaECF, C("17.5"));
    EXPECT_EQ(t->PercReducaoBCICMS, C("20"));
    EXPECT_EQ(t->ISSNatureza, 3);
    EXPECT_EQ(t->ISSAtividade, "0107");
    EXPECT_EQ(t->ISSCnae, "4771701");
    EXPECT_EQ(t->ISSCodMunicipio, "3550308");
    EXPECT_EQ(t->UsuarioAlteracao, "ANA");
    EXPECT_EQ(t->DataAlteracao, QDateTime(QDate(2025, 3, 4), QTime(10, 11, 12)));
    EXPECT_EQ(t->NCM, "30049099");
    EXPECT_EQ(t->CEST, "1300100");
    EXPECT_EQ(t->CodBarra, "7890000000017");
    EXPECT_EQ(t->BCICMSRet, C("10.5"));
    EXPECT_EQ(t->VlrICMSSubst, C("0.5"));
    EXPECT_EQ(t->BCFCPRet, C("10.5"));
    EXPECT_EQ(t->VlrFCPRet, C("0.21"));
    EXPECT_EQ(t->PercICMSIsencaoParcial, C("40"));

    // Null columns take their defaults: ISS nature 0, no change date.
    k.FG = 5;
    const auto f = ctrl.Retrieve_Produto(k, false);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ISSNatureza, 0);
    EXPECT_FALSE(f->DataAlteracao.isValid());
}

TEST_F(TributacaoProdutoBancoTest, SituacaoDoNCMNoGrupoDeMedicamentos) {
    // NCM 30041011 is not stored whole; it is found through its first four digits, '3004'.
    mrqtest::execSql("insert into ncmregms values ('3004'), ('30049099')");
    // The cases read the four flags as one per document type 1 to 4: the '99' row sets the first
    // two, SP only the first, MG only the third.
    mrqtest::execSql(
        "insert into ncmregmsuf values ('99', 1, 1, 0, 0), ('SP', 1, 0, 0, 0), ('MG', 0, 0, 1, 0)");
    struct Caso {
        const char* nome;
        const char* ncm;
        const char* registro;
        const char* uf;
        int documento;
        bool controlado, substancia, sngpc;
        int status;
    };
    // Shown results: 1 when the state's own row requires the document, 2 when only the '99' row
    // does or the type is unknown, 4 instead of 2 once a register is given, 3 for SNGPC without a
    // register, and 0 for SNGPC with one, controlled items, document 0, no requirement or an NCM
    // outside the table.
    const Caso casos[] = {
        {"estado exige na NF-e", "30049099", "", "SP", 1, false, false, false, 1},
        {"so a linha de todos", "30049099", "", "SP", 2, false, false, false, 2},
        {"NCM achado pelos 4 digitos", "30041011", "", "RJ", 1, false, false, false, 2},
        {"com registro", "30041011", "1234567890123", "RJ", 1, false, false, false, 4},
        {"SNGPC sem registro", "30041011", "", "RJ", 1, false, false, true, 3},
        {"SNGPC com registro", "30041011", "1234567890123", "SP", 1, false, false, true, 0},
        {"controlado", "30049099", "", "SP", 1, true, false, false, 0},
        {"substancia controlada", "30049099", "", "SP", 1, false, true, false, 0},
        {"sem documento", "30049099", "", "SP", 0, false, false, false, 0},
        {"estado sem a linha de todos", "30049099", "", "MG", 3, false, false, false, 1},
        {"nenhum exige", "30049099", "", "SP", 4, false, false, false, 0},
        {"documento desconhecido", "30049099", "", "SP", 5, false, false, false, 2},
        {"NCM fora do grupo", "22021000", "", "SP", 1, false, false, false, 0},
        {"NCM vazio", "", "", "SP", 1, false, false, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_ESTCAD p;
        p.NCM = c.ncm;
        p.RegMS = c.registro;
        // Seeded with 99, which no case expects, so each path must write the status.
        std::uint8_t status = 99;
        ctrl.Search_NCMRegMS_Status(p, c.uf, static_cast<std::uint8_t>(c.documento), c.controlado,
                                    c.substancia, c.sngpc, status);
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(TributacaoProdutoBancoTest, FretePorTipoDeNotaEListaCompleta) {
    // Note types 0, 7 and 8 with their launch flags; type 5 has no row, so its search returns
    // null.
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
        // The found record echoes the asked note type along with its launch flag.
        const auto f = ctrl.Search_Frete_Por_TipoNota(k);
        ASSERT_EQ(f != nullptr, c.acha) << c.tipo;
        if (f) {
            EXPECT_EQ(f->TipoNota, c.tipo);
            EXPECT_EQ(f->LancaImposto, c.lanca);
        }
    }
    const auto lista = ctrl.Search_Frete({});
    // All three rows come back, with type 7 in the middle.
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[1]->TipoNota, 7);
    EXPECT_EQ(lista[1]->LancaImposto, 2);
    mrqtest::clearTables({"paricm5"});
    // An emptied table gives an empty list rather than an error.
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
    // The row in force is the latest start on or before the date: 2023-06-01 itself takes the
    // type-0 row, the day before it the 2020 type-1 row. The CST follows GetCST_PISCOFINS, e.g.
    // type 0, enquadramento 3, operation 2 gives 50. Rates appear only with CST 1 or 50:
    // enquadramento 1 takes the presumido columns, 2 and 3 the lucro real ones. The SPED code
    // reads 0 on the type-0 row and is kept on the others.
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
        // A product or date with no row in force returns null rather than an empty record.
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
    // Restored before the check so later tests can still clear the table in SetUp.
    mrqtest::execSql("rename table tribprodutopiscofins_x to tribprodutopiscofins");
    // Each layer puts its own bracketed tag in front, the controller's before the DAO's.
    EXPECT_TRUE(msg.startsWith(
        "<TTributacaoProdutoCTRL.Retrieve_PISCOFINS> <TTributacaoProdutoDAO.Retrieve_PISCOFINS> "))
        << msg.toStdString();
}

}  // namespace
