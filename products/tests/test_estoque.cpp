// Stock posting against the server: every operation writes the ledger, the monthly balance and the
// branch row; lots and pieces; the missing branch row; the costs of a customer return; and a
// failed posting that the caller's rollback undoes whole.

#include <QTime>
#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"

namespace {

const QStringList kTabelas = {
    "estcad",          "estcad1", "estcad2", "estcadbrix_lista", "estcadbrix_tabloide",
    "estcadf_popular", "estbar",  "esttdp",  "ligaux",           "estraz",
    "estraz2",         "estsld",  "scflog"};

class Estoque : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(kTabelas);
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        ParametrosHost::Definir(ParametroHost::SerieNaChave, "0");
        ParametrosHost::Definir(ParametroHost::ChaveLongaRazao, "0");
        ParametrosHost::Definir(ParametroHost::VersaoBanco, "");
        mrqtest::execSql(
            "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1);"
            "insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_tipo_produto) values"
            " (100, '7891000100103', 'DIPIRONA 500MG', 1);"
            "insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) values (100, 0, 1);"
            "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_pconsumo, "
            "cad_pfabrica,"
            " cad_custo_medio, cad_custo_contabil, cad_custo_medio_contabil, cad_data_vecto, cad_id_pis,"
            " cad_id_cofins, cad_tributacao) values"
            " (1, 100, 500, 3.10, 6.99, 5.20, 10, 9.5, 10, '06/2027', 3, 4, 1);");
    }

    static TReg_ESTRAZ registro(std::uint8_t operacao, std::uint8_t sinal) {
        TReg_ESTRAZ r;
        r.FG = 1;
        r.Codigo = 100;
        r.Hora = "14:25:36";
        r.Documento = "1234567890123";
        r.Operacao = operacao;
        r.NatOper = 5152;
        r.Vendedor = 7;
        r.CliForn = "22";
        r.VlrUnit = Currency::fromRaw(69900);
        r.DeducaoVenda = Currency::fromRaw(9900);
        r.Sinal = sinal;
        r.Data = QDateTime(QDate(2026, 12, 10), QTime(14, 25, 36));
        r.Serie = "1";
        return r;
    }
    static QString valor(const QString& sql) { return mrqtest::queryValue(sql); }
    static QString estoque(int fg = 1) {
        return valor(
            QString("select cad_qtde_estoque from estcad1 where cad_fg = %1 and cad_codigo = 100").arg(fg));
    }
    // Posts inside a transaction of its own: commits it, or rolls it back on a refusal or a failure.
    static QString posta(TClass_Produto& produto, std::int32_t qtde, const TReg_ESTRAZ& r, bool log = false,
                         int seq = 1) {
        TransacaoHost transacao;
        QString status = "--";
        produto.Processar_Quantidade(qtde, r, seq, log, status);
        if (status.isEmpty()) transacao.Commit();
        return status;
    }
};

}  // namespace

