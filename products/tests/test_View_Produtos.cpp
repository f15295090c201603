// The product view: the filter's defaults, the statements built from a filter (typed text bound,
// code lists checked), the product search with its detail batches, the branch product list in
// pages, the profit ordering and the PBM offers, on a small catalogue.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_View_Produtos.h"
#include "testing/TestEnvironment.h"

namespace {

using P = ParametroHost;

// Tabela is set before Init_Parametros, which leaves it untouched. Selects refuse table 0 and
// table 5.
TParView_FiltroProdutos filtroNovoView() {
    TParView_FiltroProdutos f;
    f.Tabela = 1;
    TClass_View_Produtos::Init_Parametros(f);
    return f;
}

// Statements sent to the server while `corpo` runs.
QStringList comandos(const std::function<void()>& corpo) {
    QStringList l;
    // Installs a hook that collects each statement and puts the previous hook back afterwards, so
    // later statements are not captured.
    const auto antigo = Host_SetGanchoComando([&](const QString& sql) { l << sql; });
    corpo();
    Host_SetGanchoComando(antigo);
    return l;
}

int codigosNoIn(const QString& sql) {
    // Counts the comma-separated items in the first "estcad1.cad_codigo in (...)"; for example "in
    // (1,2,3)" gives 3. Without such a list it returns -1.
    const QRegularExpression re(QStringLiteral("estcad1.cad_codigo in \\(([^)]*)\\)"));
    const auto m = re.match(sql);
    return m.hasMatch() ? static_cast<int>(m.captured(1).split(QLatin1Char(',')).size()) : -1;
}

// The database is opened once per suite, while tables and host parameters are reset before each
// test. Branch 1 in SP is logged in.
class ViewProdutosBanco : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mrqtest::useDatabase(); }
    void SetUp() override {
        mrqtest::clearTables({"estcad", "estcad1", "estbar", "tribproduto", "esttdp", "pbmproduto",
                              "pbmprojetoconvenio", "pbmcfg", "parpis2", "parcof2", "ligaux"});
        ParametrosHost::Definir(P::FilialLogada, "1");
        ParametrosHost::Definir(P::UFFilialLogada, "SP");
        // Under this mode, message boxes take their answers from Enfileirar and are recorded for
        // Transcricao.
        PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
        mrqtest::execSql(
            "insert into esttdp (tdp_tipo_produto, tdp_descricao, tdp_grupo_principal) values "
            "(1, 'MEDICAMENTO', 1), (15, 'IMOBILIZADO', 15), (16, 'USO E CONSUMO', 16)");
    }
    // `n` products from code `primeiro`, named "<nome> <code>", all with a row in branch 1.
    static void produtos(int primeiro, int n, const QString& nome, const QString& extra = "1") {
        // Codes run from primeiro to primeiro+n-1. The bar code is "789" followed by the code
        // padded to ten digits, so code 3 gives 7890000000003. The name uses the sequence number,
        // not the code, so "DIPIRONA 00001". The branch rows carry price 10 and stock 5.
        mrqtest::execSql(
            QString("insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_apresentacao, "
                    "cad_tipo_produto, cad_nome_lab) select %1 + seq - 1, concat('789', lpad(%1 + seq - 1, "
                    "10, '0')), concat('%3 ', lpad(seq, 5, '0')), 'CX 10', 1, 'LAB' from seq_1_to_%2")
                .arg(primeiro)
                .arg(n)
                .arg(nome));
        if (extra == "1")
            mrqtest::execSql(
                QString("insert into estcad1 (cad_fg, cad_codigo, cad_pconsumo, cad_qtde_estoque) "
                        "select 1, %1 + seq - 1, 10, 5 from seq_1_to_%2")
                    .arg(primeiro)
                    .arg(n));
    }
    TReg_ParametrosModulo par() {
        // Every other module field is zero. A fully zeroed set is refused by Select_Produtos.
        TReg_ParametrosModulo p{};
        p.filial = 1;
        return p;
    }
};

}  // namespace

// ---- the filter and the statements ----------------------------------------------------------------

