// Returns of electronic sales (NF-e, NFC-e, S@T) on the demo chain and the real server: the access
// key of the sale's record, read for the return's link; the return posted through the controller
// with that key in its link to the sale; the origin NFC-e of a handed-in return brought to the
// situation the return module answered.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "consumer_fiscal/uClass_NFCe.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/OrigemVendaEletronica.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/EntradaDemoTeste.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaTeste.h"

namespace {

using P = ParametroHost;
using namespace PoliticaCaixas;
namespace O = OrigemVendaEletronica;

const QString kChaveNFe = "35261211222333000181550010000007001000007001";
const QString kChaveNFCe = "35261211222333000181650010000007011000007011";
const QString kChaveSAT = "35261211222333000181590000000007021000007021";

// The returned line: product, unit price, its sequence in the sale and the CFOP it was sold under.
struct LinhaDevolvida {
    const char* produto = "1001";
    const char* unitario = "3.10";
    int seq = 1;
    QString cfopVenda = "5102";
};

class RetornoVendaEletronica : public ::testing::Test, protected mrqtest::ObjetosLancamento {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos({"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                                        "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
                                        "07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql",
                                        "08_fiscal_modelos.sql", "11_payments.sql"},
                                       "eletronica");
        mrqtest::clienteDosRetornos();  // the returns' customer 7, registered
        // The coupon model: the link of a return to an electronic sale names it.
        mrqtest::execSql(
            "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro, "
            "mod_especie_livro, mod_modelo_sintegra, mod_modelo_sped) values (4, 3, 'Cupom Fiscal', '2D', "
            "'CF', '2D', '2D')");
        // Sales 700 (NF-e), 701 (NFC-e) and 702 (S@T) of branch 1: the demo's sale 500 again, series
        // "1", with its lines and tax records (a return chosen from its sale copies them).
        for (const auto& [kind, nota] : {std::pair{TOperacaoVenda::VendaNFe, 700},
                                         {TOperacaoVenda::NFCe, 701},
                                         {TOperacaoVenda::SAT, 702}})
            mrqtest::copiarVendaDemo(kind, nota);
    }
    void SetUp() override {
        mrqtest::prepararTela({{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}});
        LimparRoteiro();
        LimparTranscricao();
        mrqtest::restaurarSaldos("eletronica");
        mrqtest::clearTables({"nfelct", "nfelct1", "nfcelct", "nfcelct1", "satlct", "vinclct"});
        // The electronic records of sales 700, 701 and 702.
        mrqtest::execSql(QString("insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper, "
                                 "lct_chave_nfe, lct_situacao) values (1, %1, 700, '1', 0, '%2', 1)")
                             .arg(tipo(TOperacaoVenda::VendaNFe))
                             .arg(kChaveNFe));
        mrqtest::execSql(QString("insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_chave_nfe, "
                                 "lct_situacao) values (1, %1, 701, '1', '%2', 1)")
                             .arg(tipo(TOperacaoVenda::NFCe))
                             .arg(kChaveNFCe));
        mrqtest::execSql(QString("insert into satlct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_chave_cfe) "
                                 "values (1, %1, 702, '1', '%2')")
                             .arg(tipo(TOperacaoVenda::SAT))
                             .arg(kChaveSAT));
    }
    void TearDown() override { LimparRoteiro(); }

    static int tipo(TOperacaoVenda kind) { return TClass_Venda::Get_NumTipo(kind); }
    static QString q(const QString& sql) { return mrqtest::queryValue(sql); }
    static TReg_CapaVenda capaVenda(TOperacaoVenda kind, int nota) {
        TReg_CapaVenda v;
        v.FG = 1;
        v.Operacao = kind;
        v.Nota = nota;
        v.Serie = "1";
        v.DataEmissao = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        v.ModalidadePgto = 1;  // cash, as the stored sales
        return v;
    }