TEST_F(Estoque, EveryOperationPostsLedgerBalanceAndBranchRow) {
    for (int op = 0; op < OperacaoEstoque::kQtdeOperacoes; ++op) {
        // Entries go up, exits go down: the sign decides, not the operation.
        const std::uint8_t sinal = op % 2;
        SCOPED_TRACE(op);
        mrqtest::clearTables({"estraz", "estsld", "scflog"});
        mrqtest::execSql(
            "update estcad1 set cad_qtde_estoque = 500, cad_dt_ult_vda = null, cad_ult_pvenda = 0");
        TClass_Produto produto(1);
        QString status;
        produto.Consultar("100", false, 0, status);
        ASSERT_EQ(status, "");
        ASSERT_EQ(posta(produto, 12, registro(op, sinal), true), "");

        EXPECT_EQ(valor("select count(*) from estraz"), "1");
        EXPECT_EQ(
            valor("select concat_ws('|', raz_fg, raz_codigo, raz_data, raz_hora, raz_documento, raz_operacao,"
                  " raz_nat_oper, raz_vendedor, raz_cli_forn, raz_vlr_unit, raz_quantidade, raz_usuario,"
                  " raz_sinal, raz_lote, raz_cmv, raz_serie) from estraz"),
            QString("1|100|2026-12-10|14:25:36|123456789|%1|5152|7|22|6.99|12|TESTE|%2||0.00|")
                .arg(op + 1)
                .arg(sinal == 0 ? 2 : 1));
        const QString seq = valor("select raz_seq from estraz");
        EXPECT_EQ(seq.size(), 10);
        EXPECT_TRUE(seq.startsWith("01")) << seq.toStdString();
        EXPECT_EQ(valor("select count(*) from estraz2"), "0");
        EXPECT_EQ(valor("select concat_ws('|', sld_fg, sld_codigo, sld_ano, sld_mes, sld_oper, sld_qtde) "
                        "from estsld"),
                  QString("1|100|2026|12|%1|12").arg(op + 1));
        EXPECT_EQ(estoque(), sinal == 0 ? "488" : "512");
        // Only a sale keeps the last sale's date and price (less the deduction).
        EXPECT_EQ(valor("select concat_ws('|', ifnull(cad_dt_ult_vda, '-'), cad_ult_pvenda) from estcad1"
                        " where cad_fg = 1"),
                  op == 0 ? "2026-12-10|6.0000" : "-|0.0000");
        // Costs are left alone without the average-cost values.
        EXPECT_EQ(
            valor("select concat_ws('|', cad_custo_medio, cad_custo_contabil) from estcad1 where cad_fg = 1"),
            "10.0000000000|9.5000");
        QString nome;
        TClass_Produto::Get_NomeOperacao(op, nome);
        EXPECT_EQ(
            valor("select group_concat(LOG_DOCUMENTO order by LOG_SEQ separator '#') from scflog"),
            QString(
                "Produto:100. Lançou razão de 12. Operação %1#Localizou item e lançou quantidade de %2 de 12")
                .arg(nome, sinal == 0 ? "SAIDA" : "ENTRADA"));
    }
    QString nome;
    TClass_Produto::Get_NomeOperacao(26, nome);
    EXPECT_EQ(nome, "Operação de estoque não definida");
    EXPECT_THROW(TClass_Produto::Get_NumOperacao(26), Exception);
    EXPECT_EQ(TClass_Produto::Get_NumOperacao(25), 26);
}

