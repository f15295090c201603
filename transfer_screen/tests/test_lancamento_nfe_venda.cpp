// Sale-side notes posted as NF-e through the posting controller, without a window, on the demo
// chain with the NF-e engine and the SEFAZ stand-in: the note is committed with its NF-e record,
// the XML the engine built is schema-valid and signed by the branch, SEFAZ authorises it, and the
// record keeps the situation, protocol and authorised XML.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/codec/Win1252.h"
#include "platform/engines/nfe/Esquemas.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/OrigemVendaEletronica.h"
#include "transfer_screen/RegrasEntrega.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/EntradaDemoTeste.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"

namespace teste_lancamento_nfe_venda {

using P = ParametroHost;
using namespace PoliticaCaixas;

class LancamentoNFeVenda : public ::testing::Test, protected mrqtest::ObjetosLancamento {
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
        // Homologation notes number from 1 in series 1, as the branch's NF-e and its electronic M1
        // notes would: each kind starts apart, so that no two notes of the program share an access key
        // (SEFAZ keeps the first document under a key).
        mrqtest::execSql(
            "insert into scfseq (seq_fg, seq_ult_pedido, seq_ult_nota_mu) values (1, 101, 201) on duplicate "
            "key update seq_ult_pedido = 101, seq_ult_nota_mu = 201");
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
            c.TipoVendaOrigem = static_cast<int>(origem.Operacao);
            c.NotaVendaOrigem = origem.Nota;
            c.SerieVendaOrigem = origem.Serie;
            estado.DevolucaoCFOP = true;
            // A return not chosen from its sale names the document it returns as typed: the sale.
            TReg_VinculoLcto& o = estado.VinculosDigitados.Origem;
            o.VincFG = origem.FG;
            o.VincNota = origem.Nota;
            o.VincTipo = TClass_Venda::Get_NumTipo(origem.Operacao);
            o.VincSerie = origem.Serie;
            o.VincDataEmissao = kQuando;
        }
        mrqtest::entradaDemo(*this, operacao, texto, kQuando);
        TEntradaVenda& e = dados.Entrada;
        c.TipoNota = e.TipoNota = 2;
        e.Serie = "1";
        // An agreement note is billed to the agreement company 10, the others go to customer 9000/2.
        const bool convenio = operacao == 5;
        e.Empresa = convenio ? "10" : "9000";
        e.Cliente = convenio ? "0" : "2";
        e.ParteRegistro.Nome = convenio ? "METALURGICA MODELO S/A" : "DROGARIA EXEMPLO LTDA - CAMPINAS";
        estado.DocumentoFiscal = TTipoDocumentoFiscal::NFe;
        estado.Cliente.Nome = e.ParteRegistro.Nome;
        estado.Cliente.UF = "SP";
        estado.Cliente.CPFCNPJ = convenio ? "33000167000101" : "11222333000262";
        estado.Cliente.Inscricao = "110042505014";
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1004", 1, "35.00", QString(), 0,
                                retorno ? 2 : -1);
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
    }
    TLancamentoNota& controlador(const TModoInvocacao& modo = TModoInvocacao()) {
        if (lancamento) return *lancamento;
        lancamento = std::make_unique<TLancamentoNota>(transferencia, produto, venda, compra, tela, modo);
        entregue_ = modo.isModo_PrintNFRetornoCliente();
        lancamento->CriarDriverNFe = [](int filial) {
            TReg_PARNFE r = programanfe::Configuracao();
            // No case here waits for SEFAZ in vain: a long time-out keeps a slow answer on a busy machine
            // from passing for none.
            r.Timeout = 10000;
            return std::make_unique<TClass_NFe>(2, QString::number(filial), false, false, true, QString(),
                                                false, std::make_unique<programanfe::ConfigFilial>(r));
        };
        return *lancamento;
    }
    static QString q(const QString& sql) { return mrqtest::queryValue(sql); }
    // The demo's sale 500 again as sale `nota` of `tipo`, series "1", and the coupon model that the
    // link of a return to an electronic sale names.
    static void vendaEletronica(TOperacaoVenda tipo, int nota) {
        mrqtest::execSql(QString("delete from estlct1v where lct_nota=%2 and lct_tipo=%1;"
                                 "delete from estlct2v where lct_nota=%2 and lct_tipo=%1;"
                                 "delete from lctcfop where lct_nota=%2 and lct_tipo=%1;"
                                 "delete from lcticms where lct_nota=%2 and lct_tipo=%1;"
                                 "delete from parmodnf where mod_id=4;"
                                 "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, "
                                 "mod_modelo_livro, mod_especie_livro, mod_modelo_sintegra, mod_modelo_sped) "
                                 "values (4, 3, 'Cupom Fiscal', '2D', 'CF', '2D', '2D')")
                             .arg(TClass_Venda::Get_NumTipo(tipo))
                             .arg(nota));
        mrqtest::copiarVendaDemo(tipo, nota);
    }

    // Posts the entry; the stored NF-e record of the note, authorised, and its XML checked against
    // the official schema and the branch's signature.
    TReg_NFELCT lancarAutorizada(int operacao, int tipoNota = 2) {
        EXPECT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFe, operacao, tipoNota), "");
        // The homologation and a return the return module hands in are not confirmed; the others are.
        if (operacao != 9 && !entregue_) mrqtest::confirmarProcessamento();
        Enfileirar(Resposta::Valor(QString()));
        EXPECT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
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
    // The sale a return takes back: the demo's paper sale 500 unless a test names another.
    TReg_ChaveVenda origem{1, TOperacaoVenda::VendaFormularioM1, 500, "--"};
    bool entregue_ = false;  // the controller's return is handed in by the return module
    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
};

