// The sale side on the demo chain and the real server: a customer return (D1) and an agreement note
// (M1) with their headers, payment split, lines, tax rows, tax records, stock and lots; the discount
// split over the lines; the kinds by note type; a failure of any statement leaving nothing behind.
#include <gtest/gtest.h>

#include "documents/ListaItens.h"
#include "documents/RegrasNota.h"
#include "documents/tests/NotaTransferenciaTeste.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "documents/uClass_Venda_Devolucao.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/LancamentoVenda.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaTeste.h"

namespace {

using P = ParametroHost;

// Rows of the posting; the demo's returned sale is kept.
const QStringList kTabelasVenda = {"estlct3v",          "estlct4v",  "estlct7v", "estlct9v", "vdainf1",
                                   "vdainf2",           "estven",    "lctpc",    "lotmov",   "estraz",
                                   "estraz2",           "estsld",    "scflog",   "scfseq",   "scfseq2",
                                   "fullpoints_enviar", "mtahistvda"};

class LancamentoVenda : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos({"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                                        "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
                                        "07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql"},
                                       "venda");
        // The customer of the returns.
        mrqtest::clienteDosRetornos();
    }
    void SetUp() override {
        mrqtest::prepararTela({{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}});
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::LimparTranscricao();
        mrqtest::clearTables(kTabelasVenda);
        mrqtest::execSql(
            "delete from estlct1v where lct_nota<>500; delete from estlct2v where lct_nota<>500;"
            "delete from lctcfop where lct_nota<>500; delete from lcticms where lct_nota<>500");
        mrqtest::restaurarSaldos("venda");
    }
    void TearDown() override {
        Host_FalharComando(0);
        mrqtest::execSql("update scfemp set scf_enquadramento=3 where scf_fg=1");
    }

    void preparar(int operacao) {
        TContextoTributacaoItem& c = tela.Contexto;
        c.Operacao = operacao;
        c.UFDestino = c.UFFilial = "SP";
        c.TipoNota = 1;
        c.DataHoraLancamento = kQuando;
        // Returns come from the demo's M1 sale 500 of branch 1.
        c.FilialVendaOrigem = 1;
        c.TipoVendaOrigem = static_cast<int>(TOperacaoVenda::VendaFormularioM1);
        c.NotaVendaOrigem = notaOrigem;
        c.SerieVendaOrigem = "--";
        tela.Criar_TributacaoLancamento(operacao, false, 1, kQuando.date());
        ASSERT_EQ(tela.LoadNaturezaOperacao(caixa, "SP"), QString());
        ASSERT_FALSE(caixa.itens.isEmpty());
        venda.CalcularImpostos = [this](int) {
            std::vector<TProdutos_Dig*> linhas;
            for (int i = 0; i < itens.Qtde(); ++i) linhas.push_back(&itens.Item(i));
            QString status;
            tela.CalcularICMS(linhas, status);
            return status;
        };
    }
    void linha(const char* codigo, int qtde, const char* unitario, const QString& lotes = QString(),
               int seqVenda = -1) {
        mrqtest::adicionarLinha(itens, tela, caixa, codigo, qtde, unitario, lotes, 0, seqVenda);
    }
    // Dipirona back into lot DP2401A (2 units) and one sunscreen.
    void duasLinhas() {
        QString lotes;
        TClass_Lote::Add_LoteToString(lotes, "DP2401A", QDate(2024, 6, 1), QDate(2027, 6, 30), 2,
                                      "1012345670011", true);
        linha("1001", 2, "3.10", lotes, 1);
        linha("1004", 1, "35.00", QString(), 2);
    }
    TEntradaVenda entrada(int operacao, int tipoNota) const {
        TEntradaVenda e;
        e.Operacao = operacao;
        e.TipoNota = tipoNota;
        e.Serie = "--";
        e.FilialLogada = 1;
        e.FilialFisica = "1";
        e.UF = "SP";
        e.Vendedor = 2;
        e.Empresa = "1";
        e.Cliente = "7";
        e.ParteRegistro.Nome = "CLIENTE DEMO";
        e.DataHora = kQuando;
        e.Hora = "10:20:30";
        e.CFOPCaixa = caixa.itens.value(0).toInt();
        e.ValorNota = itens.Bruto();
        e.Bruto = itens.Bruto();
        e.Usuario = "DEMO";
        e.TextoOperacao = operacao == 6 ? "Retorno Cliente" : "Nota Convênio";
        e.Aplicacao = "FMRQ415";
        return e;
    }
    QString postar(const TEntradaVenda& e) {
        TransacaoHost transacao;
        QString status = venda.Lancar_Registro_MovimentacaoVda(e, itens, capa);
        if (status.isEmpty()) status = venda.Lancar_Registro_MovimentacaoItensVenda(e, itens, capa);
        if (status.isEmpty()) transacao.Commit();
        return status;
    }
    // Sale 501 of customer 7: the dipyrone twice at different prices (5 at 15.50; 5 at 10.00 less
    // 0.50) with the sunscreen between, PIS 1.65 % and COFINS 7.6 % on the dipyrone. The branch
    // adjusts the PIS/COFINS of returns (regime 1) and the database's version asks for it.
    TReg_CapaVenda vendaRepetida() {
        mrqtest::execSql(
            "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend, lct_empresa, "
            "lct_cod_cliente, lct_dt_emissao, lct_nat_oper, lct_vlr_nota, lct_mod_pgto, lct_hora) values "
            "(1, 8, 501, '--', 2, 1, 7, '2026-12-01', 5102, 95.00, 1, '09:00:00');"
            "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
            "lct_vlr_total, lct_vlr_descto) values (1, 8, 501, '--', 1, 1001, 5, 15.50, 0),"
            " (1, 8, 501, '--', 2, 1004, 2, 70.00, 0), (1, 8, 501, '--', 3, 1001, 5, 10.00, 0.50);"
            "insert into estlct3v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cst, lct_pis_base, "
            "lct_pis_aliq, lct_pis_cst, lct_cofins_base, lct_cofins_aliq, lct_cofins_cst) values "
            "(1, 8, 501, '--', 1, '0', 15.50, 1.65, '1', 15.50, 7.6, '1'),"
            " (1, 8, 501, '--', 2, '0', 0, 0, '4', 0, 0, '4'), (1, 8, 501, '--', 3, '0', 9.50, 1.65, '1', "
            "9.50, 7.6, '1');"
            "insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
            "lct_codigo_participante, lct_cfop_lcto, lct_origem_mercadoria, lct_cst_csosn) values "
            "(1, 0, 8, 501, '--', 1, 0, 5102, 0, 0), (1, 0, 8, 501, '--', 2, 0, 5405, 0, 60),"
            " (1, 0, 8, 501, '--', 3, 0, 5102, 0, 0);"
            "insert into lcticms (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
            "lct_codigo_participante, lct_valor_bc, lct_perc, lct_valor_icms) values "
            "(1, 0, 8, 501, '--', 1, 0, 15.50, 18.0000, 2.79), (1, 0, 8, 501, '--', 3, 0, 9.50, 18.0000, "
            "1.71);"
            "update scfemp set scf_enquadramento=1 where scf_fg=1");
        ParametrosHost::Definir(P::VersaoBanco, "1.0.138.5");
        return mrqtest::vendaM1(501);
    }
    // A return of two dipyrone of the sale 501 line `seqVenda` (the line's taxes taken from it when
    // the sequence is known).
    TEntradaVenda retornoDaVendaRepetida(int seqVenda) {
        const TReg_CapaVenda venda = vendaRepetida();
        notaOrigem = 501;
        preparar(6);
        QString lotes;
        TClass_Lote::Add_LoteToString(lotes, "DP2401A", QDate(2024, 6, 1), QDate(2027, 6, 30), 2,
                                      "1012345670011", true);
        linha("1001", 2, "3.10", lotes, seqVenda);
        TEntradaVenda e = entrada(6, 1);
        e.TemVendaRetornada = true;
        e.VendaRetornada = venda;
        return e;
    }
    static QStringList linhas(const char* sql) { return mrqtest::queryColumn(QString::fromUtf8(sql)); }
    static QString valor(const char* sql) { return mrqtest::queryValue(QString::fromUtf8(sql)); }

    const QDateTime kQuando{QDate(2026, 12, 12), QTime(10, 20, 30)};
    // The sale whose tax records the lines of a return take (0: none).
    int notaOrigem = 500;
    TTributacaoItem tela;
    mrqtest::CaixaCFOPTeste caixa;
    TListaItens itens;
    TClass_Transferencia transferencia{3};
    TClass_Produto produto{2};
    TClass_Venda objVenda{3};
    TLancamentoTransferencia estoque{transferencia, produto, objVenda};
    TLancamentoVenda venda{objVenda, estoque};
    TReg_CapaVenda capa;
};