TEST_F(Estoque, LotsPiecesAndLedgerKeys) {
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("100", false, 0, status);

    // Two lots: one row each, lot names cut to 13 characters; the balance of the month adds up.
    TReg_ESTRAZ r = registro(OperacaoEstoque::Transferencia, 0);
    TClass_Lote::Add_LoteToString(r.Lotes, "LOTE-COM-NOME-LONGO", QDate(), QDate(2027, 6, 30), 3, "", true);
    TClass_Lote::Add_LoteToString(r.Lotes, "B2", QDate(), QDate(2027, 8, 31), 7, "", false);
    r.CMVContabil = 12.5;
    ASSERT_EQ(posta(produto, 10, r, false, 3), "");
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(raz_lote, ':', raz_quantidade) from estraz order by raz_lote"),
        QStringList({"B2:7", "LOTE-COM-NOME:3"}));
    EXPECT_EQ(valor("select count(distinct raz_seq) from estraz where raz_seq like '03%'"), "2");
    EXPECT_EQ(valor("select count(*) from estraz2 join estraz using (raz_seq) where raz_cmv_contabil = 12.5"),
              "2");
    ASSERT_EQ(posta(produto, 5, registro(OperacaoEstoque::Transferencia, 0)), "");
    EXPECT_EQ(valor("select sld_qtde from estsld"), "15");
    EXPECT_EQ(estoque(), "485");

    // A first lot without quantity is no list: one row without lot.
    mrqtest::clearTables({"estraz", "estraz2"});
    r = registro(OperacaoEstoque::Perdas, 0);
    TClass_Lote::Add_LoteToString(r.Lotes, "L0", QDate(), QDate(2027, 6, 30), 0, "", true);
    ASSERT_EQ(posta(produto, 4, r), "");
    EXPECT_EQ(valor("select concat(raz_lote, ':', raz_quantidade) from estraz"), ":4");

    // 150,000 units go in pieces of at most 99,999; the long key holds branch, product, date and time.
    mrqtest::clearTables({"estraz"});
    ParametrosHost::Definir(ParametroHost::ChaveLongaRazao, "1");
    TClass_Produto longa(1);
    longa.Consultar("100", false, 0, status);
    ASSERT_EQ(posta(longa, 150000, registro(OperacaoEstoque::AjusteEntrada, 1), false, 2), "");
    EXPECT_EQ(mrqtest::queryColumn("select raz_quantidade from estraz order by raz_quantidade"),
              QStringList({"50001", "99999"}));
    for (const QString& seq : mrqtest::queryColumn("select raz_seq from estraz")) {
        EXPECT_EQ(seq.size(), 35);
        EXPECT_TRUE(seq.startsWith("0001000100101226000142536")) << seq.toStdString();
    }

    // The operation of a stored row is rewritten by its long key.
    const QString chave = valor("select raz_seq from estraz where raz_quantidade = 50001");
    longa.Atualiza_OperacaoLancamento(chave, "777", "2", OperacaoEstoque::Transferencia, "9'9", status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(valor("select concat_ws('|', raz_operacao, raz_documento, raz_serie, raz_cli_forn) from estraz"
                    " where raz_seq = '" +
                    chave + "'"),
              "3|777|2|9'9");
}

// The short ledger key: the item's sequence in two digits (a longer one cut to its first two),
// then this terminal's key block (five digits) and its number in the block (three), ten digits in
// all. A connection made again (as a terminal started from this process makes its own) draws a
// block of its own; a key an older terminal's row holds is passed by the next number.
TEST_F(Estoque, ShortLedgerKeyIsTheItemThenTheTerminalsBlockAndNumber) {
    Host_Configurar(mrqtest::programFolder());
    SetUp();
    mrqtest::execSql("alter sequence scfbloco_chave restart with 123456");
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("100", false, 0, status);
    for (int seq : {7, 42, 123})
        ASSERT_EQ(posta(produto, 1, registro(OperacaoEstoque::Transferencia, 0), false, seq), "");
    EXPECT_EQ(mrqtest::queryColumn("select raz_seq from estraz order by raz_seq"),
              QStringList({"0723456001", "1223456003", "4223456002"}));

    // Another terminal's clock-made row of the same product and moment holds the next key.
    mrqtest::execSql(
        "insert into estraz (raz_fg, raz_codigo, raz_data, raz_hora, raz_seq) values"
        " (1, 100, '2026-12-10', '14:25:36', '0123456004')");
    ASSERT_EQ(posta(produto, 1, registro(OperacaoEstoque::Transferencia, 0), false, 1), "");
    EXPECT_EQ(valor("select count(*) from estraz where raz_seq = '0123456005' and raz_quantidade = 1"), "1");
}