TEST_F(LancamentoNFeVenda, NotaDeHomologacaoAutorizada) {
    entrada(9, "Homologação NF-e");
    const TReg_NFELCT r = lancarAutorizada(9);
    EXPECT_EQ(r.lct_tipo, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe));
    EXPECT_TRUE(
        r.lct_xml.contains("<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"));
    EXPECT_TRUE(r.lct_xml.contains("<vNF>35.00</vNF>"));
    EXPECT_FALSE(central_->nfeUsadas(1, r.lct_serie).contains(r.lct_nota))
        << "a homologation note's number is the branch's own, not confirmed centrally";
}

// A homologation NF-e delivered by a carrier: the carrier and cargo rows belong to the posted sale
// note, so the NF-e names the carrier and the volumes.
TEST_F(LancamentoNFeVenda, NotaDeHomologacaoPorTransportadora) {
    mrqtest::clearTables({"transplct", "transplct1"});
    entrada(9, "Homologação NF-e");
    dados.TipoEntrega = RegrasEntrega::Transportadora;
    TReg_DadosTransportadora& t = estado.Transportadora;
    Init_DadosTransportadora(t);
    t.CodTransportadora = 101;
    t.Quantidade = 2;
    t.Especie = "CAIXA";
    t.ContaFrete = 0;
    const TReg_NFELCT r = lancarAutorizada(9);
    EXPECT_EQ(q("select concat_ws('|', lct_fg, lct_nota, lct_tipo, lct_serie, lct_base_oper, lct_cod_forn) "
                "from transplct1"),
              QStringLiteral("1|%1|%2|%3|0|101").arg(r.lct_nota).arg(r.lct_tipo).arg(r.lct_serie));
    for (const char* trecho :
         {"<modFrete>0</modFrete><transporta><CNPJ>33000167000101</CNPJ>", "<qVol>2</qVol><esp>CAIXA</esp>"})
        EXPECT_TRUE(r.lct_xml.contains(trecho)) << trecho;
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
          "<retirada><CNPJ>11222333000181</CNPJ>", "<tPag>90</tPag><vPag>0.00</vPag>", "<CFOP>1",
          "<NFref><refNF><cUF>35</cUF>", "<mod>01</mod><serie>0</serie><nNF>500</nNF></refNF></NFref>"})
        EXPECT_TRUE(r.lct_xml.contains(trecho)) << trecho;
}