TEST(ViewProdutosFiltro, InitWritesTheDefaultsAndLeavesTheCallersFields) {
    TParView_FiltroProdutos f;
    f.Tabela = 3;
    f.JanelaTopo = 120;
    f.ModoPatrimonio = true;
    f.CodigosOu = "1,2";
    f.Descricao = "ANTES";
    f.Situacao = 0;
    f.CondicoesEstoque = 6;
    // Init_Parametros writes its defaults over Descricao, Situacao and CondicoesEstoque. It keeps
    // Tabela, JanelaTopo, ModoPatrimonio and CodigosOu as the caller set them.
    TClass_View_Produtos::Init_Parametros(f);
    EXPECT_EQ(f.Inicializado, "OK,INIT");
    EXPECT_EQ(f.Descricao, "");
    EXPECT_EQ(f.Situacao, 1);
    EXPECT_EQ(f.CondicoesEstoque, 1);
    EXPECT_EQ(f.AliqICMS, Currency::fromInteger(-1));
    EXPECT_EQ(f.Limite, "0");
    EXPECT_EQ(f.Lista, 4);
    EXPECT_EQ(f.GrupoPrincipal, 3);
    EXPECT_TRUE(f.Paginar && f.BalancoIncluiNulo && f.IncluiTabloide && f.IncluiSemCodBarrasExtra);
    EXPECT_EQ(f.Tabela, 3);
    EXPECT_EQ(f.JanelaTopo, 120);
    EXPECT_TRUE(f.ModoPatrimonio);
    EXPECT_EQ(f.CodigosOu, "1,2");
}

TEST(ViewProdutosSQL, PiecesOfSetsAndStockConditions) {
    // Bits 1 and 2 of 0b0110 each add one stock test, joined by "or".
    EXPECT_EQ(SQL_View_Produtos::CondicoesEstoque(0b0110),
              " and ( estcad1.cad_qtde_estoque > 0 or  estcad1.cad_qtde_estoque = 0)");
    // Positions of the set bits: 0b10010 has bits 1 and 4.
    EXPECT_EQ(SQL_View_Produtos::Elementos(0b10010, 8), "1,4");
    TParView_FiltroProdutos f = filtroNovoView();
    // For seasonality, bits 0 and 2 of 0b101 give 0 and 2, preceded by -1. Taxation types list
    // only the set bits.
    f.Sazonalidade = 0b101;
    MapaLinha::ValoresNomeados v;
    EXPECT_TRUE(SQL_View_Produtos::Lista(f, 0, "SP", 1, "", "", v).contains("cad_sazonalidade in (-1,0,2)"));
    f.Sazonalidade = 0;
    f.TiposTributacao = 0b10010;
    EXPECT_TRUE(SQL_View_Produtos::Lista(f, 0, "SP", 1, "", "", v).contains("trib_tipo_tributacao in (1,4)"));
}

