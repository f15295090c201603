// The product object against the server: lookups by code and barcode with the branch data, the
// fixed-asset record of group 15, and the small product questions.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"

namespace {

// Every test starts from the same seeded server state. Product 100 is an ordinary product of type
// 1 with branch rows in branches 1 and 2 and none in branch 3. Product 200 is of type 15 and has
// no asset record yet. Product 300 has type 9, which has no esttdp row.
class Produto : public ::testing::Test {
protected:
    // The table list below covers everything these tests read or write, so a test never sees rows
    // left by an earlier one.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estcad", "estcad1", "estcad2", "estcadbrix_lista", "estcadbrix_tabloide",
                              "estcadf_popular", "estbar", "esttdp", "ligaux", "estlot", "patcad", "patcomp",
                              "patveic", "patmov"});
        // Branch 1 is the logged branch for all tests unless a test redefines it.
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        // Branch 1 of product 100 carries commissions, a last supplier and purchase price, a
        // list-price row and a popular-pharmacy reference value. Branch 2 has an empty expiry and
        // null commissions, so the catalogue's values show through. ligaux holds two rows of
        // aux_tipo 0 and one of aux_tipo 1, and the lookups below expect QtdeSubstancias 2.
        mrqtest::execSql(
            "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1), (15, 15);"
            "insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_tipo_produto, cad_laboratorio,"
            " cad_lista, cad_sazonalidade, cad_perc_comis_padrao, cad_perc_comis_nivel2, cad_ncm, "
            "cad_reg_ms) values"
            " (100, '7891000100103', 'DIPIRONA 500MG', 1, 10, 7, 0, 2.5, 1.5, '3004.90.99', '1234567890123'),"
            " (200, '7891000200209', 'CADEIRA ESCRITORIO', 15, 0, 0, 0, 0, 0, '9401.30.10', ''),"
            " (300, '7891000300305', 'SEM TIPO', 9, 0, 0, 0, 0, 0, '', '');"
            "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_pconsumo, "
            "cad_pfabrica,"
            " cad_custo_medio, cad_tributacao, cad_data_vecto, cad_ult_fornecedor, cad_ult_pcompra,"
            " cad_perc_comis_padrao, cad_perc_comis_nivel4, cad_perc_comis_padrao_promtabl) values"
            " (1, 100, 40, 3.10, 6.99, 5.20, 3.0512345678, 1, '06/2027', '55', 3.05, 4.0, 1.25, 5.5),"
            " (2, 100, 7, 3.20, 7.49, 5.20, 3.2, 1, '', '', null, null, null, null);"
            "insert into estcadbrix_lista (cad_fg, cad_codigo, cad_preco_lista, cad_pmc, cad_lst_lista) "
            "values"
            " (1, 100, 6.50, 8.10, 3);"
            "insert into estcadf_popular (cad_fg, cad_codigo, cad_vlr_referencia) values (1, 100, 1.2345);"
            "insert into estbar (bar_codigo, bar_cod_barra) values (100, '7899999000011'), (100, "
            "'7899999000028');"
            "insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) values (100, 0, 1), (100, 0, 2), (100, "
            "1, 3);");
    }
};

}  // namespace