// A second attempt whose kept number a transfer NF-e took meanwhile is numbered anew, and the run
// says so as the note's outcome, not as a failure.
TEST_F(LancamentoNFeVenda, NumeroGuardadoTomadoPorOutraNotaENumeradoDeNovo) {
    const int tipoTransf = TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaNFe);
    mrqtest::execSql(QString("insert into estlct1t (lct_fg, lct_tipo, lct_nota, lct_serie) values (1, %1, "
                             "9000, '1')")
                         .arg(tipoTransf));
    struct Desfazer {
        int tipo;
        ~Desfazer() {
            mrqtest::execSql(
                QString("delete from estlct1t where lct_fg=1 and lct_tipo=%1 and lct_nota=9000").arg(tipo));
        }
    } desfazer{tipoTransf};
    entrada(6, "Retorno Cliente");
    estado.NFeReservada = TNFeReservada{9000, "1"};
    const TReg_NFELCT r = lancarAutorizada(6);
    EXPECT_NE(r.lct_nota, 9000);
    EXPECT_EQ(estado.NFeReservada.Numero, r.lct_nota) << "the entry keeps the number it posted";
    const QString aviso = QString(
                              "A nota recebeu o número %1: o número 9000, reservado na tentativa anterior, "
                              "foi usado por outra nota.")
                              .arg(r.lct_nota);
    EXPECT_EQ(controlador().Aviso_Numeracao(), aviso);
    QFile log(Host_ArquivoLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Win1252::decode(log.readAll()).contains(aviso));
}

// An agreement note goes to the agreement company, paid on credit by the instalment plan.
TEST_F(LancamentoNFeVenda, NotaConvenioAutorizada) {
    entrada(5, "Nota Convênio");
    // A billing key of the closing the note pays: its row must name the note as it was stored.
    estado.VinculosDigitados.ChavesFaturamento << QStringLiteral("0001CONV-2026-12-0001");
    const TReg_NFELCT r = lancarAutorizada(5);
    const QString nota = QString::number(r.lct_nota);
    EXPECT_EQ(q("select concat_ws('|', key_fg, key_id, key_nf_serie) from carkeynf where key_nf_nota = " + nota),
              "1|CONV-2026-12-0001|" +
                  q("select lct_serie from estlct1v where lct_fg = 1 and lct_nota = " + nota + " and lct_tipo = " +
                    QString::number(r.lct_tipo)));
    EXPECT_EQ(r.lct_tipo, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NotaConvenioNFe));
    EXPECT_TRUE(central_->nfeUsadas(1, "1").contains(r.lct_nota)) << "the number confirmed centrally";
    for (const char* trecho :
         {"<dest><CNPJ>33000167000101</CNPJ>", "<indPag>1</indPag><tPag>05</tPag><vPag>35.00</vPag>"})
        EXPECT_TRUE(r.lct_xml.contains(trecho)) << trecho;
}