TEST(ViewProdutosSQL, TypedTextIsBoundAndCodeListsAreChecked) {
    TParView_FiltroProdutos f = filtroNovoView();
    f.Descricao = "O'HARA 50%";
    f.Apresentacao = "X\\Y";
    MapaLinha::ValoresNomeados v;
    // Typed description and presentation become named values. The statement lists uf, fg, descr
    // and apresentacao in that order, and neither typed text appears in it.
    const QString sql = SQL_View_Produtos::Busca(f, false, false, "SP", 1, v);
    EXPECT_FALSE(sql.contains("HARA"));
    EXPECT_FALSE(sql.contains("X\\Y"));
    EXPECT_EQ(MapaLinha::ValoresNomeados::NomesNaOrdem(sql),
              (QStringList{"uf", "fg", "descr", "apresentacao"}));
    struct Caso {
        const char* campo;
        std::function<void(TParView_FiltroProdutos&)> poe;
    };
    // Each field holds text that is no valid list of codes, limit or range, and building the
    // search must throw for each.
    const std::vector<Caso> ruins = {
        {"laboratórios", [](auto& g) { g.Laboratorios = "1) or (1=1"; }},
        {"tipos", [](auto& g) { g.TiposProduto = "1.00,2.00); drop table estcad; --"; }},
        {"códigos", [](auto& g) { g.Codigos = "1$"; }},
        {"limite", [](auto& g) { g.Limite = "10; delete"; }},
    };
    for (const auto& c : ruins) {
        TParView_FiltroProdutos g = filtroNovoView();
        c.poe(g);
        MapaLinha::ValoresNomeados w;
        EXPECT_THROW(SQL_View_Produtos::Busca(g, false, false, "SP", 1, w), Exception) << c.campo;
    }
    TParView_FiltroProdutos g = filtroNovoView();
    g.Filiais = "1 or 1=1";
    // The detail statement refuses a branch list or a code list that is not made of codes.
    EXPECT_THROW(SQL_View_Produtos::DetalheBusca(g, "1,2", "SP", 1, "", "", v), Exception);
    EXPECT_THROW(SQL_View_Produtos::DetalheBusca(filtroNovoView(), "1) or (1", "SP", 1, "", "", v),
                 Exception);
    g.Filiais.clear();
    // This curve text is not refused. The statement gets only A, B and "or", each in double
    // quotes, so the typed quotes and parentheses do not reach it as written.
    g.CurvasABC = "A\",\"B\") or (\"1";
    EXPECT_TRUE(
        SQL_View_Produtos::Lista(g, 0, "SP", 1, "", "", v).contains("cad_curva_abc in (\"A\",\"B\",\"or\")"));
}

TEST(ViewProdutosSQL, ListPagesAndOrderings) {
    TParView_FiltroProdutos f = filtroNovoView();
    MapaLinha::ValoresNomeados v;
    // With paging, offset 3000 reads the page of 1500 rows from there. A limit of 20 becomes a
    // plain "limit 20".
    EXPECT_TRUE(SQL_View_Produtos::Lista(f, 3000, "SP", 1, "", "", v).endsWith(" limit 3000,1500"));
    f.Limite = "20";
    EXPECT_TRUE(SQL_View_Produtos::Lista(f, 0, "SP", 1, "", "", v).endsWith(" limit 20"));
    // In the list statement, ordering 5 sorts by branch and code. Ordering 16 joins esttdp to sort
    // by main group, then description.
    f.Ordenacao = 5;
    EXPECT_TRUE(SQL_View_Produtos::Lista(f, 0, "SP", 1, "", "", v)
                    .contains(" order by estcad1.cad_fg, estcad.cad_codigo limit"));
    f.Ordenacao = 16;
    const QString s = SQL_View_Produtos::Lista(f, 0, "SP", 1, "", "", v);
    EXPECT_TRUE(s.contains("inner join esttdp") &&
                s.contains("esttdp.tdp_grupo_principal, estcad.cad_descricao"));
    // The change range and the registration range have names of their own.
    f.AlteradoDe = QDate(2024, 1, 1);
    f.AlteradoAte = QDate(2024, 1, 31);
    f.CadastroDe = "01/01/2020";
    f.CadastroAte = "31/12/2020";
    // Dates and registration texts get their own names, dtalt1 and dt1, rather than sharing one.
    const QStringList nomes =
        MapaLinha::ValoresNomeados::NomesNaOrdem(SQL_View_Produtos::Lista(f, 0, "SP", 1, "", "", v));
    EXPECT_TRUE(nomes.contains("dtalt1") && nomes.contains("dt1"));
}

// ---- the product search ---------------------------------------------------------------------------