// Three ways into product 100 must yield the same record. A lookup through a linked estbar barcode
// still answers with the catalogue's own barcode.
TEST_F(Produto, LookupByCodeAndBarcodeReadsCatalogueAndBranch) {
    struct Caso {
        const char* nome;
        const char* codigo;
        bool porBarra;
    };
    for (const Caso& caso : {Caso{"code", "100", false}, Caso{"catalogue barcode", "7891000100103", true},
                             Caso{"linked barcode", "7899999000028", true}}) {
        SCOPED_TRACE(caso.nome);
        // A fresh object for each case, so nothing loaded by the previous case can satisfy the
        // checks.
        TClass_Produto produto(1);
        QString status = "--";
        // Branch 0 is passed, and the figures that come back are branch 1's: for example, stock
        // 40.
        produto.Consultar(caso.codigo, caso.porBarra, 0, status);
        ASSERT_EQ(status, "");
        TReg_ESTCAD r;
        produto.Get_Reg_ESTCAD(r);
        EXPECT_EQ(r.Codigo, "100");
        EXPECT_EQ(r.CodBarra, "7891000100103");
        EXPECT_EQ(r.Descricao, "DIPIRONA 500MG");
        EXPECT_EQ(r.Lista, 0);  // above 3 reads as 0
        // The stored NCM '3004.90.99' comes back with its dots removed.
        EXPECT_EQ(r.NCM, "30049099");
        EXPECT_EQ(r.QtdeSubstancias, 2);
        EXPECT_EQ(produto.QtdeEstoqueFilial(), 40);
        // Currency raw values carry four decimal places: 6.99 becomes 69900, 4.0 becomes 40000 and
        // 1.25 becomes 12500.
        EXPECT_EQ(r.PConsumo, Currency::fromRaw(69900));
        // The average cost is a double and keeps all ten stored decimals, unlike the Currency
        // fields.
        EXPECT_DOUBLE_EQ(r.CustoMedio, 3.0512345678);
        EXPECT_EQ(r.DataVecto, "06/2027");
        EXPECT_EQ(produto.UltimoFornecedor(), "55");
        // Branch commissions replace the catalogue's where set; level 2 keeps the catalogue's.
        EXPECT_EQ(r.ComissaoPadrao, Currency::fromRaw(40000));
        // The catalogue's level-2 commission of 1.5 (raw 15000) stays, because the branch row sets
        // no level 2.
        EXPECT_EQ(r.ComissaoNivel2, Currency::fromRaw(15000));
        EXPECT_EQ(r.ComissaoNivel4, Currency::fromRaw(12500));
        EXPECT_EQ(r.ComissaoPadraoPromTabl, Currency::fromRaw(55000));
        EXPECT_EQ(r.ComissaoNivel2PromTabl, Currency::fromRaw(15000));  // empty takes the ordinary one
        // The list price 6.50 (raw 65000), list 3 and list branch 1 come from the estcadbrix_lista
        // row of branch 1.
        EXPECT_EQ(r.PrecoLista, Currency::fromRaw(65000));
        EXPECT_EQ(r.ListaPreco, 3);
        EXPECT_EQ(r.FilialLista, 1);
        EXPECT_EQ(r.FilialTabloide, 0);  // no tabloid row
        // 1.2345 from estcadf_popular maps one to one onto raw 12345.
        EXPECT_EQ(r.VlrReferencia, Currency::fromRaw(12345));
        // Nothing seeded sets the activity, and the lookup answers -1.
        EXPECT_EQ(r.Atividade, -1);
    }
}

// Both dates are read from estcad as stored, with no shifting of the 1899-12-30 value or of a
// null.
TEST_F(Produto, LookupReadsTheRegistrationAndActivationDatesAsStored) {
    struct Caso {
        const char *cadastroGuardado, *ativacaoGuardada;
        QDate cadastro, ativacao;  // a null column reads as the null date; day 0 stays day 0
    };
    for (const Caso& caso : {Caso{"'2024-03-15'", "'1899-12-30'", QDate(2024, 3, 15), QDate(1899, 12, 30)},
                             Caso{"null", "'2025-01-31'", QDate(), QDate(2025, 1, 31)}}) {
        SCOPED_TRACE(caso.cadastroGuardado);
        // The case strings are SQL literals, so "null" stores a real SQL null rather than a text.
        mrqtest::execSql(
            QString("update estcad set cad_dt_cadastro = %1, cad_dt_ativacao = %2 where cad_codigo = 100")
                .arg(caso.cadastroGuardado, caso.ativacaoGuardada));
        // A new object per case makes the lookup read the updated estcad row.
        TClass_Produto produto(1);
        QString status = "--";
        produto.Consultar("100", false, 0, status);
        ASSERT_EQ(status, "");
        TReg_ESTCAD r;
        produto.Get_Reg_ESTCAD(r);
        EXPECT_EQ(r.DtCadastro, caso.cadastro);
        EXPECT_EQ(r.DtAtivacao, caso.ativacao);
    }
}