// An agreement note paying a closing billed in instalments: the closing's billing entries, grouped
// under its billing key, become the NF-e's bill and one duplicate per billing date, numbered in
// date order, that add up to the note.
TEST_F(LancamentoNFeVenda, NotaConvenioParceladaAutorizada) {
    const QString chave = QStringLiteral("0001CONV-2026-12-0002");
    const QDate primeiro = QDate::currentDate().addDays(15), segundo = QDate::currentDate().addDays(45);
    mrqtest::clearTables({"carkey", "carkeynf"});
    // Three billing entries of the closing (two on one date) and one of another closing on the
    // same company, which the note must not bill.
    mrqtest::execSql(
        QString("insert into carkey (key_fg, key_id, key_empresa, key_dt_cobranca, key_valortotal, "
                "key_id_agrup_fech) values (1, 801, 10, '%1', 20, '%3'), (1, 802, 10, '%2', 10, "
                "'%3'), (1, 803, 10, '%2', 5, '%3'), (1, 804, 10, '%1', 99, '0001CONV-2026-11-0001')")
            .arg(primeiro.toString(Qt::ISODate), segundo.toString(Qt::ISODate), chave));
    entrada(5, "Nota Convênio");
    estado.VinculosDigitados.ChavesFaturamento << chave;
    const TReg_NFELCT r = lancarAutorizada(5);
    const QString nota = QString::number(r.lct_nota);
    EXPECT_EQ(
        q("select concat_ws('|', key_fg, key_id, key_nf_tipo) from carkeynf where key_nf_nota = " + nota),
        QString("1|CONV-2026-12-0002|%1").arg(r.lct_tipo));
    // The bill is named by the NF-e's number and series.
    EXPECT_TRUE(r.lct_xml.contains("<cobr><fat><nFat>" + nota + "-" + r.lct_serie +
                                   "</nFat><vOrig>35.00</vOrig><vDesc>0.00</vDesc><vLiq>35.00</vLiq></fat>"
                                   "<dup><nDup>001</nDup><dVenc>" +
                                   primeiro.toString(Qt::ISODate) +
                                   "</dVenc><vDup>20.00</vDup></dup>"
                                   "<dup><nDup>002</nDup><dVenc>" +
                                   segundo.toString(Qt::ISODate) + "</dVenc><vDup>15.00</vDup></dup></cobr>"))
        << r.lct_xml.toStdString();
    // The duplicates add up to the invoice, which is the note's value, paid on credit.
    const QRegularExpression dup("<vDup>([0-9.]+)</vDup>");
    double soma = 0;
    for (auto it = dup.globalMatch(r.lct_xml); it.hasNext();) soma += it.next().captured(1).toDouble();
    const QRegularExpression vnf("<vNF>([0-9.]+)</vNF>");
    EXPECT_DOUBLE_EQ(soma, vnf.match(r.lct_xml).captured(1).toDouble());
    EXPECT_TRUE(r.lct_xml.contains("<indPag>1</indPag><tPag>05</tPag><vPag>35.00</vPag>"));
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
        mrqtest::novaEntradaLancamento(estado);
        entrada(c.operacao, c.texto);
        dados.Entrada.TipoNota = tela.Contexto.TipoNota = 0;
        tela.Contexto.SerieHomologacaoNFe = [] { return true; };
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
    estado.Cliente.UF = "MG";
    const TReg_NFELCT r = lancarAutorizada(6);
    EXPECT_EQ(r.lct_tipo_consumidor, 1);
    for (const char* trecho : {"<indIEDest>9</indIEDest>", "<indFinal>1</indFinal><indPres>0</indPres>"})
        EXPECT_TRUE(r.lct_xml.contains(trecho)) << trecho;
    EXPECT_FALSE(r.lct_xml.contains("<IE>110042505014</IE>"));
}