TEST_F(ViewProdutosBanco, FindsByMainAndAdditionalBarCodeAndPrefersTheDescription) {
    produtos(1, 3, "DIPIRONA");
    // An additional bar code of product 2, kept in estbar apart from its main code.
    mrqtest::execSql("insert into estbar values (2, '7000000000002')");
    TClass_View_Produtos view(par());
    QString status;
    struct Caso {
        const char* nome;
        QString barra, descricao;
        std::vector<int> codigos;
    };
    // When a description is given the bar code is ignored. "DIPIRONA 0000" starts all three names,
    // so all three are found.
    const std::vector<Caso> casos = {
        {"main", "7890000000003", "", {3}},
        {"additional", "7000000000002", "", {2}},
        {"unknown", "7000000000999", "", {}},
        {"description wins", "7890000000003", "DIPIRONA 0000", {1, 2, 3}},
    };
    for (const auto& c : casos) {
        TParView_FiltroProdutos f = filtroNovoView();
        f.CodBarra = c.barra;
        f.Descricao = c.descricao;
        // With the second argument true an empty result sets "<.EOF.>"; with false status stays
        // empty.
        view.Select_Produtos(f, true, false, false, status);
        std::vector<int> achados;
        for (const auto& r : view.Resultado()) achados.push_back(r.Codigo);
        EXPECT_EQ(achados, c.codigos) << c.nome;
        EXPECT_EQ(status, c.codigos.empty() ? "<.EOF.>" : "") << c.nome;
    }
}

TEST_F(ViewProdutosBanco, CompletesBranchDataInBatchesAndDropsProductsWithoutIt) {
    // The limit of 300 admits all 250 names. Code 10 loses its branch row and code 200 gets its
    // own price and stock.
    produtos(1, 250, "AMOX");
    mrqtest::execSql("update estcad1 set cad_pconsumo = 12.5, cad_qtde_estoque = 7 where cad_codigo = 200");
    mrqtest::execSql("delete from estcad1 where cad_codigo = 10");
    TClass_View_Produtos view(par());
    TParView_FiltroProdutos f = filtroNovoView();
    f.Descricao = "AMOX";
    f.Limite = "300";
    QString status;
    QStringList detalhes;
    for (const QString& s : comandos([&] { view.Select_Produtos(f, false, false, false, status); }))
        if (s.contains("from  estcad inner join estcad1")) detalhes << s;
    ASSERT_EQ(status, "");
    ASSERT_EQ(detalhes.size(), 3);
    // The three batches name 102, 101 and 47 codes, which sum to all 250 found, code 10 included.
    EXPECT_EQ(codigosNoIn(detalhes[0]), 102);
    EXPECT_EQ(codigosNoIn(detalhes[1]), 101);
    EXPECT_EQ(codigosNoIn(detalhes[2]), 47);
    // Code 10 is named in a batch but dropped because no branch row comes back for it.
    ASSERT_EQ(view.Count(), 249);  // code 10 has no branch row
    const auto it = std::find_if(view.Resultado().begin(), view.Resultado().end(),
                                 [](const auto& r) { return r.Codigo == 200; });
    ASSERT_NE(it, view.Resultado().end());
    EXPECT_EQ(it->PConsumo, Currency::fromText(u"12,5"));
    EXPECT_EQ(it->Estoque, 7);
    EXPECT_EQ(it->Filial, 1);
    EXPECT_TRUE(it->Valido);
}

