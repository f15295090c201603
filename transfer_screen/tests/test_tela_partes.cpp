// The header parties on the real form, driven by keys on the demo chain: the destination list with
// its configured customers, the physical-branch and same-company rules, and a typed customer with
// the counter refusal and the release of a blocked customer asked once per entry. Pictures of the
// party dialogs go to the gallery.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "controls/ui/UMsgProc.h"
#include "controls/ui/UtilForm.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "testing/DialogoModal.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/tests/TelaTeste.h"
#include "transfer_screen/ui/ProvedorServicosTela.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

using namespace PoliticaCaixas;
using P = ParametroHost;

class TelaPartes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        mrqtest::carregarDemo({"03_masterdata.sql", "03_masterdata_cadastros.sql", "10_customers.sql",
                               "07_transfer_screen_partes.sql", "07_transfer_screen_destino.sql",
                               "07_transfer_screen_perdas.sql"});
        Preencher_ServicosLancamento(Servicos_Lancamento());
    }
    void SetUp() override {
        mrqtest::prepararTela(
            {{P::MostrarFiliaisDestino, "1"},
             {P::ListaFiliais, "001 - MATRIZ\n002 - CAMPINAS\n003 - BELO HORIZONTE\n004 - SEM CONFIGURACAO"},
             {P::ClienteBalcao, "19000"}});
        QFile::remove(arquivo("QuorPass.so"));
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorPass.so",
                                arquivo("QuorPass.so")));
        escreve("QuorPass.cfg", "modo=roteirizado\nsenha.7=abc\n");
        QFile::remove(arquivo("QuorPass.log"));
    }
    std::unique_ptr<TFMRQ415> abrir() { return mrqtest::abrirTela(); }
    template <class T>
    static T* w(TFMRQ415& f, const char* nome) {
        return mrqtest::controle<T>(f, nome);
    }
    static QString arquivo(const QString& nome) { return QDir(mrqtest::programFolder()).filePath(nome); }
    static void escreve(const QString& nome, const QString& texto) {
        QFile f(arquivo(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    // Releases asked of the password library so far.
    static int liberacoes() {
        QFile f(arquivo("QuorPass.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).count("Validar_Liberacao") / 2
                                           : 0;
    }
    static void digitar(QLineEdit* campo, const char* texto) {
        campo->clear();
        campo->setFocus();
        QTest::keyClicks(campo, QString::fromUtf8(texto));
        QTest::keyClick(campo, Qt::Key_Return);
    }
};

TEST_F(TelaPartes, DestinoPelaListaComClienteConfigurado) {
    auto f = abrir();
    auto* filial = w<QComboBox>(*f, "BoxFilial");
    auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
    auto* nome = w<QLineEdit>(*f, "ovtNomeCliente");
    filial->setFocus();
    // The logged branch itself is refused as receiver.
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(filial, Qt::Key_Down);
    QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.texto,
              "Filial receptora desta transferência deve ser diferente da logada.");
    EXPECT_EQ(Transcricao().at(0).caixa.titulo, "Validar_Campos");
    // Campinas: its configured customer is loaded read-only, and nothing is asked.
    QTest::keyClick(filial, Qt::Key_Down);
    QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
    EXPECT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(matricula->text(), "29000");
    EXPECT_EQ(nome->text(), "DROGARIA EXEMPLO LTDA - CAMPINAS");
    EXPECT_TRUE(matricula->isReadOnly());
    // Beside it, read-only, the agreement of the customer's link.
    auto* convenio = w<QLineEdit>(*f, "ovtConvenio");
    auto* nomeConvenio = w<QLineEdit>(*f, "ovtDconvenio");
    EXPECT_EQ(convenio->text(), "9000");
    EXPECT_EQ(nomeConvenio->text(), "DROGARIA EXEMPLO LTDA - FILIAIS");
    EXPECT_TRUE(convenio->isReadOnly() && nomeConvenio->isReadOnly());
    EXPECT_EQ(convenio->parentWidget(), matricula->parentWidget()) << "on the customer page";
    EXPECT_EQ(f->UFDestinatario(), "SP");
    EXPECT_EQ(f->Validar_BaseCNPJ_FilialDestino(), "");
    mrqtest::salvarGaleria(f.get(), "mrq415_parte_destino");
    // Belo Horizonte: another state.
    filial->setFocus();
    QTest::keyClick(filial, Qt::Key_Down);
    QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
    EXPECT_EQ(nome->text(), "DROGARIA EXEMPLO LTDA - BH");
    EXPECT_EQ(f->UFDestinatario(), "MG");
    // A branch without configuration: the message, the list back on its placeholder, the customer
    // edit emptied and disabled.
    Enfileirar(Resposta::Valor(""));
    filial->setFocus();
    QTest::keyClick(filial, Qt::Key_Down);
    QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_TRUE(Transcricao().at(1).caixa.texto.startsWith(
        "Não foi localizada a configuração de transferência para esta filial."));
    EXPECT_EQ(filial->currentIndex(), 0);
    EXPECT_EQ(matricula->text(), "");
    EXPECT_EQ(convenio->text() + nomeConvenio->text(), "");
    EXPECT_FALSE(matricula->isEnabled());
    // The same-company rule: a destination without a branch record passes after a notice; one of
    // another company is refused with both CNPJs.
    {
        const QSignalBlocker quieto(filial);
        filial->setCurrentIndex(4);
    }
    Enfileirar(Resposta::Valor(""));
    EXPECT_EQ(f->Validar_BaseCNPJ_FilialDestino(), "");
    EXPECT_EQ(Transcricao().last().caixa.texto,
              "Registro da Filial Destino não foi localizado (SCFEMP). Continuarei normalmente");
    mrqtest::execSql(
        "insert ignore into scfemp (scf_fg, scf_razao, scf_cnpj, scf_estado) "
        "values (4, 'OUTRA EMPRESA', '60.701.190/0001-04', 'SP')");
    EXPECT_TRUE(f->Validar_BaseCNPJ_FilialDestino().endsWith("CNPJ Filial Destino.: 60.701.190/0001-04"));
}

TEST_F(TelaPartes, FilialFisicaDiferenteFechaATela) {
    ParametrosHost::Definir(P::FilialFisica, "2");
    auto f = abrir();
    auto* filial = w<QComboBox>(*f, "BoxFilial");
    filial->setFocus();
    {
        const QSignalBlocker quieto(filial);
        filial->setCurrentIndex(1);
    }
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(filial, Qt::Key_Down);
    QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
    ASSERT_FALSE(Transcricao().isEmpty());
    EXPECT_TRUE(Transcricao().last().caixa.texto.startsWith(
        "A transferência somente poderá ser realizada em sua própria Filial Física (filial 2)"));
    QTest::qWait(20);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(TelaPartes, ClienteDigitadoBalcaoEBloqueadoUmaVez) {
    auto f = abrir();
    mrqtest::escolherOperacao(*f, "Saídas Não Especificadas");
    auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
    auto* nome = w<QLineEdit>(*f, "ovtNomeCliente");
    // The counter customer is refused.
    Enfileirar(Resposta::Valor(""));
    digitar(matricula, "19000");
    EXPECT_EQ(Transcricao().last().caixa.texto, "Cliente informado deve ser diferente de BALCÃO");
    EXPECT_EQ(matricula->text(), "");
    // An unknown number offers the register.
    Enfileirar(Resposta::Valor("N"));
    digitar(matricula, "55555");
    EXPECT_EQ(Transcricao().last().caixa.texto, "Cliente não localizado. Cadastrar agora?");
    // A blocked customer: the supervisor releases it once; entering it again asks nothing, and the
    // agreement's message is shown once, on the message page of the complementary information.
    escreve("QuorPass.roteiro", "7|abc\n");
    const auto vistas = Transcricao().size();
    EXPECT_EQ(mrqtest::mensagensDoDialogo([&] { digitar(matricula, "10020010"); }),
              QStringList{"Mensagem para o Convênio: Conferir o cartão do funcionário"});
    EXPECT_EQ(nome->text(), "JOSE PEREIRA");
    EXPECT_EQ(HelpContext(matricula), 0);
    EXPECT_EQ(f->focusWidget(), w<QWidget>(*f, "ovtVendedor"));
    EXPECT_EQ(liberacoes(), 1);
    EXPECT_EQ(mrqtest::mensagensDoDialogo([&] { digitar(matricula, "10020010"); }), QStringList{});
    EXPECT_EQ(nome->text(), "JOSE PEREIRA");
    EXPECT_EQ(liberacoes(), 1);
    // Another customer with messages shows them once: the agreement's, then the customer's own.
    EXPECT_EQ(mrqtest::mensagensDoDialogo([&] { digitar(matricula, "10010010"); }),
              (QStringList{"Mensagem para o Convênio: Conferir o cartão do funcionário",
                           "Mensagem para o Cliente: Limite revisto em 2024"}));
    EXPECT_EQ(nome->text(), "MARIA DA SILVA");
    EXPECT_EQ(mrqtest::mensagensDoDialogo([&] { digitar(matricula, "10010010"); }), QStringList{});
    EXPECT_EQ(Transcricao().size(), vistas) << "no message box besides the dialog";
}

TEST_F(TelaPartes, BloqueadoRecusadoNaoEntraEGaleriaDosDialogos) {
    auto f = abrir();
    mrqtest::escolherOperacao(*f, "Saídas Não Especificadas");
    auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
    // The release dialog of the password library, refused.
    escreve("QuorPass.cfg", "modo=interativo\nsenha.7=abc\n");
    mrqtest::conduzirModal<QDialog>(
        [](QDialog* d) {
            mrqtest::salvarGaleria(d, "mrq415_parte_liberacao_cliente");
            d->reject();
        },
        [&] { digitar(matricula, "10020010"); });
    EXPECT_EQ(matricula->text(), "");
    EXPECT_EQ(w<QLineEdit>(*f, "ovtNomeCliente")->text(), "");
    // The standard lookups of the seller and of the supplier.
    QFile::remove(arquivo("consulta_padrao.so"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/consulta_padrao.so",
                            arquivo("consulta_padrao.so")));
    escreve("consulta_padrao.cfg", "modo=interativo\n");
    auto* vendedor = w<QLineEdit>(*f, "ovtVendedor");
    vendedor->setFocus();
    mrqtest::conduzirModal<QDialog>(
        [](QDialog* d) {
            mrqtest::salvarGaleria(d, "mrq415_parte_consulta_vendedor");
            d->reject();
        },
        [&] { QTest::keyClick(vendedor, Qt::Key_F2); });
    mrqtest::escolherOperacao(*f, "Saídas por Perdas");
    auto* fornecedor = w<QLineEdit>(*f, "ovtFornecedor");
    fornecedor->setFocus();
    mrqtest::conduzirModal<QDialog>(
        [](QDialog* d) {
            mrqtest::salvarGaleria(d, "mrq415_parte_consulta_fornecedor");
            d->reject();
        },
        [&] { QTest::keyClick(fornecedor, Qt::Key_F2); });
    escreve("consulta_padrao.cfg", "modo=roteirizado\n");
    mrqtest::salvarGaleria(f.get(), "mrq415_parte_fornecedor");
}

}  // namespace

namespace {

TEST_F(TelaPartes, EntregaFreteEPaginaDaTransportadora) {
    auto f = abrir();
    auto* entrega = w<QComboBox>(*f, "BoxEntrega");
    auto* modalidade = w<QComboBox>(*f, "BoxModalidadeFrete");
    auto* frete = w<QLineEdit>(*f, "ovtVlrFrete");
    EXPECT_EQ(entrega->currentText(), "Nenhuma");
    EXPECT_FALSE(frete->isVisible());
    // A carrier: the freight value and its modality, "3-Transporte Próprio por conta do Remetente".
    entrega->setFocus();
    QTest::keyClick(entrega, Qt::Key_Down);
    QTest::keyClick(entrega, Qt::Key_Down);
    ASSERT_EQ(entrega->currentText(), "Transportadora");
    EXPECT_TRUE(frete->isVisible());
    EXPECT_FALSE(frete->isReadOnly());
    EXPECT_EQ(modalidade->currentText(), "3-Transporte Próprio por conta do Remetente");
    frete->setText("12,50");
    // No transport: the value is emptied and read-only.
    modalidade->setFocus();
    QTest::keyClick(modalidade, Qt::Key_End);
    EXPECT_EQ(modalidade->currentText(), "9-Sem Ocorrência de Transporte");
    EXPECT_TRUE(frete->isReadOnly());
    EXPECT_EQ(frete->text(), "");
    QTest::keyClick(modalidade, Qt::Key_Home);
    EXPECT_FALSE(frete->isReadOnly());
    frete->setText("12,50");
    // The carrier page opens with the typed freight; cancelling it stops the posting.
    QString status;
    mrqtest::conduzirModal<QDialog>(
        [&](QDialog* d) {
            mrqtest::salvarGaleria(d, "mrq415_parte_transportadora");
            // Titled by what it asks, over the list and inside the window, however tall the page.
            EXPECT_EQ(d->windowTitle(), "Informações do Transporte");
            EXPECT_TRUE(f->frameGeometry().contains(d->frameGeometry()))
                << d->frameGeometry().bottom() << " > " << f->frameGeometry().bottom();
            d->reject();
        },
        [&] { status = f->Carrega_Dados_Transportadora(); });
    EXPECT_EQ(status, "Processo completamente abortado");
    EXPECT_EQ(f->DadosTransportadora().ValorFrete, Currency::fromInteger(125) / 10);
    EXPECT_EQ(f->DadosTransportadora().ContaFrete, 0);
    // Away from the carrier the freight is emptied and hidden.
    entrega->setFocus();
    QTest::keyClick(entrega, Qt::Key_Home);
    EXPECT_FALSE(frete->isVisible());
    EXPECT_EQ(frete->text(), "");
}

}  // namespace

namespace {

TEST_F(TelaPartes, EnterDoCabecalhoEConvenio) {
    auto f = abrir();
    mrqtest::escolherOperacao(*f, "Saídas Não Especificadas");
    auto* entrega = w<QComboBox>(*f, "BoxEntrega");
    entrega->setFocus();
    QTest::keyClick(entrega, Qt::Key_End);
    ASSERT_EQ(entrega->currentText(), "Transportadora");
    // Delivery by carrier, modality, freight value, then the bar code.
    QTest::keyClick(entrega, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), w<QWidget>(*f, "BoxModalidadeFrete"));
    QTest::keyClick(f->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), w<QWidget>(*f, "ovtVlrFrete"));
    QTest::keyClick(f->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), w<QWidget>(*f, "ovtBarra"));
    // The agreement page: a code of 0 is refused, an unknown one offers the register, a known one
    // shows its name.
    w<QStackedWidget>(*f, "BookOperacao")->setCurrentIndex(3);
    auto* convenio = w<QLineEdit>(*f, "ovtCodConvenio");
    Enfileirar(Resposta::Valor(""));
    digitar(convenio, "0");
    EXPECT_EQ(Transcricao().last().caixa.texto, "Informe um código de convênio para continuar!");
    Enfileirar(Resposta::Valor("N"));
    digitar(convenio, "4321");
    EXPECT_EQ(Transcricao().last().caixa.texto, "Convênio não localizado ou inativo. Deseja cadastrar?");
    // Its message shows once in the entry, on the message page of the complementary information.
    EXPECT_EQ(mrqtest::mensagensDoDialogo([&] { digitar(convenio, "10"); }),
              QStringList{"Mensagem para o Convênio: Conferir o cartão do funcionário"});
    EXPECT_EQ(w<QLineEdit>(*f, "ovtDCodConvenio")->text(), "METALURGICA MODELO S/A");
    EXPECT_EQ(f->focusWidget(), w<QWidget>(*f, "ovtBarra"));
    EXPECT_EQ(mrqtest::mensagensDoDialogo([&] { digitar(convenio, "10"); }), QStringList{});
    EXPECT_GE(w<QComboBox>(*f, "BoxModalidadeFrete")->view()->minimumWidth(), 300);
    mrqtest::salvarGaleria(f.get(), "mrq415_parte_convenio");
}

// The bonus-supplier page (which no operation of this screen opens by itself): Enter shows the
// supplier and proposes the number after the branch's last bonus entry; a number typed by the user
// stays; an unknown supplier offers the register.
TEST_F(TelaPartes, FornecedorDaBonificacaoSugereONumero) {
    mrqtest::execSql(
        "insert into scfseq2 (seq_fg, seq_ult_bonificacao) values (1, 41) "
        "on duplicate key update seq_ult_bonificacao=41");
    auto f = abrir();
    w<QStackedWidget>(*f, "BookOperacao")->setCurrentIndex(2);
    auto* fornecedor = w<QLineEdit>(*f, "ovtFornecedorBonificacao");
    auto* nota = w<QLineEdit>(*f, "ovtNotaFiscal");
    digitar(fornecedor, "1");
    EXPECT_EQ(Transcricao().size(), 0);
    EXPECT_EQ(w<QLineEdit>(*f, "ovtDFornecedorBonificacao")->text(), "DROGARIA EXEMPLO MATRIZ");
    EXPECT_EQ(nota->text(), "41");
    mrqtest::salvarGaleria(f.get(), "mrq415_parte_bonificacao");
    nota->setText("77");
    digitar(fornecedor, "1");
    EXPECT_EQ(nota->text(), "77") << "a number of the user's own";
    Enfileirar(Resposta::Valor("N"));
    digitar(fornecedor, "999");
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.texto, "Fornecedor não localizado, Deseja cadastrar?");
}

}  // namespace

