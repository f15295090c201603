// Satellite rows of sale-side notes, the pending-note queue, the return key and the reversal of a
// cancellation, on a real database.
#include <gtest/gtest.h>

#include "documents/tests/NotaVendaTeste.h"
#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "testing/Printers.h"

namespace {

using O = TOperacaoVenda;
using namespace vendateste;

// Returns the first column of the first row as text, so numbers, dates and group_concat results
// are compared as strings such as "1" or "C,D,E".
QString qAuxiliar(const QString& sql) {
    return mrqtest::queryValue(sql);
}

// Each test starts from empty satellite, queue, NSU and log tables, so row counts can be asserted
// as absolute numbers; Cadastros runs after the clearing so its base records stay in place.
class VendaAuxiliares : public ::testing::Test {
protected:
    void SetUp() override {
        Parametros(false);
        mrqtest::clearTables({"estlct1v", "estlct2v", "estlct4v", "estlct5v", "estlct7v", "estlct9v",
                              "estlct10v", "vdainf2", "trnvda", "nsu_pendence", "nsu_to_key", "scflog",
                              "scflog2"});
        Cadastros();
    }
    // Tests install command hooks that throw on inserts, so the hook is cleared here too; a test
    // that stops early would otherwise leave it active for the next one.
    void TearDown() override { Host_SetGanchoComando({}); }
};

TEST_F(VendaAuxiliares, AdjustmentRowIsWrittenOnlyWhenItsTableExists) {
    TClass_Venda v(1);
    TReg_ESTLCT4v a;
    a.FG = 7;
    a.Operacao = O::VendaNFe;
    a.Nota = 10;
    a.Serie = "1";
    a.Sequencia = 2;
    a.TipoContribuicao = 1;
    a.TipoAjuste = 1;
    a.CodAjuste = 0;
    a.Historico = "HIST";
    a.DataAjuste = QDate(2026, 12, 9);
    a.CFOP = 5102;
    a.AliqPIS = Currency::fromRaw(165);
    a.CSTPIS = 49;
    a.AjusteCOFINS = Currency::fromRaw(12345);
    QString st;
    v.Gravar_ESTLCT4v(a, st);
    EXPECT_EQ(st, "");
    // The stored row shows the conversions: VendaNFe is written as type 4, contribution type 1 as
    // 101, adjustment code 0 as "06", and the raw values 165 and 12345 (ten-thousandths) as 0.0165
    // and 1.23, the COFINS value kept at two places.
    EXPECT_EQ(qAuxiliar("select concat_ws('|', lct_tipo, lct_tipo_contrib, lct_tipo_ajuste, lct_cod_ajuste, "
                        "lct_dt_ajuste,"
                        " lct_aliq_pis, lct_cst_pis, lct_vlr_ajuste_cofins) from estlct4v"),
              "4|101|1|06|2026-12-09|0.0165|49|1.23");
    a.TipoContribuicao = 7;
    // Contribution type 7 has no stored mapping, so the call throws instead of filling the status
    // text.
    EXPECT_THROW(v.Gravar_ESTLCT4v(a, st), Exception) << "Tipo não definido.";
    // The object is built only after the rename, so it sees no table; the call then clears st from
    // "x" to "" without throwing, even for type 7, and writes nothing. The table is renamed back
    // before the checks so later tests find it.
    mrqtest::execSql("rename table estlct4v to estlct4v_fora");
    TClass_Venda semTabela(1);
    st = "x";
    semTabela.Gravar_ESTLCT4v(a, st);
    mrqtest::execSql("rename table estlct4v_fora to estlct4v");
    EXPECT_EQ(st, "");
    EXPECT_EQ(qAuxiliar("select count(*) from estlct4v"), "1");
}

TEST_F(VendaAuxiliares, ReturnedQuantitiesAndTotals) {
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 4, 10, '1'), (7, 4, 11, "
        "'1');"
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_qtde, lct_comissao, "
        "lct_comissao_orig,"
        " lct_reducao_comissao) values (7, 4, 10, '1', 1, 2, 9, 12, 'REDUCAO POR DESCONTO'),"
        " (7, 4, 10, '1', 2, 3, 0, 0, ''), (7, 4, 10, '1', 3, 1, 0, 0, '');"
        "insert into vdainf2 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_seq, vda_operacao, vda_str_info) "
        "values"
        " (7, 4, 10, '1', 1, 4, '2'), (7, 4, 10, '1', 2, 4, '3')");
    TClass_Venda v(1);
    const TReg_ChaveNotaVenda nota{7, O::VendaNFe, 10, "1"};
    // Items 1 and 2 have an operation-4 row in vdainf2 and item 3 does not, so the answer is false
    // until every item has one.
    EXPECT_FALSE(v.Get_QtdeVendidaDevolvida(nota)) << "item 3 has no returned-quantity row";
    mrqtest::execSql(
        "insert into vdainf2 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_seq, vda_operacao, vda_str_info)"
        " values (7, 4, 10, '1', 3, 4, '1')");
    EXPECT_TRUE(v.Get_QtdeVendidaDevolvida(nota));
    EXPECT_FALSE(v.Get_QtdeVendidaDevolvida({7, O::VendaNFe, 11, "1"})) << "a note without items";
    // Sums lct_qtde over the note's items: 2 + 3 + 1 = 6.
    EXPECT_EQ(v.GetQuantidadeItensVenda(nota), 6);
    EXPECT_EQ(v.GetQuantidadeItensVenda({7, O::VendaNFe, 11, "1"}), 0) << "no items is 0, not a failure";

