// Reading the customer register: one customer with everything that hangs off it, the customers
// found by a filter (a table of filter cases over one fixture, hostile texts included), and the
// two questions of the validation.

#include <gtest/gtest.h>

#include "customers/ClienteDAO.h"
#include "customers/ClienteUtil.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Customers: 1 two memberships, dependents, cards, link and consent; 2 with "%" in the name and
// listed at the SPC; 3 only a deleted membership; 4 city unknown; 5 anonymised; 6 in an agreement
// that caremp lacks; 7 a name with quotes and a backslash.
void carregaFixture() {
    // Clears every table the reader joins before loading, so rows left by another suite cannot
    // change which customers the searches below find or the order they come back in.
    mrqtest::clearTables({"carcid", "caremp", "cadcli", "cadcli2", "cliref", "clicnv", "cadclidep",
                          "clicnvdep", "clicnvbig", "paradm3", "zarivov_lgpd_clicnv"});
    mrqtest::execSql(
        "insert into carcid (cid_cidade, cid_nome, cid_uf) values (3550308, 'SAO PAULO', 'SP'), "
        "(3106200, 'BELO HORIZONTE', 'MG')");
    mrqtest::execSql(
        "insert into caremp (emp_empresa, emp_razao, emp_cnpj, emp_convenio) values "
        "(10, 'EMPRESA A', '11.111.111/0001-11', 0), (20, 'EMPRESA B', '22.222.222/0001-22', 10)");
    mrqtest::execSql(
        "insert into cadcli (cli_codigo, cli_nome, cli_endereco, cli_endereco_num, cli_cidade, cli_bairro, "
        "cli_email, "
        "cli_dt_nascto, cli_cpf_cnpj, cli_ie, cli_senha, cli_spc, cli_renda_familiar, cli_cod_vend) values "
        "(1, 'MARIA SILVA', 'RUA A', '10', 3550308, 5, 'a@x.com;;c@x.com', '1980-05-17', '529.982.247-25', "
        "'', 0, "
        "'0', 1500.25, 3),"
        "(2, 'JOAO 100% SOUZA', 'RUA B', '', 3106200, 7, '', null, '11144477735', '123', 99, '1', 0, 0),"
        "(3, 'EXCLUIDO', '', '', 3550308, 0, '', null, '', '', 0, '0', 0, 0),"
        "(4, 'SEM CIDADE', '', '', 999, 0, '', null, '', '', 0, '0', 0, 0),"
        "(5, 'ANONIMO', '', '', 3550308, 0, '', null, '', '', 0, '0', 0, 0),"
        "(6, 'SEM EMPRESA', '', '', 3550308, 0, '', null, '', '', 0, '0', 0, 0),"
        "(7, 'O''BRIEN \"ZE\" \\\\ FILHO', '', '', 3550308, 0, '', null, '', '', 0, '0', 0, 0)");
    mrqtest::execSql(
        "insert into cadcli2 (cli_codigo, cli_termoassinado, cli_anonimizado) values (1, '1', '0'), "
        "(5, '0', '1')");
    mrqtest::execSql("insert into cliref values (1, 'REF 1', '', 'REF 3', '')");
    // Customer 1's first membership (agreement 10) has a registration date, a sale message, a null
    // cnv_praticar_menor_preco and an observation of 255 'a' followed by " resto". Its second
    // membership (agreement 20) has situation 3. Customer 3's only membership has situation 9.
    mrqtest::execSql(
        "insert into clicnv (cnv_cliente, cnv_empresa, cnv_num_cartao, cnv_matricula, cnv_situacao, "
        "cnv_dia_vecto, "
        "cnv_limite_credito, cnv_desc_avista, cnv_dt_cadastro, cnv_mensagem, cnv_observacao, "
        "cnv_praticar_menor_preco, "
        "cnv_cartao_entregue) values "
        "(1, 10, 'C1', 'M001', 0, 10, 300.50, 5, '2020-01-02', 'PAGA EM DIA', concat(repeat('a', 255), ' "
        "resto'), "
        "null, '1'),"
        "(1, 20, 'C2', 'M''\"2', 3, 0, 0, 0, null, null, null, 1, null),"
        "(2, 10, 'C3', 'M003', 1, 5, 0, 0, null, '', null, 0, '0'),"
        "(3, 10, '', '', 9, 0, 0, 0, null, null, null, null, null),"
        "(4, 10, '', '', 0, 0, 0, 0, null, null, null, null, null),"
        "(5, 10, '', '', 0, 0, 0, 0, null, null, null, null, null),"
        "(6, 30, '', '', 0, 0, 0, 0, null, null, null, null, null),"
        "(7, 10, '', 'M\\\\7', 0, 0, 0, 0, null, null, null, null, null)");
    // Customer 1's first dependent has phone 1199, a birth date and password 12. The second has a
    // null birth date and situation 1.
    mrqtest::execSql(
        "insert into cadclidep values (1, 1, 'FILHO', 'FILHO', '1199', '2010-03-04', 0, 12), "
        "(1, 2, 'ESPOSA', 'CONJUGE', '', null, 1, 0)");
    // Both dependents of customer 1 have a card in agreement 10. The first has limit 50.5 and the
    // released flag 1. The second has a zero limit and is not released.
    mrqtest::execSql(
        "insert into clicnvdep values (1, 1, 10, 'DEPCARD1', 50.5, 'INFO', 1), "
        "(1, 2, 10, 'DEPCARD2', 0, '', 0)");
    // paradm3 supplies the company description that the clicnvbig row reaches through its 'ADM1'
    // and 'EMP9' keys.
    mrqtest::execSql("insert into paradm3 values ('ADM1', 'EMP9', 'EMPRESA NA ADMINISTRADORA')");
    mrqtest::execSql("insert into clicnvbig values (1, 10, 'BIG1', 'TIT1', 'ADM1', 'EMP9', '', 2, 123.4567)");
    mrqtest::execSql("insert into zarivov_lgpd_clicnv values (1, 10, 2, '2024-06-01 10:20:30')");
}