namespace {

// Operation 1 with 30 blocking days: a title due before the posting date less 30 days blocks the
// customer, saves it and asks for the release; without such a balance a blocked one turns active.
TEST_F(TelaPartes, ReavaliacaoDeAtrasoNasSaidasNaoEspecificadas) {
    ParametrosHost::Definir(P::SaldoConvenio, "1");
    mrqtest::execSql("update caremp set emp_dias_bloquear = 30 where emp_empresa = 10");
    mrqtest::execSql(
        "insert into carcdt (cdt_fg, cdt_num, cdt_empresa, cdt_cod_cliente, cdt_dt_vcto, cdt_vlr_titulo, "
        "cdt_vlr_parcial, cdt_situacao) values (1, 'T1', 10, 1001, date_sub(curdate(), interval 45 day), 80, "
        "0, 0), "
        "(1, 'T2', 10, 1002, date_sub(curdate(), interval 10 day), 50, 0, 0)");
    auto f = abrir();
    mrqtest::escolherOperacao(*f, "Saídas Não Especificadas");
    auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
    const auto situacao = [](int cliente) {
        return mrqtest::queryValue(
            QString("select cnv_situacao from clicnv where cnv_cliente = %1 and cnv_empresa = 10")
                .arg(cliente));
    };
    escreve("QuorPass.roteiro", "7|abc\n7|abc\n");
    EXPECT_EQ(mrqtest::mensagensDoDialogo([&] { digitar(matricula, "10010010"); }).size(), 2);
    EXPECT_EQ(w<QLineEdit>(*f, "ovtNomeCliente")->text(), "MARIA DA SILVA");
    EXPECT_EQ(situacao(1001), "1");
    EXPECT_EQ(f->ClienteAtual().Situacao, 1);
    EXPECT_EQ(liberacoes(), 1);
    // Typing in the member edit lets the loaded member go.
    QTest::keyClick(matricula, Qt::Key_Backspace);
    EXPECT_FALSE(f->ClienteAtual().Encontrado);
    EXPECT_TRUE(f->ClienteAtual().Matricula.isEmpty());
    // Blocked, released, and with only a title not yet 30 days overdue: active again.
    EXPECT_EQ(mrqtest::mensagensDoDialogo([&] { digitar(matricula, "10020010"); }).size(), 1);
    EXPECT_EQ(w<QLineEdit>(*f, "ovtNomeCliente")->text(), "JOSE PEREIRA");
    EXPECT_EQ(situacao(1002), "0");
    EXPECT_EQ(liberacoes(), 2);
    mrqtest::execSql("update clicnv set cnv_situacao = 1 where cnv_cliente = 1002");
    mrqtest::execSql("update caremp set emp_dias_bloquear = 0 where emp_empresa = 10");
    mrqtest::execSql("delete from carcdt");
}

}  // namespace

