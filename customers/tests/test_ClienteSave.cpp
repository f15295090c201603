// Saving a customer: a new code, the change log of every labelled change (old values from the
// stored row, also for a customer the reader would leave out), only changed columns written,
// trail of traced fields, references, flags, dependents, memberships, cards, links and the
// integration pendency; a rolled-back save leaves nothing.

#include <gtest/gtest.h>

#include <optional>

#include "customers/ClienteDAO.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class ClienteSave : public ::testing::Test {
protected:
    // Runs before every test and is called again inside FailedSaveLeavesNothingBehind. The log,
    // trail and pendency tables are cleared with the rest, so each run starts empty.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"carcid", "caremp", "cadcli", "cadcli2", "cliref", "clicnv", "cadclidep",
                              "clicnvdep", "clicnvbig", "zarivov_lgpd_clicnv", "cliupdlog", "scfrastro",
                              "nsu_pendence"});
        mrqtest::execSql(
            "insert into carcid (cid_cidade, cid_nome, cid_uf) values (3550308, 'SAO PAULO', 'SP')");
        // Company 12345 serves the new customer's membership in the first test; company 10 serves
        // every other membership.
        mrqtest::execSql(
            "insert into caremp (emp_empresa, emp_razao) values (10, 'EMPRESA A'), (12345, 'LONGA')");
    }

    // Each change-log row of one customer as "label|description", in the order the save wrote
    // them.
    static QStringList logs(std::int64_t codigo) {
        return mrqtest::queryColumn(
            QString("select concat(cli_alteracao, '|', cli_descricao) from cliupdlog where "
                    "cli_codigo = %1 order by cli_id")
                .arg(codigo));
    }
    // An existing customer with one membership, stored directly.
    static void existente(std::int64_t codigo, int situacao = 0) {
        // These stored values are the old values the change log and the trail compare against:
        // name ANA, phone 1111, suframa S1.
        mrqtest::execSql(
            QString("insert into cadcli (cli_codigo, cli_nome, cli_endereco, cli_endereco_num, cli_cidade, "
                    "cli_bairro, cli_telefone, cli_suframa, cli_cpf_cnpj) values (%1, 'ANA', 'RUA A', "
                    "'10', 3550308, 2, '1111', 'S1', '52998224725')")
                .arg(codigo));
        // The message is exactly 250 characters long, so a later test can show that a longer one
        // is stored cut to that length.
        mrqtest::execSql(
            QString("insert into clicnv (cnv_cliente, cnv_empresa, cnv_matricula, cnv_situacao, "
                    "cnv_banco, cnv_dia_vecto, cnv_fg_gravou_cadastro, cnv_usuario_gravou_cadastro, "
                    "cnv_praticar_menor_preco, cnv_mensagem) values (%1, 10, 'M1', %2, 1, 10, 1, 'TESTE', "
                    "2, '%3')")
                .arg(codigo)
                .arg(situacao)
                .arg(QString(250, 'm')));
    }
    std::unique_ptr<TCliente> le(std::int64_t codigo) {
        TKeyCliente key;
        key.SetCodigo(codigo);
        return dao.Retrieve(key);
    }
    TClienteDAO dao{2};
};

}  // namespace

