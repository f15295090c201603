// A losses note on the demo chain and the real server: the entry-side header numbered by note type,
// its lines with their taxes, tax records, loss reasons, stock and lots, the IPI of a loss line,
// the header's refusals, and a failure of any statement leaving nothing behind.
#include <gtest/gtest.h>

#include "documents/ListaItens.h"
#include "documents/tests/NotaTransferenciaTeste.h"
#include "documents/uClass_Compra.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "tax/TributacaoPARICM.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/LancamentoPerdas.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaTeste.h"

namespace {

using P = ParametroHost;

// Tables a losses posting touches.
const QStringList kTabelasPerdas = {"estlct1c",  "estlct4c", "estlct2c",
                                    "estlct3c",  "estlct6c", "estfracaolct",
                                    "cprinf1",   "cprinf2",  "estlctcredsimples",
                                    "lctcfop",   "lcticms",  "lctfcp",
                                    "lcticmsst", "lctpc",    "lcticmsisencao",
                                    "lotmov",    "estraz",   "estraz2",
                                    "estsld",    "scflog",   "scfseq2"};

class LancamentoPerdas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos({"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                                        "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
                                        "07_transfer_screen_perdas.sql", "07_transfer_screen_processar.sql"},
                                       "perdas");
    }
    void SetUp() override {
        mrqtest::prepararTela({{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}});
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::LimparTranscricao();
        limparPerdas();
        TContextoTributacaoItem& c = tela.Contexto;
        c.Operacao = 2;
        c.UFDestino = c.UFFilial = "SP";
        c.TipoNota = 1;
        c.TextoOperacao = "Saídas por Perdas";
        c.DataHoraLancamento = kQuando;
        tela.Criar_TributacaoLancamento(2, false, 1, kQuando.date());
        ASSERT_EQ(tela.LoadNaturezaOperacao(caixa, "SP"), QString());
        ASSERT_EQ(caixa.itens, QStringList{"5927"});
        perdas.CalcularICMS = [this](TTotaisICMSCompra& totais) {
            std::vector<TProdutos_Dig*> linhas;
            for (int i = 0; i < itens.Qtde(); ++i) linhas.push_back(&itens.Item(i));
            QString status;
            tela.CalcularICMS(linhas, status);
            totais = tela.Totais().Compra;
            return status;
        };
    }
    void TearDown() override { Host_FalharComando(0); }
    static void limparPerdas() {
        mrqtest::clearTables(kTabelasPerdas);
        mrqtest::restaurarSaldos("perdas");
    }

    // A line as the item chain leaves it: product, quantity, value, lots, taxes and loss reason.
    void linha(const char* codigo, int qtde, const char* unitario, const QString& lotes, int motivo) {
        mrqtest::adicionarLinha(itens, tela, caixa, codigo, qtde, unitario, lotes, motivo);
    }
    // Dipirona from lot DP2401A (3 units, reason "Vencimento") and the sunscreen under ICMS-ST
    // (2 units, reason "Avaria").
    void duasLinhas() {
        QString lotes;
        TClass_Lote::Add_LoteToString(lotes, "DP2401A", QDate(2024, 6, 1), QDate(2027, 6, 30), 3,
                                      "1012345670011", true);
        linha("1001", 3, "3.10", lotes, 2);
        linha("1004", 2, "35.00", QString(), 1);
    }
    TEntradaPerdas entrada(int tipoNota = 1) const {
        TEntradaPerdas e;
        e.Operacao = 2;
        e.TipoNota = tipoNota;
        e.Serie = "01";
        e.Filial = 1;
        e.Fornecedor = 1;
        e.CFOP = 5927;
        e.DataHora = kQuando;
        e.Usuario = "DEMO";
        e.ValorTotal = itens.Bruto();
        e.NomeOperacao = "Saídas por Perdas";
        e.Tela = "FMRQ415";
        return e;
    }
    // Header and lines in one transaction, committed only when both succeed.
    QString postar(const TEntradaPerdas& e) {
        TransacaoHost transacao;
        QString status = perdas.Lancar_Registro_MovimentacaoCompra(e, capa);
        if (status.isEmpty())
            status = perdas.Lancar_Registro_MovimentacaoItensCompra(capa, itens, e.Operacao);
        if (status.isEmpty()) transacao.Commit();
        return status;
    }
    static QStringList linhas(const char* sql) { return mrqtest::queryColumn(QString::fromUtf8(sql)); }

    const QDateTime kQuando{QDate(2026, 12, 12), QTime(10, 20, 30)};
    TTributacaoItem tela;
    mrqtest::CaixaCFOPTeste caixa;
    TListaItens itens;
    TClass_Compra compra{3};
    TClass_Produto produto{2};
    TLancamentoPerdas perdas{compra, produto};
    TReg_ESTLCT1c capa;
};