TEST_F(LancamentoVenda, RetornoClienteD1DevolveEstoqueELotes) {
    preparar(6);
    duasLinhas();
    const QString estoqueAntes = valor(
        "select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 "
        "where cad_fg=1 and cad_codigo in (1001,1004)");
    ASSERT_EQ(postar(entrada(6, 1)), "");
    const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::RetornoCliente);
    EXPECT_EQ(capa.Operacao, TOperacaoVenda::RetornoCliente);
    EXPECT_GT(capa.Nota, 0);
    EXPECT_EQ(
        linhas(
            "select concat_ws('|', lct_fg, lct_tipo, lct_nota, lct_cod_vend, lct_empresa, lct_cod_cliente, "
            "lct_vlr_nota, lct_mod_pgto, lct_grupo, lct_conta, lct_hora) from estlct1v where lct_nota<>500"),
        QStringList{QString("1|%1|%2|2|1|7|41.20|1|3|1|10:20:30").arg(tipo).arg(capa.Nota)});
    // The title number of the receivable is set.
    EXPECT_FALSE(valor("select lct_duplicata from estlct1v where lct_nota<>500").isEmpty());
    // A return without a chosen sale still carries its (empty) payment split.
    EXPECT_EQ(
        linhas("select concat_ws('|', lct_tipo, lct_nota, lct_entr_dinheiro, lct_grupo_dev) from estlct9v"),
        QStringList{QString("%1|%2|0.00|0").arg(tipo).arg(capa.Nota)});
    EXPECT_EQ(linhas("select concat_ws('|', lct_seq, lct_codigo, lct_qtde, lct_vlr_total) from estlct2v "
                     "where lct_nota<>500 "
                     "order by lct_seq"),
              (QStringList{"1|1001|2|6.20", "2|1004|1|35.00"}));
    EXPECT_EQ(valor("select count(*) from estlct3v"), "2");
    EXPECT_EQ(linhas("select concat_ws('|', lct_base_oper, lct_tipo, lct_seq) from lctcfop where "
                     "lct_nota<>500 order by lct_seq"),
              (QStringList{QString("0|%1|1").arg(tipo), QString("0|%1|2").arg(tipo)}));
    // Stock comes back with sign 1; the lot takes its units back.
    EXPECT_EQ(
        linhas(
            "select concat_ws('|', raz_codigo, raz_quantidade, raz_sinal) from estraz order by raz_codigo"),
        (QStringList{"1001|2|1", "1004|1|1"}));
    const QStringList antes = estoqueAntes.split(',');
    EXPECT_EQ(
        valor("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 where cad_fg=1 and "
              "cad_codigo in (1001,1004)"),
        QString("%1,%2").arg(antes[0].toInt() + 2).arg(antes[1].toInt() + 1));
    EXPECT_EQ(
        linhas(
            "select concat_ws('|', mov_base_oper, mov_tipo, mov_nota, mov_lote, mov_qtde_lote) from lotmov"),
        QStringList{QString("0|%1|%2|DP2401A|2").arg(tipo).arg(capa.Nota)});
    EXPECT_EQ(valor("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1001 and lot_lote='DP2401A'"),
              "82");
    EXPECT_EQ(valor("select count(*) from vdainf1"), "0") << "moves stock, no traceability";
    EXPECT_EQ(mrqtest::queryValue(
                  QString("select count(*) from scflog where log_documento='Docto: %1 Série: Padrão'")
                      .arg(capa.Nota)),
              "1");
}