// Collects the customer codes in list order, so comparing against an expected list also checks the
// order the search returned them in.
QList<std::int64_t> codigos(const TListaObjetos<TCliente>& lista) {
    QList<std::int64_t> r;
    for (const auto& c : lista) r << c->GetKey().GetCodigo();
    return r;
}

class ClienteDAO : public ::testing::Test {
protected:
    // The fixture is loaded once for the whole suite. Every test reads the same rows, so a test
    // that alters one must put it back.
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        carregaFixture();
    }
    // A missing or excluded customer gives an empty pointer rather than an exception; the
    // ASSERT_TRUE and EXPECT_FALSE checks below rely on that.
    std::unique_ptr<TCliente> retrieve(std::int64_t codigo) {
        TKeyCliente key;
        key.SetCodigo(codigo);
        return dao.Retrieve(key);
    }
    TClienteDAO dao{2};
};

}  // namespace

TEST_F(ClienteDAO, RetrieveReadsTheWholeCustomer) {
    auto c = retrieve(1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetKey().GetCodigo(), 1);
    EXPECT_EQ(c->GetNome(), "MARIA SILVA");
    EXPECT_EQ(c->CidadeUF, "SP");
    EXPECT_EQ(c->GetBairro(), 5);
    EXPECT_EQ(c->GetEmail1(), "a@x.com");
    EXPECT_EQ(c->GetEmail2(), "");
    EXPECT_EQ(c->GetEmail3(), "c@x.com");
    // Dates stored as ISO text ("1980-05-17") come back as day/month/year ("17/05/1980").
    EXPECT_EQ(c->GetDataNascimento(), "17/05/1980");
    EXPECT_EQ(c->GetRendaFamiliar(), Currency::fromText(u"1500,25"));
    EXPECT_EQ(c->GetTipoDocumento(), 1);
    EXPECT_TRUE(c->GetTermoAssinado());
    EXPECT_FALSE(c->GetAnonimizado());
    EXPECT_EQ(c->GetReferencia1(), "REF 1");
    EXPECT_EQ(c->GetReferencia3(), "REF 3");

    ASSERT_EQ(c->GetDependentes().size(), 2u);
    const TDependente& filho = *c->GetDependentes()[0];
    EXPECT_EQ(filho.GetKey().GetCliente().GetCodigo(), 1);
    EXPECT_EQ(filho.GetKey().GetCodigo(), 1);
    EXPECT_EQ(filho.GetTelefone(), "1199");
    EXPECT_EQ(filho.GetDataNascimento(), "04/03/2010");
    EXPECT_EQ(filho.GetSenha(), 12);
    // The second dependent's null birth date reads as an empty text, not as a placeholder date.
    EXPECT_EQ(c->GetDependentes()[1]->GetDataNascimento(), "");
    EXPECT_EQ(c->GetDependentes()[1]->GetSituacao(), 1);

    // Situation 3 is read; only 9 is left out.
    ASSERT_EQ(c->GetConvenios().size(), 2u);
    // The first membership is agreement 10, the one with the dependents' cards, the clicnvbig row
    // and the consent row. The second (agreement 20) has none of them.
    const TClienteConvenio& a = *c->GetConvenios()[0];
    EXPECT_EQ(a.GetKey().GetConvenio(), 10);
    EXPECT_EQ(a.GetKey().GetCliente().GetCodigo(), 1);
    EXPECT_EQ(a.GetMatricula(), "M001");
    EXPECT_EQ(a.GetLimiteCredito(), Currency::fromText(u"300,50"));
    EXPECT_EQ(a.GetDataCadastro(), "02/01/2020");
    // The stored text of 255 'a', a space and "resto" is split after the 255th character, and the
    // second part loses its leading space.
    EXPECT_EQ(a.GetObservacao1(), QString(255, 'a'));
    EXPECT_EQ(a.GetObservacao2(), "resto");
    EXPECT_EQ(a.GetPraticarMenorPreco(), 2);  // null reads 2
    EXPECT_TRUE(a.GetCartaoEntregue());
    EXPECT_EQ(a.NomeConvenio(), "");  // the company is not read by Retrieve
    ASSERT_EQ(a.GetDependentes().size(), 2u);
    EXPECT_EQ(a.GetDependentes()[0]->GetCartao(), "DEPCARD1");
    EXPECT_EQ(a.GetDependentes()[0]->GetLimiteCredito(), Currency::fromText(u"50,5"));
    EXPECT_TRUE(a.GetDependentes()[0]->GetLiberado());
    EXPECT_EQ(a.GetDependentes()[1]->GetKey().GetDependente().GetCodigo(), 2);
    EXPECT_EQ(a.GetDependentes()[1]->GetKey().GetConvenio(), 10);
    // The link row is matched on customer 1 and agreement 10. Its description comes from paradm3,
    // and its limit keeps all four decimals of 123.4567.
    ASSERT_TRUE(a.CliCnvBig);
    EXPECT_EQ(a.CliCnvBig->Cartao, "BIG1");
    EXPECT_EQ(a.CliCnvBig->DescricaoEmpresa, "EMPRESA NA ADMINISTRADORA");
    EXPECT_EQ(a.CliCnvBig->Limite, Currency::fromText(u"123,4567"));
    EXPECT_EQ(a.CliCnvBig->Key->GetConvenio(), 10);
    ASSERT_TRUE(a.ZarivovLGPD);
    EXPECT_EQ(a.ZarivovLGPD->Status, 2);
    EXPECT_EQ(a.ZarivovLGPD->DataUltimaAlteracao, QDateTime(QDate(2024, 6, 1), QTime(10, 20, 30)));

    const TClienteConvenio& b = *c->GetConvenios()[1];
    EXPECT_EQ(b.GetKey().GetConvenio(), 20);
    EXPECT_EQ(b.GetSituacao(), 3);
    EXPECT_EQ(b.GetPraticarMenorPreco(), 1);
    EXPECT_FALSE(b.CliCnvBig);
    EXPECT_FALSE(b.ZarivovLGPD);
    EXPECT_TRUE(b.GetDependentes().empty());
}

