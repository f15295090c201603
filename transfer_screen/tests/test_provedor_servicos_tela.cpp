// The screen's composition root and the customer register it gives the screen: filled as soon as
// the module's objects are loaded, the seams create the screen's long-lived objects of the folders
// below and find the branch as its own customer in the customer register.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "fiscal/uClass_AmbienteSEFAZ.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/tests/TelaTeste.h"
#include "transfer_screen/ui/ProvedorServicosTela.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

class ProvedorServicosTela : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        for (const char* arquivo : {"03_masterdata.sql", "03_masterdata_cadastros.sql", "10_customers.sql"}) {
            QFile demo(mrqtest::sourceDir() + "/db/demo/" + arquivo);
            ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
            mrqtest::execSql(QString::fromUtf8(demo.readAll()));
        }
    }
};

// Nothing in this program calls the provider before the test: the set was filled when the
// program's objects were loaded, as it is when the host loads the module.
TEST_F(ProvedorServicosTela, PreenchidoAoCarregarOModulo) {
    const TServicosLancamento& s = Servicos_Lancamento();
    EXPECT_TRUE(s.CriarObjeto);
    EXPECT_TRUE(s.Clientes);
    EXPECT_TRUE(s.DesdobraAux && s.DesdobraTeleEntrega);
    EXPECT_FALSE(s.LancarCaixaDiario) << "the form's own cash-diary step";
    // Filling another set gives the same services.
    TServicosLancamento outro;
    Preencher_ServicosLancamento(outro);
    EXPECT_TRUE(outro.CriarObjeto && outro.Clientes);
}

TEST_F(ProvedorServicosTela, CriaOsObjetosDaTela) {
    TReg_ParametrosModulo par{};
    par.filial = 1;
    for (auto [objeto, existe] :
         std::initializer_list<std::pair<TObjetoSuperior, bool>>{{TObjetoSuperior::NFeConfig, true},
                                                                 {TObjetoSuperior::NFCeConfig, true},
                                                                 {TObjetoSuperior::SATConfig, true},
                                                                 {TObjetoSuperior::ClienteCTRL, true},
                                                                 {TObjetoSuperior::ContasReceber, true},
                                                                 {TObjetoSuperior::View_Clientes, true},
                                                                 {TObjetoSuperior::Convenio, true},
                                                                 {TObjetoSuperior::Diario, true}})
        EXPECT_EQ(Servicos_Lancamento().CriarObjeto(objeto, par) != nullptr, existe)
            << static_cast<int>(objeto);
    ParametrosHost::Definir(ParametroHost::UFFilialLogada, "SP");
    ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
    TFMRQ415 form(nullptr, par);
    form.FormCreate();
    EXPECT_EQ(form.QtdeObjetosSuperiores(), 8);
}

TEST_F(ProvedorServicosTela, FilialComoSeuProprioCliente) {
    TCadastroClientes& clientes = *Servicos_Lancamento().Clientes;
    const auto cliente = clientes.DaFilial("11.222.333/0001-81", 3550308);
    ASSERT_TRUE(cliente.Encontrado);
    EXPECT_FALSE(cliente.CidadeDiferente);
    EXPECT_EQ(cliente.Nome, "DROGARIA EXEMPLO LTDA - MATRIZ");
    EXPECT_EQ(cliente.Convenio, "9000");
    EXPECT_EQ(cliente.NomeConvenio, "DROGARIA EXEMPLO LTDA - FILIAIS");
    EXPECT_EQ(cliente.UF, "SP");
    EXPECT_FALSE(cliente.Matricula.isEmpty());
    EXPECT_TRUE(clientes.DaFilial("11222333000181", 3509502).CidadeDiferente);
    EXPECT_FALSE(clientes.DaFilial("99.999.999/0001-91", 3550308).Encontrado);
}

TEST_F(ProvedorServicosTela, SemConfiguracaoNFCeNadaEOferecido) {
    const auto oferta = Oferta_NFCe(1);
    EXPECT_FALSE(oferta.Existe);
    EXPECT_FALSE(TClass_AmbienteSEFAZ::isSessaoHomologacao(4));
}