TEST_F(ClienteSave, NewCustomerGetsCodeLogAgainstDefaultsAndNoTrail) {
    // With customer 41 stored, the new customer is given code 42.
    existente(41);
    TCliente c;
    c.SetNome("NOVO");
    c.SetEndereco("RUA B");
    c.SetCidade(3550308);
    c.SetCPFCNPJ("11144477735");
    c.SetDataNascimento("01/02/1990");
    c.SetEmail2("b@x.com");
    c.SetEmail5("e@x.com");
    c.SetTermoAssinado(true);
    auto m = std::make_unique<TClienteConvenio>();
    m->GetKey().SetConvenio(12345);
    m->SetBanco(237);
    c.GetConvenios().push_back(std::move(m));
    dao.InsertUpdate(c);

    EXPECT_EQ(c.GetKey().GetCodigo(), 42);
    // A new customer is logged against empty defaults: texts change from empty, city and bank from
    // 0. The e-mails set in slots 2 and 5 appear joined by ';' with no empty slots, and the signed
    // term adds its own entry.
    EXPECT_EQ(logs(42),
              (QStringList{"Nome|De:  Para: NOVO", "Endereço|De:  Para: RUA B", "Cidade|De: 0 Para: 3550308",
                           "E-Mail|De:  Para: b@x.com;e@x.com", "Data Nascimento|De:  Para: 01/02/1990",
                           "CPF/CNPJ|De:  Para: 11144477735", "Conv. Banco|De: 0 Para: 237",
                           "Termo|Recebido - Termo de Consentimento"}));
    // The first log row also keeps the customer's name, the saving user TESTE, the CPF and
    // situation 1.
    EXPECT_EQ(
        mrqtest::queryValue("select concat(cli_nome, cli_usuario, cli_cpf_cnpj, cli_situacao) from cliupdlog "
                            "where cli_codigo = 42 and cli_id = 1"),
        "NOVOTESTE111444777351");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfrastro"), "0");
    EXPECT_EQ(mrqtest::queryValue(
                  "select date_format(cli_dt_nascto, '%d/%m/%Y') from cadcli where cli_codigo = 42"),
              "01/02/1990");
    // The membership got the default registration, the user and the branch.
    EXPECT_EQ(c.GetConvenios()[0]->GetMatricula(), "421234");
    // The default registration is written both into the object and into clicnv, and it begins with
    // the new code 42.
    EXPECT_EQ(mrqtest::queryValue("select concat(cnv_matricula, '|', cnv_usuario_gravou_cadastro, '|', "
                                  "cnv_fg_gravou_cadastro) from clicnv where cnv_cliente = 42"),
              "421234|TESTE|1");
    EXPECT_EQ(mrqtest::queryValue("select cli_termoassinado from cadcli2 where cli_codigo = 42"), "1");
    // No reference was set, so no cliref row is written for the new customer.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cliref where ref_cliente = 42"), "0");
    // One pendency of the customer operation under the NSU kept in the customer row.
    EXPECT_EQ(
        mrqtest::queryValue("select count(*) from nsu_pendence p join cadcli c on c.cli_nsu_kv7 = p.np_nsu "
                            "where c.cli_codigo = 42 and p.np_operation = 1043 and p.np_status = 0"),
        "1");
}

TEST_F(ClienteSave, UnchangedCustomerWritesNoLogButReferencesAndOnePendency) {
    existente(7);
    mrqtest::execSql("insert into cliref (ref_cliente, ref_referencia2) values (7, 'VIZINHO')");
    auto c = le(7);
    ASSERT_TRUE(c);
    // Saving twice with nothing changed writes no log and no trail, and still leaves only one
    // pendency.
    dao.InsertUpdate(*c);
    dao.InsertUpdate(*c);
    EXPECT_TRUE(logs(7).isEmpty());
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfrastro"), "0");
    // The reference read along with the customer is written back unchanged.
    EXPECT_EQ(mrqtest::queryValue("select ref_referencia2 from cliref where ref_cliente = 7"), "VIZINHO");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_pendence"), "1");
    // Even an unchanged save stamps today's date as the date of the last change.
    EXPECT_EQ(mrqtest::queryValue("select cli_dt_add_alt = current_date from cadcli where cli_codigo = 7"),
              "1");
}

