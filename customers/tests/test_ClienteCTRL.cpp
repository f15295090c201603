// The customer controller: every validation rule with its code and exact message (a table over
// one fixture), the duplicate-CPF question answered yes and no, and a save through the
// controller that keeps what passed through it.

#include <gtest/gtest.h>

#include "customers/ClienteCTRL.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

using namespace PoliticaCaixas;

namespace {

// The baseline customer passes every rule. It has a name, a street and number, the city row the
// fixture inserts, a neighbourhood, and one membership on agreement 10 with a due day and a
// registration date. Agreement 10 neither demands a CPF nor carries the emp_convenio 10 of
// agreement 20. Each case changes one thing in this customer.
std::shared_ptr<TCliente> valido() {
    auto c = std::make_shared<TCliente>();
    c->SetNome("ANA");
    c->SetEndereco("RUA A");
    c->SetEnderecoNum("1");
    c->SetCidade(3550308);
    c->SetBairro(1);
    auto m = std::make_unique<TClienteConvenio>();
    m->GetKey().SetConvenio(10);
    m->SetDiaVencimento(10);
    m->SetDataCadastro("01/01/2024");
    c->GetConvenios().push_back(std::move(m));
    return c;
}

// Returns the single membership valido() creates, so it is valid only while that membership is
// still in the list.
TClienteConvenio& membro(TCliente& c) {
    return *c.GetConvenios()[0];
}

class ClienteCTRL : public ::testing::Test {
protected:
    // This runs once for the whole suite, so every test shares these rows. Customers 100 to 107
    // hold the CPFs and CNPJs that the duplicate rules search, some masked and some digits only.
    // Agreement 20 gets emp_convenio 10, and agreement 30 gets emp_exigir_cpf_cnpj '1'.
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        mrqtest::clearTables(
            {"carcid", "caremp", "cadcli", "clicnv", "cliupdlog", "nsu_pendence", "cadcli2"});
        mrqtest::execSql(
            "insert into carcid (cid_cidade, cid_nome, cid_uf) values (3550308, 'SAO PAULO', 'SP')");
        mrqtest::execSql(
            "insert into caremp (emp_empresa, emp_razao, emp_convenio, emp_exigir_cpf_cnpj) values "
            "(10, 'EMPRESA A', 0, '0'), (20, 'CHEQUES', 10, '0'), (30, 'EXIGE CPF', 0, '1')");
        mrqtest::execSql(
            "insert into cadcli (cli_codigo, cli_nome, cli_cidade, cli_cpf_cnpj, cli_ie, cli_senha) values "
            "(100, 'OUTRO', 3550308, '529.982.247-25', '', 0), (101, 'TITULAR', 3550308, '11144477735', "
            "'123', 0),"
            "(102, 'COM SENHA', 3550308, '', '', 5), (103, 'FILIAL A', 3550308, '11222333000181', '', 0),"
            "(104, 'FILIAL B', 3550308, '11.222.333/0001-81', '', 0), (105, 'EMPRESA', 3550308, "
            "'33000167000101', '', 0),"
            "(106, 'SEGUNDO', 3550308, '11144477735', '123', 0), (107, 'ZZ', 3550308, '52998224725', '', 0)");
        mrqtest::execSql(
            "insert into clicnv (cnv_cliente, cnv_empresa, cnv_situacao) values (100, 20, 0), "
            "(101, 10, 0), (103, 10, 0), (104, 10, 0), (105, 10, 0), (106, 20, 0), (107, 20, 0)");
        // This parameter is what lets registration 777 through on agreement 30, as the
        // parameter-37 case shows.
        ParametrosHost::Definir(ParametroHost::ClienteBalcao, "777");
    }
    // Empties the roteiro and the transcript of message boxes, so that answers or boxes from one
    // test cannot reach the next, whose checks read the transcript by index.
    void SetUp() override {
        LimparRoteiro();
        LimparTranscricao();
    }
    // The code and message of the failed rule; code 0 and "" when every rule passed.
    std::pair<int, QString> valida(TCliente& c, const TParametrosInsertUpdate& opcoes = {}) {
        // Validate reports a failed rule only by throwing, and the rule's code travels in Dados as
        // text, hence toInt.
        try {
            ctrl.Validate(c, opcoes);
            return {0, QString()};
        } catch (const EGenericException& e) {
            return {e.Dados().toInt(), e.Message()};
        }
    }
    TClienteCTRL ctrl{2, true};
};

}  // namespace

