// Sale-side notes posted as NF-e through the posting controller, without a window, on the demo
// chain with the NF-e engine and the SEFAZ stand-in: the note is committed with its NF-e record,
// the XML the engine built is schema-valid and signed by the branch, SEFAZ authorises it, and the
// record keeps the situation, protocol and authorised XML.
#include <gtest/gtest.h>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/TributacaoItemTela.h"
#include "transfer_screen/tests/EntradaDemoTeste.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"

namespace teste_lancamento_nfe_venda {

using P = ParametroHost;
using namespace PoliticaCaixas;

class LancamentoNFeVenda : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos(
            {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
             "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
             "07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "10_customers.sql",
             "11_payments.sql", "08_fiscal_modelos.sql", "08_fiscal_nfe.sql"},
            "nfevenda");
        // The agreement company billed by an agreement note: its neighbourhood and a state
        // registration of SP.
        mrqtest::execSql(
            "update caremp set emp_bairro = 1, emp_cep = '13070-000', emp_inscricao = '110042505014' where "
            "emp_empresa = 10");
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
        LimparRoteiro();
        LimparTranscricao();
        mrqtest::restaurarSaldos("nfevenda");
        Resultado_Modulo() = TResultadoModulo();
    }
    void TearDown() override { LimparRoteiro(); }

    // The entry of `operacao` as an NF-e of series 1 for customer 9000/2, one sunscreen at 35.00.
    // A return takes the sunscreen back from the demo's paper sale 500 (its line 2).
    void entrada(int operacao, const QString& texto) {
        const bool retorno = operacao == 6;
        TContextoTributacaoItem& c = tela.Contexto;
        if (retorno) {
            c.FilialVendaOrigem = 1;
            c.TipoVendaOrigem = static_cast<int>(TOperacaoVenda::VendaFormularioM1);
            c.NotaVendaOrigem = 500;
            c.SerieVendaOrigem = "--";
            dados.DevolucaoCFOP = true;
        }
        mrqtest::entradaDemo(estado, tela, caixa, dados, operacao, texto, kQuando);
        TEntradaVenda& e = dados.Entrada;
        c.TipoNota = e.TipoNota = 2;
        e.Serie = "1";
        // An agreement note is billed to the agreement company 10, the others go to customer 9000/2.
        const bool convenio = operacao == 5;
        e.Empresa = convenio ? "10" : "9000";
        e.Cliente = convenio ? "0" : "2";
        e.NomeCliente = convenio ? "METALURGICA MODELO S/A" : "DROGARIA EXEMPLO LTDA - CAMPINAS";
        dados.Documento = TTipoDocumentoFiscal::NFe;
        dados.Cliente.Nome = e.NomeCliente;
        dados.Cliente.UF = "SP";
        dados.Cliente.CPFCNPJ = convenio ? "33000167000101" : "11222333000262";
        dados.Cliente.Inscricao = "110042505014";
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1004", 1, "35.00", QString(), 0,
                                retorno ? 2 : -1);
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
    }
    TLancamentoNota& controlador() {
        if (lancamento) return *lancamento;
        lancamento =
            std::make_unique<TLancamentoNota>(transferencia, produto, venda, compra, tela, TModoInvocacao());
        lancamento->Tela.RecalcularImpostos = [this](int) {
            return mrqtest::recalcularLinhas(estado.Itens(), tela);
        };
        lancamento->CriarDriverNFe = [](int filial) {
            TReg_PARNFE r = programanfe::Configuracao();
            r.Timeout = 1500;
            return std::make_unique<TClass_NFe>(2, QString::number(filial), false, false, true, QString(),
                                                false, std::make_unique<programanfe::ConfigFilial>(r));
        };
        return *lancamento;
    }
    static QString q(const QString& sql) { return mrqtest::queryValue(sql); }

    // Posts the entry; the stored NF-e record of the note, authorised, and its XML checked against
    // the official schema and the branch's signature.
    TReg_NFELCT lancarAutorizada(int operacao, int tipoNota = 2) {
        EXPECT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFe, operacao, tipoNota), "");
        Enfileirar(Resposta::Valor(QString()));
        EXPECT_EQ(controlador().Lancar(estado, dados), TResultadoLancamento::Lancado)
            << controlador().Falha().Status.toStdString();
        const TEmissorNFe* emissor = controlador().EmissorNFe();
        TReg_NFELCT r;
        if (!emissor) {
            ADD_FAILURE() << "no NF-e issuer";
            return r;
        }
        r = programanfe::LerRegistro(emissor->Registro());
        EXPECT_EQ(r.lct_base_oper, 0);
        EXPECT_EQ(r.lct_situacao, 1) << r.lct_last_status.toStdString();
        EXPECT_EQ(r.lct_last_status_cod, 100);
        EXPECT_EQ(r.lct_chave_nfe.size(), 44);
        EXPECT_TRUE(r.lct_xml.contains("<nProt>")) << "the stored XML is the authorised one";
        EXPECT_EQ(emissor->Desfecho().Protocolo.size(), 15);
        EXPECT_EQ(
            q(QStringLiteral("select count(*) from estlct1v where lct_fg=1 and lct_tipo=%1 and lct_nota=%2")
                  .arg(r.lct_tipo)
                  .arg(r.lct_nota)),
            "1");
        // The document inside the protocol envelope, as the engine signed it.
        const QString arquivo = mrqtest::programFolder() + "/nfe_venda_autorizada.xml";
        const int inicio = r.lct_xml.indexOf("<NFe");
        const int fim = r.lct_xml.indexOf("</NFe>");
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + r.lct_xml.mid(inicio, fim + 6 - inicio))
                    .toUtf8());
        f.close();
        programanfe::ConferirEsquemaEAssinatura(arquivo);
        EXPECT_FALSE(Em_Transacao());
        return r;
    }

    const QDateTime kQuando{QDate::currentDate(), QTime(10, 20, 30)};
    TTributacaoItemTela tela;
    mrqtest::CaixaCFOPTeste caixa;
    TEstadoLancamento estado;
    TDadosLancamento dados;
    TClass_Transferencia transferencia{4};
    TClass_Produto produto{2};
    TClass_Venda venda{3};
    TClass_Compra compra{3};
    std::unique_ptr<TLancamentoNota> lancamento;
    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
};