TEST_F(ViewProdutosBanco, LimitsReportEmptyAndInactiveProducts) {
    // Products 100 and 101 get no branch row, and product 5 of the 60 is made inactive.
    produtos(1, 60, "LOSARTANA");
    produtos(100, 2, "SEMFILIAL", "0");
    mrqtest::execSql("update estcad set cad_situacao = 1 where cad_codigo = 5");
    TClass_View_Produtos view(par());
    QString status;
    for (auto [limite, esperado] :
         std::vector<std::pair<QString, int>>{{"0", 50}, {"", 50}, {"20", 20}, {"200", 59}}) {
        TParView_FiltroProdutos f = filtroNovoView();
        f.Descricao = "LOSARTANA";
        f.Limite = limite;
        view.Select_Produtos(f, false, false, false, status);
        EXPECT_EQ(view.Count(), esperado) << limite.toStdString();
    }
    for (bool relatar : {true, false}) {
        TParView_FiltroProdutos f = filtroNovoView();
        f.Descricao = "SEMFILIAL";
        view.Select_Produtos(f, relatar, false, false, status);
        EXPECT_EQ(status, relatar ? "<.EOF.>" : "");
        EXPECT_EQ(view.Count(), 0);
    }
    // Typed wildcards are letters.
    TParView_FiltroProdutos f = filtroNovoView();
    // The underscore is matched as a letter, and no name has one, so nothing is found.
    f.Descricao = "LOSARTANA_";
    view.Select_Produtos(f, true, false, false, status);
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(ViewProdutosBanco, RefusesABranchOrChannelOfZeroAndChannelFive) {
    produtos(1, 1, "X");
    QString status;
    TReg_ParametrosModulo semFilial{};
    TClass_View_Produtos zero(semFilial);
    // Zeroed module parameters make Select throw and leave "-erro default" in status.
    EXPECT_THROW(zero.Select_Produtos(filtroNovoView(), false, false, false, status), Exception);
    EXPECT_EQ(status, "-erro default");
    TClass_View_Produtos view(par());
    TParView_FiltroProdutos f = filtroNovoView();
    f.Tabela = 0;
    EXPECT_THROW(view.Select_Produtos(f, false, false, false, status), Exception);
    f.Tabela = 5;
    PoliticaCaixas::LimparTranscricao();
    // One empty answer is queued for the box shown before table 5 is refused.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    EXPECT_THROW(view.Select_Produtos(f, false, false, false, status), Exception);
    const auto caixas = PoliticaCaixas::Transcricao();
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_EQ(caixas[0].caixa.texto, "Erro em TClass_View_Produtos.Create. Não utilize tabela 5");
}

TEST_F(ViewProdutosBanco, ProfitOrderingHighestFirstAndLossesLast) {
    produtos(1, 4, "ORDEM");
    // 1: 10.00 less 10 % from one unit less 5.00 = 4.00; 2: 9.00 - 2 = 7.00; 3: 3 - 5 = -2.00; 4: 4.00 as 1.
    mrqtest::execSql(
        "update estcad1 set cad_pconsumo = 10, cad_custo_medio = 5, cad_regra_promocao = '001>=01000' "
        "where cad_codigo in (1, 4)");
    mrqtest::execSql("update estcad1 set cad_pconsumo = 9, cad_custo_medio = 2 where cad_codigo = 2");
    mrqtest::execSql("update estcad1 set cad_pconsumo = 3, cad_custo_medio = 5 where cad_codigo = 3");
    TClass_View_Produtos view(par());
    TParView_FiltroProdutos f = filtroNovoView();
    f.Descricao = "ORDEM";
    f.Ordenacao = 5;
    QString status;
    view.Select_Produtos(f, false, false, false, status);
    ASSERT_EQ(status, "");
    std::vector<int> ordem;
    for (const auto& r : view.Resultado()) ordem.push_back(r.Codigo);
    // Ordering 5 orders this search by profit, which differs from the list statement. The profits
    // are 7.00, 4.00, 4.00 and -2.00. Of the tied products 1 and 4, "ORDEM 00004" comes first.
    EXPECT_EQ(ordem, (std::vector<int>{2, 4, 1, 3}));  // equal profits: the later description first
}

TEST_F(ViewProdutosBanco, ACommissionFilterAndThePisCofinsLists) {
    produtos(1, 2, "COMIS");
    mrqtest::execSql("update estcad1 set cad_perc_comis_nivel4 = 2 where cad_codigo = 1");
    TClass_View_Produtos view(par());
    QString status;
    // Product 1 alone has a level-4 commission. Filters 0 and 1 each give one product and filter 2
    // gives both.
    for (auto [comissao, esperado] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 2}}) {
        TParView_FiltroProdutos f = filtroNovoView();
        f.Descricao = "COMIS";
        f.Comissao = static_cast<std::uint8_t>(comissao);
        view.Select_Produtos(f, false, false, false, status);
        EXPECT_EQ(view.Count(), esperado) << comissao;
    }
    TParView_FiltroProdutos f = filtroNovoView();
    f.Descricao = "COMIS";
    f.PisCofins = TriEstado::Com;
    view.Select_Produtos(f, false, false, false, status);
    // With no PIS or COFINS rows both lists are "-1". Requiring them then leaves no product.
    EXPECT_EQ(view.ListaPIS(), "-1");
    EXPECT_EQ(view.ListaCOFINS(), "-1");
    EXPECT_EQ(view.Count(), 0);
}