namespace {

// The configured customer refused by the admission resets the destination; one not in the
// register offers it and leaves the customer edit to the user.
TEST_F(TelaPartes, ClienteConfiguradoRecusadoOuAusente) {
    mrqtest::execSql("update clicnv set cnv_situacao = 3 where cnv_cliente = 3 and cnv_empresa = 9000");
    auto f = abrir();
    auto* filial = w<QComboBox>(*f, "BoxFilial");
    auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
    filial->setFocus();
    {
        const QSignalBlocker quieto(filial);
        filial->setCurrentIndex(2);
    }
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(filial, Qt::Key_Down);
    QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.texto, "Cliente Inativo - Não será possivel continuar");
    EXPECT_EQ(filial->currentIndex(), 0);
    EXPECT_EQ(f->focusWidget(), filial);
    mrqtest::execSql("update clicnv set cnv_situacao = 0 where cnv_cliente = 3 and cnv_empresa = 9000");
    mrqtest::execSql("update partrf set trf_cod_cliente = '999' where trf_fg_orig = 1 and trf_fg_dest = 3");
    {
        const QSignalBlocker quieto(filial);
        filial->setCurrentIndex(2);
    }
    Enfileirar(Resposta::Valor("N"));
    QTest::keyClick(filial, Qt::Key_Down);
    QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
    EXPECT_EQ(Transcricao().last().caixa.texto, "Cliente não localizado. Cadastrar agora?");
    EXPECT_EQ(filial->currentIndex(), 3);
    EXPECT_FALSE(matricula->isReadOnly());
    EXPECT_TRUE(matricula->isEnabled());
    mrqtest::execSql("update partrf set trf_cod_cliente = '3' where trf_fg_orig = 1 and trf_fg_dest = 3");
}