// A return the cancellation module hands in for a sale issued as NFC-e, issued as NF-e: committed
// with the return queued for the central server against the sale, and the sale's NFC-e brought
// back authorised with the module's protocol; a sale the module had cancelled stands again. An
// NFC-e that cannot be brought up to date stops the run with nothing of the return left.
TEST_F(LancamentoNFeVenda, RetornoEntregueDeVendaNFCe) {
    const QString chaveNFCe = "35261211222333000181650010000007011000007011";
    const int tipoNFCe = TClass_Venda::Get_NumTipo(TOperacaoVenda::NFCe);
    vendaEletronica(TOperacaoVenda::NFCe, 701);
    origem = {1, TOperacaoVenda::NFCe, 701, "1"};
    const OrigemVendaEletronica::TSituacaoNFCeOrigem autorizada{2, 100, "Autorizado o uso da NF-e",
                                                                "135260000000001"};
    const QString nfceOrigem =
        "select concat_ws('|', lct_situacao, lct_protocolo_transmissao, lct_last_status_cod) from nfcelct "
        "where lct_nota=701";
    const QString vendaOrigem = QString(
                                    "select concat_ws('|', lct_cancelada, lct_oper) from estlct1v where "
                                    "lct_fg=1 and lct_nota=701 and lct_tipo=%1")
                                    .arg(tipoNFCe);
    struct Caso {
        const char* nome;
        bool cancelada;
        const char* recusada;  // the table that refuses to be written ("" none)
        const char* falha;     // how the run's failure starts
        bool vendaIlegivel = false;  // the returned sale is gone when the return is queued
    } casos[] = {
        {"sale standing", false, "", ""},
        {"sale cancelled", true, "", ""},
        {"NFC-e refused", true, "nfcelct", "Houve erro ao atualizar informações da NFC-e de origem: "},
        {"queue refused", true, "trnvda",
         "Houve erro ao gravar registro de pendência de devolução de venda: Erro ao adicionar pendência em "
         "Add_TrnNota_Pendente"},
        {"returned sale not found", true, "",
         "Houve erro ao gravar registro de pendência de devolução de venda: Venda devolvida não localizada",
         true},
    };
    venda.Set_PausaFila(0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::clearTables({"nfcelct", "trnvda", "vinclct"});
        mrqtest::execSql(QString("insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_chave_nfe, "
                                 "lct_situacao) values (1, %1, 701, '1', '%2', 1);"
                                 "update estlct1v set lct_cancelada='%3', lct_oper=0 where lct_nota=701 and "
                                 "lct_tipo=%1")
                             .arg(tipoNFCe)
                             .arg(chaveNFCe)
                             .arg(c.cancelada ? "1" : "0"));
        const QString recusada = c.recusada;
        if (!recusada.isEmpty())
            for (const char* quando : {"insert", "update"})
                mrqtest::execSql(
                    QString("create trigger recusa_%1 before %1 on %2 for each row signal sqlstate "
                            "'45000' set message_text = 'recusada'")
                        .arg(quando, recusada));
        const QString notas = q("select count(*) from estlct1v");
        const QString antes = q(nfceOrigem);
        estado.Free_CreatePtr();
        estado.Esquecer_VendaRetornada();
        mrqtest::novaEntradaLancamento(estado);
        lancamento.reset();
        entrada(6, "Retorno Cliente");
        RetornoEntregue::TRetornoEntregue& entregue = estado.RetornoEntregue;
        entregue.SituacaoNFCe = autorizada.Situacao;
        entregue.NumeroNFCe = autorizada.CodigoStatus;
        entregue.TextoNFCe1 = autorizada.TextoStatus;
        entregue.TextoNFCe2 = autorizada.Protocolo;
        TLancamentoNota& l = controlador(TModoInvocacao("PRINT_NF_RETORNO_CLIENTE", QString()));
        if (c.vendaIlegivel) {
            // Read for the link to the sale, gone when the return is queued against it: once the
            // NF-e is stored, the return names a sale that is not there.
            l.Tela.MarcoNFe = [this](const QString& marco) {
                if (marco == "DB.2") estado.ContextoTributacao.NotaVendaOrigem = 999701;
            };
        }
        if (*c.falha) {
            EXPECT_EQ(l.Checar_EmissorFiscal(TTipoDocumentoFiscal::NFe, 6, 2), "");
            for (int i = 0; i < 4; ++i) Enfileirar(Resposta::Valor(QString()));
            EXPECT_EQ(l.Lancar(estado), TResultadoLancamento::Falhou);
            if (!recusada.isEmpty())
                mrqtest::execSql("drop trigger recusa_insert; drop trigger recusa_update");
            EXPECT_TRUE(l.Falha().Status.startsWith(QString::fromUtf8(c.falha)))
                << l.Falha().Status.toStdString();
            EXPECT_TRUE(l.Falha().Status.endsWith("\r\rProcesso completamente abortado"));
            EXPECT_EQ(q("select count(*) from estlct1v"), notas) << "the return is not posted";
            EXPECT_EQ(q("select count(*) from trnvda"), "0") << "nor queued";
            EXPECT_EQ(q(nfceOrigem), antes);
            EXPECT_EQ(q(vendaOrigem), "1|0") << "the sale stays cancelled";
            EXPECT_FALSE(Em_Transacao());
            continue;
        }
        const TReg_NFELCT r = lancarAutorizada(6);
        EXPECT_EQ(q(nfceOrigem), "2|135260000000001|100");
        EXPECT_EQ(q("select concat_ws('|', trn_id_caixa, trn_key_vda_fg, trn_key_vda_nota, trn_key_vda_tipo, "
                    "trn_key_vda_serie, trn_key_pv_num) from trnvda"),
                  QString("DEVOLUCAO_VENDA|1|701|%1|1||1|%2|%3|1|0")
                      .arg(tipoNFCe)
                      .arg(r.lct_nota)
                      .arg(TClass_Venda::Get_NumTipo(TOperacaoVenda::RetornoClienteNFe)));
        EXPECT_EQ(q(vendaOrigem), c.cancelada ? "0|7" : "0|0");
    }
}