// ---- the branch product list ------------------------------------------------------------------------

TEST_F(ViewProdutosBanco, ListReadsPagesOfFifteenHundredUntilAnEmptyOne) {
    produtos(1, 3200, "PAGINA");
    mrqtest::execSql("update estcad1 set cad_perc_comis_padrao = 3 where cad_codigo = 7");
    TClass_View_Produtos view(par());
    TParView_FiltroProdutos f = filtroNovoView();
    QString status;
    QStringList paginas;
    // The three-argument Select_Produtos reads the branch list page by page.
    for (const QString& s : comandos([&] { view.Select_Produtos(f, false, status); }))
        if (s.startsWith("Select estcad.cad_cod_barra")) paginas << s.mid(s.lastIndexOf(" limit "));
    EXPECT_EQ(status, "");
    // The pages of 3200 rows hold 1500, 1500 and 200. One more page, at offset 4500, is read
    // before reading stops, because that page is empty.
    EXPECT_EQ(paginas,
              (QStringList{" limit 0,1500", " limit 1500,1500", " limit 3000,1500", " limit 4500,1500"}));
    ASSERT_EQ(view.Count(), 3200);
    // Index 6 is code 7. Both commission fields take its default commission of 3.
    EXPECT_EQ(view.Resultado()[6].Comissao1, Currency::fromInteger(3));
    EXPECT_EQ(view.Resultado()[6].ComissaoTabloide1, Currency::fromInteger(3));
    f.Limite = "20";
    view.Select_Produtos(f, false, status);
    EXPECT_EQ(view.Count(), 20);
}

// ---- PBM offers -----------------------------------------------------------------------------------