TEST_F(Estoque, RefusalsAndFailures) {
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("100", false, 0, status);
    struct Caso {
        const char* nome;
        std::int32_t qtde;
        std::int32_t fg;
        std::int32_t codigo;
        const char* cliForn;
        std::uint8_t sinal;
        const char* esperado;
    };
    for (const Caso& c : {
             Caso{"branch", 1, 0, 100, "22", 0, "Falta informar FILIAL - (Processar_Quantidade)"},
             Caso{"product", 1, 1, 0, "22", 0, "Falta informar CODIGO DO PRODUTO - (Processar_Quantidade)"},
             Caso{"customer", 1, 1, 100, " ", 0, "Falta informar CODIGO DO CLIENTE - (Processar_Quantidade)"},
             Caso{"supplier", 1, 1, 100, "", 1,
                  "Falta informar CODIGO DO FORNECEDOR - (Processar_Quantidade)"},
             Caso{"quantity", 0, 1, 100, "22", 0, "Falta informar QUANTIDADE - (Processar_Quantidade)"},
         }) {
        TReg_ESTRAZ r = registro(OperacaoEstoque::Transferencia, c.sinal);
        r.FG = c.fg;
        r.Codigo = c.codigo;
        r.CliForn = c.cliForn;
        EXPECT_EQ(posta(produto, c.qtde, r), c.esperado) << c.nome;
    }
    EXPECT_EQ(valor("select count(*) from estraz"), "0");

    // The limit holds against the stock as stored now.
    mrqtest::execSql("update estcad1 set cad_qtde_estoque = 999996");
    EXPECT_EQ(posta(produto, 5, registro(OperacaoEstoque::AjusteEntrada, 1)),
              " Quantidade de estoque superior a suportada pelo sistema (máximo 999.999).");
    EXPECT_EQ(posta(produto, 3, registro(OperacaoEstoque::AjusteEntrada, 1)), "");
    EXPECT_EQ(estoque(), "999999");

    TReg_ESTRAZ r = registro(OperacaoEstoque::Transferencia, 0);
    TClass_Lote::Add_LoteToString(r.Lotes, "A", QDate(), QDate(2027, 6, 30), 4, "", true);
    TClass_Lote::Add_LoteToString(r.Lotes, "B", QDate(), QDate(2027, 6, 30), 5, "", false);
    try {
        posta(produto, 10, r);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_FALSE(Em_Transacao()) << "the failed posting was rolled back";
        EXPECT_EQ(e.Message(),
                  "<TClass_Produto.Processar_Estoque-2> Quantidade a lançar em estoque diverge da quantidade "
                  "desdobrada em lotes para lançamento no razão\r\rQuantidade informada na nota: 10\r"
                  "Quantidade informada em lote(s): 9");
    }
    r.Operacao = 26;
    r.Lotes.clear();
    try {
        posta(produto, 1, r);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "<TClass_Produto.Processar_Estoque-5> Operação de estoque não definida");
    }
    EXPECT_FALSE(Em_Transacao());
    EXPECT_EQ(valor("select count(*) from estraz where raz_operacao > 26"), "0");
}

// Another terminal's entry may have raised the stock after this transaction first read it: an entry
// that would now pass the limit is refused with the limit, not taken for a missing branch row.
TEST_F(Estoque, EntryPastTheLimitAfterAnotherTerminalsEntryIsRefusedWithTheLimit) {
    mrqtest::execSql("update estcad1 set cad_qtde_estoque = 999000");
    TClass_Produto produto(1);
    QString status;
    TransacaoHost transacao;
    produto.Consultar("100", false, 1, status);
    ASSERT_EQ(produto.QtdeEstoqueFilial(), 999000);
    mrqtest::execSql("update estcad1 set cad_qtde_estoque = 999998 where cad_fg = 1 and cad_codigo = 100");
    EXPECT_NO_THROW(
        produto.Processar_Quantidade(5, registro(OperacaoEstoque::AjusteEntrada, 1), 1, false, status));
    EXPECT_EQ(status, " Quantidade de estoque superior a suportada pelo sistema (máximo 999.999).");
    transacao.Rollback();
    EXPECT_EQ(estoque(), "999998");
    EXPECT_EQ(valor("select count(*) from estraz"), "0");
}

