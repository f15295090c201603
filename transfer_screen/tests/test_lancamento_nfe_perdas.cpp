// A loss note posted as NF-e through the posting controller, without a window, on the demo chain,
// with the NF-e engine and the SEFAZ stand-in: the purchase-side note is committed with its NF-e
// record, SEFAZ authorises it, and the stored record keeps the situation, the protocol and the
// authorised XML, which the official schema and xmlsec1 accept.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/host/Exception.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/EntradaDemoTeste.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"

namespace {

using P = ParametroHost;

std::pair<int, QString> rodar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(60000)) return {-1, "did not finish"};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

class LancamentoNFePerdas : public ::testing::Test, protected mrqtest::ObjetosLancamento {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos(
            {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
             "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
             "07_transfer_screen_perdas.sql", "07_transfer_screen_processar.sql", "10_customers.sql",
             "11_payments.sql", "08_fiscal_modelos.sql", "08_fiscal_nfe.sql"},
            "nfeperdas");
        mrqtest::execSql(
            "insert ignore into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro, "
            "mod_especie_livro, mod_modelo_sintegra, mod_modelo_sped) values (55, 1, 'NF-e 55', '55', 'NFE', "
            "'55', '55'); "
            "update cpacdf set cdf_cod_bairro = '1', cdf_endereco_num = '50' where cdf_cod_forn = 100");
        central_ = std::make_unique<mrqservices::ServidorCentralSeq>();
        ASSERT_GT(central_->iniciar(), 0);
        programanfe::Preparar("senha-a1");
    }
    static void TearDownTestSuite() {
        central_.reset();
        programanfe::Encerrar();
    }
    void SetUp() override {
        mrqtest::prepararTela({{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}});
        ParametrosHost::Definir(P::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->porta()));
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::LimparTranscricao();
        Resultado_Modulo() = TResultadoModulo();
    }

    // A loss of one sunscreen (reason "Avaria") as NF-e, to supplier 100.
    void preparar() {
        estado.Free_CreatePtr();
        mrqtest::entradaDemo(*this, 2, "Saídas por Perdas", QDateTime::currentDateTime(), 2);
        TEntradaVenda& e = dados.Entrada;
        e.Vendedor = 0;  // a losses note names no seller
        e.Serie = "1";
        e.Fornecedor = estado.CodigoFornecedor = "100";
        // A losses note goes to the branch itself: here branch 1 is supplier 100.
        ParametrosHost::Definir(P::CNPJFilial, "60.701.190/0001-04");
        estado.DocumentoFiscal = TTipoDocumentoFiscal::NFe;
        estado.Cliente.UF = "SP";
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1004", 1, "35.00", QString(), 1);
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
    }
    TLancamentoNota& controlador() {
        if (lancamento) return *lancamento;
        lancamento = std::make_unique<TLancamentoNota>(transferencia, produto, venda, compra, tela, modo);
        lancamento->CriarDriverNFe = [](int filial) {
            return std::make_unique<TClass_NFe>(
                2, QString::number(filial), false, false, true, QString(), false,
                std::make_unique<programanfe::ConfigFilial>(programanfe::Configuracao()));
        };
        return *lancamento;
    }
    static QString q(const QString& sql) { return mrqtest::queryValue(sql); }

    TModoInvocacao modo;
    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
};

TEST_F(LancamentoNFePerdas, LossNoteAuthorisedWithItsRecord) {
    preparar();
    ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFe, 2), QString());
    mrqtest::confirmarProcessamento();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString()));  // the outcome box
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString();
    const QString nota = q("select max(lct_nota) from estlct1c where lct_fg=1");
    const int tipo = TClass_Compra::Get_NumTipo(TOperacaoCompra::PerdasNFe);
    EXPECT_EQ(
        q("select concat_ws('|', lct_tipo, lct_cod_forn, lct_modelo) from estlct1c where lct_nota=" + nota),
        QString("%1|100|55").arg(tipo));
    EXPECT_EQ(
        q("select concat_ws('|', lct_tipo, lct_base_oper, lct_situacao, lct_cod_destinatario) from nfelct "
          "where lct_nota=" +
          nota),
        QString("%1|1|1|100").arg(tipo));
    const TDesfechoNFe& d = controlador().EmissorNFe()->Desfecho();
    EXPECT_EQ(d.Situacao, 1);
    ASSERT_FALSE(PoliticaCaixas::Transcricao().isEmpty());
    EXPECT_TRUE(PoliticaCaixas::Transcricao().back().caixa.texto.contains("Autorizado"));
    EXPECT_FALSE(d.Protocolo.isEmpty());
    EXPECT_EQ(q("select lct_chave_nfe from nfelct where lct_nota=" + nota), d.Chave);
    ASSERT_FALSE(d.ArquivoXML.isEmpty());
    const QString xml = programanfe::LerArquivo(d.ArquivoXML);
    EXPECT_TRUE(xml.contains("<nProt>" + d.Protocolo + "</nProt>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<tpNF>1</tpNF>"));
    EXPECT_TRUE(xml.contains("<CNPJ>60701190000104</CNPJ>"));
    EXPECT_TRUE(xml.contains("<tPag>90</tPag><vPag>0.00</vPag>"));

    // The NFe element alone, as it was signed.
    QTemporaryDir pasta;
    const int ini = xml.indexOf("<NFe "), fim = xml.indexOf("</NFe>") + 6;
    QFile nfe(pasta.filePath("nfe.xml"));
    ASSERT_TRUE(nfe.open(QIODevice::WriteOnly));
    nfe.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml.mid(ini, fim - ini)).toUtf8());
    nfe.close();
    const QString esquema = QString::fromStdString(nfexml::PastaEsquemas("", "")) + "/nfe_v4.00.xsd";
    const auto [lint, saidaLint] = rodar("xmllint", {"--noout", "--schema", esquema, nfe.fileName()});
    EXPECT_EQ(lint, 0) << saidaLint.toStdString();
    const auto [sec, saidaSec] =
        rodar("xmlsec1", {"--verify", "--trusted-pem", programanfe::NoPrograma("ac.pem"), "--id-attr:Id",
                          "infNFe", nfe.fileName()});
    EXPECT_EQ(sec, 0) << saidaSec.toStdString();
}