TEST_F(ViewProdutosBanco, PbmOffersOfOneProductReplaceThePreviousOnes) {
    mrqtest::execSql("insert into pbmcfg values (1, 'VIDA')");
    // Project 11 and product 6's only row each carry a 1 in the last column. Here product 5 gets
    // only project A, and product 6 gets no offer.
    mrqtest::execSql(
        "insert into pbmprojetoconvenio values (10, 1, 'PROJETO A', 0), (11, 1, 'PROJETO B', 1)");
    mrqtest::execSql(
        "insert into pbmproduto values (5, 10, 1, '12.5', 0), (5, 11, 1, '20', 0), (6, 10, 1, '5', 1)");
    // Built without module parameters, which loading PBM offers does not need here.
    TClass_View_Produtos view;
    QString status;
    view.Carrega_PBM("5", status);
    ASSERT_EQ(view.Count_PBM(), 1);
    TReg_OfertaPBM o;
    view.Get_PBM(0, o);
    EXPECT_EQ(o.Nome, "VIDA");
    EXPECT_EQ(o.Descricao, "PROJETO A");
    EXPECT_EQ(o.PercDesc, "12.5");
    view.Carrega_PBM("6", status);
    // The new load first drops product 5's offer, then reports "<.EOF.>" because nothing is found.
    EXPECT_EQ(view.Count_PBM(), 0);
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(ViewProdutosBanco, ReadingARowAboveTheCountOnlyClearsTheBarCode) {
    produtos(1, 1, "UM");
    TClass_View_Produtos view(par());
    TParView_FiltroProdutos f = filtroNovoView();
    f.Descricao = "UM";
    QString status;
    view.Select_Produtos(f, false, false, false, status);
    TParView_Reg_Produtos r;
    r.CodBarra = "X";
    r.Descricao = "ANTES";
    // Index 5 is past the single row, so only CodBarra is cleared and the other fields keep what
    // the caller left.
    view.Get_Registro(5, r);
    EXPECT_EQ(r.CodBarra, "");
    EXPECT_EQ(r.Descricao, "ANTES");
    view.Get_Registro(0, r);
    EXPECT_EQ(r.Codigo, 1);
}

namespace {

// Codes of the rows a statement gives, in order.
QStringList codigosDe(const QString& sql, const MapaLinha::ValoresNomeados& v) {
    constexpr int kCanal = 3;
    // The statement is sent before its named values are bound on channel 3, and only then opened.
    // The loop collects cad_codigo in row order.
    Envia_SQL(sql);
    v.liga(kCanal, sql);
    Exec_SQL(kCanal, EXEC_ABRIR);
    QStringList l;
    for (; !Exec_SQL(kCanal, EXEC_EOF); Exec_SQL(kCanal, EXEC_PROXIMO))
        l << LeituraCampos::TextoLongo(kCanal, "cad_codigo");
    return l;
}

}  // namespace

// A first page is chosen before the taxation rows are joined: it must hold the rows the whole
// statement gives first, products with two taxation rows (two rows each) and inactive ones included.
TEST_F(ViewProdutosBanco, FirstPageIsTheHeadOfTheWholeResult) {
    // Codes that are multiples of 3 get "AMP SUSP", and codes 3 and 4 are inactive. Every code has
    // an SP taxation row, and even codes add an MG row. Odd codes link to auxiliary 7, and codes
    // not 1 modulo 4 get shelf S01.
    produtos(1, 30, "AMOX");
    mrqtest::execSql("update estcad set cad_apresentacao = 'AMP SUSP' where cad_codigo % 3 = 0");
    mrqtest::execSql("update estcad set cad_situacao = 1 where cad_codigo in (3, 4)");
    mrqtest::execSql(
        "insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, trib_aliq_icms) "
        "select seq, 'SP', 0, 18 from seq_1_to_30 union all select seq, 'MG', 1, 12 from seq_1_to_30 where "
        "seq % 2 = 0");
    mrqtest::execSql(
        "insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) select seq, 0, 7 from seq_1_to_30_step_2");
    mrqtest::execSql("update estcad1 set cad_prateleira = 'S01' where cad_codigo % 4 <> 1");
    struct Caso {
        const char* nome;
        std::function<void(TParView_FiltroProdutos&)> prepara;
    };
    const Caso casos[] = {
        {"name start", [](auto& f) { f.Descricao = "AMOX"; }},
        {"part of the presentation", [](auto& f) { f.Apresentacao = "SUSP"; }},
        {"active principle", [](auto& f) { f.Substancia = 7; }},
        {"section", [](auto& f) { f.Prateleira = "S01"; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // For limits 4 and 7, the paged search and the paged list must equal the first rows of the
        // same statement built with Paginar false.
        for (const char* limite : {"4", "7"}) {
            TParView_FiltroProdutos f = filtroNovoView();
            c.prepara(f);
            f.Limite = limite;
            MapaLinha::ValoresNomeados v;
            const QStringList pagina = codigosDe(SQL_View_Produtos::Busca(f, false, false, "SP", 1, v), v);
            f.Paginar = false;
            MapaLinha::ValoresNomeados todos;
            const QStringList inteiro =
                codigosDe(SQL_View_Produtos::Busca(f, false, false, "SP", 1, todos), todos);
            EXPECT_EQ(pagina.size(), QString(limite).toInt());
            EXPECT_EQ(pagina, inteiro.mid(0, QString(limite).toInt()));

            TParView_FiltroProdutos g = filtroNovoView();
            c.prepara(g);
            g.Limite = limite;
            MapaLinha::ValoresNomeados w;
            const QStringList lista = codigosDe(SQL_View_Produtos::Lista(g, 0, "SP", 1, "", "", w), w);
            g.Paginar = false;
            MapaLinha::ValoresNomeados listaToda;
            const QStringList listaInteira =
                codigosDe(SQL_View_Produtos::Lista(g, 0, "SP", 1, "", "", listaToda), listaToda);
            EXPECT_EQ(lista.size(), QString(limite).toInt());
            EXPECT_EQ(lista, listaInteira.mid(0, QString(limite).toInt()));
        }
    }
}
