// The NF-e stage's retransmission of a stored record of every side, against the engine library and
// the SEFAZ stand-in: a sale-side note, a return to a supplier, a complementary note and an agreement
// note with its instalments whose NF-e was refused are built again from their stored record by the builder of their side, under the same
// key, sent, and authorised; the record keeps the protocol and the authorised XML, which the
// official schema accepts, whose signature xmlsec1 verifies and which references what the note
// returns or complements. No operation of the screen posts a return to a supplier or a
// complementary note: the retransmission is where the stage issues them.
#include <gtest/gtest.h>

#include <QFile>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Venda.h"
#include "fiscal/tests/NotaCompraTeste.h"
#include "fiscal/tests/NotaTransferenciaTeste.h"
#include "fiscal/tests/NotaVendaTeste.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "masterdata/ChaveNFeComplementar.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFe.h"

namespace teste_retransmissao_nfe {

using programanfe::LerArquivo;

class RetransmissaoNFe : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        programanfe::Preparar("senha-a1");
        notatransf::CarregarDemo();
        notacompra::CarregarCFOPs();
        // The NF-e that the return to the supplier returns, and the NFC-e the complementary note
        // complements.
        mrqtest::execSql(
            "insert into nfcelct (lct_fg, lct_nota, lct_tipo, lct_serie, lct_chave_nfe) values (1, 4800, " +
            QString::number(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NFCe)) + ", '1', '" + kNFCe + "')");
    }
    static void TearDownTestSuite() {
        programanfe::Encerrar();
        central_.reset();
    }
    void SetUp() override {
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::LimparTranscricao();
        central_ = std::make_unique<mrqservices::ServidorCentralSeq>();
        ASSERT_GT(central_->iniciar(), 0);
        ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->porta()));
    }

    static std::unique_ptr<TClass_NFe> Driver() {
        TReg_PARNFE r = programanfe::Configuracao();
        // No case here waits for SEFAZ in vain: a long time-out keeps a slow answer on a busy machine
        // from passing for none.
        r.Timeout = 10000;
        return std::make_unique<TClass_NFe>(2, "1", false, false, true, QString(), false,
                                            std::make_unique<programanfe::ConfigFilial>(r));
    }
    // The record of a note as the posting left it after SEFAZ refused its NF-e: the key of the
    // XML it built, the refusal.
    static TReg_NFELCT Recusada(int base, int tipo, int nota) {
        TReg_NFELCT r = notatransf::Registro();
        r.lct_fg = 1;
        r.lct_nota = nota;
        r.lct_tipo = tipo;
        r.lct_serie = "1";
        r.lct_base_oper = static_cast<std::uint8_t>(base);
        r.lct_cod_destinatario = QString::number(notacompra::kFornecedor);
        r.lct_dt_emissao = QDateTime::currentDateTime();
        // Stored before its XML is built, as the posting does.
        auto d = Driver();
        QString st;
        d->InfoNFe_Gravar_Alterar(r, st);
        EXPECT_EQ(st, "");
        TReg_RetornoXML xml;
        d->GerarNota_ByNFELCT(r, xml, true, 0, 0, st);
        EXPECT_EQ(st, "");
        r.lct_chave_nfe = xml.ChaveNFe;
        r.lct_xml = LerArquivo(xml.XMLFileName);
        r.lct_situacao = 3;
        r.lct_last_status_cod = 225;
        r.lct_last_status = "Rejeição: Falha no Schema XML";
        d->InfoNFe_Gravar_Alterar(r, st);
        EXPECT_EQ(st, "");
        return r;
    }
    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
    static inline const QString kChaveOrigem = "35240311222333000181550010000012341090714051";
    static inline const QString kNFCe = "35240311222333000181650010000048001090714059";
};