    QString st, reducao;
    Currency original, comissao;
    // This key is ordered FG, note, type, series. With the flag true the item-1 values are divided
    // by its quantity 2: commission 9 gives 4.5 (raw 45000) and original 12 gives 6; the reduction
    // text 'REDUCAO POR DESCONTO' comes back as "REDUCAO".
    v.Get_Valor_Comissao({7, 10, 4, "1"}, 1, st, true, 7, reducao, original, comissao);
    EXPECT_EQ(st, "");
    EXPECT_EQ(reducao, "REDUCAO");
    EXPECT_EQ(comissao, Currency::fromRaw(45000));
    EXPECT_EQ(original, Currency::fromInteger(6));
    // With the flag false the stored commission 9 is returned undivided.
    v.Get_Valor_Comissao({7, 10, 4, "1"}, 1, st, false, 255, reducao, original, comissao);
    EXPECT_EQ(comissao, Currency::fromInteger(9));
    v.Get_Valor_Comissao({7, 10, 4, "1"}, 9, st, false, 255, reducao, original, comissao);
    // Sequence 9 has no row: the status is the EOF marker and the commission is reset to zero.
    EXPECT_EQ(st, "<.EOF.>");
    EXPECT_EQ(comissao, Currency());
}

TEST_F(VendaAuxiliares, HomologationPaymentsAndAccountingSplit) {
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_vlr_nota) values (7, 12, 5, '1', "
        "87.65)");
    TClass_Venda v(1);
    QString st;
    // Only a note without rows given needs its value: the rows given are written as they are.
    QStringList leituras;
    // Only select commands are counted, to show how many reads each call makes.
    Host_SetGanchoComando([&](const Host_Comando& c) {
        if (c.texto().startsWith("select ")) leituras << c.texto();
    });
    // With no list the note's value 87.65 is read once from estlct1v and written as a single
    // DINHEIRO row with condition 1, condition type 0.
    v.Lancar_PagamentoHomologacao({7, O::HomologacaoNFe, 5, "1"}, nullptr, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(leituras.size(), 1);
    const std::vector<TReg_PagamentoHomologacao> lista = {
        {7, 6, 12, "1", 3, 1, "CARTAO", Currency::fromRaw(100500)},
        {7, 6, 12, "1", 1, 0, "DINHEIRO", Currency::fromInteger(2)}};
    // Note 6 has no estlct1v row, yet its two given rows are written in order without any further
    // read; raw 100500 is stored as 10.05.
    v.Lancar_PagamentoHomologacao({7, O::HomologacaoNFe, 6, "1"}, &lista, st);
    EXPECT_EQ(leituras.size(), 1) << leituras.join('\n').toStdString();
    Host_SetGanchoComando({});
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', lct_nota, lct_tipo, lct_condicao_pgto, lct_tipo_condicao,"
                             " lct_nome_condicao, lct_valor) from estlct5v order by lct_id"),
        QStringList({"5|12|1|0|DINHEIRO|87.65", "6|12|3|1|CARTAO|10.05", "6|12|1|0|DINHEIRO|2.00"}));

    TReg_ESTLCT9v r;
    TClass_Venda::Init_RegistroESTLCT9v(r);
    r.Chave = {7, O::NFCe, 5, "1"};
    r.Dinheiro = Currency::fromRaw(125000);
    r.Cartao = Currency::fromRaw(33);
    r.NumeroCheque = 123;
    r.GrupoDevolucao = 4;
    // Written under NFCe and read back below with key FG 7, note 5, type 14, series "1", so NFCe
    // is stored as type 14.
    v.Lancar_ModalidadesPagamentoContabil(r, st);
    EXPECT_EQ(st, "");
    TReg_ESTLCT9v lido;
    TClass_Venda::Init_RegistroESTLCT9v(lido);
    v.Get_Lanc_Mod_Pag_Contabil({7, 5, 14, "1"}, lido, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(lido.Dinheiro, Currency::fromRaw(125000));
    EXPECT_EQ(lido.Cartao, Currency()) << "0.0033 is stored as 0.00 at two places";
    EXPECT_EQ(lido.NumeroCheque, 123);
    lido.Dinheiro = Currency::fromInteger(1);
    v.Get_Lanc_Mod_Pag_Contabil({7, 6, 14, "1"}, lido, st);
    EXPECT_EQ(st, "") << "no row is not a failure";
    EXPECT_EQ(lido.Dinheiro, Currency::fromInteger(1)) << "and leaves the record";
}