TEST_F(ClienteCTRL, RulesAndMessages) {
    struct Caso {
        const char* nome;
        std::function<void(TCliente&)> muda;
        int codigo;
        QString mensagem;
    };
    // Every case starts from a fresh valido() with a single change. Validate throws at the first
    // failing rule, so each case names exactly the code and message of the rule its change breaks.
    const Caso casos[] = {
        {"valid", [](TCliente&) {}, 0, ""},
        {"name blank", [](TCliente& c) { c.SetNome("  "); }, 1, "Falta informar Nome do Cliente"},
        {"street blank", [](TCliente& c) { c.SetEndereco(" "); }, 6, "Falta informar Endereço"},
        {"number blank", [](TCliente& c) { c.SetEnderecoNum(""); }, 7, "Falta informar Número do Endereço"},
        {"ten digits", [](TCliente& c) { c.SetCPFCNPJ("123.456.789-0"); }, 5,
         "O CPF 1234567890 informado está inválido"},
        {"CPF check digit", [](TCliente& c) { c.SetCPFCNPJ("529.982.247-24"); }, 5,
         "O CPF 52998224724 informado está inválido"},
        {"CNPJ check digit", [](TCliente& c) { c.SetCPFCNPJ("11.222.333/0001-80"); }, 5,
         "O CPF/CNPJ 11222333000180 informado está inválido"},
        {"CPF of another customer", [](TCliente& c) { c.SetCPFCNPJ("529.982.247-25"); }, 5,
         "Cliente já cadastrado no sistema com o código 100."},
        {"CPF and state registration of another",
         [](TCliente& c) {
             c.SetCPFCNPJ("11144477735");
             // Customers 101 and 106 both store the registration as 123, and this punctuated form
             // is still expected to match, with the message naming 106.
             c.SetInscricaoEstadual("1.23");
         },
         5, "Cliente já cadastrado no sistema com o código 106."},
        {"CNPJ of one customer", [](TCliente& c) { c.SetCPFCNPJ("33000167000101"); }, 5,
         "CPF/CNPJ 33000167000101 já cadastrado no sistema."},
        {"CNPJ of two customers", [](TCliente& c) { c.SetCPFCNPJ("11222333000181"); }, 21,
         "Existe mais de um cadastro de cliente para o CPF/CPNJ: 11222333000181. Verificar e realizar a "
         "mescla destes "
         "cadastros"},
        {"city", [](TCliente& c) { c.SetCidade(0); }, 3, "Falta informar Cidade do Cliente"},
        {"neighbourhood", [](TCliente& c) { c.SetBairro(0); }, 4, "Falta informar Bairro do Cliente"},
        {"document without state", [](TCliente& c) { c.SetNumeroDoc("123"); }, 10,
         "Falta informar UF de Emissão do Documento"},
        {"state made of two neighbours in the list",
         [](TCliente& c) {
             c.SetNumeroDoc("123");
             c.SetDocumentoUF("PM");
         },
         10, "A UF de Emissão do Documento do cliente está inválida"},
        {"unknown state",
         [](TCliente& c) {
             c.SetNumeroDoc("123");
             c.SetDocumentoUF("XX");
         },
         10, "A UF de Emissão do Documento do cliente está inválida"},
        {"foreign document",
         [](TCliente& c) {
             c.SetNumeroDoc("123");
             c.SetDocumentoUF("EX");
         },
         0, ""},
        {"state without document", [](TCliente& c) { c.SetDocumentoUF("SP"); }, 9,
         "Falta informar Nº do Documento"},
        {"SUFRAMA of 8", [](TCliente& c) { c.SetSuframa("12345678"); }, 11,
         "O Código SUFRAMA deve ter 9 caracteres."},
        {"SUFRAMA of 10", [](TCliente& c) { c.SetSuframa("1234567890"); }, 0, ""},
        {"birth date", [](TCliente& c) { c.SetDataNascimento("31/02/2020"); }, 8,
         "O campo Data Nascimento esta inválido com valor 31/02/2020. Informe uma data válida"},
        {"spouse's birth date", [](TCliente& c) { c.SetDataNascConjuge("x"); }, 12,
         "O campo Data Nascimento Cônjuge esta inválido com valor x. Informe uma data válida"},
        {"no membership", [](TCliente& c) { c.GetConvenios().clear(); }, 2,
         "É necessário vincular ao menos um convênio para o cliente."},
        {"password stored but not typed", [](TCliente& c) { c.GetKey().SetCodigo(102); }, 1,
         "Já existe uma senha cadastrada para o usuário ANA"},
        {"agreement missing", [](TCliente& c) { membro(c).GetKey().SetConvenio(99); }, 2,
         "Erro ao consultar informações do Convenio: <.EOF.>"},
        {"registration with a letter", [](TCliente& c) { membro(c).SetMatricula("12A"); }, 13,
         "Matrícula informada inválida"},
        {"agreement demands a CPF",
         [](TCliente& c) {
             // The customer has no CPF and agreement 30 demands one. Registration 5 differs from
             // the 777 parameter, so the demand applies.
             membro(c).GetKey().SetConvenio(30);
             membro(c).SetMatricula("5");
         },
         5,
         "O convênio 30 - EXIGE CPF está parametrizado para exigir CPF/CNPJ ao cadastrar ou alterar "
         "clientes"},
        {"registration of parameter 37 needs no CPF",
         [](TCliente& c) {
             // Registration 777 equals the ClienteBalcao parameter, so the CPF demand of agreement
             // 30 is expected not to apply and the case passes.
             membro(c).GetKey().SetConvenio(30);
             membro(c).SetMatricula("777");
         },
         0, ""},
        {"CPF active in the agreement on another customer",
         [](TCliente& c) {
             // Acting as customer 106 on agreement 10, while clicnv links agreement 10 at
             // situation 0 to customer 101, which has the same CPF and registration. The stored
             // link of 106 itself is to agreement 20.
             c.GetKey().SetCodigo(106);
             c.SetCPFCNPJ("11144477735");
             c.SetInscricaoEstadual("123");
         },
         5,
         "O convênio 10 - EMPRESA A já possui vínculo ativo com esse CPF/CNPJ \"11144477735\" em outro "
         "cadastro de "
         "cliente."},
        {"unchanged CPF of an existing customer is not searched",
         [](TCliente& c) {
             // Customer 100 already stores this CPF masked and keeps it unchanged, so no duplicate
             // is reported even though customer 107 stores the same digits.
             c.GetKey().SetCodigo(100);
             c.SetCPFCNPJ("529.982.247-25");
         },
         0, ""},
        {"post-dated cheque agreement without CPF", [](TCliente& c) { membro(c).GetKey().SetConvenio(20); },
         5, "O CPF é obrigatório para cadastros de clientes de convênios do tipo \"Cheque pré-datado\"."},
        {"due day and term", [](TCliente& c) { membro(c).SetPrazo(30); }, 14,
         "Informar Dia de Fechamento ou Prazo, jamais as duas informações simultaneamente"},
        {"neither due day nor term", [](TCliente& c) { membro(c).SetDiaVencimento(0); }, 14,
         "Informar Dia de Fechamento ou Prazo"},
        {"no registration date", [](TCliente& c) { membro(c).SetDataCadastro(""); }, 15,
         "O campo Data Cadastro esta inválido com valor . Informe uma data válida"},
        {"last purchase", [](TCliente& c) { membro(c).SetDataUltimaCompra("32/01/2024"); }, 16,
         "O campo Data Última Compra esta inválido com valor 32/01/2024. Informe uma data válida"},
        {"admission", [](TCliente& c) { membro(c).SetDataAdmissao("abc"); }, 17,
         "O campo Data Admissão esta inválido com valor abc. Informe uma data válida"},
    };
    // SCOPED_TRACE tags each failure with the case name, because the table runs inside a single
    // test.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto c = valido();
        caso.muda(*c);
        const auto [codigo, mensagem] = valida(*c);
        EXPECT_EQ(codigo, caso.codigo);
        EXPECT_EQ(mensagem, caso.mensagem);
    }
    // None of the changes reaches the duplicate-CPF question, so no message box is recorded.
    EXPECT_TRUE(Transcricao().isEmpty());
}