TEST_F(Estoque, FailedPostingInsideTheCallersTransactionLeavesNothingAfterRollback) {
    // The product lacks its PIS id: a branch row for it will be refused.
    mrqtest::execSql("update estcad1 set cad_id_pis = 0");
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("100", false, 0, status);
    TransacaoHost transacao;
    produto.Processar_Quantidade(6, registro(OperacaoEstoque::Transferencia, 0), 1, true, status);
    ASSERT_EQ(status, "");
    // The first item is visible inside the transaction on every channel.
    EXPECT_EQ(Executa_SQL_Retorna(3, "select count(*) as n from estraz", "n"), "1");
    EXPECT_EQ(
        Executa_SQL_Retorna(4, "select cad_qtde_estoque from estcad1 where cad_fg = 1", "cad_qtde_estoque"),
        "494");
    // The second item is for branch 2, which lacks the row: refused after its ledger rows.
    TReg_ESTRAZ r = registro(OperacaoEstoque::Transferencia, 1);
    r.FG = 2;
    produto.Processar_Quantidade(6, r, 2, true, status);
    EXPECT_EQ(status, "Falta Informar Código do PIS");
    EXPECT_EQ(Executa_SQL_Retorna(3, "select count(*) as n from estraz", "n"), "2");
    transacao.Rollback();

    EXPECT_EQ(valor("select count(*) from estraz"), "0");
    EXPECT_EQ(valor("select count(*) from estsld"), "0");
    EXPECT_EQ(valor("select count(*) from scflog"), "0");
    EXPECT_EQ(valor("select count(*) from estcad1 where cad_fg = 2"), "0");
    EXPECT_EQ(estoque(), "500");
}

TEST_F(Estoque, MissingBranchRowIsCreatedThenPosted) {
    ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("100", false, 0, status);
    TReg_ESTRAZ r = registro(OperacaoEstoque::Transferencia, 1);
    r.FG = 3;
    ASSERT_EQ(posta(produto, 8, r), "");
    // Defaults of a new branch row; prices raised to 0.01; the logged branch's PIS and COFINS ids.
    EXPECT_EQ(
        valor("select concat_ws('|', cad_qtde_estoque, cad_pcusto, cad_pconsumo, cad_pfabrica, cad_curva_abc,"
              " cad_tributacao, cad_data_vecto, cad_custo_medio, cad_id_pis, cad_id_cofins) from estcad1"
              " where cad_fg = 3 and cad_codigo = 100"),
        "8|0.0100|0.0100|0.0100|D|7||0.0000000000|3|4");
    EXPECT_EQ(valor("select cad_vlr_referencia from estcadf_popular where cad_fg = 3 and cad_codigo = 100"),
              "0.0000");
    // The creation's marker row and the posting's row.
    EXPECT_EQ(
        valor("select concat_ws('|', raz_documento, raz_operacao, raz_quantidade, raz_sinal, raz_vlr_unit,"
              " length(raz_seq), left(raz_seq, 10)) from estraz where raz_documento = 'M-Grava-Det'"),
        "M-Grava-Det|7|0|1|0.01|35|0003000100");
    EXPECT_EQ(valor("select concat_ws('|', raz_fg, raz_quantidade, raz_operacao) from estraz"
                    " where raz_documento <> 'M-Grava-Det'"),
              "3|8|3");
    EXPECT_EQ(valor("select concat_ws('|', sld_fg, sld_oper, sld_qtde) from estsld"), "3|3|8");
    EXPECT_EQ(estoque(1), "500");

    // A catalogue product unknown in every branch: the record's defaults and ids of 0 are
    // refused unless the database version no longer asks for them.
    mrqtest::execSql(
        "insert into estcad (cad_codigo, cad_descricao, cad_tipo_produto) values (101, 'NOVO', 1);"
        "insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) values (101, 0, 1);");
    r.Codigo = 101;
    r.FG = 2;
    EXPECT_EQ(posta(produto, 1, r), "Falta Informar Código do PIS");
    EXPECT_EQ(valor("select count(*) from estcad1 where cad_codigo = 101"), "0");
    ParametrosHost::Definir(ParametroHost::VersaoBanco, "138.1");
    EXPECT_EQ(posta(produto, 1, r), "");
    EXPECT_EQ(valor("select cad_qtde_estoque from estcad1 where cad_fg = 2 and cad_codigo = 101"), "1");
}