TEST_F(ClienteSave, OnlyChangedColumnsAreWritten) {
    existente(7);
    auto c = le(7);
    ASSERT_TRUE(c);
    c->GetConvenios().clear();  // the customer row is then the last statement of the save
    c->SetNome("ANA MARIA");
    c->SetTelefone("2222");
    dao.InsertUpdate(*c);
    // The upsert's update part lists only the key, the change date and the two changed columns, so
    // cli_suframa keeps S1.
    EXPECT_TRUE(
        dao.SQL().endsWith(" on duplicate key update  cli_codigo = :codigo, cli_dt_add_alt = current_date, "
                           "cli_nome = :nome, cli_telefone = :telefone"))
        << dao.SQL().toStdString();
    EXPECT_EQ(
        mrqtest::queryValue("select concat(cli_nome, '|', cli_telefone, '|', cli_suframa) from cadcli where "
                            "cli_codigo = 7"),
        "ANA MARIA|2222|S1");
    EXPECT_EQ(logs(7), (QStringList{"Nome|De: ANA Para: ANA MARIA", "Telefone|De: 1111 Para: 2222"}));
    // The name change leaves a trail row keyed by the customer code that holds the old name, ANA.
    EXPECT_EQ(
        mrqtest::queryValue("select concat(ras_tipo_rastro, '|', ras_key_rastro, '|', ras_info_rastro, '|', "
                            "ras_fg) from scfrastro"),
        "0001.0001|7|ANA|0");
}

TEST_F(ClienteSave, TracedUnlabelledAndMembershipChanges) {
    existente(7);
    auto c = le(7);
    ASSERT_TRUE(c);
    c->SetSuframa("S2");
    c->GetConvenios()[0]->SetBanco(237);
    c->GetConvenios()[0]->SetMensagem(QString(250, 'm') + "ALEM DO LIMITE");
    dao.InsertUpdate(*c);
    // Suframa has no log label, so only the membership's bank change is logged; the suframa change
    // leaves its old value S1 in the trail instead.
    EXPECT_EQ(logs(7), (QStringList{"Conv. Banco|De: 1 Para: 237"}));
    EXPECT_EQ(mrqtest::queryValue("select concat(ras_tipo_rastro, '|', ras_info_rastro) from scfrastro"),
              "0001.0005|S1");
    // Expects S2, bank 237 and a message length of 250: the longer message is stored cut, and its
    // change is not logged.
    EXPECT_EQ(
        mrqtest::queryValue("select concat(cli_suframa, cnv_banco, length(cnv_mensagem)) from cadcli join "
                            "clicnv on cnv_cliente = cli_codigo where cli_codigo = 7"),
        "S2237250");
}

TEST_F(ClienteSave, PreviousStateOfACustomerTheReaderLeavesOut) {
    existente(9, 9);  // its only membership is deleted: the reader finds nothing
    ASSERT_FALSE(le(9));
    TCliente c;
    c.GetKey().SetCodigo(9);
    c.SetNome("ANA");
    c.SetEndereco("RUA A");
    c.SetEnderecoNum("10");
    c.SetCidade(3550308);
    c.SetBairro(2);
    c.SetTelefone("1111");
    c.SetSuframa("S1");
    c.SetCPFCNPJ("52998224725");
    // Saving the same values as stored gives no log and no trail. The old values therefore came
    // from the stored row, not from empty defaults, which would have logged every field as in the
    // new-customer test.
    dao.InsertUpdate(c);
    EXPECT_TRUE(logs(9).isEmpty());
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfrastro"), "0");
}