// The goods of a customer return come back at their cost: under a CFOP with the average-cost switch
// the product's average and book costs take the returned cost in (the stock as it was before the
// return, plus the quantity at the line's cost price); without the switch they stay.
TEST_F(LancamentoVenda, RetornoClienteEntraNoCustoMedio) {
    for (const bool chave : {true, false}) {
        SCOPED_TRACE(chave ? "CFOP with the switch" : "CFOP without it");
        mrqtest::execSql(QStringLiteral("update scfcfo set cfo_cmv_entrada='%1'").arg(chave ? 1 : 0));
        mrqtest::execSql(
            "update estcad1 set cad_qtde_estoque=8, cad_custo_medio=10, cad_custo_contabil=10, "
            "cad_custo_medio_contabil=10 where cad_fg=1 and cad_codigo=1001");
        const double custo =
            valor("select cad_pcusto from estcad1 where cad_fg=1 and cad_codigo=1001").toDouble();
        ASSERT_GT(custo, 0);
        itens = TListaItens();
        preparar(6);
        linha("1001", 2, "3.10", QString(), 1);
        ASSERT_EQ(postar(entrada(6, 1)), "");
        // (8 x 10 + 2 x cost) / 10 for the averages; the book cost of a return is its unit cost.
        const QString esperado =
            chave ? QString("10|%1|%2|%1").arg((80 + 2 * custo) / 10, 0, 'f', 4).arg(custo, 0, 'f', 4)
                  : QString("10|10.0000|10.0000|10.0000");
        EXPECT_EQ(
            valor("select concat_ws('|', cad_qtde_estoque, round(cad_custo_medio, 4), cad_custo_contabil, "
                  "round(cad_custo_medio_contabil, 4)) from estcad1 where cad_fg=1 and cad_codigo=1001"),
            esperado);
    }
}

// A return that does not move stock, or that carries traceability, is marked on the note (kind-49
// block "1") and, with a traceability text, says so in the log's audit row; its lines move no stock.
TEST_F(LancamentoVenda, RetornoSemEstoqueOuComRastreioMarcaANota) {
    struct Caso {
        const char* nome;
        bool movimenta, rastreio;
        const char* texto;
        QStringList auditoria;  // the traceability audit row ("" none)
    } casos[] = {
        {"does not move stock", false, false, "", {}},
        {"traceability text", true, true, "LOTE=DP2401A;", {"DevRastreio:LOTE=DP2401A;"}},
        {"blank text, marked, no stock",
         false,
         true,
         "",
         {"DevRastreio:SEMRASTREIO;NFg=1;NNm=500;NTp=0;NSr=--;NaoMovEst=Chk;"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        itens = TListaItens();
        preparar(6);
        duasLinhas();
        TEntradaVenda e = entrada(6, 1);
        e.MovimentaEstoque = c.movimenta;
        e.Rastreio = c.rastreio;
        e.TextoRastreio = c.texto;
        e.VendaRetornada.FG = 1;
        e.VendaRetornada.Nota = 500;
        ASSERT_EQ(postar(e), "");
        EXPECT_EQ(valor("select count(*) from estraz"), "0");
        EXPECT_EQ(valor("select count(*) from lotmov"), "0");
        EXPECT_EQ(linhas("select vda_str_info from vdainf1"), QStringList{"1"});
        EXPECT_EQ(linhas("select log_documento from scflog where log_documento like 'DevRastreio:%'"),
                  c.auditoria);
        const QString docto = QString("Docto: %1 Série: Padrão").arg(capa.Nota) +
                              (c.movimenta ? QString() : QString(" NMovEst=Chk"));
        EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog where log_documento='" + docto + "'"),
                  "1");
    }
}

// A return chosen from the demo's sale 500: the sale's payment split is copied with the sale's
// accounts as the return accounts, and each sale item counts what came back.
TEST_F(LancamentoVenda, RetornoDaVendaContaODevolvido) {
    preparar(6);
    duasLinhas();
    mrqtest::execSql(
        "insert into estlct9v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_entr_dinheiro, lct_entr_cheque, "
        "lct_entr_cartao, lct_ch_troco, lct_ch_nr) values (1, 8, 500, '--', 50.00, 0, 35.50, 0, 0);"
        "insert into vdainf2 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_seq, vda_produto, vda_operacao, "
        "vda_str_info, vda_dt_emissao) values (1, 8, 500, '--', 1, 1001, 4, '1', '2026-12-01')");
    TEntradaVenda e = entrada(6, 1);
    e.TemVendaRetornada = true;
    e.VendaRetornada = mrqtest::vendaM1(500);
    ASSERT_EQ(postar(e), "");
    EXPECT_EQ(
        linhas("select concat_ws('|', lct_entr_dinheiro, lct_entr_cartao, lct_grupo_dev, lct_conta_dev) "
               "from estlct9v where lct_nota<>500"),
        QStringList{"50.00|35.50|1|2"});
    EXPECT_EQ(
        linhas("select concat_ws('|', vda_seq, vda_produto, vda_str_info) from vdainf2 where vda_nota=500 "
               "and vda_operacao=4 order by vda_seq"),
        (QStringList{"1|1001|3", "2|1004|1"}));
}

// A return of the whole sale takes one sale off the seller's month; one of part of it (as the sale
// chooser says) leaves the sale counted, while its lines still come off the day.
TEST_F(LancamentoVenda, RetornoParcialNaoDescontaAVendaDoMes) {
    const struct {
        bool parcial;
        const char* vendasMes;
    } casos[] = {{false, "-1"}, {true, "0"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.parcial);
        SetUp();
        itens = TListaItens();
        preparar(6);
        duasLinhas();
        TEntradaVenda e = entrada(6, 1);
        e.TemVendaRetornada = true;
        e.VendaRetornada = mrqtest::vendaM1(500);
        e.RetornoParcial = c.parcial;
        ASSERT_EQ(postar(e), "");
        EXPECT_EQ(valor("select group_concat(ven_qtde_vendas) from estven where ven_codigo=-1"), c.vendasMes);
        EXPECT_EQ(linhas("select concat_ws('|', ven_codigo, ven_qtde_vendida) from estven where ven_codigo>0 "
                         "order by ven_codigo"),
                  (QStringList{"1001|-2", "1004|-1"}));
    }
}

TEST_F(LancamentoVenda, NotaConvenioM1RateiaODesconto) {
    preparar(5);
    linha("1004", 1, "10.00");
    linha("1004", 1, "10.00");
    linha("1004", 1, "10.00");
    TEntradaVenda e = entrada(5, 0);
    e.Desconto = C("10.00");
    ASSERT_EQ(postar(e), "");
    EXPECT_EQ(capa.Operacao, TOperacaoVenda::NotaConvenio);
    EXPECT_EQ(linhas("select concat_ws('|', lct_cod_vend, lct_empresa, lct_cod_cliente, lct_descto_conv) "
                     "from estlct1v where lct_nota<>500"),
              QStringList{"0|1|0|10.00"});
    EXPECT_EQ(linhas("select lct_vlr_descto from estlct2v where lct_nota<>500 order by lct_seq"),
              (QStringList{"3.33", "3.33", "3.34"}));
    EXPECT_EQ(valor("select count(*) from estlct9v"), "0") << "no payment split of an agreement note";
    EXPECT_EQ(valor("select count(*) from estlct3v"), "3");
}

// What the lines were worth in the returned sale: their sum, never below 0; a return's header
// carries it.
// An offline NFC-e homologation is dated an hour before the server's clock; just after midnight it
// falls on 23:00 of the day before.
TEST(HoraHomologacaoNFCe, UmaHoraAntes) {
    const struct {
        QDate data;
        const char* hora;
        QDate dataEsperada;
        const char* horaEsperada;
    } casos[] = {
        {QDate(2026, 12, 12), "10:20:30", QDate(2026, 12, 12), "09:20:30"},
        {QDate(2026, 12, 12), "01:00:00", QDate(2026, 12, 12), "00:00:00"},
        {QDate(2026, 12, 12), "00:59:59", QDate(2026, 12, 11), "23:00:00"},
        {QDate(2027, 1, 1), "00:00:10", QDate(2026, 12, 31), "23:00:00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.hora);
        TReg_CapaVenda capa;
        capa.DataEmissao = QDateTime(c.data, QTime(0, 0));
        capa.Hora = c.hora;
        TLancamentoVenda::Atrasar_UmaHora(capa);
        EXPECT_EQ(capa.DataEmissao.date(), c.dataEsperada);
        EXPECT_EQ(capa.Hora, c.horaEsperada);
    }
}

// The header of an NFC-e homologation takes the hour back only when it was issued offline.
TEST_F(LancamentoVenda, HomologacaoNFCeOfflineUmaHoraAntes) {
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline);
        SetUp();
        itens = TListaItens();
        preparar(11);
        linha("1004", 1, "35.00");
        TEntradaVenda e = entrada(11, RegrasNota::NFCe);
        e.HomologacaoNFCeOffline = offline;
        ASSERT_EQ(postar(e), "");
        EXPECT_EQ(valor("select lct_hora from estlct1v where lct_nota<>500"),
                  offline ? "09:20:30" : "10:20:30");
    }
}