// The customer field of the screen over the real register: a member is admitted and shown with its
// agreement's and its own message, a blocked one whose release the supervisor refuses is not
// taken, the counter customer is refused and an unknown number offers the register.
TEST_F(ProvedorServicosTela, ClienteDigitadoNaTela) {
    using namespace PoliticaCaixas;
    SetModo(Modo::Roteirizado);
    using P = ParametroHost;
    for (auto [p, v] : std::initializer_list<std::pair<P, const char*>>{{P::UFFilialLogada, "SP"},
                                                                        {P::FilialLogada, "1"},
                                                                        {P::FilialFisica, "1"},
                                                                        {P::UsuarioLogado, "DEMO"},
                                                                        {P::VersaoBanco, "138.1.2.15"},
                                                                        {P::ClienteBalcao, "19000"}})
        ParametrosHost::Definir(p, QString::fromUtf8(v));
    TReg_ParametrosModulo par{};
    par.usuario.set("DEMO");
    par.filial = 1;
    TFMRQ415 form(nullptr, par);
    form.FormCreate();
    form.show();
    auto* opcao = form.findChild<QComboBox*>("BoxOpcao");
    opcao->setCurrentIndex(opcao->findText("Saídas Não Especificadas"));
    form.BoxOpcaoChange();
    auto* matricula = form.findChild<QLineEdit*>("ovtMatricula");
    const auto digita = [&](const char* texto) {
        matricula->clear();
        matricula->setFocus();
        QTest::keyClicks(matricula, texto);
        QTest::keyClick(matricula, Qt::Key_Return);
    };
    EXPECT_EQ(mrqtest::mensagensDoDialogo([&] { digita("10010010"); }),
              (QStringList{"Mensagem para o Convênio: Conferir o cartão do funcionário",
                           "Mensagem para o Cliente: Limite revisto em 2024"}));
    EXPECT_EQ(form.findChild<QLineEdit*>("ovtNomeCliente")->text(), "MARIA DA SILVA");
    EXPECT_EQ(form.focusWidget(), form.findChild<QWidget*>("ovtVendedor"));
    EXPECT_EQ(Transcricao().size(), 0);

    // The supervisor refuses the release of the blocked member: nothing is shown, nothing taken.
    const QString pasta = mrqtest::programFolder();
    QFile::remove(pasta + "/QuorPass.so");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorPass.so",
                            pasta + "/QuorPass.so"));
    for (auto [nome, texto] : {std::pair{"/QuorPass.cfg", "modo=roteirizado\nsenha.7=abc\n"},
                               std::pair{"/QuorPass.roteiro", "#CANCELAR\n"}}) {
        QFile f(pasta + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    digita("10020010");
    EXPECT_EQ(matricula->text(), "");
    EXPECT_EQ(Transcricao().size(), 0);

    const struct {
        const char* matricula;
        const char* mensagem;
        const char* resposta;
    } recusas[] = {
        {"19000", "Cliente informado deve ser diferente de BALCÃO", ""},
        {"555", "Cliente não localizado. Cadastrar agora?", "N"},
    };
    for (const auto& r : recusas) {
        Enfileirar(Resposta::Valor(r.resposta));
        digita(r.matricula);
        ASSERT_FALSE(Transcricao().isEmpty()) << r.matricula;
        EXPECT_TRUE(Transcricao().last().caixa.texto.startsWith(QString::fromUtf8(r.mensagem)))
            << Transcricao().last().caixa.texto.toStdString();
        EXPECT_EQ(matricula->text(), "") << r.matricula;
    }
    EXPECT_EQ(Pendentes(), 0);
}

}  // namespace

namespace {

// Home delivery starts from the customer's address and saves the one the user changed on it.
TEST_F(ProvedorServicosTela, EnderecoDeEntregaDoCliente) {
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "DEMO");
    TCadastroClientes& clientes = *Servicos_Lancamento().Clientes;
    TClienteNota c = clientes.PorChave(10, 1001);
    ASSERT_TRUE(c.Encontrado) << c.Status.toStdString();
    EXPECT_EQ((QStringList{c.Telefone, c.Endereco, c.EnderecoNum}),
              (QStringList{"(19) 99999-0001", "RUA DOS ANDRADAS", "45"}));
    EXPECT_EQ(c.CodCidade, 3509502);
    EXPECT_EQ(c.CodBairro, 2);
    c.Endereco = "AVENIDA DAS AMOREIRAS NUMERO LONGO DEMAIS PARA A ENTREGA 060";  // 60, the register's width
    c.EnderecoNum = "1500";
    c.CodBairro = 3;
    c.Telefone = "(19) 98888-7777";
    c.Complemento = "BLOCO B";
    c.Proximo = "MERCADO";
    clientes.SalvarEndereco(c);
    const TClienteNota lido = clientes.PorChave(10, 1001);
    EXPECT_EQ((QStringList{lido.Endereco, lido.EnderecoNum, lido.Telefone, lido.Complemento, lido.Proximo}),
              (QStringList{c.Endereco, "1500", "(19) 98888-7777", "BLOCO B", "MERCADO"}));
    EXPECT_EQ(lido.CodBairro, 3);
    EXPECT_EQ(lido.Nome, "MARIA DA SILVA");
}

}  // namespace