TEST_F(Estoque, CustomerReturnCostsApplyToThatPostingOnly) {
    mrqtest::execSql(
        "update estcad1 set cad_qtde_estoque = 8, cad_custo_medio = 10, cad_custo_contabil = 10,"
        " cad_custo_medio_contabil = 10");
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("100", false, 0, status);
    TReg_CustoMedio v;
    v.ValorUnitario = Currency::fromInteger(30);  // the whole entry value of the return
    v.CustoMedioAtual = 10;
    v.CustoContabilAtual = Currency::fromInteger(10);
    v.CustoMedioContabilAtual = 10;
    v.QtdeEstoque = 8;
    v.ItemValor1 = v.ItemValor2 = v.ItemValor3 = v.ChaveTipo4 = v.Reserva1 = Currency::fromInteger(-1);
    v.Atualizar = 1;
    produto.SetValores_CustoMedio(v, status);
    EXPECT_EQ(status, "");
    ASSERT_EQ(posta(produto, 2, registro(OperacaoEstoque::DevolucaoVista, 1)), "");
    EXPECT_EQ(valor("select concat_ws('|', cad_qtde_estoque, cad_custo_medio, cad_custo_contabil,"
                    " cad_custo_medio_contabil) from estcad1 where cad_fg = 1"),
              "10|11.0000000000|15.0000|11.0000000000");

    // A later transfer on the same object leaves the costs alone, also after a refused return.
    mrqtest::execSql("update estcad1 set cad_custo_medio = 11.5");
    produto.SetValores_CustoMedio(v, status);
    EXPECT_EQ(posta(produto, 0, registro(OperacaoEstoque::DevolucaoVista, 1)),
              "Falta informar QUANTIDADE - (Processar_Quantidade)");
    ASSERT_EQ(posta(produto, 1, registro(OperacaoEstoque::Transferencia, 0)), "");
    EXPECT_EQ(valor("select concat_ws('|', cad_qtde_estoque, cad_custo_medio) from estcad1 where cad_fg = 1"),
              "9|11.5000000000");
}

TEST_F(Estoque, CostRules) {
    TClass_Produto produto(1);
    QString status;
    struct Caso {
        const char* nome;
        std::uint8_t operacao;
        std::int32_t q;
        std::int32_t estoque;
        double medio;
        std::int64_t unitario;  // raw
        std::int64_t notaTotal, nota1, nota2;
        double esperadoMedio;
        std::int64_t esperadoUnitContabil;  // raw
    };
    for (const Caso& c : {
             // (8 x 10 + 30) / 10
             Caso{"return", OperacaoEstoque::DevolucaoVista, 2, 8, 10, 300000, 0, 0, 0, 11.0, 150000},
             // (5 x 4 + 2 x 7) / 7 = 4.857142...
             Caso{"entry", OperacaoEstoque::Compra, 2, 5, 4, 70000, 0, 0, 0, 34.0 / 7, 70000},
             // a negative stock counts as 0
             Caso{"negative stock", OperacaoEstoque::Compra, 2, -3, 4, 70000, 0, 0, 0, 7.0, 70000},
             // cancelled entry takes the value out: (10 x 5 - 2 x 5) / 8
             Caso{"cancel entry", OperacaoEstoque::CancelamentoEntrada, 2, 10, 5, 50000, 0, 0, 0, 5.0, 50000},
             Caso{"cancel everything", OperacaoEstoque::CancelamentoEntrada, 4, 4, 5, 50000, 0, 0, 0, 0.0,
                  50000},
             // the note's discount (kind 1) and freight (kind 2) shared by value: E0 = 100,
             // N = 200 + 20 - 40 = 180; E = 100 - 11.1111 + 22.2222 = 111.1111; (0 + 111.1111) / 10
             Caso{"shares", OperacaoEstoque::Compra, 10, 0, 0, 100000, 2000000, 200000, 400000, 11.11111,
                  111100},
             // bonus entry from an outside supplier enters at no cost: (10 x 6 + 0) / 12
             Caso{"bonus", OperacaoEstoque::EntradaBonificacao, 2, 10, 6, 90000, 0, 0, 0, 5.0, 90000},
         }) {
        SCOPED_TRACE(c.nome);
        TReg_CustoMedio v;
        v.ValorUnitario = Currency::fromRaw(c.unitario);
        v.CustoMedioAtual = c.medio;
        v.CustoMedioContabilAtual = c.medio;
        v.QtdeEstoque = c.estoque;
        v.TotalNota = Currency::fromRaw(c.notaTotal);
        v.NotaValor1 = Currency::fromRaw(c.nota1);
        v.NotaValor2 = Currency::fromRaw(c.nota2);
        v.ItemValor1 = v.ItemValor2 = v.ItemValor3 = v.ChaveTipo4 = Currency::fromInteger(-1);
        v.ItemValor5 = v.ItemValor6 = Currency::fromInteger(-1);
        v.Atualizar = 0;  // an outside supplier: no group branch check needed
        produto.SetValores_CustoMedio(v, status);
        TReg_ESTRAZ r = registro(c.operacao, 1);
        const TResultadoCusto res = produto.Calcular_Custos(c.q, r);
        EXPECT_NEAR(res.CustoMedio, c.esperadoMedio, 1e-4);
        EXPECT_EQ(res.CustoContabilUnit, Currency::fromRaw(c.esperadoUnitContabil));
    }
}