TEST_F(ClienteCTRL, SkippedValidationAndStoredDigits) {
    // With IgnorarValidacao set, a customer missing even its name passes, so the flag skips every
    // rule.
    TCliente semNome;
    TParametrosInsertUpdate ignorar;
    ignorar.IgnorarValidacao = true;
    EXPECT_EQ(valida(semNome, ignorar).first, 0);

    auto c = valido();
    // Validate rewrites the masked CPF in place, and after the call the object holds only the
    // eleven digits.
    c->SetCPFCNPJ("390.533.447-05");
    EXPECT_EQ(valida(*c).first, 0);
    EXPECT_EQ(c->GetCPFCNPJ(), "39053344705");
}

TEST_F(ClienteCTRL, OtherHoldersOfTheCPFAreAskedAbout) {
    // Customers 101 and 106 hold this CPF with a stored registration of 123, which differs from
    // 999. So instead of rejecting outright, the controller asks, and each answer is tried from an
    // empty transcript.
    for (const char* resposta : {"S", "N"}) {
        SCOPED_TRACE(resposta);
        LimparTranscricao();
        auto c = valido();
        c->SetCPFCNPJ("111.444.777-35");
        c->SetInscricaoEstadual("999");
        // The queued answer is taken by the next message box. S lets validation pass, and N turns
        // into the code-5 rejection that lists both holders, 106 first.
        Enfileirar(Resposta::Valor(resposta));
        const auto [codigo, mensagem] = valida(*c);
        ASSERT_EQ(Transcricao().size(), 1);
        EXPECT_EQ(
            Transcricao()[0].caixa.texto,
            "Existem outros clientes cadastrados com este CPF. Deseja continuar ocm a gravação dos dados?");
        EXPECT_EQ(Transcricao()[0].caixa.titulo, "Gravar");
        if (QString(resposta) == "S") {
            EXPECT_EQ(codigo, 0);
        } else {
            EXPECT_EQ(codigo, 5);
            EXPECT_EQ(mensagem, "Cliente já cadastrado no sistema com o(s) código(s) 106, 101.");
        }
    }
}