// One object answers several failed lookups in a row, and each answer stands on its own.
TEST_F(Produto, AnswersWhenProductOrBranchIsMissing) {
    TClass_Produto produto(1);
    QString status;
    // An unknown code answers with the "<.EOF.>" marker and sets NaoEncontrado.
    produto.Consultar("999", false, 0, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_TRUE(produto.NaoEncontrado());
    // "0000" is rejected with the digits-only message even though it has only digits.
    produto.Consultar("0000", false, 0, status);
    EXPECT_EQ(status, "O campo CÓDIGO DO PRODUTO deve conter somente números");
    produto.Consultar("12a", false, 0, status);
    EXPECT_EQ(status, "O campo CÓDIGO DO PRODUTO deve conter somente números");

    // A type without esttdp row: catalogue filled, branch still cleared.
    produto.Consultar("300", false, 0, status);
    // The catalogue row was found but the type has no esttdp row, so the lookup still answers
    // "<.EOF.>".
    EXPECT_EQ(status, "<.EOF.>");
    TReg_ESTCAD r;
    produto.Get_Reg_ESTCAD(r);
    EXPECT_EQ(r.Descricao, "SEM TIPO");
    // The branch fields are cleared, and a cleared tributação reads as -1.
    EXPECT_EQ(r.Tributacao, -1);

    // Branch 3 has no row: success with cleared branch fields.
    produto.Consultar("100", false, 3, status);
    EXPECT_EQ(status, "");
    produto.Get_Reg_ESTCAD(r);
    EXPECT_EQ(r.Descricao, "DIPIRONA 500MG");
    EXPECT_EQ(r.PConsumo, Currency());
    // A cleared branch record reports curve "D", not an empty curve.
    EXPECT_EQ(r.CurvaABC, "D");
    EXPECT_EQ(produto.QtdeEstoqueFilial(), 0);
}

// The list read gives each product as the lookup by code gives it, for a branch with rows and one
// without; products not found or whose type has no main group are left out; the lookup's own
// record stays; a fixed asset without its asset record fails as the lookup does.
TEST_F(Produto, ListReadMatchesTheLookupByCode) {
    // Branch 1 and branch 2 have rows and branch 3 has none. The list read must agree with the
    // single lookup in every case.
    for (int filial : {1, 2, 3}) {
        SCOPED_TRACE(filial);
        TClass_Produto produto(1);
        QString status;
        // The single lookup supplies the reference record and is also the object's own loaded
        // state, which the list read must leave alone.
        produto.Consultar("100", false, filial, status);
        ASSERT_EQ(status, "");
        TReg_ESTCAD r;
        produto.Get_Reg_ESTCAD(r);
        std::map<std::int32_t, TClass_Produto::TProdutoLido> lidos;
        // 999 is not found and type 9 of product 300 has no main group, so both are dropped. The
        // repeated 100 collapses into one map key, which leaves exactly one entry.
        produto.Consultar_Lista({100, 300, 999, 100}, filial, lidos, status);
        ASSERT_EQ(status, "");
        ASSERT_EQ(lidos.size(), 1u);
        const TReg_ESTCAD& l = lidos.at(100).registro;
        // grupo is tdp_grupo_principal of type 1, as seeded.
        EXPECT_EQ(lidos.at(100).grupo, 1);
        EXPECT_EQ(l.Codigo, r.Codigo);
        EXPECT_EQ(l.CodBarra, r.CodBarra);
        EXPECT_EQ(l.Descricao, r.Descricao);
        EXPECT_EQ(l.NCM, r.NCM);
        EXPECT_EQ(l.QtdeSubstancias, 2);
        EXPECT_EQ(l.PConsumo, r.PConsumo);
        EXPECT_DOUBLE_EQ(l.CustoMedio, r.CustoMedio);
        EXPECT_EQ(l.CurvaABC, r.CurvaABC);
        EXPECT_EQ(l.Tributacao, r.Tributacao);
        EXPECT_EQ(l.ComissaoPadrao, r.ComissaoPadrao);
        EXPECT_EQ(l.ComissaoNivel2PromTabl, r.ComissaoNivel2PromTabl);
        EXPECT_EQ(l.PrecoLista, r.PrecoLista);
        EXPECT_EQ(l.FilialLista, r.FilialLista);
        EXPECT_EQ(l.VlrReferencia, r.VlrReferencia);
        EXPECT_EQ(l.Atividade, r.Atividade);
        TReg_ESTCAD depois;
        // A second read of the loaded record after the list read shows that Consultar_Lista did
        // not overwrite it.
        produto.Get_Reg_ESTCAD(depois);
        EXPECT_EQ(depois.PConsumo, r.PConsumo);
        // The stock is 40 for branch 1 and 7 for branch 2. Branch 3 has no row, so it is 0.
        EXPECT_EQ(produto.QtdeEstoqueFilial(), filial == 1 ? 40 : filial == 2 ? 7 : 0);
    }
    TClass_Produto produto(1);
    std::map<std::int32_t, TClass_Produto::TProdutoLido> lidos;
    QString status;
    // A fixed asset of group 15 without a patcad row fails the whole list read with the same text
    // as Consultar.
    produto.Consultar_Lista({100, 200}, 1, lidos, status);
    EXPECT_EQ(status, "Não foi localizado o cadastro de patrimônio do produto: 200 - CADEIRA ESCRITORIO");
    mrqtest::execSql(
        "insert into patcad (cad_codigo, cad_descricao_detalhada, cad_filial, cad_tipo_bem, "
        "cad_vlr_aquisicao) "
        "values (200, 'CADEIRA GIRATORIA', 1, 3, 450.5)");
    // Once the asset record exists, the same list read succeeds and carries the asset detail
    // inside the record.
    produto.Consultar_Lista({100, 200}, 1, lidos, status);
    ASSERT_EQ(status, "");
    EXPECT_EQ(lidos.at(200).registro.Patrimonio.DescricaoDetalhada, "CADEIRA GIRATORIA");
}

TEST_F(Produto, RepeatedLookupRefreshesOnlyTheBranchAndForgetsTheOtherBranch) {
    TClass_Produto produto(1);
    QString status;
    // The first lookup loads the catalogue and branch 1.
    produto.Consultar("100", false, 1, status);
    ASSERT_EQ(status, "");
    // The catalogue is not read again: a change there stays unseen.
    mrqtest::execSql("update estcad set cad_descricao = 'OUTRA' where cad_codigo = 100");
    // The same code for another branch re-reads only the branch row, so the changed description
    // stays unseen.
    produto.Consultar("100", false, 2, status);
    ASSERT_EQ(status, "");
    TReg_ESTCAD r;
    produto.Get_Reg_ESTCAD(r);
    EXPECT_EQ(r.Descricao, "DIPIRONA 500MG");
    EXPECT_EQ(produto.QtdeEstoqueFilial(), 7);
    // Branch 2's 7.49 becomes raw 74900.
    EXPECT_EQ(r.PConsumo, Currency::fromRaw(74900));
    EXPECT_EQ(r.ComissaoPadrao, Currency::fromRaw(25000));  // branch 2 has none: catalogue's
    // The list-price row exists only for branch 1, so branch 2 gets an empty price.
    EXPECT_EQ(r.PrecoLista, Currency());

    // A branch without a row must not answer with the previous branch's prices and stock.
    produto.Consultar("100", false, 3, status);
    EXPECT_EQ(status, "");
    produto.Get_Reg_ESTCAD(r);
    EXPECT_EQ(produto.QtdeEstoqueFilial(), 0);
    EXPECT_EQ(r.PConsumo, Currency());
    EXPECT_EQ(r.DataVecto, "");

    // The initial entry is set to 200 while product 100 stays loaded. The stock query then refuses
    // to answer for a code that differs and returns 0.
    produto.Set_EntradaInicial("200", "");
    std::int32_t qtde = -1;
    produto.Get_Qtde_Estoque(qtde, status);
    EXPECT_EQ(
        status,
        "Código atual: 200 difere de entrada inicial 100 - Evite a utilização da tecla <TAB>, use <ENTER>");
    EXPECT_EQ(qtde, 0);
}

TEST_F(Produto, FixedAssetOfGroup15) {
    // The transfer-note tables are created with only the columns the asset queries below touch, so
    // the test can seed them.
    mrqtest::execSql(
        "create table if not exists estlct1t (lct_fg int, lct_tipo int, lct_nota int, lct_serie varchar(5),"
        " lct_cancelada char(1)) engine=InnoDB;"
        "create table if not exists estlct2t (lct_fg int, lct_tipo int, lct_nota int, lct_serie varchar(5),"
        " lct_seq int, lct_codigo int) engine=InnoDB;");
    // All six note tables start empty, so only the notes seeded here count toward "already
    // posted".
    mrqtest::clearTables({"estlct1c", "estlct2c", "estlct1v", "estlct2v", "estlct1t", "estlct2t"});

    TClass_Produto produto(1);
    QString status;
    // Group 15 requires a patcad row. Without one, the lookup fails naming the code and the
    // description.
    produto.Consultar("200", false, 0, status);
    EXPECT_EQ(status, "Não foi localizado o cadastro de patrimônio do produto: 200 - CADEIRA ESCRITORIO");

    // The seeded data are the asset record with '1' for outside the establishment, a vehicle, two
    // components, and an uncancelled entry note in estlct1c/estlct2c whose item is product 200.
    mrqtest::execSql(
        "insert into patcad (cad_codigo, cad_descricao_detalhada, cad_filial, cad_tipo_bem, "
        "cad_vlr_aquisicao,"
        " cad_fora_estabelecimento) values (200, 'CADEIRA GIRATORIA', 1, 3, 450.5, '1');"
        "insert into patveic (veic_codigo, veic_tipo, veic_renavan) values (200, 1, 98765432101);"
        "insert into patcomp (comp_codigo, comp_seq, comp_descricao) values (200, 1, 'RODIZIO'), (200, 2, "
        "'ENCOSTO');"
        "insert into estlct1c (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_forn, lct_cancelada) values "
        "(1, 1, 55, '1', 9, '0');"
        "insert into estlct2c (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_forn, lct_seq, lct_codigo) values "
        "(1, 1, 55, '1', 9, 1, 200);");
    produto.Consultar("200", false, 0, status);
    ASSERT_EQ(status, "");
    TReg_ESTCAD r;
    produto.Get_Reg_ESTCAD(r);
    EXPECT_EQ(r.Patrimonio.Codigo, 200);
    EXPECT_EQ(r.Patrimonio.DescricaoDetalhada, "CADEIRA GIRATORIA");
    // 450.5 becomes raw 4505000.
    EXPECT_EQ(r.Patrimonio.ValorAquisicao, Currency::fromRaw(4505000));
    EXPECT_TRUE(r.Patrimonio.ForaEstabelecimento);
    EXPECT_EQ(r.Patrimonio.Veiculo.Renavam, 98765432101LL);
    ASSERT_EQ(r.Patrimonio.Componentes.size(), 2);
    EXPECT_EQ(r.Patrimonio.Componentes[1].Descricao, "ENCOSTO");
    // With no patmov row, the move type reads as -1.
    EXPECT_EQ(r.Patrimonio.Movimento.TipoMov, -1);
    // An entry note counts only while some branch holds stock.
    EXPECT_FALSE(r.Patrimonio.JaLancado);
    EXPECT_FALSE(r.Patrimonio.TemEstoque);

    TClass_Patrimonio patrimonio(1);
    // Branch 2 now holds one unit, so the uncancelled entry note counts and both questions answer
    // true.
    mrqtest::execSql("insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque) values (2, 200, 1)");
    EXPECT_TRUE(patrimonio.isPatrimonioAlreadyLancado("200"));
    EXPECT_TRUE(patrimonio.hasQtdeLancada("200"));
    // A cancelled entry note stops counting even with stock present.
    mrqtest::execSql("update estlct1c set lct_cancelada = '1'");
    EXPECT_FALSE(patrimonio.isPatrimonioAlreadyLancado("200"));
    // A transfer NF-e counts whatever the stock; a cancelled one never.
    mrqtest::execSql(
        "update estcad1 set cad_qtde_estoque = 0 where cad_codigo = 200;"
        "insert into estlct1t (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cancelada) values (1, 9, 77, '1', "
        "'1');"
        "insert into estlct2t (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo) values (1, 9, 77, "
        "'1', 1, 200);");
    EXPECT_FALSE(patrimonio.isPatrimonioAlreadyLancado("200"));
    // Once uncancelled, the transfer note counts although every branch's stock is 0.
    mrqtest::execSql("update estlct1t set lct_cancelada = '0'");
    EXPECT_TRUE(patrimonio.isPatrimonioAlreadyLancado("200"));

    // An empty numeric vehicle column fails the load in the framework's form.
    mrqtest::execSql(
        "alter table patveic modify veic_ano_modelo varchar(4) not null default '';"
        "update patveic set veic_ano_modelo = ''");
    try {
        QString s;
        // The failure surfaces as an Exception whose message is tagged with the method that read
        // the vehicle.
        patrimonio.Consultar_PATCAD("200", s);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().contains("<TClass_Patrimonio.Consultar_PATVEIC> '' não é um valor inteiro válido"))
            << e.Message().toStdString();
    }
    // The integer column is restored, because Consultar_PATCAD is called again further down and
    // would throw on the empty value.
    mrqtest::execSql(
        "update patveic set veic_ano_modelo = '0';"
        "alter table patveic modify veic_ano_modelo int not null default 0");

    // Moves of the asset, each with its pendency for the integration.
    mrqtest::clearTables({"nsu_to_key", "nsu_pendence"});
    // A move of type 2 carrying the full acquisition value of 450.50.
    TReg_PATMOV mov;
    mov.Codigo = 200;
    mov.TipoMov = 2;
    mov.Destinatario = "0001 0002";
    mov.Nota = 88;
    mov.Serie = "1";
    mov.Data = QDate(2026, 12, 10);
    mov.Motivo = "OUTRAS SAIDAS NÃO ESPECIFICADAS ATIVO IMOBILIZADO";
    mov.Valor = Currency::fromRaw(4505000);
    patrimonio.Gravar_PATMOV(mov, status);
    EXPECT_EQ(status, "");
    TReg_PATCAD pat;
    // The asset read back reports the move's reason, date and value.
    patrimonio.Consultar_PATCAD("200", status);
    patrimonio.Get_Reg_PATCAD(pat);
    EXPECT_EQ(pat.Movimento.Motivo, mov.Motivo);
    EXPECT_EQ(pat.Movimento.Data, mov.Data);
    EXPECT_EQ(pat.Movimento.Valor, mov.Valor);
    // The transfer rewrites cad_filial of the asset record to the target branch.
    patrimonio.Transferir_Patrimonio("200", "3", status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select cad_filial from patcad where cad_codigo = 200"), "3");
    // The sentinel shows that an empty code returns without touching status.
    status = "as set";
    patrimonio.Transferir_Patrimonio("", "2", status);
    EXPECT_EQ(status, "as set");
    // Deleting the moves empties patmov.
    patrimonio.Excluir_PATMOV("200", status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from patmov"), "0");
    // One key, one NSU and one pendency, whatever the number of moves.
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', count(*), min(np_operation)) from nsu_pendence"),
              "1|1021");

    // false is stored as '0' in cad_fora_estabelecimento.
    patrimonio.SetItemForaEstabalecimento(200, false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select cad_fora_estabelecimento from patcad where cad_codigo = 200"), "0");
    // The access parameter "0" denies with a message, while "1" and an empty value both pass with
    // an empty status.
    for (auto [valor, esperado] :
         {std::pair{"0", "Usuário sem acesso a manipular imobilizado."}, {"1", ""}, {"", ""}}) {
        ParametrosHost::Definir(ParametroHost::AcessoImobilizado, valor);
        TClass_Patrimonio::CanUseImobilizado(status);
        EXPECT_EQ(status, esperado) << valor;
    }
}

TEST_F(Produto, SmallQuestions) {
    TClass_Produto produto(1);
    // A linked barcode resolves to its internal code. All zeros and blanks answer 0 instead of
    // failing.
    EXPECT_EQ(produto.GetCodInternoByCodBarras("7899999000011"), 100);
    EXPECT_EQ(produto.GetCodInternoByCodBarras("0000"), 0);
    EXPECT_EQ(produto.GetCodInternoByCodBarras("  "), 0);

    // The list starts with a stale entry to show that the call replaces the list rather than
    // appending.
    QStringList lista{"velho"};
    QString status;
    produto.ConsultarCodBarrasVinculado(100, lista, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(lista, QStringList({"7899999000011", "7899999000028"}));
    // A product without linked barcodes answers "<.EOF.>", and code 0 is refused before any read.
    produto.ConsultarCodBarrasVinculado(300, lista, status);
    EXPECT_EQ(status, "<.EOF.>");
    produto.ConsultarCodBarrasVinculado(0, lista, status);
    EXPECT_EQ(status, "Falta informar código interno, para obter vinculos");

    QString texto;
    // The expiry comes from product 100's branch 1 row.
    produto.Retorna_dtVcto(1, 100, texto);
    EXPECT_EQ(texto, "06/2027");

    mrqtest::execSql(
        "insert into estlot (lot_fg, lot_codigo, lot_lote, lot_qtde, lot_reg_ms) values"
        " (1, 100, 'L1', 5, '9999999999999'), (1, 100, 'L2', 5, '')");
    produto.GetRegMS_ByProdutoLote(1, 100, "L1", texto);
    EXPECT_EQ(texto, "9999999999999");
    produto.GetRegMS_ByProdutoLote(1, 100, "L2", texto);  // empty: the catalogue's
    EXPECT_EQ(texto, "1234567890123");
    // A lot name with quotes matches no lot and falls back to the catalogue registry without
    // breaking the query.
    produto.GetRegMS_ByProdutoLote(1, 100, "X'\"", texto);
    EXPECT_EQ(texto, "1234567890123");

    std::uint8_t grupo = 0;
    // Type 15 was seeded with main group 15. Type 99 has no esttdp row and answers "<.EOF.>".
    produto.Get_GrupoPrincipal(Currency::fromInteger(15), grupo, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(grupo, 15);
    produto.Get_GrupoPrincipal(Currency::fromInteger(99), grupo, status);
    EXPECT_EQ(status, "<.EOF.>");

    TReg_ESTCAD r;
    // The call fills r from branch 1 and returns its stock of 40.
    EXPECT_EQ(produto.Get_Qtde_EstoqueDB("100", 1, r), 40);
    EXPECT_DOUBLE_EQ(r.CustoMedio, 3.0512345678);
    // The last purchase price 3.05 becomes raw 30500.
    EXPECT_EQ(produto.UltimoPrecoCompra(), Currency::fromRaw(30500));
    // Unlike Consultar, branch 0 here answers 0, as does branch 3, which has no row.
    EXPECT_EQ(produto.Get_Qtde_EstoqueDB("100", 0, r), 0);
    EXPECT_EQ(produto.Get_Qtde_EstoqueDB("100", 3, r), 0);
}

TEST_F(Produto, BranchDataChecks) {
    TClass_Produto produto(1);
    QString status;
    // The branch 1 record of product 100 serves as a base that every case copies and changes in
    // one place.
    produto.Consultar("100", false, 1, status);
    TReg_ESTCAD base;
    produto.Get_Reg_ESTCAD(base);
    // The base needs PIS and COFINS ids so that the "valid" case passes.
    base.IdPIS = base.IdCOFINS = 1;
    // The year comes from the server clock, so the "too old" case is always eleven years back. For
    // example, 2026 gives "06/2015".
    const int anoServidor = mrqtest::queryValue("select year(now())").toInt();
    const QString velho = QString("06/%1").arg(anoServidor - 11);
    struct Caso {
        const char* nome;
        std::function<void(TReg_ESTCAD&)> muda;
        QString esperado;
        const char* campo;
    };
    const std::vector<Caso> casos = {
        {"valid", [](TReg_ESTCAD&) {}, "", ""},
        {"no substance", [](TReg_ESTCAD& r) { r.QtdeSubstancias = 0; },
         "Para ser possível concluir a alteração de algum produto, informe pelo menos 1 substância",
         "SUBSTANCIA"},
        {"curve", [](TReg_ESTCAD& r) { r.CurvaABC = "E"; },
         "Curva ABC está inválida, deve estar entre A,B,C ou D", "CAD_CURVA_ABC"},
        {"month 13", [](TReg_ESTCAD& r) { r.DataVecto = "13/2030"; },
         "Data de vencimento 13/2030 informada está inválida. Informe MM/AAAA (mes/ano)", "CAD_DATA_VECTO"},
        {"too old", [&](TReg_ESTCAD& r) { r.DataVecto = velho; },
         "Data de vencimento " + velho + " informada está retrocedendo mais de 10 anos.", "CAD_DATA_VECTO"},
        {"empty expiry", [](TReg_ESTCAD& r) { r.DataVecto = ""; }, "", ""},
        {"last purchase", [](TReg_ESTCAD& r) { r.DtUltCpr = "31/02/2024"; },
         "Data referente a última compra está inválida", "CAD_DT_ULT_CPR"},
        {"consumer price", [](TReg_ESTCAD& r) { r.PConsumo = Currency(); },
         "Preço de Venda não pode ser zero ou negativo", "CAD_PCONSUMO"},
        {"factory and consumer", [](TReg_ESTCAD& r) { r.PConsumo = r.PFabrica = Currency(); },
         "Preço de Venda não pode ser zero ou negativo", "CAD_PCONSUMO"},
        {"factory", [](TReg_ESTCAD& r) { r.PFabrica = Currency(); },
         "Preço de Fábrica não pode ser zero ou negativo ", "CAD_PFABRICA"},
        {"prices skipped", [](TReg_ESTCAD& r) { r.PConsumo = Currency(), r.QtdeSubstancias = -999999; }, "",
         ""},
        {"PIS", [](TReg_ESTCAD& r) { r.IdPIS = 0; }, "Falta Informar Código do PIS", "CAD_ID_PIS"},
        {"COFINS", [](TReg_ESTCAD& r) { r.IdCOFINS = 0; }, "Falta Informar Código do COFINS",
         "CAD_ID_COFINS"},
    };
    // Each case starts from a fresh copy of the base, so one case's change never leaks into the
    // next.
    for (const Caso& c : casos) {
        TReg_ESTCAD r = base;
        c.muda(r);
        produto.Valida_Informacao_(r, status);
        EXPECT_EQ(status, c.esperado) << c.nome;
        // The field to focus is checked only for cases that name one.
        if (*c.campo) {
            EXPECT_EQ(produto.CampoValidacao(), c.campo) << c.nome;
        }
    }
    // A registry with letters, for a type that requires it.
    mrqtest::execSql("update esttdp set tdp_exigir_ms = '1' where tdp_tipo_produto = 1");
    TReg_ESTCAD r = base;
    // Once the type requires the registry, letters in it are refused while digits alone pass.
    r.RegMS = "12345A";
    produto.Valida_Informacao_(r, status);
    EXPECT_EQ(status, "Registro do produto no Ministério da Saúde deve conter somente números");
    r.RegMS = "8888888888888";
    produto.Valida_Informacao_(r, status);
    EXPECT_EQ(status, "");
}

TEST_F(Produto, LotControlAndRegistryRules) {
    mrqtest::clearTables({"tdppar", "estaux"});
    // Per-branch type settings: branch 1 controls lots without requiring the registry, and branch
    // 2 does the opposite. Substance 1 is not reported and substance 2 is.
    mrqtest::execSql(
        "insert into tdppar (tdp_fg, tdp_tipo_produto, tdp_controlar_lotes, tdp_exigir_ms) values"
        " (1, 1, '1', '0'), (2, 1, '0', '1');"
        "insert into estaux (aux_auxiliar, aux_gerar_info_sngpc) values (1, '0'), (2, '1');");
    // This object is built with argument 2, while the branch asked about is passed to each
    // question.
    TClass_Produto produto(2);
    EXPECT_TRUE(produto.ProdutoControlaLote(1, 100));   // the type controls lots in branch 1
    EXPECT_FALSE(produto.ProdutoControlaLote(2, 100));  // substance 2 is reported but not principal
    EXPECT_FALSE(produto.ProdutoControlaLote(1, 999));  // no product
    EXPECT_FALSE(produto.Can_ProcessPsicoBy_SubstanciaControlada_Produto(100));
    EXPECT_FALSE(produto.ExigirRegMS(1, 100));
    EXPECT_TRUE(produto.ExigirRegMS(2, 100));
    // Marking substance 2 as principal makes it count. The psychotropic check, branch 2's lot
    // control and branch 1's registry requirement all turn true.
    mrqtest::execSql("update ligaux set aux_is_principal = '1' where aux_codigo = 100 and aux_auxiliar = 2");
    EXPECT_TRUE(produto.Can_ProcessPsicoBy_SubstanciaControlada_Produto(100));
    EXPECT_TRUE(produto.ProdutoControlaLote(2, 100));
    EXPECT_TRUE(produto.ExigirRegMS(1, 100));
    // The caller's loaded product is left as it was.
    QString status;
    // Product 300 is loaded before the question, so the check after it can show the question did
    // not replace the loaded record.
    produto.Consultar("300", false, 0, status);
    produto.ProdutoControlaLote(1, 100);
    TReg_ESTCAD r;
    produto.Get_Reg_ESTCAD(r);
    EXPECT_EQ(r.Descricao, "SEM TIPO");
}

// The branch data of a product written for another branch than the logged one: the branch row
// without the logged branch's own dates and shelf, the ledger marker of the creation and the
// reference value of the popular pharmacy, which a second write replaces.
TEST_F(Produto, BranchDataWriteForAnotherBranch) {
    // estraz starts empty, so the single row read below is the one this write made.
    mrqtest::clearTables({"estraz"});
    // The user name is what the ledger row records in raz_usuario.
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "ANA");
    // The physical branch is 1 while the write targets branch 3.
    ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
    TClass_Produto produto(1);
    TReg_ESTCAD r;
    r.Codigo = "200";
    r.Patrimonio.Codigo = 200;  // a fixed asset skips the catalogue checks
    // Raw 12345 is 1.2345 and reads back as 1.2300. Raw 25000 reads back as 2.5000, and 1.23456
    // reads back as 1.2346000000.
    r.PCusto = Currency::fromRaw(12345);
    r.PConsumo = Currency::fromRaw(25000);
    r.CustoMedio = 1.23456;
    r.CurvaABC = "B";
    r.Tributacao = 2;
    r.EstMinimo = 3;
    // The shelf and the last-change date are set here, yet the row expected below holds an empty
    // shelf and a null date.
    r.Prateleira = "P1";
    r.DtUltAlt = "01/02/2026";
    r.CprBloqueada = 7;
    r.DemandaFixada = true;
    r.Mix = true;
    // The surrounding spaces are trimmed, and the row holds "R1".
    r.RegraPromocao = " R1 ";
    r.VlrReferencia = Currency::fromRaw(98765);
    QString status;
    // The write creates the branch 3 row, the ledger row and the popular-pharmacy row in one call.
    produto.Gravar_AlterarDetalhe(r, 3, status);
    ASSERT_EQ(status, "");

    EXPECT_EQ(
        mrqtest::queryValue(
            "select concat_ws('|', cad_pcusto, cad_pconsumo, cad_custo_medio, cad_curva_abc, cad_tributacao, "
            "cad_est_minimo, cad_qtde_estoque, cad_prateleira, cad_dt_ult_alt is null, "
            "cad_dt_ult_bal is null, cad_cpr_bloqueada, cad_demanda_fixada, cad_mix, cad_regra_promocao, "
            "cad_custo_medio_contabil) from estcad1 where cad_fg = 3 and cad_codigo = 200"),
        "1.2300|2.5000|1.2346000000|B|2|3|0||1|1|0|1|1|R1|1.2346000000");
    // The ledger row uses document 'M-Grava-Det' and operation 7, and its unit value 2.50 is the
    // consumer price.
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', raz_fg, raz_codigo, raz_documento, raz_operacao, "
                                  "raz_sinal, raz_lote, raz_cmv, raz_usuario, raz_vlr_unit) from estraz"),
              "3|200|M-Grava-Det|7|1||0.00|ANA|2.50");
    EXPECT_EQ(mrqtest::queryValue(
                  "select cad_vlr_referencia from estcadf_popular where cad_fg = 3 and cad_codigo = 200"),
              "9.8765");

    // A second write of the reference value replaces the row. Across all branches one row remains,
    // holding 2.0000.
    r.VlrReferencia = Currency::fromInteger(2);
    produto.Gravar_DadosFPopular(r, 3, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryColumn("select cad_vlr_referencia from estcadf_popular where cad_codigo = 200"),
              QStringList({"2.0000"}));
}

TEST_F(Produto, ChannelFiveShowsTheWarningBoxAndStillReads) {
    // Scripted mode records each box and answers it from the queue.
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
    PoliticaCaixas::LimparTranscricao();
    // One empty answer is queued for the single box the constructor raises.
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    // Channel 5 shows an error box in the constructor but still yields a usable object.
    TClass_Produto produto(5);
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].caixa.texto, "Erro em TClass_Produto.Create, não utilizar tabela 5");
    EXPECT_EQ(t[0].caixa.titulo, "Ocorreu uma excessão no Banco de Dados");
    QString status;
    // The lookup succeeds after the warning, with an empty status.
    produto.Consultar("100", false, 0, status);
    EXPECT_EQ(status, "");
}