TEST(TotalValorItens, SomaDosValoresOriginais) {
    struct Caso {
        const char* nome;
        QList<const char*> originais;
        const char* total;
    } casos[] = {
        {"no lines", {}, "0"},
        {"two returned lines", {"14.90", "35.00"}, "49.90"},
        {"a line without its sale's worth", {"14.90", "0"}, "14.90"},
        {"a negative sum", {"-20.00", "5.00"}, "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TListaItens itens;
        for (const char* original : c.originais) {
            itens.Adicionar(std::make_unique<TProdutos_Dig>());
            itens.Definir_ValorOriginal(itens.Qtde() - 1, C(original));
        }
        EXPECT_EQ(TLancamentoVenda::Get_TotalValorItens(itens), C(c.total));
    }
}

TEST_F(LancamentoVenda, CapaGuardaOValorOriginalDasLinhas) {
    preparar(6);
    duasLinhas();
    itens.Definir_ValorOriginal(0, C("6.50"));
    itens.Definir_ValorOriginal(1, C("36.00"));
    ASSERT_EQ(postar(entrada(6, 1)), "");
    EXPECT_EQ(capa.ValoresAdicionais[0], C("42.50"));
}

TEST(TipoVendaTela, TipoPorOperacaoENota) {
    struct Caso {
        int operacao, tipoNota;
        bool tem;
        TOperacaoVenda tipo;
    } casos[] = {
        {5, 0, true, TOperacaoVenda::NotaConvenio},
        {5, 2, true, TOperacaoVenda::NotaConvenioNFe},
        {6, 0, true, TOperacaoVenda::RetornoClienteM1},
        {6, 1, true, TOperacaoVenda::RetornoCliente},
        {6, 2, true, TOperacaoVenda::RetornoClienteNFe},
        {9, 2, true, TOperacaoVenda::HomologacaoNFe},
        {11, 3, true, TOperacaoVenda::HomologacaoNFCe},
        {12, 4, true, TOperacaoVenda::HomologacaoSAT},
        {5, 1, false, {}},
        {9, 0, false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1/%2").arg(c.operacao).arg(c.tipoNota).toStdString());
        TOperacaoVenda tipo = TOperacaoVenda::Geral;
        EXPECT_EQ(TLancamentoVenda::Tipo_Venda(c.operacao, c.tipoNota, tipo), c.tem);
        if (c.tem) {
            EXPECT_EQ(tipo, c.tipo);
        }
    }
}

// A D1 note outside the customer return is refused before anything is written.
TEST_F(LancamentoVenda, D1ForaDoRetornoNadaGrava) {
    preparar(5);
    linha("1004", 1, "10.00");
    EXPECT_THROW(postar(entrada(5, 1)), std::exception);
    EXPECT_EQ(valor("select count(*) from estlct1v where lct_nota<>500"), "0");
}

// A failure of any one statement of the posting leaves every table as it was; only the audit rows
// absorb a failure (they are inserted again) and then the note goes through whole.
TEST_F(LancamentoVenda, FalhaEmQualquerComandoNadaDeixa) {
    preparar(6);
    duasLinhas();
    const notateste::FalhasEmSequencia falhas =
        notateste::FalharCadaComando([&] { return postar(entrada(6, 1)); }, [&] { SetUp(); });
    const int comandos = falhas.Comandos;
    const QStringList& absorvidas = falhas.Absorvidas;
    EXPECT_GT(comandos, 20);
    EXPECT_EQ(absorvidas.count("insert into scflog"), absorvidas.size())
        << absorvidas.join("; ").toStdString();
    EXPECT_EQ(valor("select count(*) from estlct2v where lct_nota<>500"), "2");
}

// An agreement note issued in its print mode keeps the coupons of the sales it closes (first 250
// characters) as its block of kind 15; outside the mode, or without coupons, nothing. The block is
// written in the posting's transaction: a failure of any statement leaves nothing.
TEST_F(LancamentoVenda, NotaConvenioGuardaOsCuponsQueFecha) {
    preparar(5);
    linha("1004", 1, "10.00");
    TEntradaVenda e = entrada(5, 0);
    const QString cupons = QStringLiteral("  ECF 0001 COO 123456 VLR 10.00;") + QString(240, u'X');
    const auto postarComCupons = [&](const TEntradaVenda& en, const QString& texto) {
        TransacaoHost transacao;
        QString status = venda.Lancar_Registro_MovimentacaoVda(en, itens, capa);
        if (status.isEmpty()) status = venda.Lancar_Registro_MovimentacaoItensVenda(en, itens, capa);
        if (status.isEmpty()) status = venda.Lancar_InfoECFs_NotaConvenio(en, capa, texto);
        if (status.isEmpty()) transacao.Commit();
        return status;
    };
    const char* blocos = "select vda_str_info from vdainf1 where vda_nota<>500 and vda_operacao=16";
    ASSERT_EQ(postarComCupons(e, cupons), "");
    EXPECT_EQ(linhas(blocos), QStringList{}) << "outside the agreement print mode";

    e.ModoPrintConvenio = true;
    SetUp();
    ASSERT_EQ(postarComCupons(e, "   "), "");
    EXPECT_EQ(linhas(blocos), QStringList{}) << "no coupons";

    SetUp();
    const notateste::FalhasEmSequencia falhas =
        notateste::FalharCadaComando([&] { return postarComCupons(e, cupons); }, [&] { SetUp(); });
    EXPECT_EQ(falhas.Absorvidas.count("insert into scflog"), falhas.Absorvidas.size())
        << falhas.Absorvidas.join("; ").toStdString();
    EXPECT_EQ(linhas(blocos), QStringList{cupons.left(250).trimmed()});
}

// A return of a customer whose agreement is in the points programme (loyalty system 6) queues the
// note with its branch, number, type code, series and send kind 3; another system, or the sales
// module's handed-in return, queues nothing. The queue row goes with the posting: a failure of any
// statement leaves no row behind.
TEST_F(LancamentoVenda, RetornoDeConvenioFullPointsEntraNaFila) {
    struct Caso {
        const char* nome;
        int software;
        bool mrq600;
        bool enfileira;
    } casos[] = {{"points programme", 6, false, true},
                 {"another loyalty system", 5, false, false},
                 {"handed-in return of the sales module", 6, true, false}};
    const char* fila =
        "select concat_ws('|', fp_fg, fp_nota, fp_tipo, fp_serie, fp_tipo_envio, fp_status) from "
        "fullpoints_enviar";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        preparar(6);
        duasLinhas();
        TEntradaVenda e = entrada(6, 1);
        e.SoftwareFidelidade = c.software;
        e.ModoMRQ600 = e.ModoPrintRetorno = c.mrq600;
        ASSERT_EQ(postar(e), "");
        const QStringList esperado = c.enfileira
                                         ? QStringList{QStringLiteral("1|%1|%2|--|3|1")
                                                           .arg(capa.Nota)
                                                           .arg(TClass_Venda::Get_NumTipo(capa.Operacao))}
                                         : QStringList{};
        EXPECT_EQ(linhas(fila), esperado);
    }

    SetUp();
    preparar(6);
    duasLinhas();
    TEntradaVenda e = entrada(6, 1);
    e.SoftwareFidelidade = 6;
    const notateste::FalhasEmSequencia falhas =
        notateste::FalharCadaComando([&] { return postar(e); }, [&] { SetUp(); });
    EXPECT_EQ(falhas.Absorvidas.count("insert into scflog"), falhas.Absorvidas.size())
        << falhas.Absorvidas.join("; ").toStdString();
    EXPECT_EQ(linhas(fila).size(), 1);
}

// A returned line gives back the PIS/COFINS of the sale line it came from, found by its sequence
// in the sale: the dipyrone sold twice at different prices answers with the values of its own line,
// in the share returned (2 of 5).
TEST_F(LancamentoVenda, AjustePISCOFINSDaLinhaDaVenda) {
    struct Caso {
        const char* nome;
        int seqVenda;
        const char* valores;  // net, PIS base/rate/CST/value, COFINS base/rate/CST/value
    } casos[] = {
        {"the second line of the product", 3, "3.80|3.80|1.6500|1|0.06|3.80|7.6000|1|0.29"},
        {"the first line", 1, "6.20|6.20|1.6500|1|0.10|6.20|7.6000|1|0.47"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        itens = TListaItens();
        ASSERT_EQ(postar(retornoDaVendaRepetida(c.seqVenda)), "");
        const int tipo = TClass_Venda::Get_NumTipo(capa.Operacao);
        EXPECT_EQ(
            linhas(
                "select concat_ws('|', lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, "
                "lct_tipo_contrib, lct_tipo_ajuste, lct_cod_ajuste, date_format(lct_dt_ajuste, '%Y-%m-%d')) "
                "from estlct4v"),
            QStringList{QString("1|%1|%2|--|1|1001|101|0|06|2026-12-12").arg(tipo).arg(capa.Nota)});
        const QString historico =
            QString("Venda:501----01/12/2026, Devolução:%1----12/12/2026").arg(capa.Nota);
        EXPECT_EQ(linhas("select concat_ws('|', lct_historico, lct_desc_ajuste) from estlct4v"),
                  QStringList{historico + "|" + historico});
        EXPECT_EQ(linhas("select concat_ws('|', lct_vlr_liquido, lct_base_pis, lct_aliq_pis, lct_cst_pis, "
                         "lct_vlr_ajuste_pis, lct_base_cofins, lct_aliq_cofins, lct_cst_cofins, "
                         "lct_vlr_ajuste_cofins) from estlct4v"),
                  QStringList{c.valores});
        EXPECT_EQ(valor("select count(*) from estlct4v a join estlct3v t on t.lct_nota=a.lct_nota and "
                        "t.lct_tipo=a.lct_tipo and t.lct_seq=a.lct_seq and t.lct_cfop=a.lct_cfop"),
                  "1")
            << "the line's CFOP";
    }
}

// A return of 120 lines chosen from a sale of 120 lines, given back in the reverse order: each line
// keeps its sequence in the sale and its CFOP of the selection, and its adjustment carries its own
// sale line's values (each sale line sold at its own price: the net of the adjustment tells which
// line it came from) under the line's CFOP.
TEST_F(LancamentoVenda, RetornoDe120LinhasGuardaCadaSequencia) {
    constexpr int kLinhas = 120;
    const auto produto = [](int seq) { return seq % 2 ? 1001 : 1004; };
    QStringList linhas2v, linhas3v, linhasCFOP;
    for (int seq = 1; seq <= kLinhas; ++seq) {
        const bool dipirona = produto(seq) == 1001;
        linhas2v << QString("(1, 8, 601, '--', %1, %2, 2, %3, 0)").arg(seq).arg(produto(seq)).arg(2 * seq);
        linhas3v << QString("(1, 8, 601, '--', %1, '0', %2, 1.65, '1', %2, 7.6, '1')").arg(seq).arg(2 * seq);
        linhasCFOP << QString("(1, 0, 8, 601, '--', %1, 0, %2, 0, %3)")
                          .arg(seq)
                          .arg(dipirona ? 5102 : 5405)
                          .arg(dipirona ? 0 : 60);
    }
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend, lct_empresa, "
        "lct_cod_cliente, lct_dt_emissao, lct_nat_oper, lct_vlr_nota, lct_mod_pgto, lct_hora) values "
        "(1, 8, 601, '--', 2, 1, 7, '2026-12-01', 5102, 14520.00, 1, '09:00:00');"
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
        "lct_vlr_total, lct_vlr_descto) values " +
        linhas2v.join(',') +
        ";insert into estlct3v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cst, lct_pis_base, "
        "lct_pis_aliq, lct_pis_cst, lct_cofins_base, lct_cofins_aliq, lct_cofins_cst) values " +
        linhas3v.join(',') +
        ";insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_cfop_lcto, lct_origem_mercadoria, lct_cst_csosn) values " +
        linhasCFOP.join(',') + ";update scfemp set scf_enquadramento=1 where scf_fg=1");
    ParametrosHost::Definir(P::VersaoBanco, "1.0.138.5");
    notaOrigem = 601;
    preparar(6);
    // The selection's CFOP list, one per line in the screen's order.
    TContextoTributacaoItem& c = tela.Contexto;
    c.RetornoPorVenda = true;
    c.CFOPsVendaOrigem.clear();
    for (int i = 0; i < kLinhas; ++i) c.CFOPsVendaOrigem << (produto(kLinhas - i) == 1001 ? "1202" : "1411");
    for (int i = 0; i < kLinhas; ++i) {
        const int seq = kLinhas - i;
        c.QtdeItens = i;
        QString lotes;
        if (produto(seq) == 1001)
            TClass_Lote::Add_LoteToString(lotes, "DP2401A", QDate(2024, 6, 1), QDate(2027, 6, 30), 1,
                                          "1012345670011", true);
        linha(produto(seq) == 1001 ? "1001" : "1004", 1, QString::number(seq).toLatin1().constData(), lotes,
              seq);
    }
    TEntradaVenda e = entrada(6, 1);
    e.TemVendaRetornada = true;
    e.VendaRetornada = mrqtest::vendaM1(601);
    ASSERT_EQ(postar(e), "");
    const QString chave =
        QString(" lct_tipo=%1 and lct_nota=%2").arg(TClass_Venda::Get_NumTipo(capa.Operacao)).arg(capa.Nota);
    QStringList esperado, cfops;
    for (int k = 1; k <= kLinhas; ++k) {
        const int seq = kLinhas + 1 - k;
        esperado << QString("%1|%2|%3.00").arg(k).arg(produto(seq)).arg(seq);
        cfops << QString("%1|%2").arg(k).arg(produto(seq) == 1001 ? "1202" : "1411");
    }
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', lct_seq, lct_codigo, lct_vlr_liquido) from estlct4v "
                             "where" +
                             chave + " order by lct_seq"),
        esperado);
    EXPECT_EQ(mrqtest::queryColumn("select concat_ws('|', lct_seq, lct_cfop_lcto) from lctcfop where "
                                   "lct_base_oper=0 and" +
                                   chave + " order by lct_seq"),
              cfops)
        << "each line's CFOP of the selection";
    EXPECT_EQ(valor("select count(*) from estlct4v a join estlct3v t on t.lct_nota=a.lct_nota and "
                    "t.lct_tipo=a.lct_tipo and t.lct_seq=a.lct_seq and t.lct_cfop=a.lct_cfop"),
              QString::number(kLinhas))
        << "each adjustment under its line's CFOP";
}