TEST_F(ClienteSave, DependentsAndCards) {
    existente(7);
    // Codes 1, 2 and 1005 are taken before the new dependent is added.
    mrqtest::execSql(
        "insert into cadclidep (dep_cliente, dep_codigo, dep_razao) values (7, 1, 'A'), (7, 2, 'B'), "
        "(7, 1005, 'C')");
    auto c = le(7);
    ASSERT_TRUE(c);
    auto novo = std::make_unique<TDependente>();
    novo->SetNome("NOVO");
    novo->SetDataNascimento("03/04/2015");
    c->GetDependentes().push_back(std::move(novo));
    // Cards by position: the fourth follows the new dependent; one in agreement 0 is not written.
    TClienteConvenio& m = *c->GetConvenios()[0];
    // Card i goes to the dependent at position i: K0 to 1, K1 to 2 (agreement 0, so not written),
    // K2 to 1005, and K3 to the new dependent.
    for (int i = 0; i < 4; ++i) {
        auto card = std::make_unique<TDependenteConvenio>();
        card->GetKey().SetConvenio(i == 1 ? 0 : 10);
        card->SetCartao(QString("K%1").arg(i));
        card->SetInformacoes(i == 0 ? "INFO" : "");
        m.GetDependentes().push_back(std::move(card));
    }
    dao.InsertUpdate(*c);
    // The new dependent gets code 3 rather than 1006.
    EXPECT_EQ(c->GetDependentes()[3]->GetKey().GetCodigo(), 3);
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat(dep_codigo, dep_cartao) from clicnvdep where dep_cliente = 7 order "
                  "by dep_codigo"),
              (QStringList{"1K0", "3K3", "1005K2"}));
    EXPECT_EQ(logs(7), (QStringList{"Dep. Nome|De:  Para: NOVO", "Dep. Dt. Nscto|De:  Para: 03/04/2015"}));

    // A blank information does not clear the stored one.
    auto c2 = le(7);
    // A blank information text leaves the stored one in place on update, while the released flag
    // is still written.
    c2->GetConvenios()[0]->GetDependentes()[0]->SetInformacoes(" ");
    c2->GetConvenios()[0]->GetDependentes()[0]->SetLiberado(true);
    dao.InsertUpdate(*c2);
    EXPECT_EQ(
        mrqtest::queryValue("select concat(dep_str_info, dep_liberado) from clicnvdep where dep_codigo = 1"),
        "INFO1");
}

TEST_F(ClienteSave, LinkAndConsentAreRewrittenWhole) {
    existente(7);
    auto c = le(7);
    TClienteConvenio& m = *c->GetConvenios()[0];
    m.CliCnvBig = std::make_unique<TCliCnvBig>();
    m.CliCnvBig->Cartao = "BIG";
    m.CliCnvBig->Limite = Currency::fromText(u"12,5");
    m.ZarivovLGPD = std::make_unique<TZarivovLGPD_CliCnv>();
    m.ZarivovLGPD->Status = 3;
    m.ZarivovLGPD->DataUltimaAlteracao = QDateTime(QDate(2024, 6, 1), QTime(8, 9, 10));
    dao.InsertUpdate(*c);
    // The link row holds customer 7, agreement 10, card BIG and the limit 12,5 stored with four
    // decimals.
    EXPECT_EQ(
        mrqtest::queryValue("select concat(big_cliente, big_empresa, big_cartao, big_limite) from clicnvbig"),
        "710BIG12.5000");
    // The consent row holds customer 7, agreement 10, status 3 and the timestamp in ISO form.
    EXPECT_EQ(
        mrqtest::queryValue("select concat(lgpd_cliente, lgpd_empresa, lgpd_status, lgpd_dt_ult_alteracao) "
                            "from zarivov_lgpd_clicnv"),
        "71032024-06-01 08:09:10");
}

TEST_F(ClienteSave, RolledBackSaveLeavesNothing) {
    TCliente c;
    c.SetNome("TRANSITORIO");
    c.SetCidade(3550308);
    c.SetReferencia1("REF");
    auto m = std::make_unique<TClienteConvenio>();
    m->GetKey().SetConvenio(10);
    c.GetConvenios().push_back(std::move(m));
    // The save runs inside the caller's open transaction, so rolling it back removes its rows from
    // every table, log and pendency included.
    TransacaoHost transacao;
    dao.InsertUpdate(c);
    transacao.Rollback();
    for (const char* tabela : {"cadcli", "cadcli2", "cliref", "clicnv", "cliupdlog", "nsu_pendence"})
        EXPECT_EQ(mrqtest::queryValue(QString("select count(*) from %1").arg(tabela)), "0") << tabela;
}