TEST_F(LancamentoNFeVenda, NotaDeHomologacaoAutorizada) {
    entrada(9, "Homologação NF-e");
    const TReg_NFELCT r = lancarAutorizada(9);
    EXPECT_EQ(r.lct_tipo, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe));
    EXPECT_TRUE(
        r.lct_xml.contains("<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"));
    EXPECT_TRUE(r.lct_xml.contains("<vNF>35.00</vNF>"));
}

// A customer return enters the goods back as an NF-e of purpose "return", delivered to and picked
// up at the branch, without payment.
TEST_F(LancamentoNFeVenda, RetornoDeClienteAutorizado) {
    entrada(6, "Retorno Cliente");
    const TReg_NFELCT r = lancarAutorizada(6);
    EXPECT_EQ(r.lct_tipo, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::RetornoClienteNFe));
    EXPECT_EQ(r.lct_finalidade_nfe, 4);
    EXPECT_TRUE(central_->nfeUsadas(1, "1").contains(r.lct_nota)) << "the number confirmed centrally";
    for (const char* trecho :
         {"<tpNF>0</tpNF>", "<finNFe>4</finNFe>", "<entrega><CNPJ>11222333000181</CNPJ>",
          "<retirada><CNPJ>11222333000181</CNPJ>", "<tPag>90</tPag><vPag>0.00</vPag>", "<CFOP>1"})
        EXPECT_TRUE(r.lct_xml.contains(trecho)) << trecho;
}

// An agreement note goes to the agreement company, paid on credit by the instalment plan.
TEST_F(LancamentoNFeVenda, NotaConvenioAutorizada) {
    entrada(5, "Nota Convênio");
    const TReg_NFELCT r = lancarAutorizada(5);
    EXPECT_EQ(r.lct_tipo, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NotaConvenioNFe));
    EXPECT_TRUE(central_->nfeUsadas(1, "1").contains(r.lct_nota)) << "the number confirmed centrally";
    for (const char* trecho :
         {"<dest><CNPJ>33000167000101</CNPJ>", "<indPag>1</indPag><tPag>05</tPag><vPag>35.00</vPag>"})
        EXPECT_TRUE(r.lct_xml.contains(trecho)) << trecho;
}

// An M1 agreement note or customer return on a series the branch issues electronically is posted
// as its M1 kind and issued as NF-e: the agreement note billed to the company, the return entering
// the goods back with purpose "return".
TEST_F(LancamentoNFeVenda, NotasM1DeSerieEletronicaAutorizadas) {
    struct Caso {
        int operacao;
        const char* texto;
        TOperacaoVenda tipo;
        QStringList trechos;
    };
    const Caso casos[] = {
        {5, "Nota Convênio", TOperacaoVenda::NotaConvenio,
         {"<tpNF>1</tpNF>", "<dest><CNPJ>33000167000101</CNPJ>", "<tPag>05</tPag><vPag>35.00</vPag>"}},
        {6, "Retorno Cliente", TOperacaoVenda::RetornoClienteM1,
         {"<tpNF>0</tpNF>", "<finNFe>4</finNFe>", "<tPag>90</tPag><vPag>0.00</vPag>"}},
    };
    // The branch's M1 series "1" is issued electronically, not written by hand.
    mrqtest::execSql(
        "update scfseq3 set seq_nf_manuscrita = '0', seq_homolog_nfe = '1' where seq_id_processo = "
        "'FG_001_NFMODUN_S1'");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        lancamento.reset();
        estado.Free_CreatePtr();
        dados = TDadosLancamento();
        entrada(c.operacao, c.texto);
        dados.Entrada.TipoNota = tela.Contexto.TipoNota = 0;
        const TReg_NFELCT r = lancarAutorizada(c.operacao, 0);
        EXPECT_EQ(r.lct_tipo, TTiposNotaVenda::Get_NumTipo(c.tipo));
        for (const QString& t : c.trechos) EXPECT_TRUE(r.lct_xml.contains(t)) << t.toStdString();
    }
    mrqtest::execSql(
        "update scfseq3 set seq_nf_manuscrita = '1', seq_homolog_nfe = '0' where seq_id_processo = "
        "'FG_001_NFMODUN_S1'");
}

// A return to a consumer of another state under a CFOP of the branch's state: the record makes
// the recipient a final consumer inside the state, and the NF-e sends it as a non-contributor
// without its state registration.
TEST_F(LancamentoNFeVenda, RetornoDeOutroEstadoComCFOPInternoANaoContribuinte) {
    entrada(6, "Retorno Cliente");
    dados.Cliente.UF = "MG";
    const TReg_NFELCT r = lancarAutorizada(6);
    EXPECT_EQ(r.lct_tipo_consumidor, 1);
    for (const char* trecho : {"<indIEDest>9</indIEDest>", "<indFinal>1</indFinal><indPres>0</indPres>"})
        EXPECT_TRUE(r.lct_xml.contains(trecho)) << trecho;
    EXPECT_FALSE(r.lct_xml.contains("<IE>110042505014</IE>"));
}

}  // namespace teste_lancamento_nfe_venda