// The send breaks after the loss note and its NF-e record were committed: the note stays for the
// NF-e manager and the user is told the number of the loss note itself (a loss has no transfer
// header, whose number would be 0).
TEST_F(LancamentoNFePerdas, LossNoteLeftPendingIsNamedByItsOwnNumber) {
    preparar();
    ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFe, 2), QString());
    controlador().Tela.EsperaSefaz = [](bool mostrar, const QString& comando) {
        if (mostrar && comando.startsWith("Transmitindo")) throw Exception("conexão perdida");
    };
    const QString antes = q("select coalesce(max(lct_nota), 0) from estlct1c where lct_fg=1");
    mrqtest::confirmarProcessamento();
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::LancadoEmParte);
    const QString nota = q("select max(lct_nota) from estlct1c where lct_fg=1");
    ASSERT_NE(nota, antes) << "the loss note was committed";
    EXPECT_EQ(
        controlador().Falha().MensagemParte,
        "Ocorreu um erro ao enviar a nota " + nota +
            " para a SEFAZ, porém, esta já foi lançada no sistema.  Favor verificar a situação da nota via "
            "MRQ446-Gerenciador de NF-e e realizar as operações necessárias.");
    EXPECT_EQ(
        q("select concat_ws('|', lct_situacao, length(lct_chave_nfe)) from nfelct where lct_nota=" + nota),
        "0|44")
        << "the record waits for the NF-e manager";
    EXPECT_EQ(Resultado_Modulo().Lancado, 1) << "the note is in the system";
    EXPECT_EQ(q("select count(*) from scflog where log_documento like '%Transferência número%'"), "0")
        << "a loss is not audited as a transfer";
}

// The losses of a stock count as NF-e whose link to the count fails: the link goes with the note
// before anything leaves the house, so the run rolls back whole, nothing is sent to SEFAZ, and
// neither the note nor its NF-e record stays (a note committed without its link would leave the
// count open, and a link failing after the send would roll back SEFAZ's stored answer).
TEST_F(LancamentoNFePerdas, CountLinkFailingRollsBackBeforeTheNFeIsSent) {
    mrqtest::execSql(
        "delete from parbal; delete from ligbal; "
        "insert into parbal (par_colaborador, par_sequencia, par_indice_nota, par_programa, par_objeto, "
        "par_cod_barra, par_nome_lote, par_quantidade, par_chave_estraz, par_vcto_lote) values "
        "('ANA', 45, 1, 0, 0, '7891000400403', '', 1, 'XXXX', null)");
    modo = TModoInvocacao("--TOV535", "ANA       0000000450001");
    preparar();
    ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFe, 2), QString());
    QStringList marcos;
    controlador().Tela.MarcoNFe = [&marcos](const QString& m) { marcos << m; };
    const QString notas = q("select count(*) from estlct1c");
    const QString registros = q("select count(*) from nfelct");
    mrqtest::confirmarProcessamento();
    EXPECT_EQ(controlador().Lancar(estado), TResultadoLancamento::Falhou);
    EXPECT_TRUE(
        controlador().Falha().Status.startsWith("Houve erro ao gravar vinculo da nota com o balanço: "))
        << controlador().Falha().Status.toStdString();
    EXPECT_FALSE(marcos.contains("Enviando")) << marcos.join(',').toStdString();
    EXPECT_FALSE(marcos.contains("Commit")) << marcos.join(',').toStdString();
    EXPECT_EQ(q("select count(*) from estlct1c"), notas);
    EXPECT_EQ(q("select count(*) from nfelct"), registros);
    EXPECT_EQ(q("select count(*) from ligbal"), "0");
    EXPECT_EQ(q("select count(*) from parbal"), "1");
    EXPECT_EQ(Resultado_Modulo().Lancado, 0);
    mrqtest::execSql("delete from parbal");
}

}  // namespace