TEST_F(LancamentoPerdas, NotaD1EscreveCadaLinhaDoLadoDaEntrada) {
    duasLinhas();
    ASSERT_EQ(postar(entrada()), "");
    // Header: the branch is its own supplier, kind 4 "Perdas", the losses counter moved on.
    EXPECT_EQ(capa.Nota, 1);
    EXPECT_EQ(
        linhas("select concat_ws('|', lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_dt_emissao, "
               "lct_nat_oper, lct_vlr_nota, lct_base_icm, lct_vlr_icm, lct_per_icm, lct_vlr_isento, "
               "lct_base_icm_ret, lct_usuario, lct_hora, lct_grupo, lct_conta, lct_fg_orig) from estlct1c"),
        QStringList{"1|4|1|1|01|2026-12-12|5927|79.30|9.30|1.67|17.96|0.00|0.00|DEMO|10:20:30|3|1|1"});
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct4c where lct_fg=1 and lct_nota=1"), "1");
    EXPECT_EQ(mrqtest::queryValue("select seq_ult_percas_vcto from scfseq2 where seq_fg=1"), "2");
    // Items with their CFOP, taxes (a line under ST keeps no ICMS base) and no IPI.
    EXPECT_EQ(
        linhas("select concat_ws('|', lct_seq, lct_codigo, lct_qtde, lct_vlr_total, lct_cfop) from estlct2c "
               "order by lct_seq"),
        (QStringList{"1|1001|3|9.30|5927", "2|1004|2|70.00|5927"}));
    EXPECT_EQ(linhas("select concat_ws('|', lct_seq, lct_tipo_tributacao, lct_base_icms, lct_aliq_icms, "
                     "lct_vlr_icms, lct_vlr_ipi) from estlct3c order by lct_seq"),
              (QStringList{"1|0|9.30|18.00|1.67|0.0000", "2|1|0.00|0.00|0.00|0.0000"}));
    // Tax records under the entry-side key with the supplier as participant.
    EXPECT_EQ(
        linhas("select concat_ws('|', lct_base_oper, lct_tipo, lct_nota, lct_seq, lct_codigo_participante, "
               "lct_cfop_lcto) from lctcfop order by lct_seq"),
        (QStringList{"1|4|1|1|1|5927", "1|4|1|2|1|5927"}));
    EXPECT_EQ(
        linhas("select concat_ws('|', lct_seq, lct_valor_bc, lct_valor_icms) from lcticms order by lct_seq"),
        QStringList{"1|9.3000|1.6700"});
    // The loss reason of each line.
    EXPECT_EQ(linhas("select concat_ws('|', cpr_seq, cpr_str_info) from cprinf2 where cpr_operacao=1 "
                     "order by cpr_seq"),
              (QStringList{"1|2#Vencimento", "2|1#Avaria"}));
    // Stock out as a loss (sign 2) of the supplier's note; the lot movement and the lot balance.
    EXPECT_EQ(
        linhas("select concat_ws('|', raz_codigo, raz_documento, raz_operacao, raz_cli_forn, raz_quantidade, "
               "raz_sinal, raz_nat_oper) from estraz order by raz_codigo"),
        (QStringList{"1001|1|14|00001|3|2|5927", "1004|1|14|00001|2|2|5927"}));
    EXPECT_EQ(linhas("select concat_ws('|', cad_codigo, cad_qtde_estoque) from estcad1 where cad_fg=1 and "
                     "cad_codigo in (1001, 1004) order by cad_codigo"),
              (QStringList{"1001|117", "1004|22"}));
    EXPECT_EQ(linhas("select concat_ws('|', mov_base_oper, mov_tipo, mov_nota, mov_cod_forn, mov_codigo, "
                     "mov_seq_in_nf, mov_lote, mov_qtde_lote) from lotmov"),
              QStringList{"1|4|1|1|1001|1|DP2401A|3"});
    EXPECT_EQ(mrqtest::queryValue("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1001 and "
                                  "lot_lote='DP2401A'"),
              "77");
    // The audit row of the posting.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog where log_documento='Docto: 1 Série: 01'"),
              "1");
}