// Where the adjustment does not apply the return still posts, without it; a line that the sale
// does not hold stops the return whole.
TEST_F(LancamentoVenda, AjustePISCOFINSSoOndeSeAplica) {
    struct Caso {
        const char* nome;
        std::function<void(TEntradaVenda&)> mudar;
        int seqVenda;
        QString status;
    };
    const std::vector<Caso> casos = {
        {"database before the adjustment",
         [](TEntradaVenda&) { ParametrosHost::Definir(P::VersaoBanco, "1.0.138.4"); }, 3, ""},
        {"branch of regime 2",
         [](TEntradaVenda&) { mrqtest::execSql("update scfemp set scf_enquadramento=3 where scf_fg=1"); }, 3,
         ""},
        {"left out by the user", [](TEntradaVenda& e) { e.SemAjustePISCOFINS = true; }, 3, ""},
        {"promotion return of the sales module",
         [](TEntradaVenda& e) { e.ModoMRQ600 = e.ModoPrintRetorno = true; }, 3, ""},
        {"no sale named", [](TEntradaVenda& e) { e.TemVendaRetornada = false; }, 3, ""},
        {"the sequence is another product's", [](TEntradaVenda&) {}, 2,
         "<Get_Valores_Devolucao_PIS_COFINS_BY_NF_Origem> : <.EOF.>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        itens = TListaItens();
        TEntradaVenda e = retornoDaVendaRepetida(c.seqVenda);
        c.mudar(e);
        EXPECT_EQ(postar(e), c.status);
        EXPECT_EQ(valor("select count(*) from estlct4v"), "0");
        EXPECT_EQ(valor("select count(*) from estlct1v where lct_nota not in (500, 501)"),
                  c.status.isEmpty() ? "1" : "0");
    }
}

// A return takes its lines off the day's sales of their seller and of the branch's manager, in a
// database that keeps sales targets; a traced return, or the sales module's promotion return, does
// not.
TEST_F(LancamentoVenda, RetornoDescontaAsVendasDoDia) {
    struct Caso {
        const char* nome;
        const char* versao;
        bool rastreio, mrq600;
        QStringList linhas;
    } casos[] = {
        {"targets kept", "1.0.142.2", false, false, {"0|2|1001|-2", "0|2|1004|-1", "1|1001|-2", "1|1004|-1"}},
        {"database before the targets", "1.0.142.1", false, false, {}},
        {"traced return", "1.0.142.2", true, false, {}},
        {"promotion return of the sales module", "1.0.142.2", false, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        itens = TListaItens();
        preparar(6);
        duasLinhas();
        ParametrosHost::Definir(P::VersaoBanco, c.versao);
        TEntradaVenda e = entrada(6, 1);
        e.Rastreio = c.rastreio;
        e.ModoMRQ600 = e.ModoPrintRetorno = c.mrq600;
        ASSERT_EQ(postar(e), "");
        QStringList esperado;
        for (const QString& l : c.linhas)
            esperado << (l.count('|') == 3 ? l : QString("1|%1|").arg(capa.Gerente) + l.section('|', 1));
        EXPECT_EQ(
            linhas("select concat_ws('|', vda_is_gerente, vda_colaborador, vda_produto, vda_qtde_itens) "
                   "from mtahistvda order by vda_is_gerente, vda_produto"),
            esperado);
    }
}

// A return whose customer is not registered stops with "Cliente não localizado", and one without
// lines is refused: the header goes back with the run, so no return note is ever left without its
// lines.
TEST_F(LancamentoVenda, RetornoSemClienteOuSemLinhasNaoDeixaNada) {
    struct Caso {
        const char* cliente;
        bool linhas;
        QString status;
    } casos[] = {
        {"999", true, "Cliente não localizado"},
        {"7", false, "Para processar, será necessário informar pelo menos 1 item"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cliente);
        SetUp();
        itens = TListaItens();
        preparar(6);
        if (c.linhas) duasLinhas();
        TEntradaVenda e = entrada(6, 1);
        e.Cliente = c.cliente;
        if (!c.linhas) e.ValorNota = C("10.00");
        EXPECT_EQ(postar(e), c.status);
        for (const char* tabela : {"estlct1v", "estlct2v"})
            EXPECT_EQ(mrqtest::queryValue(QString("select count(*) from %1 where lct_nota<>500").arg(tabela)),
                      "0")
                << tabela;
        for (const char* tabela : {"estlct3v", "estlct9v", "estraz", "lotmov", "scflog"})
            EXPECT_EQ(mrqtest::queryValue(QString("select count(*) from %1").arg(tabela)), "0") << tabela;
    }
}

// A return based on a sale takes back, per returned unit, the commission the sale line paid and the
// commission it had before its reduction, from the line of its own sequence (the product is sold on
// two lines). The sale line's offer-coverage discount stays with the sale.
TEST_F(LancamentoVenda, RetornoDevolveAComissaoDaLinhaDaVenda) {
    struct Caso {
        int seqVenda;
        QString comissao;
    } casos[] = {
        {1, "1.00|1.20|"},
        {3, "2.00|2.00|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.seqVenda);
        SetUp();
        itens = TListaItens();
        const TEntradaVenda e = retornoDaVendaRepetida(c.seqVenda);
        // Five units sold on each dipyrone line: 0.50 (0.60 before reduction) and 1.00 per unit.
        mrqtest::execSql(
            "update estlct2v set lct_comissao=2.50, lct_comissao_orig=3.00, "
            "lct_reducao_comissao='000010000050' where lct_nota=501 and lct_seq=1;"
            "update estlct2v set lct_comissao=5.00, lct_comissao_orig=5.00 where lct_nota=501 and lct_seq=3;"
            "insert into vdainf2 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_seq, vda_produto, vda_operacao, "
            "vda_str_info, vda_dt_emissao) values (1, 8, 501, '--', 1, 1001, 8, "
            "'3.10@2.90@6.45@0.00@0.00', '2026-12-01')");
        ASSERT_EQ(postar(e), "");
        EXPECT_EQ(linhas("select concat_ws('|', lct_comissao, lct_comissao_orig, lct_reducao_comissao) "
                         "from estlct2v where lct_nota not in (500, 501)"),
                  QStringList{c.comissao});
        EXPECT_EQ(valor("select count(*) from vdainf2 where vda_operacao=8 and vda_nota not in (500, 501)"),
                  "0");
    }
}

// A return typed without a sale pays back what the seller's table gives on the net line (2 % on the
// dipyrone), reduced by the seller's rule for the discount band (10 % matches the second entry,
// 1 % off); a seller without commission on the product type takes nothing back.
TEST_F(LancamentoVenda, RetornoSemVendaComissaoDaTabelaDoVendedor) {
    struct Caso {
        int vendedor;
        const char* desconto;
        QString comissao;
    } casos[] = {
        {1, "0", "3.10|3.10|"},
        {1, "10", "2.76|2.76|100020000100"},
        {2, "0", "0.00|0.00|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.vendedor).arg(c.desconto).toStdString());
        SetUp();
        itens = TListaItens();
        preparar(6);
        linha("1001", 5, "31.00", QString(), 1);
        TProdutos_Dig& item = itens.Item(0);
        item.InfoProduto.PercDesconto = C(c.desconto);
        item.InfoProduto.Desconto = item.ValorBruto() * C(c.desconto) / C("100");
        TEntradaVenda e = entrada(6, 1);
        e.Vendedor = c.vendedor;
        e.RetornoSemVenda = true;
        e.MovimentaEstoque = false;
        ASSERT_EQ(postar(e), "");
        EXPECT_EQ(linhas("select concat_ws('|', lct_comissao, lct_comissao_orig, lct_reducao_comissao) "
                         "from estlct2v where lct_nota<>500"),
                  QStringList{c.comissao});
    }
}

// A seller that cannot be read stops the return with the seller named, and nothing of the note is
// left: the screen's seller, or the line's own when the lines name another.
TEST_F(LancamentoVenda, VendedorNaoLidoNaComissaoNadaDeixa) {
    struct Caso {
        int vendedorTela, vendedorLinha;
    } casos[] = {{998, 0}, {2, 998}};
    QString naoLido;
    TClass_Vendedor(2).Consultar("998", true, "CÓDIGO DO VENDEDOR", naoLido);
    ASSERT_FALSE(naoLido.isEmpty());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.vendedorLinha);
        SetUp();
        itens = TListaItens();
        TEntradaVenda e = retornoDaVendaRepetida(1);
        e.Vendedor = c.vendedorTela;
        if (c.vendedorLinha > 0) itens.Definir_Vendedor(0, c.vendedorLinha);
        EXPECT_EQ(postar(e), "Erro consultando vendedor \"998\": " + naoLido);
        for (const char* tabela : {"estlct1v", "estlct2v", "estlct3v", "lctcfop"})
            EXPECT_EQ(mrqtest::queryValue(
                          QString("select count(*) from %1 where lct_nota not in (500, 501)").arg(tabela)),
                      "0")
                << tabela;
        for (const char* tabela : {"estlct9v", "vdainf1", "vdainf2", "scflog", "estven"})
            EXPECT_EQ(mrqtest::queryValue(QString("select count(*) from %1").arg(tabela)), "0") << tabela;
    }
}

// The sale line of a returned line: the one of its sequence, and of its product; the first of its
// product only when the sequence is unknown.
TEST(DevolucaoPISCOFINS, LinhaDaVendaPelaSequencia) {
    std::vector<TReg_ItemVenda> venda(3);
    venda[0].Sequencia = 1;
    venda[0].Produto = 1001;
    venda[1].Sequencia = 2;
    venda[1].Produto = 1004;
    venda[2].Sequencia = 3;
    venda[2].Produto = 1001;
    struct Caso {
        int produto, sequencia, linha;
    } casos[] = {
        {1001, 3, 2},  {1001, 1, 0},  {1001, -1, 0},  {1004, -1, 1},
        {1001, 2, -1}, {1001, 9, -1}, {1007, -1, -1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TDevolucaoPISCOFINS::Localizar_ItemVenda(venda, TItemDevolvido{c.produto, c.sequencia, 1}),
                  c.linha)
            << c.produto << " seq " << c.sequencia;
}

// The adjustment's history names the sale as the customer holds it: a coupon by its printer and
// COO with the customer's name, a note by its number, series and date.
TEST(HistoricoDevolucao, CupomOuNota) {
    TReg_CapaVenda devolucao;
    devolucao.Nota = 77;
    devolucao.Serie = "1";
    devolucao.DataEmissao = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    TReg_CapaVenda cupom;
    cupom.Operacao = TOperacaoVenda::CupomFiscal;
    cupom.SerieECF = " BE0912 ";
    cupom.COO = 4512;
    cupom.Nota = 9;
    TReg_CapaVenda nota;
    nota.Operacao = TOperacaoVenda::VendaNFe;
    nota.Nota = 1234;
    nota.Serie = "2";
    nota.DataEmissao = QDateTime(QDate(2026, 11, 30), QTime(18, 0));
    EXPECT_EQ(TDevolucaoPISCOFINS::Historico(cupom, "MARIA DA SILVA ", devolucao),
              "Venda:BE0912-4512-MARIA DA SILVA, Devolução:77-1-12/12/2026");
    EXPECT_EQ(TDevolucaoPISCOFINS::Historico(nota, "MARIA DA SILVA", devolucao),
              "Venda:1234-2-30/11/2026, Devolução:77-1-12/12/2026");
}

}  // namespace