// The flags kept apart read any number but zero as set, anything else as not set; a customer
// without their row has none set. (An anonymised customer is not retrieved at all.)
TEST_F(ClienteDAO, TheFlagsKeptApartReadAnyNumberButZeroAsSet) {
    // Each case gives the two middle columns of customer 1's cadcli2 row. The last column
    // (anonymised) stays '0' so that the customer can still be retrieved.
    struct Caso {
        const char* valores;  // ISS withheld, term signed
        bool iss, termo;
    };
    // Traced case by case: ISS '1' and '2' read as set, '0' and ' ' as unset. For the term, '0'
    // and 'x' read as unset, '7' and '1' as set.
    for (const Caso& caso : {Caso{"'1', '0'", true, false}, Caso{"'2', 'x'", true, false},
                             Caso{"'0', '7'", false, true}, Caso{"' ', '1'", false, true}}) {
        mrqtest::execSql(QStringLiteral("replace into cadcli2 values (1, %1, '0')").arg(caso.valores));
        auto c = retrieve(1);
        ASSERT_TRUE(c) << caso.valores;
        EXPECT_EQ(c->GetISSRetidoNFSe(), caso.iss) << caso.valores;
        EXPECT_EQ(c->GetTermoAssinado(), caso.termo) << caso.valores;
        EXPECT_FALSE(c->GetAnonimizado()) << caso.valores;
    }
    // Puts back the fixture's row, with the term signed and the customer not anonymised, because
    // the suite's other tests read customer 1 from the same shared data.
    mrqtest::execSql("replace into cadcli2 values (1, '0', '1', '0')");  // as the fixture has it
    // Customer 2 has no cadcli2 row at all, so all three flags must read as unset.
    auto semLinha = retrieve(2);
    ASSERT_TRUE(semLinha);
    EXPECT_FALSE(semLinha->GetISSRetidoNFSe() || semLinha->GetTermoAssinado() || semLinha->GetAnonimizado());
}