// The tax row of a loss line from its tax entries, without a database.
TEST(TributoPerda, ICMSIsencaoEIPIDaLinha) {
    struct Caso {
        const char* nome;
        int tipoTributacao;
        bool isencao;          // a partial exemption of 12 % over 6.70
        const char* ipi;       // the line's IPI amount; null: none
        QStringList esperado;  // base, rate, value of ICMS; IPI; PIS base and rate
    } casos[] = {
        {"taxed line", 0, false, nullptr, {"10.00", "18.00", "1.80", "0.00", "10.00", "1.65"}},
        {"other kind keeps rate and value, not the base",
         2,
         false,
         nullptr,
         {"0.00", "18.00", "1.80", "0.00", "10.00", "1.65"}},
        {"partial exemption takes the place of the ICMS",
         0,
         true,
         nullptr,
         {"6.70", "12.00", "0.80", "0.00", "10.00", "1.65"}},
        // The line's PIS value (0.17) is no IPI: a line without IPI carries 0.
        {"IPI of its own", 0, false, "2.50", {"10.00", "18.00", "1.80", "2.50", "10.00", "1.65"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TProdutos_Dig item;
        item.Tributacao = std::make_unique<TPariCM3>();
        item.Tributacao->TipoTributacao = static_cast<std::uint8_t>(c.tipoTributacao);
        item.Tributacao->IndiceCST = 7;
        item.NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
        TNI_NotaImposto_Item& n = *item.NotaImposto;
        n.ICMS->lct_valor_bc = C("10.00");
        n.ICMS->lct_perc = C("18.00");
        n.ICMS->lct_valor_icms = C("1.80");
        n.PisCofins->lct_base_pis = C("10.00");
        n.PisCofins->lct_perc_pis = C("1.65");
        n.PisCofins->lct_valor_pis = C("0.17");
        n.CFOP->lct_cst_pis = 1;
        if (c.isencao) {
            n.ICMSIsencao->lct_valor_bc = C("6.70");
            n.ICMSIsencao->lct_perc_icms = C("12.00");
            n.ICMSIsencao->lct_valor_icms = C("0.80");
            n.ICMSIsencao->lct_perc_isencao_parcial = C("33.00");
        }
        if (c.ipi)
            n.Extras->lct_vlr_ipi_entrada = C(c.ipi);
        else
            n.Extras.reset();
        TReg_ChaveCompra chave;
        chave.FG = 1;
        chave.Nota = 9;
        chave.Tipo = TOperacaoCompra::Perdas;
        const TReg_ESTLCT3c r = TLancamentoPerdas::Tributo_Perda(chave, item, 4);
        EXPECT_EQ((QStringList{r.BaseICMS.toString(2), r.AliqICMS.toString(2), r.ValorICMS.toString(2),
                               r.ValorIPI.toString(2), r.BasePIS.toString(2), r.AliqPIS.toString(2)}),
                  c.esperado);
        EXPECT_EQ(r.Sequencia, 4);
        EXPECT_EQ(r.Nota, 9);
        EXPECT_EQ(r.CST, 7);
        EXPECT_EQ(r.CSTPIS, 0);  // CST 01 is the first PIS kind
    }
    EXPECT_EQ(TLancamentoPerdas::Texto_MotivoPerda(2), "2#Vencimento");
    EXPECT_EQ(TLancamentoPerdas::Texto_MotivoPerda(10), "10#Devolução ao Fornecedor/Distribuidora");
}

TEST_F(LancamentoPerdas, RecusasDoCabecalhoNadaGravam) {
    duasLinhas();
    struct Caso {
        const char* nome;
        std::function<void(TEntradaPerdas&)> muda;
        QString status;
    } casos[] = {
        {"another operation", [](TEntradaPerdas& e) { e.Operacao = 1; },
         "Erro em Lancar_Registro_MovimentacaoCompra - Operação não identificada"},
        {"no CFOP", [](TEntradaPerdas& e) { e.CFOP = 0; }, "Natureza de Operação não Localizada."},
        {"NFC-e", [](TEntradaPerdas& e) { e.TipoNota = 3; },
         "O tipo de nota escolhido não permite o lançamento de perdas."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TEntradaPerdas e = entrada();
        c.muda(e);
        EXPECT_EQ(postar(e), c.status);
        EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1c"), "0");
    }
    // A branch without the chart-of-accounts link of losses is told where to set it.
    mrqtest::execSql("delete from scclig where lig_fg=1");
    EXPECT_TRUE(postar(entrada()).startsWith("Registro referente a ligação de operação e plano de contas"));
    mrqtest::execSql("insert into scclig (lig_fg, lig_operacao, lig_grupo, lig_conta) values (1, 6, 3, 1)");
}

// The stored losses counter is a floor: numbers already posted are skipped, and the counter moves
// past the number taken.
TEST_F(LancamentoPerdas, NumeracaoD1PulaNotasLancadas) {
    linha("1004", 1, "35.00", QString(), 8);
    mrqtest::execSql("insert into scfseq2 (seq_fg, seq_ult_percas_vcto) values (1, 10)");
    mrqtest::execSql(
        "insert into estlct1c (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_dt_emissao) "
        "values (1, 4, 10, 1, '01', '2026-12-01'), (1, 4, 11, 1, '01', '2026-12-01'), "
        "(1, 4, 12, 1, '01', '2026-12-01')");
    ASSERT_EQ(postar(entrada()), "");
    EXPECT_EQ(capa.Nota, 13);
    EXPECT_EQ(mrqtest::queryValue("select seq_ult_percas_vcto from scfseq2 where seq_fg=1"), "14");
    EXPECT_EQ(mrqtest::queryValue("select cpr_str_info from cprinf2 where cpr_nota=13 and cpr_operacao=1"),
              "8#Outros");
}

// A failure of any one statement of the posting leaves every table as it was and the counters
// where they were; the next attempt posts the note whole.
TEST_F(LancamentoPerdas, FalhaEmQualquerComandoNadaDeixa) {
    duasLinhas();
    const notateste::FalhasEmSequencia falhas =
        notateste::FalharCadaComando([&] { return postar(entrada()); }, [&] {
            // The audit row is written again after a failure: the note went through whole.
            EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct2c"), "2");
            limparPerdas();
        });
    const int comandos = falhas.Comandos;
    const QStringList& absorvidas = falhas.Absorvidas;
    EXPECT_GT(comandos, 20);
    // Only the audit rows (the header's and the stock's) absorb a failure: they are inserted again.
    EXPECT_FALSE(absorvidas.isEmpty());
    EXPECT_EQ(absorvidas.count("insert into scflog"), absorvidas.size())
        << absorvidas.join("; ").toStdString();
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct2c"), "2");
    EXPECT_EQ(mrqtest::queryValue("select cad_qtde_estoque from estcad1 where cad_fg=1 and cad_codigo=1001"),
              "117");
}

// M1 losses take the branch's M1 numbers: the typed number of a hand-written series (refused when
// taken), otherwise the next number of the series, which moves on.
TEST_F(LancamentoPerdas, NumeracaoM1DaSerieDaFilial) {
    linha("1004", 1, "35.00", QString(), 0);
    TEntradaPerdas e = entrada(0);
    e.Serie = "1";  // hand-written series of branch 1
    EXPECT_EQ(postar(e), "Falta informar o número da Nota Fiscal M1 manuscrita");
    e.NumeroManuscrito = 500;
    ASSERT_EQ(postar(e), "");
    EXPECT_EQ(mrqtest::queryColumn("select concat_ws('|', lct_tipo, lct_nota, lct_modelo) from estlct1c"),
              QStringList{"12|500|01"});
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    EXPECT_EQ(postar(e), "<.NO_MSG.>");
    EXPECT_EQ(
        PoliticaCaixas::Transcricao().last().caixa.texto,
        "A Nota Fiscal M1 manuscrita de número 500 e série 1 já foi lançada.\rVerifique se o número da nota "
        "a lançar foi informado corretamente");
    // A printed series: the next number of the branch's M1 numbering, which moves on.
    mrqtest::execSql("update scfseq3 set seq_nf_manuscrita='0' where seq_id_processo='FG_001_NFMODUN_S1'");
    e.NumeroManuscrito = 0;
    ASSERT_EQ(postar(e), "");
    const int primeira = capa.Nota;
    ASSERT_EQ(postar(e), "");
    EXPECT_EQ(capa.Nota, primeira + 1);
    EXPECT_NE(primeira, 500);
    mrqtest::execSql(
        "update scfseq3 set seq_nf_manuscrita='1', seq_val_processo=15 where "
        "seq_id_processo='FG_001_NFMODUN_S1'");
}

// What a line carries beyond its taxes: the ICMS excluded from its PIS/COFINS base (information 6),
// its PIS/COFINS legal code (information 3), and a partial exemption, which a loss keeps as an entry
// of its own beside the ICMS entry.
TEST_F(LancamentoPerdas, InformacoesEIsencaoDaLinha) {
    linha("1001", 3, "3.10", QString(), 4);
    const TEntradaPerdas e = entrada();
    TransacaoHost transacao;
    ASSERT_EQ(perdas.Lancar_Registro_MovimentacaoCompra(e, capa), "");
    TProdutos_Dig& item = itens.Item(0);
    item.InfoExcluirICMS->Excluido = true;
    item.InfoExcluirICMS->ValorICMSExcluido = C("1.67");
    item.NotaImposto->PisCofins->codigo_lei_piscofins = 7;
    TNI_LctoICMSIsencao& isencao = *item.NotaImposto->ICMSIsencao;
    isencao.lct_valor_bc = C("5.00");
    isencao.lct_perc_icms = C("18.00");
    isencao.lct_valor_icms = C("0.90");
    isencao.lct_perc_isencao_parcial = C("46.24");
    ASSERT_EQ(perdas.Lancar_Registro_MovimentacaoItensCompra(capa, itens, e.Operacao), "");
    transacao.Commit();
    EXPECT_EQ(linhas("select concat_ws('|', cpr_operacao, cpr_str_info) from cprinf2 order by cpr_operacao"),
              (QStringList{"1|4#Perda no Processo", "3|7", "6|V_ICMS=1.67|"}));
    EXPECT_EQ(linhas("select concat_ws('|', lct_base_icms, lct_aliq_icms, lct_vlr_icms) from estlct3c"),
              QStringList{"5.00|18.00|0.90"});
    EXPECT_EQ(linhas("select concat_ws('|', lct_valor_bc, lct_valor_icms) from lcticmsisencao"),
              QStringList{"5.0000|0.9000"});
    EXPECT_EQ(linhas("select concat_ws('|', lct_valor_bc, lct_valor_icms) from lcticms"),
              QStringList{"9.3000|1.6700"});
}

// An NF-e loss posts the NF-e number the entry's earlier attempt kept on its series while it is
// still free, reserved again at the central server for this session; a number kept on another
// series (the clerk changed it) is no number of this one and is not asked for.
TEST_F(LancamentoPerdas, NFeReusaONumeroReservado) {
    mrqservices::ServidorCentralSeq central;
    ASSERT_GT(central.iniciar(), 0);
    ParametrosHost::Definir(P::EnderecoServidorCentral,
                            QStringLiteral("http://127.0.0.1:%1/seq/").arg(central.porta()));
    const struct {
        const char* nome;
        const char* serieGuardada;
        bool mantido;
    } casos[] = {{"same series", "1", true}, {"another series", "2", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        limparPerdas();
        itens.Limpar();
        const qsizetype antes = central.requisicoes().size();
        linha("1004", 1, "35.00", QString(), 0);
        TNFeReservada reservada{1600, c.serieGuardada};
        perdas.NFeReservada = &reservada;
        TEntradaPerdas e = entrada(2);
        e.Serie = "1";
        ASSERT_EQ(postar(e), "");
        const QString nota = mrqtest::queryValue("select lct_nota from estlct1c");
        EXPECT_EQ(nota == "1600", c.mantido) << nota.toStdString();
        EXPECT_EQ(reservada.Numero, nota.toInt());
        EXPECT_EQ(reservada.Serie, "1");
        QStringList reservas;
        for (const auto& r : central.requisicoes().mid(antes))
            if (r.campo("idoperacao") == "19") reservas << r.campo("parametro1");
        EXPECT_EQ(reservas, QStringList{nota});
    }
}

}  // namespace