TEST_F(Estoque, BonusEntryFromOwnBranchKeepsTheAverageCost) {
    mrqtest::clearTables({"cpacdf", "scfemp"});
    mrqtest::execSql(
        "insert into scfemp (scf_fg, scf_cnpj) values (2, '11222333000262');"
        "insert into cpacdf (cdf_cod_forn, cdf_cnpj, cdf_situacao) values (70, '11.222.333/0002-62', 0), "
        "(71, '99.888.777/0001-00', 0),"
        " (72, '11.222.333/0002-62', 1);");
    TClass_Produto produto(1);
    EXPECT_TRUE(produto.ValidaFornBonificacao("70"));
    EXPECT_FALSE(produto.ValidaFornBonificacao("71"));
    EXPECT_FALSE(produto.ValidaFornBonificacao("72"));  // inactive supplier
    EXPECT_FALSE(produto.ValidaFornBonificacao(" "));

    struct Caso {
        const char* fornecedor;
        std::int32_t cfop;
        double esperado;
    };
    // Stock 10 at 6.00, 2 units of bonus: kept from a group branch under 1910/2910, else at no cost.
    for (const Caso& c :
         {Caso{"70", 1910, 6.0}, Caso{"70", 2910, 6.0}, Caso{"70", 1403, 5.0}, Caso{"71", 1910, 5.0}}) {
        TReg_CustoMedio v;
        v.ValorUnitario = Currency::fromInteger(9);
        v.CustoMedioAtual = 6;
        v.QtdeEstoque = 10;
        v.ItemValor1 = v.ItemValor2 = v.ItemValor3 = v.ChaveTipo4 = v.ItemValor5 = v.ItemValor6 =
            Currency::fromInteger(-1);
        v.Atualizar = 1;
        QString status;
        produto.SetValores_CustoMedio(v, status);
        TReg_ESTRAZ r = registro(OperacaoEstoque::EntradaBonificacao, 1);
        r.CliForn = c.fornecedor;
        r.NatOper = c.cfop;
        EXPECT_NEAR(produto.Calcular_Custos(2, r).CustoMedio, c.esperado, 1e-9)
            << c.fornecedor << " " << c.cfop;
    }
}