    // A return of one unit of `linha` as the screen hands it to the controller, `vendida` coming back.
    TResultadoLancamento postar(const TReg_CapaVenda& vendida, const TModoInvocacao& modo, bool porVenda,
                                const QString& chaveCarregada,
                                const LinhaDevolvida& linha = LinhaDevolvida()) {
        estado.Free_CreatePtr();
        mrqtest::novaEntradaLancamento(estado);
        TContextoTributacaoItem& c = tela.Contexto;
        c.RetornoPorVenda = porVenda;
        c.FilialVendaOrigem = 1;
        c.TipoVendaOrigem = static_cast<int>(vendida.Operacao);
        c.NotaVendaOrigem = vendida.Nota;
        c.SerieVendaOrigem = vendida.Serie;
        mrqtest::entradaDemo(*this, 6, "Retorno Cliente", kQuando);
        TEntradaVenda& e = dados.Entrada;
        e.Serie = "--";
        e.Empresa = "1";
        e.Cliente = "7";
        e.ParteRegistro.Nome = "CLIENTE DEMO";
        dados.RetornoPorVenda = estado.ContextoTributacao.RetornoPorVenda = porVenda;
        estado.VinculosDigitados.ChaveAcessoOrigem = chaveCarregada;
        // The line comes back under the sale's CFOP as the selection names it.
        c.CFOPsVendaOrigem = QStringList{linha.cfopVenda};
        c.QtdeItens = 0;
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, linha.produto, 1, linha.unitario, QString(), 0,
                                linha.seq);
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
        lancamento = std::make_unique<TLancamentoNota>(transferencia, produto, venda, compra, tela, modo);
        // The sale as the return chooser loaded it.
        estado.Guardar_VendaRetornada(vendida);
        LimparRoteiro();
        // A return the return module hands in is not confirmed; one typed at the screen is.
        if (!modo.isModo_PrintNFRetornoCliente()) mrqtest::confirmarProcessamento();
        for (int i = 0; i < 4; ++i) Enfileirar(Resposta::Valor(QString()));
        return lancamento->Lancar(estado);
    }

    const QDateTime kQuando{QDate(2026, 12, 12), QTime(10, 20, 30)};
};