TEST_F(ClienteDAO, RetrieveFindsNoneForExcludedCustomers) {
    // Customer 3 has only a deleted membership, 4 a city that carcid lacks, 5 is anonymised, 6
    // belongs to agreement 30 that caremp lacks, and 99 has no row.
    for (std::int64_t codigo : {3, 4, 5, 6, 99}) EXPECT_FALSE(retrieve(codigo)) << codigo;
    auto semDependentes = retrieve(2);
    ASSERT_TRUE(semDependentes);
    EXPECT_TRUE(semDependentes->GetDependentes().empty());
    // Customer 2's membership has no clicnvbig row, so no link object is made for it.
    EXPECT_FALSE(semDependentes->GetConvenios()[0]->CliCnvBig);
}

TEST_F(ClienteDAO, SearchByFilter) {
    struct Caso {
        const char* nome;
        std::function<void(TFilterCliente&)> prepara;
        QList<std::int64_t> esperado;
    };
    // Each case starts from a fresh TFilterCliente, so only what it sets differs from the
    // defaults. Without an explicit order the codes follow the names: JOAO (2), MARIA (1), O'BRIEN
    // (7), SEM EMPRESA (6).
    const Caso casos[] = {
        {"defaults leave out inactive, deleted, anonymised and unknown cities",
         [](TFilterCliente&) {},
         {2, 1, 7, 6}},
        {"CPF typed with its mask", [](TFilterCliente& f) { f.SetCPFCNPJ("529.982.247-25"); }, {1}},
        {"CPF compared as stored",
         [](TFilterCliente& f) {
             // The stored CPF keeps its mask. With the mask not ignored, the bare digits match no
             // row; by default, masked and bare forms both find customer 1.
             f.SetCPFCNPJ("52998224725");
             f.IgnoreMascaraCPFCNPJ = false;
         },
         {}},
        {"registration number", [](TFilterCliente& f) { f.SetMatricula("M001"); }, {1}},
        {"registration with quotes is bound",
         [](TFilterCliente& f) {
             // The registration typed with a quote and a double quote must equal customer 1's
             // second membership exactly. Inactives must be allowed because that membership has
             // situation 3.
             f.SetMatricula("M'\"2");
             f.SetIgnoreInativos(false);
         },
         {1}},
        {"registration with a backslash is bound", [](TFilterCliente& f) { f.SetMatricula("M\\7"); }, {7}},
        {"dependent's card as the wider criterion",
         [](TFilterCliente& f) {
             // "NENHUMA" matches no registration, so customer 1 can only come from the card search
             // widening the criterion, here through the dependent card DEPCARD2.
             f.SetMatricula("NENHUMA");
             f.BuscaCartaoOuDocumento = true;
             f.CartaoOuDocumento = "DEPCARD2";
         },
         {1}},
        {"administrator card as the wider criterion",
         [](TFilterCliente& f) {
             f.SetMatricula("NENHUMA");
             f.BuscaCartaoOuDocumento = true;
             f.CartaoOuDocumento = "BIG1";
         },
         {1}},
        {"alternative CPF digits",
         [](TFilterCliente& f) {
             // The alternative digits equal customer 1's CPF without its mask, and they find the
             // customer even though the registration matches nothing.
             f.SetMatricula("NENHUMA");
             f.UsarCPFCNPJAlternativo = true;
             f.CPFCNPJAlternativo = "52998224725";
         },
         {1}},
        {"alternative card",
         [](TFilterCliente& f) {
             f.SetMatricula("NENHUMA");
             f.UsarCartaoAlternativo = true;
             // C3 is the card of customer 2's only membership.
             f.CartaoAlternativo = "C3";
         },
         {2}},
        {"an injected registration finds nothing",
         [](TFilterCliente& f) {
             // Neither text equals a stored registration or card. The empty result shows both are
             // compared as values rather than becoming part of the query's conditions.
             f.SetMatricula("x') or (1=1");
             f.UsarCartaoAlternativo = true;
             f.CartaoAlternativo = "0 or 1=1";
         },
         {}},
        {"name contains", [](TFilterCliente& f) { f.Nome = " silva "; }, {1}},
        {"name and CPF typed with its mask together",
         [](TFilterCliente& f) {
             // Name and CPF must both match: "maria" with her own CPF finds customer 1, and with
             // customer 2's CPF (next case) finds nobody.
             f.Nome = "maria";
             f.SetCPFCNPJ("529.982.247-25");
         },
         {1}},
        {"name and a CPF of another customer",
         [](TFilterCliente& f) {
             f.Nome = "maria";
             f.SetCPFCNPJ("111.444.777-35");
         },
         {}},
        {"percent typed in a name is a letter", [](TFilterCliente& f) { f.Nome = "%"; }, {2}},
        {"underscore typed in a name is a letter", [](TFilterCliente& f) { f.Nome = "_"; }, {}},
        {"name with quotes and backslash", [](TFilterCliente& f) { f.Nome = "O'BRIEN \"ZE\" \\"; }, {7}},
        // Characters Windows-1252 lacks find nothing (the server would refuse to compare them).
        {"name outside Windows-1252", [](TFilterCliente& f) { f.Nome = "ŁUKASZ"; }, {}},
        {"han character in a name", [](TFilterCliente& f) { f.Nome = "中"; }, {}},
        {"emoji in a name", [](TFilterCliente& f) { f.Nome = "MARIA 😀"; }, {}},
        {"whole name outside Windows-1252",
         [](TFilterCliente& f) {
             // One character that Windows-1252 lacks makes the whole-name search find nothing too,
             // even with a trailing '%'.
             f.NomeContendo = false;
             f.Nome = "MARIA 😀%";
         },
         {}},
        {"registration outside Windows-1252", [](TFilterCliente& f) { f.SetMatricula("M00Ł"); }, {}},
        {"whole-name pattern",
         [](TFilterCliente& f) {
             // With NomeContendo off, the typed text is a pattern, so "maria%" finds the name
             // beginning with MARIA. In contains mode, above, '%' and '_' are plain letters: only
             // customer 2's name has '%', and no name has '_'.
             f.NomeContendo = false;
             f.Nome = "maria%";
         },
         {1}},
        {"situation 2 asks for 1 only", [](TFilterCliente& f) { f.SetSituacao(2); }, {2}},
        {"situation 4 asks for 3", [](TFilterCliente& f) { f.SetSituacao(4); }, {1}},
        {"batch of situations",
         [](TFilterCliente& f) {
             // Deleted memberships must be allowed for situation 9 to find customer 3. The space
             // after the comma is accepted in the code list.
             f.BatchSituacoes = "1, 9";
             f.IgnoreExcluidos = false;
         },
         {3, 2}},
        {"batch of agreements", [](TFilterCliente& f) { f.SetBatchConvenios(" 30 "); }, {6}},
        {"agreement range",
         [](TFilterCliente& f) {
             // Customer 1 matches through agreement 20, whose membership has situation 3, hence
             // inactives are allowed. Customer 6 matches through agreement 30 even though caremp
             // lacks it, since no company join is asked for.
             f.SetConvenioIni(20);
             f.SetConvenioFim(30);
             f.SetIgnoreInativos(false);
         },
         {1, 6}},
        {"customer range and one left out",
         [](TFilterCliente& f) {
             // The range 1–2 alone would give both customers; the code left out drops customer 1.
             f.SetClienteIni(1);
             f.SetClienteFim(2);
             f.SetIgnoreCodCliente(1);
         },
         {2}},
        {"batch of customers and cities",
         [](TFilterCliente& f) {
             // Of customers 1, 2 and 7, only 2 lives in city 3106200.
             f.BatchClientes = "1,2,7";
             f.SetBatchCidade("3106200");
         },
         {2}},
        {"listed at the SPC", [](TFilterCliente& f) { f.SetClienteSPC(0); }, {2}},
        {"with a sale message", [](TFilterCliente& f) { f.SetContendoMensagem(0); }, {1}},
        {"card handed over", [](TFilterCliente& f) { f.SetCartaoEntregue(2); }, {1}},
        {"seller", [](TFilterCliente& f) { f.SetColaborador(3); }, {1}},
        {"registration dates",
         [](TFilterCliente& f) {
             // Only customer 1's first membership has a registration date, 2020-01-02, and it
             // falls inside January 2020.
             f.SetDataCadastroIni("01/01/2020");
             f.SetDataCadastroFim("31/01/2020");
         },
         {1}},
        {"only with CPF/CNPJ", [](TFilterCliente& f) { f.SomenteComCPFCNPJ = true; }, {2, 1}},
        {"state registration", [](TFilterCliente& f) { f.InscricaoEstadual = "123"; }, {2}},
        {"empty state registration",
         [](TFilterCliente& f) {
             // Customer 1's cli_ie is empty while customer 2's is '123'. The unmasked CPF then
             // picks customer 1.
             f.SemInscricaoEstadual = true;
             f.SetCPFCNPJ("52998224725");
         },
         {1}},
        {"company joined: an unknown agreement drops out",
         [](TFilterCliente& f) { f.CarregarEmpresa = true; },
         {2, 1, 7}},
        {"agreement kind without the company join",
         [](TFilterCliente& f) {
             // The kind is compared with caremp's emp_convenio. Company 20 is the only one with
             // 10, and only customer 1 belongs to it, with situation 3.
             f.BatchTiposConvenio = "10";
             f.SetIgnoreInativos(false);
         },
         {1}},
        {"agreement kind with the company join",
         [](TFilterCliente& f) {
             // The same answer with the company join shows the kind filter gives the same result
             // with or without CarregarEmpresa.
             f.BatchTiposConvenio = "10";
             f.CarregarEmpresa = true;
             f.SetIgnoreInativos(false);
         },
         {1}},
        {"administrator criteria",
         [](TFilterCliente& f) {
             // Only customer 1 has a clicnvbig row, with card BIG1 and company EMP9.
             f.CliCnvBig->Ativo = true;
             f.CliCnvBig->Cartao = "BIG1";
             f.CliCnvBig->IdEmpresa = "EMP9";
         },
         {1}},
        {"order by customer and agreement",
         [](TFilterCliente& f) {
             // Ordering by customer lists the codes ascending; 3, 4 and 5 stay out as they do with
             // the defaults.
             f.SetOrdem(1);
             f.SetIgnoreInativos(false);
         },
         {1, 2, 6, 7}},
        {"order by neighbourhood", [](TFilterCliente& f) { f.SetOrdem(3); }, {7, 6, 1, 2}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFilterCliente f;
        caso.prepara(f);
        std::unique_ptr<TListaObjetos<TCliente>> lista;
        // A failing case prints the SQL that dao.SQL() returns after the search, which shows what
        // the filter was turned into.
        ASSERT_NO_THROW(lista = dao.Search(f)) << dao.SQL().toStdString();
        EXPECT_EQ(codigos(*lista), caso.esperado) << dao.SQL().toStdString();
    }
}

TEST_F(ClienteDAO, SearchGroupsConsecutiveRowsAndReadsWhatIsAsked) {
    TFilterCliente f;
    // Ordering by customer keeps each customer's rows together, and customer 1's two memberships
    // are then gathered into one object.
    f.SetOrdem(1);
    f.SetIgnoreInativos(false);
    f.SetDependentes(true);
    f.CarregarEmpresa = true;
    f.CarregarConsentimento = true;
    // Ativo alone does not narrow the list: customers 2 and 7, who have no link row, still come
    // back. Customer 6 drops out only through the company join.
    f.CliCnvBig->Ativo = true;
    auto lista = dao.Search(f);
    ASSERT_EQ(codigos(*lista), (QList<std::int64_t>{1, 2, 7}));
    const TCliente& maria = *(*lista)[0];
    ASSERT_EQ(maria.GetConvenios().size(), 2u);
    EXPECT_EQ(maria.GetDependentes().size(), 2u);
    const TClienteConvenio& a = *maria.GetConvenios()[0];
    EXPECT_EQ(a.NomeConvenio(), "EMPRESA A");
    EXPECT_EQ(a.CNPJ(), "11.111.111/0001-11");
    EXPECT_EQ(a.GetDependentes().size(), 2u);
    ASSERT_TRUE(a.CliCnvBig);
    EXPECT_EQ(a.CliCnvBig->DescricaoEmpresa, "EMPRESA NA ADMINISTRADORA");
    ASSERT_TRUE(a.ZarivovLGPD);
    EXPECT_EQ(maria.GetConvenios()[1]->NomeConvenio(), "EMPRESA B");

    // Without the switches nothing of that is read.
    TFilterCliente simples;
    // A filter with only the CPF: no dependents, company, link or consent are read for the
    // customer found.
    simples.SetCPFCNPJ("52998224725");
    auto curta = dao.Search(simples);
    ASSERT_EQ(curta->size(), 1u);
    EXPECT_TRUE((*curta)[0]->GetDependentes().empty());
    EXPECT_EQ((*curta)[0]->GetConvenios()[0]->NomeConvenio(), "");
    EXPECT_FALSE((*curta)[0]->GetConvenios()[0]->CliCnvBig);
    EXPECT_FALSE((*curta)[0]->GetConvenios()[0]->ZarivovLGPD);
}

TEST_F(ClienteDAO, CodeListsMustHoldCodes) {
    // A letter, a parenthesis followed by more text, and an empty entry between two commas are
    // each rejected with the DAO's message.
    for (const char* lista : {"1,x", "1) or (1=1", "1,,2"}) {
        TFilterCliente f;
        f.BatchSituacoes = lista;
        try {
            dao.Search(f);
            // Reaching this line means Search accepted the list instead of throwing.
            ADD_FAILURE() << lista;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("<TClienteDAO.Search> Lista de códigos inválida"))
                << e.Message().toStdString();
        }
    }
}