// A return chosen from a sale issued as NF-e goes out as an NF-e of its own, authorised, linked to
// the sale with the sale's access key.
TEST_F(LancamentoNFeVenda, RetornoDeVendaNFeAutorizado) {
    const QString chaveNFe = "35261211222333000181550010000007001000007001";
    vendaEletronica(TOperacaoVenda::VendaNFe, 700);
    mrqtest::execSql(
        QString("delete from nfelct where lct_nota=700; insert into nfelct (lct_fg, lct_tipo, "
                "lct_nota, lct_serie, lct_base_oper, lct_chave_nfe, lct_situacao) values (1, %1, "
                "700, '1', 0, '%2', 1)")
            .arg(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaNFe))
            .arg(chaveNFe));
    origem = {1, TOperacaoVenda::VendaNFe, 700, "1"};
    estado.NFeReservada = TNFeReservada();
    TContextoTributacaoItem& c = tela.Contexto;
    c.RetornoPorVenda = true;
    c.CFOPsVendaOrigem = QStringList{"1411"};  // the sunscreen, sold under ST
    c.QtdeItens = 0;
    entrada(6, "Retorno Cliente");
    dados.RetornoPorVenda = estado.ContextoTributacao.RetornoPorVenda = true;
    estado.VinculosDigitados.ChaveAcessoOrigem = chaveNFe;
    const TReg_NFELCT r = lancarAutorizada(6);
    EXPECT_EQ(r.lct_tipo, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::RetornoClienteNFe));
    EXPECT_EQ(r.lct_finalidade_nfe, 4);
    EXPECT_TRUE(r.lct_xml.contains("<CFOP>1411</CFOP>"));
    EXPECT_EQ(
        q(QString("select concat_ws('|', lct_tipo_vinculo, lct_seq_vinc, lct_vinc_nota, lct_vinc_tipo, "
                  "lct_vinc_chave_nfe) from vinclct where lct_fg=1 and lct_nota=%1 and lct_tipo=%2")
              .arg(r.lct_nota)
              .arg(r.lct_tipo)),
        QString("1|1|700|%1|%2").arg(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaNFe)).arg(chaveNFe));
    // The link is keyed as the return's header is stored, so the NF-e builder finds it and the
    // authorised note names the returned sale.
    EXPECT_EQ(q(QString("select count(*) from vinclct v join estlct1v c on c.lct_fg=v.lct_fg and "
                        "c.lct_nota=v.lct_nota and c.lct_tipo=v.lct_tipo and c.lct_serie=v.lct_serie "
                        "where v.lct_fg=1 and v.lct_nota=%1 and v.lct_tipo=%2")
                    .arg(r.lct_nota)
                    .arg(r.lct_tipo)),
              "1");
    EXPECT_TRUE(r.lct_xml.contains("<NFref><refNFe>" + chaveNFe + "</refNFe></NFref>"))
        << r.lct_xml.toStdString();
}

// A return chosen from a paper sale refers to the sale's M1 note by its number: the link is keyed
// as the return's header is stored and the authorised NF-e carries the reference.
TEST_F(LancamentoNFeVenda, RetornoDeVendaEmPapelReferenciaANota) {
    estado.NFeReservada = TNFeReservada();
    TContextoTributacaoItem& c = tela.Contexto;
    c.RetornoPorVenda = true;
    c.CFOPsVendaOrigem = QStringList{"1411"};
    c.QtdeItens = 0;
    entrada(6, "Retorno Cliente");
    dados.RetornoPorVenda = estado.ContextoTributacao.RetornoPorVenda = true;
    const TReg_NFELCT r = lancarAutorizada(6);
    EXPECT_EQ(
        q(QString("select concat_ws('|', v.lct_vinc_nota, v.lct_vinc_tipo) from vinclct v join estlct1v "
                  "c on c.lct_fg=v.lct_fg and c.lct_nota=v.lct_nota and c.lct_tipo=v.lct_tipo and "
                  "c.lct_serie=v.lct_serie where v.lct_fg=1 and v.lct_nota=%1 and v.lct_tipo=%2")
              .arg(r.lct_nota)
              .arg(r.lct_tipo)),
        QString("500|%1").arg(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1)));
    EXPECT_TRUE(
        r.lct_xml.contains("<NFref><refNF><cUF>35</cUF><AAMM>2612</AAMM><CNPJ>11222333000181</CNPJ>"
                           "<mod>01</mod><serie>0</serie><nNF>500</nNF></refNF></NFref>"))
        << r.lct_xml.toStdString();
}

}  // namespace teste_lancamento_nfe_venda