// The destination's configuration and customer load under the processing box, which goes with the
// unlock, also when the configuration is missing.
TEST_F(TelaPartes, CaixaDeProcessamentoDuranteATrocaDeDestino) {
    auto f = abrir();
    auto* filial = w<QComboBox>(*f, "BoxFilial");
    QList<bool> visivel;
    mrqtest::ClientesTrocados clientes;
    const std::shared_ptr<TCadastroClientes> registro = std::make_shared<TCadastroClientes>();
    clientes->porChave = [&](int convenio, qint64 codigo) {
        visivel << (MsgProc_Form() && MsgProc_Form()->isVisible());
        return registro->PorChave(convenio, codigo);
    };
    filial->setFocus();
    {
        const QSignalBlocker quieto(filial);
        filial->setCurrentIndex(1);
    }
    QTest::keyClick(filial, Qt::Key_Down);  // Campinas
    QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
    EXPECT_EQ(visivel, QList<bool>{true});
    EXPECT_FALSE(MsgProc_Form() && MsgProc_Form()->isVisible());
    Enfileirar(Resposta::Valor(""));
    {
        const QSignalBlocker quieto(filial);
        filial->setCurrentIndex(3);
    }
    filial->setFocus();
    QTest::keyClick(filial, Qt::Key_Down);  // no configuration: the message, and the box is gone
    QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
    EXPECT_EQ(Transcricao().size(), 1);
    EXPECT_FALSE(MsgProc_Form() && MsgProc_Form()->isVisible());
}