TEST_F(RetransmissaoNFe, RefusedRecordOfEachSideIsAuthorisedUnderItsKey) {
    // A homologation note; a return of kind 13 of purchase 3611; a complementary note (operation 2)
    // to supplier 100 linked to the NFC-e 4800.
    notavenda::gravar({TOperacaoVenda::HomologacaoNFe, 3601});
    notacompra::GravarNota(TOperacaoCompra::Compra, 3611, {{1, 1001, 10, 100, 1102, 0}}, 0, 0, 1102, "01");
    notacompra::GravarNota(TOperacaoCompra::DevMercNFe, 3602, {{1, 1001, 5, 50, 5202, 0}}, 0, 0, 5202);
    notacompra::Vincular(TOperacaoCompra::DevMercNFe, 3602, 3611, kChaveOrigem);
    notacompra::ItemOrigem(TOperacaoCompra::DevMercNFe, 3602, 1, 1);
    mrqtest::execSql(
        QStringLiteral("insert into nfecompl1 (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, "
                       "nfe_cod_cli_forn, nfe_hr_emissao, nfe_dt_emissao, nfe_vlr_total, nfe_status) values "
                       "(1, 2, 3603, '1', 1, %1, '10:20:30', current_date, 40, 0); "
                       "insert into nfecompl2 (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, "
                       "nfe_cod_cli_forn, nfe_seq, nfe_codigo, nfe_qtde, nfe_cfop) values "
                       "(1, 2, 3603, '1', 1, %1, 1, 1001, 3, 5102); "
                       "insert into nfecompllig (nfe_fg, nfe_oper, nfe_nota, nfe_serie, nfe_tipo_cli_forn, "
                       "nfe_cod_cli_forn, nfe_fg_origin, nfe_tipo_origin, nfe_nota_origin, nfe_serie_origin, "
                       "nfe_cod_forn_origin, nfe_base_oper_origin) values "
                       "(1, 2, 3603, '1', 1, %1, 1, %2, 4800, '1', 0, 0)")
            .arg(notacompra::kFornecedor)
            .arg(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NFCe)));
    notacompra::GravarImpostos(3, 2, 3603, 0, {{1, 1001, 3, 10, 5102, 0}});
    // An agreement note billed to company 10 in two instalments (its billing key and the closing's
    // entries written here as the posting and the agreement billing would; a closing is named by
    // its billing key's text).
    mrqtest::execSql(
        "insert ignore into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (5949, 22, 'NOTA CONVENIO - "
        "OUTRA SAIDA NAO ESPECIFICADA'); update caremp set emp_bairro = 1, emp_cep = '13070-000', "
        "emp_inscricao = '110042505014' where emp_empresa = 10");
    notavenda::gravar({TOperacaoVenda::NotaConvenioNFe, 3604, "10", "0", 5949, 5949, 5949});
    mrqtest::execSql(
        QStringLiteral(
            "insert into carkeynf (key_fg, key_id, key_nf_fg, key_nf_nota, key_nf_tipo, "
            "key_nf_serie) values (1, '3604', 1, 3604, %1, '1'); "
            "insert into carkey (key_fg, key_id, key_empresa, key_dt_cobranca, key_valortotal, "
            "key_id_agrup_fech) values (1, 3604, 10, current_date + interval 10 day, 100, '00013604'), "
            "(1, 3605, 10, current_date + interval 40 day, 60, '00013604')")
            .arg(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NotaConvenioNFe)));

    struct Caso {
        const char* nome;
        int base, tipo, nota;
        QStringList trechos;
    };
    const Caso casos[] = {
        {"sale side",
         0,
         TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe),
         3601,
         {"<tpNF>1</tpNF>", "<vNF>160.00</vNF>"}},
        {"return to a supplier",
         1,
         TTiposNotaCompra::Get_NumTipo(TOperacaoCompra::DevMercNFe),
         3602,
         {"<finNFe>4</finNFe>", "<refNFe>" + kChaveOrigem + "</refNFe>", "<CNPJ>60701190000104</CNPJ>",
          "<pDevol>50.00</pDevol>"}},
        {"complementary note", 3, 2, 3603, {"<finNFe>2</finNFe>", "<refNFe>" + kNFCe + "</refNFe>"}},
        {"agreement note with instalments",
         0,
         TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NotaConvenioNFe),
         3604,
         {"<dest><CNPJ>33000167000101</CNPJ>", "<fat><nFat>3604-1</nFat><vOrig>160.00</vOrig>",
          "<dup><nDup>001</nDup><dVenc>" + QDate::currentDate().addDays(10).toString("yyyy-MM-dd") +
              "</dVenc><vDup>100.00</vDup></dup>",
          "<dup><nDup>002</nDup><dVenc>" + QDate::currentDate().addDays(40).toString("yyyy-MM-dd") +
              "</dVenc><vDup>60.00</vDup></dup>",
          "<indPag>1</indPag><tPag>05</tPag><vPag>160.00</vPag>"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TReg_NFELCT recusada = Recusada(c.base, c.tipo, c.nota);
        ASSERT_EQ(recusada.lct_chave_nfe.size(), 44);
        TEmissorNFe emissor;
        TContextoNFe contexto;
        contexto.Filial = 1;
        contexto.Tela = "FMRQ415";
        emissor.Set_Contexto(contexto);
        emissor.CriarDriver = [](int) { return Driver(); };
        ASSERT_EQ(emissor.Retransmitir(recusada), "");
        EXPECT_EQ(emissor.Desfecho().Situacao, 1) << emissor.Desfecho().Mensagem.toStdString();
        EXPECT_EQ(emissor.Desfecho().Protocolo.size(), 15);
        // Authorised: its number confirmed to the central server (a homologation note's is the
        // branch's own).
        const bool homologacao =
            c.tipo == TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe) && c.base == 0;
        EXPECT_EQ(central_->nfeUsadas(1, "1").contains(c.nota), !homologacao);
        EXPECT_EQ(emissor.Desfecho().Avisos, QStringList{});

        const TReg_NFELCT r = programanfe::LerRegistro(recusada);
        EXPECT_EQ(r.lct_situacao, 1) << r.lct_last_status.toStdString();
        EXPECT_EQ(r.lct_last_status_cod, 100);
        EXPECT_EQ(r.lct_chave_nfe, recusada.lct_chave_nfe) << "the same NF-e, not a second one";
        EXPECT_TRUE(r.lct_xml.contains("<nProt>")) << "the stored XML is the authorised one";
        for (const QString& t : c.trechos) EXPECT_TRUE(r.lct_xml.contains(t)) << t.toStdString();
        // The document inside the protocol envelope, as the engine signed it.
        const QString arquivo = programanfe::NoPrograma(QStringLiteral("retransmitida_%1.xml").arg(c.base));
        const int inicio = r.lct_xml.indexOf("<NFe");
        const int fim = r.lct_xml.indexOf("</NFe>");
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + r.lct_xml.mid(inicio, fim + 6 - inicio)).toUtf8());
        f.close();
        programanfe::ConferirEsquemaEAssinatura(arquivo);

        EXPECT_EQ(emissor.Retransmitir(recusada), "A NF-e não está pendente de transmissão (situação 1)");
        EXPECT_FALSE(Em_Transacao());
    }
    EXPECT_EQ(central_->nfeUsadas(1, "1"), (QList<int>{3602, 3603, 3604}));
}