TEST_F(ClienteCTRL, SaveThroughTheControllerKeepsWhatPassed) {
    // This is the baseline for the count of collected objects compared at the end of the test.
    const int antes = ctrl.QtdeColetados();
    auto falho = valido();
    falho->SetBairro(0);
    // Neighbourhood 0 fails validation, so InsertUpdate throws, and the query below shows that no
    // row named ANA was written.
    EXPECT_THROW(ctrl.InsertUpdate(falho, std::make_shared<TParametrosInsertUpdate>()), EGenericException);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cadcli where cli_nome = 'ANA'"), "0");

    auto c = valido();
    c->SetCPFCNPJ("390.533.447-05");
    // The masked CPF passes validation and is saved as digits, and the object receives its new
    // code.
    ctrl.InsertUpdate(c, std::make_shared<TParametrosInsertUpdate>());
    // 107 is the highest code the fixture inserted, so the new customer must get a larger one.
    ASSERT_GT(c->GetKey().GetCodigo(), 107);
    EXPECT_EQ(
        mrqtest::queryValue(
            QString("select cli_cpf_cnpj from cadcli where cli_codigo = %1").arg(c->GetKey().GetCodigo())),
        "39053344705");
    auto key = std::make_shared<TKeyCliente>();
    key->SetCodigo(c->GetKey().GetCodigo());
    // Reads the saved customer back through the controller by its new code.
    auto lido = ctrl.Retrieve(key);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->GetNome(), "ANA");
    ctrl.Retrieve(key);  // the same key is kept once
    // failed customer; customer, its duplicate-search filter and list, options; key and two reads.
    EXPECT_EQ(ctrl.QtdeColetados() - antes, 8);
}