TEST_F(VendaAuxiliares, FreightRowsAndTheirShareInAReturn) {
    mrqtest::execSql(
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_qtde) values (7, 4, 10, "
        "'1', 1, 3),"
        " (7, 4, 10, '1', 2, 0)");
    TClass_Venda v(1);
    QString st;
    TReg_ESTLCT7v f;
    TClass_Venda::Init_RegistroESTLCT7v(f);
    // A fresh freight record starts as CupomFiscal, not VendaNFe, so the key is set explicitly.
    EXPECT_EQ(f.Chave.Operacao, O::CupomFiscal);
    f.Chave = {7, O::VendaNFe, 10, "1"};
    f.Sequencia = 1;
    f.Frete = Currency::fromInteger(10);
    f.Seguro = Currency::fromInteger(1);
    f.Despesa = Currency::fromRaw(5000);
    // Both items get the same amounts; item 2 has quantity 0 in estlct2v, which matters for the
    // proportional share below.
    v.Lancar_ValorFrete_ItemVenda(f, st);
    f.Sequencia = 2;
    v.Lancar_ValorFrete_ItemVenda(f, st);
    EXPECT_EQ(st, "");
    v.CarregarLst_ESTLCT7V({7, O::VendaNFe, 10, "1"}, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(v.CountLst_ESTLCT7V(), 2);
    TReg_ESTLCT7v lido;
    v.GetLst_ESTLCT7V(2, lido, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(lido.Despesa, Currency::fromRaw(5000));
    // Position 3 is past the two loaded rows: EOF, sequence -1, and the key still reads VendaNFe
    // from the previous read.
    v.GetLst_ESTLCT7V(3, lido, st);
    EXPECT_EQ(st, "<.EOF.>");
    EXPECT_EQ(lido.Sequencia, -1);
    EXPECT_EQ(lido.Chave.Operacao, O::VendaNFe);
    // Note 11 has no freight rows, so loading reports EOF.
    v.CarregarLst_ESTLCT7V({7, O::VendaNFe, 11, "1"}, st);
    EXPECT_EQ(st, "<.EOF.>");

    struct Caso {
        int seq;
        int devolvida;
        const char* status;
        Currency frete;
    };
    // Item 1 sold 3 with freight 10: returning 1 gives 10 × 1/3 = 3.33 (raw 33300), 2 gives 6.67
    // rounded up, 3 gives the whole 10. Item 2 sold 0, so no share is taken and the full 10 stays
    // with an error text; item 9 has no row and gives EOF with zero.
    const Caso casos[] = {{1, 1, "", Currency::fromRaw(33300)},
                          {1, 3, "", Currency::fromInteger(10)},
                          {1, 2, "", Currency::fromRaw(66700)},
                          {2, 1, "Quantidade vendida do item 2 não localizada para o rateio do frete",
                           Currency::fromInteger(10)},
                          {9, 1, "<.EOF.>", Currency()}};
    for (const Caso& c : casos) {
        // A new record each round, so one case's values cannot carry over into the next.
        TReg_ESTLCT7v parte;
        v.RetornaFreteProporcional_DevolucaoByItem({7, O::VendaNFe, 10, "1"}, c.seq, st, parte, c.devolvida);
        EXPECT_EQ(st, c.status) << c.seq << "/" << c.devolvida;
        EXPECT_EQ(parte.Frete, c.frete) << c.seq << "/" << c.devolvida;
    }
}

TEST_F(VendaAuxiliares, TypedBarCodesAreReadAndDeletedByTypeList) {
    mrqtest::execSql(
        "insert into estlct10v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_barra_venda) values"
        " (7, 9, 77, '--', 1, 'A'), (7, 10, 77, '--', 1, 'B'), (7, 9, 77, '1', 1, 'C'),"
        " (7, 4, 77, '--', 1, 'D'), (7, 4, 77, '1', 2, 'E')");
    TClass_Venda v(1);
    QString codigo = "x";
    // Only the VendaNFe row with series "1" and sequence 2 matches; sequence 3 has none and the
    // output is emptied from its earlier value.
    v.GetCodigoDeBarrasDigitadoItemVenda({7, O::VendaNFe, 77, "1"}, 2, codigo);
    EXPECT_EQ(codigo, "E");
    v.GetCodigoDeBarrasDigitadoItemVenda({7, O::VendaNFe, 77, "1"}, 3, codigo);
    EXPECT_EQ(codigo, "");
    // With an empty type list the series "--" rows of types 9 and 10 (A, B) go, while the series
    // "1" row C and the type-4 row D stay.
    v.ExcluirESTLCt10v(7, 77, "");
    EXPECT_EQ(qAuxiliar("select group_concat(lct_barra_venda order by lct_barra_venda) from estlct10v"),
              "C,D,E");
    // Listing type 4 removes D, the series "--" row, but not E, which has series "1".
    v.ExcluirESTLCt10v(7, 77, "4");
    EXPECT_EQ(qAuxiliar("select group_concat(lct_barra_venda order by lct_barra_venda) from estlct10v"),
              "C,E");
    // A type list that is not plain numbers throws and deletes nothing; the count stays 2.
    EXPECT_THROW(v.ExcluirESTLCt10v(7, 77, "4) or (1=1"), Exception);
    EXPECT_EQ(qAuxiliar("select count(*) from estlct10v"), "2");

    TReg_ItemVenda limpo;
    limpo.Produto = 5;
    // The reset clears Produto, sets TipoDesconto to 5 and sets DataTermino to today.
    TClass_Venda::Limpa_Registro_ItensPreVenda(limpo);
    EXPECT_EQ(limpo.Produto, 0);
    EXPECT_EQ(limpo.TipoDesconto, 5);
    EXPECT_EQ(limpo.DataTermino.date(), QDate::currentDate());
}

// ---- pending-note queue, return key, cancellation reversal --------------------------------------

TEST_F(VendaAuxiliares, PendingNoteQueueRetriesAndReports) {
    TClass_Venda v(1);
    v.Set_PausaFila(1);
    // Cashier id, FG, note, type, series and pre-sale number, stored with a crc32 hash of the
    // cashier id beside it.
    const TReg_TrnNotaPendente nota{"CAIXA-01", 7, 120, 4, "1", "55"};
    EXPECT_EQ(v.Add_TrnNota_Pendente(nota, false), "");
    EXPECT_EQ(
        qAuxiliar("select concat_ws('|', trn_id_caixa, trn_id_caixa_hash = crc32('CAIXA-01'), trn_key_vda_fg,"
                  " trn_key_vda_nota, trn_key_vda_tipo, trn_key_vda_serie, trn_key_pv_num) from trnvda"),
        "CAIXA-01|1|7|120|4|1|55");

    // Two refusals, then the insert goes through.
    int tentativas = 0;
    // The first two inserts throw and the third succeeds: three attempts and one new row.
    Host_SetGanchoComando([&](const QString& sql) {
        if (sql.contains("insert into trnvda") && ++tentativas <= 2) throw Exception("tabela ocupada");
    });
    EXPECT_EQ(v.Add_TrnNota_Pendente(nota, false), "");
    EXPECT_EQ(tentativas, 3);
    EXPECT_EQ(qAuxiliar("select count(*) from trnvda"), "2");

    // Eleven refusals: the failure text and an audit row.
    tentativas = 0;
    // Every insert throws: one attempt plus ten retries, 11 in all, then the failure text; the
    // second call, passing true, also appends the exception message. Each failed call writes one
    // scflog row, hence 2.
    Host_SetGanchoComando([&](const QString& sql) {
        if (sql.contains("insert into trnvda")) {
            ++tentativas;
            throw Exception("tabela ocupada");
        }
    });
    EXPECT_EQ(v.Add_TrnNota_Pendente(nota, false), "Erro ao adicionar pendência em Add_TrnNota_Pendente");
    EXPECT_EQ(tentativas, 11);
    EXPECT_EQ(v.Add_TrnNota_Pendente(nota, true),
              "Erro ao adicionar pendência em Add_TrnNota_Pendente: tabela ocupada");
    Host_SetGanchoComando({});
    EXPECT_EQ(qAuxiliar("select count(*) from trnvda"), "2");
    EXPECT_EQ(qAuxiliar("select count(*) from scflog where log_metodo='Add_TrnNota_Pendente'"), "2");

    // A row the server refuses for what it is goes back at once with the server's reason, and
    // nothing is written; a lock the server gave up waiting for is waited for again.
    struct Caso {
        const char* nome;
        const char* gatilho;  // what the table's trigger does to the insert
        int tentativas;
        const char* status;
    };
    // SQLSTATE 45000 stops after one attempt and returns the server's text even with false; error
    // 1205 is retried like any other refusal, 11 times, and only the plain text comes back.
    const Caso casos[] = {
        {"refused", "signal sqlstate '45000' set message_text = 'pendência repetida'", 1,
         "Erro ao adicionar pendência em Add_TrnNota_Pendente: pendência repetida"},
        {"lock wait", "signal sqlstate 'HY000' set mysql_errno = 1205, message_text = 'Lock wait timeout'",
         11, "Erro ao adicionar pendência em Add_TrnNota_Pendente"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::execSql(QString("create trigger trnvda_recusa before insert on trnvda for each row %1")
                             .arg(QString::fromUtf8(c.gatilho)));
        tentativas = 0;
        Host_SetGanchoComando([&](const QString& sql) {
            if (sql.contains("insert into trnvda")) ++tentativas;
        });
        const QString status = v.Add_TrnNota_Pendente(nota, false);
        Host_SetGanchoComando({});
        // The trigger is dropped before the checks, so the next case can create it again under the
        // same name.
        mrqtest::execSql("drop trigger trnvda_recusa");
        EXPECT_EQ(status, QString::fromUtf8(c.status));
        EXPECT_EQ(tentativas, c.tentativas);
        EXPECT_EQ(qAuxiliar("select count(*) from trnvda"), "2");
    }

    // Without the table: the creation message and no insert.
    mrqtest::execSql("rename table trnvda to trnvda_fora");
    tentativas = 0;
    Host_SetGanchoComando([&](const QString& sql) {
        if (sql.contains("insert into trnvda")) ++tentativas;
    });
    // With the table missing the method returns the creation message before trying any insert.
    const QString semTabela = v.Add_TrnNota_Pendente(nota, false);
    Host_SetGanchoComando({});
    mrqtest::execSql("rename table trnvda_fora to trnvda");
    EXPECT_EQ(
        semTabela,
        "Houve erro na criação da tabela TRNVDA no banco de dados, favor entrar em contato com a Quorvel.");
    EXPECT_EQ(tentativas, 0);
}

TEST_F(VendaAuxiliares, ReturnKeyAndCancellationReversal) {
    TReg_CapaVenda c = Capa(O::VendaNFe, 120, "1");
    c.FG = 3;
    // The key is "DEVOLUCAO_VENDA" followed by FG, note, type (VendaNFe is 4) and series, each
    // ending with "|", including the last.
    EXPECT_EQ(TClass_Venda::Get_ChaveDevolucaoVenda(c), "DEVOLUCAO_VENDA|3|120|4|1|");

    ParametrosHost::Definir(ParametroHost::IntegracaoKV7, "1");
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cancelada, lct_dt_cancel, lct_oper)"
        " values (7, 4, 120, '1', '1', '2026-12-10', 1), (7, 4, 121, '1', '1', '2026-12-10', 1)");
    TClass_Venda v(1);
    c.FG = 7;
    // Only note 120 is reverted: cancelled becomes 0, the cancellation date becomes null and
    // lct_oper becomes 7; note 121 keeps its cancelled state.
    EXPECT_EQ(v.ReverterCancelamento_NotaFiscal_Capa(c), "");
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', lct_nota, lct_cancelada, ifnull(lct_dt_cancel,'-'), lct_oper)"
                  " from estlct1v order by lct_nota"),
              QStringList({"120|0|-|7", "121|1|2026-12-10|1"}));
    EXPECT_EQ(qAuxiliar("select count(*) from nsu_pendence"), "2") << "customer and note";
    TReg_CapaVenda falta = c;
    falta.Serie = "";
    // An empty series is enough to be refused with this message.
    EXPECT_EQ(v.ReverterCancelamento_NotaFiscal_Capa(falta), "Falta informar FILIAL E/OU NOTA");
}

}  // namespace