// A record whose side has no builder is refused before anything is built or sent, and a note that
// no longer exists stops at its builder's text with the record as it was.
TEST_F(RetransmissaoNFe, RecordsThatCannotBeBuiltAgainAreRefused) {
    TEmissorNFe emissor;
    TContextoNFe contexto;
    contexto.Filial = 1;
    emissor.Set_Contexto(contexto);
    emissor.CriarDriver = [](int) { return Driver(); };

    TReg_NFELCT r = notatransf::Registro();
    r.lct_fg = 1;
    r.lct_nota = 3690;
    r.lct_tipo = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe);
    r.lct_serie = "1";
    r.lct_base_oper = 0;
    r.lct_situacao = 3;
    r.lct_chave_nfe = "35260111222333000181550010000036901000000010";
    r.lct_dt_emissao = QDateTime::currentDateTime();
    {
        auto d = Driver();
        QString st;
        d->InfoNFe_Gravar_Alterar(r, st);
        ASSERT_EQ(st, "");
    }
    EXPECT_EQ(emissor.Retransmitir(r), "Erro ao consultar Nota Fiscal: NF não localizada");
    EXPECT_EQ(programanfe::LerRegistro(r).lct_situacao, 3);
    EXPECT_FALSE(emissor.Desfecho().Transmitida);
    EXPECT_TRUE(central_->requisicoes().isEmpty()) << "nothing authorised, nothing confirmed";
    EXPECT_FALSE(Em_Transacao());

    TReg_NFELCT semRegistro = r;
    semRegistro.lct_nota = 3691;
    EXPECT_EQ(emissor.Retransmitir(semRegistro), "NF-e não encontrada");
}

}  // namespace teste_retransmissao_nfe