// A save that fails part-way leaves the customer as it was, with or without a transaction of the
// caller: no row half-written, no change-log entry of a change that did not stay.
TEST_F(ClienteSave, FailedSaveLeavesNothingBehind) {
    // A card with no dependent at its position makes the save throw; one is added to both the
    // existing customer and the new one.
    const auto cartaoSemDependente = [](TClienteConvenio& m) {
        auto card = std::make_unique<TDependenteConvenio>();  // no dependent at its position
        card->GetKey().SetConvenio(10);
        m.GetDependentes().push_back(std::move(card));
    };
    for (const bool doChamador : {false, true}) {
        SCOPED_TRACE(doChamador ? "caller's transaction" : "no transaction");
        // SetUp is called again so each pass starts from empty tables and a freshly stored
        // customer 7.
        SetUp();
        existente(7);
        auto c = le(7);
        ASSERT_TRUE(c);
        c->SetNome("ANA MARIA");
        c->GetConvenios()[0]->SetBanco(237);
        cartaoSemDependente(*c->GetConvenios()[0]);
        TCliente novo;
        novo.SetNome("NOVO");
        novo.SetCidade(3550308);
        auto m = std::make_unique<TClienteConvenio>();
        m->GetKey().SetConvenio(10);
        cartaoSemDependente(*m);
        novo.GetConvenios().push_back(std::move(m));

        std::optional<TransacaoHost> transacao;
        if (doChamador) transacao.emplace();
        EXPECT_THROW(dao.InsertUpdate(*c), std::exception);
        EXPECT_THROW(dao.InsertUpdate(novo), std::exception);
        // Committing the caller's transaction after the failures must not bring back anything they
        // wrote.
        if (transacao) transacao->Commit();  // the caller's own work goes on and is kept

        // Only customer 7 exists, still named ANA with bank 1, so neither the new customer nor the
        // changes were kept.
        EXPECT_EQ(mrqtest::queryValue("select count(*) from cadcli"), "1");
        EXPECT_EQ(mrqtest::queryValue("select concat(cli_nome, cnv_banco) from cadcli join clicnv on "
                                      "cnv_cliente = cli_codigo"),
                  "ANA1");
        for (const char* tabela : {"cliupdlog", "cadcli2", "nsu_pendence", "clicnvdep"})
            EXPECT_EQ(mrqtest::queryValue(QString("select count(*) from %1").arg(tabela)), "0") << tabela;
    }
}

// The code a new customer is given may meanwhile belong to a customer another terminal saved: the
// new one then fails instead of being written over that customer.
TEST_F(ClienteSave, NewCustomerNeverOverwritesTheOneHoldingItsCode) {
    existente(7);
    // The code generator is replaced by one that always returns 7, the code of the stored
    // customer.
    mrqtest::execSql("create or replace function fx_getnewclientcode(filial int) returns bigint return 7");
    TCliente c;
    c.SetNome("OUTRO");
    c.SetCidade(3550308);
    auto m = std::make_unique<TClienteConvenio>();
    m->GetKey().SetConvenio(10);
    c.GetConvenios().push_back(std::move(m));
    EXPECT_THROW(dao.InsertUpdate(c), std::exception);
    // Restored as the highest stored code plus one; the function stays in the database after this
    // test while the tables are cleared.
    mrqtest::execSql(
        "create or replace function fx_getnewclientcode(filial int) returns bigint reads sql data "
        "return (select ifnull(max(cli_codigo), 0) + 1 from cadcli)");
    // Customer 7 keeps its name and city, and its change log stays empty.
    EXPECT_EQ(mrqtest::queryValue("select concat(cli_nome, cli_cidade) from cadcli where cli_codigo = 7"),
              "ANA3550308");
    EXPECT_TRUE(logs(7).isEmpty());
}