TEST_F(Estoque, OperationOfAStoredRowByTheShortKey) {
    mrqtest::execSql(
        "insert into estraz (raz_fg, raz_codigo, raz_data, raz_hora, raz_seq, raz_operacao,"
        " raz_documento) values (1, 100, '2026-12-10', '14:25:36', '0114253600', 9, 'X'),"
        " (1, 100, '2026-12-10', '14:25:37', '0114253600', 9, 'Y')");
    TClass_Produto produto(1);
    QString status;
    // branch (4), product (6), date ddmmyy (6), three more digits, time hhnnss (6), sequence (10)
    produto.Atualiza_OperacaoLancamento(
        "0001000100101226000142536"
        "0114253600",
        "", "", OperacaoEstoque::Perdas, "", status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(
        mrqtest::queryColumn("select concat(raz_documento, raz_operacao) from estraz order by raz_hora"),
        QStringList({"X14", "Y9"}));
}

// The audit rows of a posting go in one statement after the stock update, in the order and with the
// texts they have always had, on every way out that keeps them.
TEST_F(Estoque, AuditRowsOfAPostingInOneStatementOnEveryWayOut) {
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("100", false, 0, status);
    const auto documentos = [] {
        return valor("select group_concat(LOG_DOCUMENTO order by LOG_SEQ separator '#') from scflog");
    };
    int insertsLog = 0;
    const auto antigo = Host_SetGanchoComando([&](const Host_Comando& c) {
        if (c.texto().startsWith("insert into scflog")) ++insertsLog;
    });

    // Found at once: two rows, one statement.
    ASSERT_EQ(posta(produto, 2, registro(OperacaoEstoque::Transferencia, 0), true), "");
    EXPECT_EQ(documentos(),
              "Produto:100. Lançou razão de 2. Operação Transferencia#"
              "Localizou item e lançou quantidade de SAIDA de 2");
    EXPECT_EQ(insertsLog, 1);

    // The branch row missing: not found, created, found; three rows, one statement.
    mrqtest::clearTables({"scflog"});
    insertsLog = 0;
    TReg_ESTRAZ r = registro(OperacaoEstoque::Transferencia, 1);
    r.FG = 3;
    ASSERT_EQ(posta(produto, 8, r, true), "");
    EXPECT_EQ(documentos(),
              "Produto:100. Lançou razão de 8. Operação Transferencia#"
              "Não localizou item para lançar quantidade de ENTRADA de 8#"
              "Localizou item e lançou quantidade de ENTRADA de 8");
    EXPECT_EQ(insertsLog, 1);

    // Ending with a status after the stock update: the rows made so far are written (the caller's
    // transaction decides whether they stay).
    mrqtest::clearTables({"scflog"});
    mrqtest::execSql("update estcad1 set cad_qtde_estoque = 999996 where cad_fg = 1");
    {
        TransacaoHost transacao;
        produto.Processar_Quantidade(5, registro(OperacaoEstoque::AjusteEntrada, 1), 1, true, status);
        EXPECT_EQ(status, " Quantidade de estoque superior a suportada pelo sistema (máximo 999.999).");
        EXPECT_EQ(Executa_SQL_Retorna(3, "select count(*) as n from scflog", "n"), "1");
        transacao.Commit();
    }
    EXPECT_EQ(documentos(), "Produto:100. Lançou razão de 5. Operação Ajuste Entrada");

    // A failure after the first row: the row made before it is written as it would have been at once.
    mrqtest::clearTables({"scflog"});
    {
        TransacaoHost transacao;
        Host_FalharComando(2);  // the ledger row goes, the stock update fails
        EXPECT_THROW(
            produto.Processar_Quantidade(1, registro(OperacaoEstoque::Transferencia, 0), 1, true, status),
            Exception);
        EXPECT_EQ(Executa_SQL_Retorna(3, "select LOG_DOCUMENTO from scflog", "LOG_DOCUMENTO"),
                  "Produto:100. Lançou razão de 1. Operação Transferencia");
    }
    Host_SetGanchoComando(antigo);
}