TEST_F(ClienteDAO, PackedDependentsWithMissingFields) {
    TKeyCliente key;
    key.SetCodigo(42);
    // Records split on '##' and fields on '@@'. The first record has only code, name and kinship,
    // so the other fields take empty or zero values. In the second, birth date "abc" is no date
    // and reads as empty, while the last field gives password 2.
    auto lista = TClienteDAO::TableToDependentesCliente(key, "5@@ANA@@FILHA##6@@BIA@@X@@1@@abc@@z@@2");
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0]->GetKey().GetCliente().GetCodigo(), 42);
    EXPECT_EQ(lista[0]->GetKey().GetCodigo(), 5);
    EXPECT_EQ(lista[0]->GetParentesco(), "FILHA");
    EXPECT_EQ(lista[0]->GetTelefone(), "");
    EXPECT_EQ(lista[0]->GetDataNascimento(), "");
    EXPECT_EQ(lista[0]->GetSituacao(), 0);
    EXPECT_EQ(lista[0]->GetSenha(), 0);
    EXPECT_EQ(lista[1]->GetDataNascimento(), "");
    EXPECT_EQ(lista[1]->GetSenha(), 2);
}

TEST_F(ClienteDAO, PasswordAndChangedDocumentQuestions) {
    TKeyCliente key;
    key.SetCodigo(2);
    // Customer 2 stores password 99 and customer 1 stores 0; a code with no row gives false.
    EXPECT_TRUE(dao.Existe_Senha_Informada_Cliente(key));
    key.SetCodigo(1);
    EXPECT_FALSE(dao.Existe_Senha_Informada_Cliente(key));
    key.SetCodigo(999);
    EXPECT_FALSE(dao.Existe_Senha_Informada_Cliente(key));

    // The typed document is compared by its digits with the stored "529.982.247-25". The bare
    // digits and a different punctuation count as unchanged, one different digit as changed, and
    // an unknown customer as unchanged.
    EXPECT_FALSE(dao.EditouCPF_CNPJ("52998224725", 1));
    EXPECT_FALSE(dao.EditouCPF_CNPJ("529.982.247/25", 1));
    EXPECT_TRUE(dao.EditouCPF_CNPJ("52998224724", 1));
    EXPECT_FALSE(dao.EditouCPF_CNPJ("123", 999));
}