// The key of each kind's record; a record that is missing is named by its kind; other sales leave
// the key alone.
TEST_F(RetornoVendaEletronica, ChaveDoRegistroDaVenda) {
    struct Caso {
        TOperacaoVenda kind;
        int nota;
        QString status;
        QString chave;
    };
    const Caso casos[] = {
        {TOperacaoVenda::VendaNFe, 700, "", kChaveNFe},
        {TOperacaoVenda::NFCe, 701, "", kChaveNFCe},
        {TOperacaoVenda::SAT, 702, "", kChaveSAT},
        {TOperacaoVenda::VendaNFe, 701, "Lançamento da NFe não localizado.", "antes"},
        {TOperacaoVenda::NFCe, 702, "Lançamento da NFCe não localizado.", "antes"},
        {TOperacaoVenda::SAT, 700, "Lançamento da S@T não localizado.", "antes"},
        {TOperacaoVenda::VendaFormularioM1, 500, "", "antes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        QString chave = "antes";
        EXPECT_EQ(O::Ler_ChaveAcesso(capaVenda(c.kind, c.nota), 1, chave), c.status);
        EXPECT_EQ(chave, c.chave);
    }
    EXPECT_FALSE(Em_Transacao());
}

// Each electronic sale comes back through the controller linked to its sale with its access key:
// chosen from the sale, the key read at the selection; handed in by the return module, the key read
// again from the record (link sequence 0). A record gone stops the run with nothing posted.
TEST_F(RetornoVendaEletronica, RetornoPostadoComAChaveDaOrigem) {
    struct Caso {
        const char* nome;
        TOperacaoVenda kind;
        int nota;
        const char* modo;
        QString carregada;  // the key the selection read ("" none)
        QString status;     // "" posted
        QString vinculo;    // "sequence|type|model|key"
        QString ajuste = {};  // SQL run first ("" none)
    };
    const Caso casos[] = {
        {"NF-e sale chosen", TOperacaoVenda::VendaNFe, 700, "", kChaveNFe, "", "1|4|4|" + kChaveNFe},
        {"NFC-e sale chosen", TOperacaoVenda::NFCe, 701, "", kChaveNFCe, "", "1|14|4|" + kChaveNFCe},
        {"S@T sale chosen", TOperacaoVenda::SAT, 702, "", kChaveSAT, "", "1|15|4|" + kChaveSAT},
        {"NFC-e sale handed in", TOperacaoVenda::NFCe, 701, "PRINT_NF_RETORNO_CLIENTE", "", "",
         "0|14|4|" + kChaveNFCe},
        {"S@T sale handed in without its record", TOperacaoVenda::SAT, 702, "PRINT_NF_RETORNO_CLIENTE", "",
         "Lançamento da S@T não localizado.", "", "delete from satlct"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.ajuste.isEmpty()) mrqtest::execSql(c.ajuste);
        const QString notas =
            q("select concat((select count(*) from estlct1v), '|', (select count(*) from vinclct))");
        const bool porVenda = QString(c.modo).isEmpty();
        const TResultadoLancamento r =
            postar(capaVenda(c.kind, c.nota), TModoInvocacao(c.modo, QString()), porVenda, c.carregada);
        if (!c.status.isEmpty()) {
            EXPECT_EQ(r, TResultadoLancamento::Falhou);
            EXPECT_EQ(lancamento->Falha().Status, c.status);
            EXPECT_EQ(
                q("select concat((select count(*) from estlct1v), '|', (select count(*) from vinclct))"),
                notas)
                << "nothing of the return stays";
            continue;
        }
        ASSERT_EQ(r, TResultadoLancamento::Lancado) << lancamento->Falha().Status.toStdString();
        const TReg_CapaVenda& nota = lancamento->CapaVenda();
        EXPECT_EQ(q(QString("select concat_ws('|', lct_seq_vinc, lct_vinc_tipo, lct_vinc_id_modelo, "
                            "lct_vinc_chave_nfe) from vinclct where lct_tipo_vinculo=1 and lct_fg=1 and "
                            "lct_nota=%1 and lct_vinc_nota=%2")
                        .arg(nota.Nota)
                        .arg(c.nota)),
                  c.vinculo);
        EXPECT_FALSE(Em_Transacao());
    }
}

// The demo's own register lets its other goods come back under the return CFOP of their sale CFOP
// and with their maker: the ST sunscreen of the NFC-e sale, and the fixed asset sold on the NF-e
// sale (as a third line of it).
TEST_F(RetornoVendaEletronica, ItensDoDemoDevolvidos) {
    const QString nfe = QString::number(tipo(TOperacaoVenda::VendaNFe));
    mrqtest::execSql(
        "insert ignore into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
        "lct_vlr_total) values (1, " +
        nfe +
        ", 700, '1', 3, 1006, 1, 4200.00); "
        "insert ignore into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_cfop_lcto, lct_origem_mercadoria, lct_cst_csosn) values (1, 0, " +
        nfe +
        ", 700, '1', 3, 0, 5102, 0, 0); "
        "insert ignore into lcticms (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_valor_bc, lct_perc, lct_valor_icms) values (1, 0, " +
        nfe + ", 700, '1', 3, 0, 4200.00, 18.0000, 756.00)");
    struct Caso {
        const char* nome;
        TReg_CapaVenda vendida;
        QString carregada;
        LinhaDevolvida linha;
        QString esperado;  // "product|CFOP|maker" of the return's line
    };
    const Caso casos[] = {
        {"ST item of the NFC-e sale",
         capaVenda(TOperacaoVenda::NFCe, 701),
         kChaveNFCe,
         {"1004", "35.00", 2, "5405"},
         "1004|1411|20"},
        {"fixed asset of the NF-e sale",
         capaVenda(TOperacaoVenda::VendaNFe, 700),
         kChaveNFe,
         {"1006", "4200.00", 3, "5102"},
         "1006|1202|40"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_EQ(postar(c.vendida, TModoInvocacao(), true, c.carregada, c.linha),
                  TResultadoLancamento::Lancado)
            << lancamento->Falha().Status.toStdString();
        const TReg_CapaVenda& nota = lancamento->CapaVenda();
        EXPECT_EQ(q(QString("select concat_ws('|', i.lct_codigo, f.lct_cfop_lcto, i.lct_laboratorio) from "
                            "estlct2v i join lctcfop f on f.lct_fg=i.lct_fg and f.lct_base_oper=0 and "
                            "f.lct_tipo=i.lct_tipo and f.lct_nota=i.lct_nota and f.lct_serie=i.lct_serie and "
                            "f.lct_seq=i.lct_seq where i.lct_fg=1 and i.lct_tipo=%1 and i.lct_nota=%2")
                        .arg(tipo(nota.Operacao))
                        .arg(nota.Nota)),
                  c.esperado);
        EXPECT_FALSE(Em_Transacao());
    }
}

// Only a return issued as NF-e in a return print mode other than the promotion return touches the
// origin, and only an NFC-e origin.
TEST(OrigemVendaEletronica, QuandoANFCeDeOrigemEhAtualizada) {
    const int nfce = static_cast<int>(TOperacaoVenda::NFCe);
    const struct {
        const char* nome;
        bool nfe, print, mrq600;
        int venda;
        bool atualiza;
    } casos[] = {
        {"NF-e return of an NFC-e sale, handed in", true, true, false, nfce, true},
        {"paper return", false, true, false, nfce, false},
        {"return chosen at the screen", true, false, false, nfce, false},
        {"promotion return", true, true, true, nfce, false},
        {"S@T sale", true, true, false, static_cast<int>(TOperacaoVenda::SAT), false},
        {"NF-e sale", true, true, false, static_cast<int>(TOperacaoVenda::VendaNFe), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(O::Atualiza_NFCeOrigem(c.nfe, c.print, c.mrq600, c.venda), c.atualiza) << c.nome;
}

// The origin NFC-e of a handed-in return: only a record not yet authorised (0, 1, 4) that comes back
// authorised (2) takes the module's protocol and status, loses its cancellation and takes the XML
// exported for its key; any other pair leaves it as it was.
TEST_F(RetornoVendaEletronica, SituacaoDaNFCeDeOrigem) {
    QDir().mkpath(mrqtest::arquivoPrograma("exportacao/NFCe/XML"));
    const QString xml = "<nfeProc><NFe>autorizada</NFe></nfeProc>";
    mrqtest::escreverPrograma("exportacao/NFCe/XML/" + kChaveNFCe + "-NFe.xml", xml);
    const auto registro = [] {
        return q(
            QString("select concat_ws('|', lct_situacao, lct_protocolo_transmissao, lct_last_status_cod, "
                    "lct_last_status, lct_protocolo_cancelamento, lct_justificativa_cancelamento) from "
                    "nfcelct where lct_nota=701"));
    };
    const O::TSituacaoNFCeOrigem autorizada{2, 100, "Autorizado o uso da NF-e", "135260000000001"};
    for (const int situacaoRegistro : {0, 1, 4})
        for (const int entregue : {-1, 3, 2}) {
            SCOPED_TRACE(
                QString("record %1, handed in %2").arg(situacaoRegistro).arg(entregue).toStdString());
            mrqtest::execSql(
                QString("update nfcelct set lct_situacao=%1, lct_protocolo_transmissao='', "
                        "lct_last_status_cod=0, lct_last_status='', lct_protocolo_cancelamento='999', "
                        "lct_justificativa_cancelamento='cancelada por engano', lct_xml='' where "
                        "lct_nota=701")
                    .arg(situacaoRegistro));
            O::TSituacaoNFCeOrigem nova = autorizada;
            nova.Situacao = entregue;
            const QString antes = registro();
            QString st;
            {
                TransacaoHost transacao;
                st = O::AtualizarSituacaoNFCeOrigem(capaVenda(TOperacaoVenda::NFCe, 701), nova, 1, "FMRQ415");
                transacao.Commit();
            }
            EXPECT_EQ(st, "");
            if (entregue != 2) {
                EXPECT_EQ(registro(), antes);
                continue;
            }
            EXPECT_EQ(registro(), "2|135260000000001|100|Autorizado o uso da NF-e||");
            TClass_NFCe nfce(2, "1", false, false, QString(), false);
            nfce.InfoNFe_Consultar({1, 701, tipo(TOperacaoVenda::NFCe), "1"}, false, st);
            TReg_NFCELCT r;
            nfce.Get_Registro(r);
            EXPECT_EQ(r.lct_xml, xml);
        }
    // An authorised or cancelled record is not touched; a record that is missing is a failure.
    mrqtest::execSql("update nfcelct set lct_situacao=5, lct_protocolo_transmissao='' where lct_nota=701");
    EXPECT_EQ(O::AtualizarSituacaoNFCeOrigem(capaVenda(TOperacaoVenda::NFCe, 701), autorizada, 1, "FMRQ415"),
              "");
    EXPECT_EQ(q("select concat(lct_situacao, lct_protocolo_transmissao) from nfcelct where lct_nota=701"),
              "5");
    EXPECT_EQ(O::AtualizarSituacaoNFCeOrigem(capaVenda(TOperacaoVenda::NFCe, 799), autorizada, 1, "FMRQ415"),
              "Lançamento da NFC-e de origem não localizado.");
    O::TSituacaoNFCeOrigem nenhuma;
    EXPECT_EQ(O::AtualizarSituacaoNFCeOrigem(capaVenda(TOperacaoVenda::NFCe, 799), nenhuma, 1, "FMRQ415"), "")
        << "no situation handed in: the record is not even read";
    EXPECT_FALSE(Em_Transacao());
}

}  // namespace