// Keys only move the highlight of the destination list: the logged branch and the branches passed
// on the way are not taken; Enter takes the one highlighted, and so does leaving the list.
TEST_F(TelaPartes, DestinoPeloTecladoTomadoAoConfirmar) {
    auto f = abrir();
    auto* filial = w<QComboBox>(*f, "BoxFilial");
    auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
    auto* nome = w<QLineEdit>(*f, "ovtNomeCliente");
    auto* barra = w<QLineEdit>(*f, "ovtBarra");
    barra->setFocus();
    QTest::keyClick(barra, Qt::Key_I, Qt::AltModifier);
    ASSERT_EQ(f->focusWidget(), filial);
    QTest::keyClick(filial, Qt::Key_Down);  // 001, the logged branch
    QTest::keyClick(filial, Qt::Key_Down);  // 002
    QTest::keyClick(filial, Qt::Key_Down);  // 003
    EXPECT_EQ(Transcricao().size(), 0) << Transcricao().value(0).caixa.texto.toStdString();
    EXPECT_EQ(filial->currentText().left(3), "003");
    EXPECT_EQ(matricula->text(), "") << "nothing loaded while the highlight moves";
    EXPECT_EQ(f->focusWidget(), filial);
    QTest::keyClick(filial, Qt::Key_Return);
    EXPECT_EQ(Transcricao().size(), 0);
    EXPECT_EQ(nome->text(), "DROGARIA EXEMPLO LTDA - BH");
    EXPECT_EQ(f->UFDestinatario(), "MG");
    EXPECT_EQ(f->focusWidget(), barra);

    // Typed digits highlight too; Tab leaves the list and takes the branch.
    QApplication::setActiveWindow(f.get());
    filial->setFocus();
    QTest::keyClicks(filial, "002");
    EXPECT_EQ(filial->currentText().left(3), "002");
    EXPECT_EQ(nome->text(), "DROGARIA EXEMPLO LTDA - BH") << "not taken yet";
    QTest::keyClick(filial, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(Transcricao().size(), 0);
    EXPECT_EQ(nome->text(), "DROGARIA EXEMPLO LTDA - CAMPINAS");
    EXPECT_EQ(f->UFDestinatario(), "SP");

    // The logged branch confirmed is refused, as before.
    filial->setFocus();
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(filial, Qt::Key_Up);
    QTest::keyClick(filial, Qt::Key_Return);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao().at(0).caixa.texto,
              "Filial receptora desta transferência deve ser diferente da logada.");
    EXPECT_EQ(f->focusWidget(), filial);
}

}  // namespace
