// The controlled-drug register against the server: rows per lot with their sequence, the
// quarterly balance, updates that move the balance by the difference, suppression with errata,
// the refusals, and a failed posting that leaves nothing behind.

#include <gtest/gtest.h>

#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "products/uClass_Psicotropico.h"
#include "testing/TestEnvironment.h"

namespace {

// Drives TClass_Psicotropico against the test database and reads back what it wrote to the
// register (estpsi), the quarterly balance (psisld), the prescriptions (psirec) and the lots
// (estlot1). Each case builds records with transferencia and marks insert or update with
// Set_Inclusao before calling Gravar_Alterar. For an update, Get_Registro first fetches the record
// last written, so only the fields a case changes differ. Results are read with concat_ws queries,
// so a whole row compares as one pipe-joined string. Atualiza_Saldo, Suprimir and Cancelar_PSIREC
// are called directly, and two cases run inside a TransacaoHost whose rollback must leave every
// table empty.
class Psicotropico : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        // Every case counts rows and reads sequences from zero, so all four tables are emptied
        // first, balance and lot tables included, since the register writes to them as a side
        // effect.
        mrqtest::clearTables({"estpsi", "psisld", "psirec", "estlot1"});
        // With the series kept out of the key, every stored row reads back "--" in psi_serie_nota,
        // whatever SerieNota the record carries; the assertions below rely on this.
        ParametrosHost::Definir(ParametroHost::SerieNaChave, "0");
        ParametrosHost::Definir(ParametroHost::CaixaOffLine, "0");
    }
    // A transfer of one lot of product 50, as the screen writes it.
    static TReg_ESTPSI transferencia(const char* lote, int qtde, QDate data = QDate(2026, 3, 31)) {
        // The record validates as a transfer, so it needs no prescription fields; the branch, key
        // and product must be nonzero or Valida_Informacao refuses it.
        TReg_ESTPSI r;
        r.FG = 1;
        r.DtEmissao = data;
        r.DtMovimentacao = data;
        r.Codigo = 50;
        r.Key = 1;
        // Whatever SubSeq is given here, the inserted rows read back with psi_sub_seq 0.
        r.SubSeq = 7;
        r.Empresa = "2";
        r.Nota = 900;
        r.Qtde = qtde;
        r.Sinal = SinalPsi::Transferencia;
        r.BaseOper = BaseOperPsi::Transferencia;
        r.TipoNota = 9;
        r.Lote = lote;
        // The lot dates travel as dd/MM/yyyy text and are stored as SQL dates; for example
        // "30/06/2028" reads back as 2028-06-30 in both estpsi and estlot1.
        r.DtVencLote = "30/06/2028";
        r.FabricacaoLote = "01/01/2026";
        r.RegMS = "1234567890123";
        // Fifty characters, wider than the stored name: the row keeps 40, which is what the
        // length(psi_razao) checks expect.
        r.Razao = QString(50, u'X');
        return r;
    }
    // queryValue gives one cell as text, and queryColumn gives the first column of every row in
    // query order.
    static QString valor(const QString& sql) { return mrqtest::queryValue(sql); }
    static QStringList coluna(const QString& sql) { return mrqtest::queryColumn(sql); }
};

}  // namespace

TEST_F(Psicotropico, RowsPerLotTakeTheDaysSequenceAndMoveTheQuarter) {
    TClass_Psicotropico psi(3);
    QString status;
    psi.Set_Inclusao(true);
    // Two lots on the same day get day sequences 1 and 2, and both add to the first quarter's
    // transfers: 2 + 3 = 5.
    for (auto [lote, qtde] : {std::pair{"L1", 2}, {"L2", 3}}) {
        psi.Gravar_Alterar(transferencia(lote, qtde), true, status);
        ASSERT_EQ(status, "") << lote;
    }
    // The sequence starts again at 1 on a new day, and the movement goes to quarter 2's row.
    psi.Gravar_Alterar(transferencia("L3", 4, QDate(2026, 4, 1)), true, status);
    ASSERT_EQ(status, "");
    // The expected strings read Transferencia back as 3 in both the sign and base columns, the
    // name cut to 40, and the series as "--".
    EXPECT_EQ(
        coluna("select concat_ws('|', psi_dt_emissao, psi_sequencia, psi_sub_seq, psi_lote, psi_qtde, "
               "psi_sinal, psi_base_oper, length(psi_razao), psi_dt_venc_lote, psi_serie_nota) from estpsi "
               "order by psi_dt_emissao, psi_sequencia"),
        QStringList({"2026-03-31|1|0|L1|2|3|3|40|2028-06-30|--", "2026-03-31|2|0|L2|3|3|3|40|2028-06-30|--",
                     "2026-04-01|1|0|L3|4|3|3|40|2028-06-30|--"}));
    // 31 March and 1 April fall in different quarters.
    EXPECT_EQ(coluna("select concat_ws('|', sld_trimestre, sld_ano, sld_anterior, sld_entrada, sld_saida, "
                     "sld_perdas, sld_transf) from psisld order by sld_trimestre"),
              QStringList({"1|2026|0|0|0|0|5", "2|2026|0|0|0|0|4"}));
    // Each written lot leaves one estlot1 row with its manufacture date, expiry and registration,
    // converted from the record's text dates.
    EXPECT_EQ(
        coluna("select concat_ws('|', lot_lote, lot_fabricacao, lot_vencimento, lot_reg_ms) from estlot1 "
               "order by lot_lote"),
        QStringList({"L1|2026-01-01|2028-06-30|1234567890123", "L2|2026-01-01|2028-06-30|1234567890123",
                     "L3|2026-01-01|2028-06-30|1234567890123"}));

    // An update of the last row from 4 to 1 takes 3 off its quarter; an unchanged row sends nothing.
    TReg_ESTPSI r;
    // Get_Registro fills r with the record last written, here lot L3, so the update below keeps
    // its key and sequence.
    psi.Get_Registro(r);
    r.Qtde = 1;
    psi.Set_Inclusao(false);
    // Only the quantity differs from the stored row, so only the difference goes to the balance: 4
    // - 3 = 1 in quarter 2.
    psi.Gravar_Alterar(r, false, status);
    ASSERT_EQ(status, "");
    EXPECT_EQ(valor("select psi_qtde from estpsi where psi_lote = 'L3'"), "1");
    EXPECT_EQ(valor("select sld_transf from psisld where sld_trimestre = 2"), "1");
    psi.Gravar_Alterar(r, false, status);
    EXPECT_EQ(status, "");
    // If the second, unchanged write had been applied as a movement again, this value would not
    // stay at 1.
    EXPECT_EQ(valor("select sld_transf from psisld where sld_trimestre = 2"), "1");
}

// An update writes a changed column in the form the insert writes it: names cut to their width,
// a long note whole, the release date once someone released the movement; the series stays out
// while the key has none.
TEST_F(Psicotropico, AnUpdateWritesItsChangedColumnsAsTheInsertDoes) {
    TClass_Psicotropico psi(3);
    QString status;
    psi.Set_Inclusao(true);
    TReg_ESTPSI r = transferencia("L1", 2);
    // The series is given but still reads "--", because SetUp keeps the series out of the key.
    r.SerieNota = "7";
    r.DtLiberacao = QDate(2026, 3, 30);  // no one released it: not kept
    psi.Gravar_Alterar(r, true, status);
    ASSERT_EQ(status, "");
    // Null columns are passed through ifnull so that a missing release date or note still gives
    // one comparable string.
    const QString sql =
        "select concat_ws('|', length(psi_razao), left(psi_razao, 1), psi_serie_nota, psi_resp_liberacao, "
        "ifnull(psi_dt_liberacao, 'nulo'), length(ifnull(psi_observacao, '')), psi_qtde) from estpsi";
    // Reading "40|X|--|0|nulo|0|2": the name is cut to 40, the responsible is 0, and the release
    // date was dropped, because no responsible user was set.
    EXPECT_EQ(valor(sql), "40|X|--|0|nulo|0|2");

    // The stored record is fetched back so that the update below changes only the fields set after
    // it.
    psi.Get_Registro(r);
    r.Razao = QString(60, u'Y');
    r.RespLiberacao = 5;
    r.DtLiberacao = QDate(2026, 3, 30);
    r.Observacao = QString(300, u'o');
    r.SerieNota = "8";
    psi.Set_Inclusao(false);
    psi.Gravar_Alterar(r, false, status);
    ASSERT_EQ(status, "");
    // After the update, the name is cut to 40 again, responsible 5 keeps the release date, the
    // 300-character note is stored whole, and the series still reads "--".
    EXPECT_EQ(valor(sql), "40|Y|--|5|2026-03-30|300|2");
}

TEST_F(Psicotropico, RefusalsComeBackBeforeAnyStatement) {
    TClass_Psicotropico psi(3);
    psi.Set_Inclusao(true);
    // Builds a valid exit that carries every prescription field; each case below breaks exactly
    // one field, so the message it expects is the only refusal left.
    const auto saida = [] {
        TReg_ESTPSI r = transferencia("L1", 1);
        r.Sinal = SinalPsi::Saida;
        r.DtReceita = "30/03/2026";
        r.NomeMedico = "DR. CARLOS";
        r.CRMMedico = "12345";
        r.Conselho = 1;
        return r;
    };
    struct Caso {
        const char* nome;
        std::function<void(TReg_ESTPSI&)> muda;
        const char* esperado;
    };
    const std::vector<Caso> casos = {
        {"branch", [](TReg_ESTPSI& r) { r.FG = 0; }, "Falta informar FILIAL"},
        {"product", [](TReg_ESTPSI& r) { r.Codigo = 0; }, "Falta informar PRODUTO"},
        {"key", [](TReg_ESTPSI& r) { r.Key = 0; }, "Falta informar CAMPO CHAVE \"KEY\""},
        {"prescription date", [](TReg_ESTPSI& r) { r.DtReceita = "31/02/2026"; },
         "Falta informar DATA PRESCRIÇÃO/RECEITA"},
        {"doctor", [](TReg_ESTPSI& r) { r.NomeMedico = " "; }, "Falta informar NOME DO MEDICO"},
        {"council number", [](TReg_ESTPSI& r) { r.CRMMedico = ""; }, "Falta informar CRM MEDICO"},
        {"council", [](TReg_ESTPSI& r) { r.Conselho = 7; },
         "Falta informar CONSELHO - DEVE SER CRM/CRO/CRV/CRN ou RMS"},
        {"quantity", [](TReg_ESTPSI& r) { r.Qtde = 0; }, "Falta informar QUANTIDADE"},
        {"general sign", [](TReg_ESTPSI& r) { r.Sinal = SinalPsi::Geral; },
         "Falta informar SINAL - NAO DEVE SER \"GERAL\""},
        {"issuing state", [](TReg_ESTPSI& r) { r.ExpedidorUFCompr = "XX"; },
         "UF Emissor do documento de identidade é inválida"},
        // An entry needs no prescription.
        {"entry",
         [](TReg_ESTPSI& r) {
             // The lambda replaces the whole record with a transfer marked as an entry, dropping
             // the prescription fields to show that an entry passes without them.
             r = transferencia("L1", 1);
             r.Sinal = SinalPsi::Entrada;
         },
         ""},
    };
    for (const Caso& c : casos) {
        TReg_ESTPSI r = saida();
        c.muda(r);
        QString status;
        // Valida_Informacao only fills status, so none of the cases writes to the database.
        psi.Valida_Informacao(r, status);
        EXPECT_EQ(status, c.esperado) << c.nome;
    }
    TReg_ESTPSI r = saida();
    r.Conselho = 0;
    QString status;
    // Gravar_Alterar validates before it writes, so council 0 comes back with the same message as
    // council 7.
    psi.Gravar_Alterar(r, true, status);
    EXPECT_EQ(status, "Falta informar CONSELHO - DEVE SER CRM/CRO/CRV/CRN ou RMS");
    // Clearing entry 10 of the class's access flags makes the insert come back with the no-access
    // message, naming the user TESTE.
    psi.Acessos().flags[10] = false;
    psi.Gravar_Alterar(saida(), true, status);
    EXPECT_EQ(status, "Usuário TESTE sem acesso a cadastrar");
    // Neither refusal reached the register or the balance.
    EXPECT_EQ(valor("select count(*) from estpsi"), "0");
    EXPECT_EQ(valor("select count(*) from psisld"), "0");
}

TEST_F(Psicotropico, BalanceOfTheQuarterAndItsPreviousBalance) {
    TClass_Psicotropico psi(3);
    QString status;
    // The previous balance is set on an existing row only.
    psi.Atualiza_Saldo(1, 50, 30, QDate(2026, 5, 2), SinalPsi::Geral, false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(valor("select count(*) from psisld"), "0");
    psi.Atualiza_Saldo(1, 50, 6, QDate(2026, 5, 2), SinalPsi::Entrada, false, status);
    // 30 June is still the second quarter, so the loss goes to the same row as the May entry.
    psi.Atualiza_Saldo(1, 50, 2, QDate(2026, 6, 30), SinalPsi::Perda, false, status);
    psi.Atualiza_Saldo(1, 50, 30, QDate(2026, 5, 2), SinalPsi::Geral, false, status);
    // The true flag reverses the movement, so the entry of 6 becomes 6 - 1 = 5.
    psi.Atualiza_Saldo(1, 50, 1, QDate(2026, 5, 2), SinalPsi::Entrada, true, status);
    // A zero quantity leaves the exit column at 0, so the single row reads "2|30|5|0|2".
    psi.Atualiza_Saldo(1, 50, 0, QDate(2026, 5, 2), SinalPsi::Saida, false, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(coluna("select concat_ws('|', sld_trimestre, sld_anterior, sld_entrada, sld_saida, sld_perdas) "
                     "from psisld"),
              QStringList({"2|30|5|0|2"}));
    // A null date cannot pick a quarter, so it is refused with the issue-date message.
    psi.Atualiza_Saldo(1, 50, 1, QDate(), SinalPsi::Entrada, false, status);
    EXPECT_EQ(status, "Falta informar DATA EMISSÃO");
    // Quarters are 1 to 4 by month: March falls in 1 and October in 4.
    EXPECT_EQ(TClass_Psicotropico::Get_Trimestre(QDate(2026, 3, 31)), 1);
    EXPECT_EQ(TClass_Psicotropico::Get_Trimestre(QDate(2026, 10, 1)), 4);
    EXPECT_EQ(TClass_Psicotropico::Get_MotivoPerda_ByNum(11), 2);
    EXPECT_EQ(TClass_Psicotropico::Get_MotivoPerda_ByNum(10), 10);
    // Every base operation survives the round trip through its number and back.
    for (auto b : {BaseOperPsi::Saida, BaseOperPsi::Perda, BaseOperPsi::Transferencia, BaseOperPsi::Geral})
        EXPECT_EQ(TClass_Psicotropico::GetBaseOper_By_NumTipo(TClass_Psicotropico::GetNumBase_By_BaseOper(b)),
                  b);
    try {
        // A number with no base operation throws Exception, and the message names both the
        // function and the number.
        TClass_Psicotropico::GetBaseOper_By_NumTipo(4);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Erro em \"GetBaseOper_By_NumTipo\": Número de Base_Oper 4 desconhecido");
    }
}

TEST_F(Psicotropico, SuppressionReversesTheBalanceOnceAndKeepsTheErrata) {
    TClass_Psicotropico psi(3);
    QString status;
    psi.Set_Inclusao(true);
    for (auto [lote, qtde] : {std::pair{"L1", 2}, {"L2", 3}}) {
        TReg_ESTPSI r = transferencia(lote, qtde);
        // Only L1 carries a note, so the check below can show the errata added after an existing
        // note as well as standing alone.
        r.Observacao = lote == QString("L1") ? "ANTES" : "";
        psi.Gravar_Alterar(r, true, status);
        ASSERT_EQ(status, "");
    }
    // The key record has an empty lot and zero quantity, yet both lots of the note end up
    // suppressed, so the lot does not narrow the match.
    TReg_ESTPSI chave = transferencia("", 0);
    // "CANCELAMENTO" has 12 characters, and the next try has 14; both are below the minimum of 15
    // and are refused.
    psi.Suprimir(chave, false, "CANCELAMENTO", status);
    EXPECT_EQ(status, "A Errata deve conter 15 ou mais caracteres!");
    psi.Suprimir(chave, false, QString(14, u'E'), status);
    EXPECT_EQ(status, "A Errata deve conter 15 ou mais caracteres!");
    // Suppression runs twice on purpose; the second run must neither add the errata again nor
    // reverse the balance a second time.
    for (int vez = 0; vez < 2; ++vez) {
        psi.Suprimir(chave, false, "CANCELAMENTO DE NOTA FISCAL", status);
        ASSERT_EQ(status, "");
    }
    EXPECT_EQ(
        coluna("select concat_ws('|', psi_lote, psi_situacao, psi_observacao) from estpsi order by psi_lote"),
        QStringList({"L1|1|ANTES|CANCELAMENTO DE NOTA FISCAL", "L2|1|CANCELAMENTO DE NOTA FISCAL"}));
    // The 5 transferred units were taken back once: 5 - 5 = 0, not -5.
    EXPECT_EQ(valor("select sld_transf from psisld"), "0");

    mrqtest::execSql(
        "insert into psirec (rec_chave_venda, rec_receita) values ('V1', 'R1'), ('V1', 'R2'), "
        "('V2', 'R3')");
    // Only the prescriptions of sale V1 get situacao 1; R3 of sale V2 keeps 0.
    psi.Cancelar_PSIREC("V1", status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(coluna("select concat(rec_receita, rec_situacao) from psirec order by rec_receita"),
              QStringList({"R11", "R21", "R30"}));
}

TEST_F(Psicotropico, FailedPostingRollsBackEveryLotRow) {
    TClass_Psicotropico psi(3);
    QString status;
    psi.Set_Inclusao(true);
    {
        // Everything up to Rollback runs in one host transaction, so register, balance and lot
        // rows all share its fate.
        TransacaoHost transacao;
        for (auto [lote, qtde] : {std::pair{"L1", 2}, {"L2", 3}}) {
            psi.Gravar_Alterar(transferencia(lote, qtde), true, status);
            ASSERT_EQ(status, "");
        }
        // Read through Executa_SQL_Retorna while the transaction is open, so the two rows not yet
        // committed are counted.
        EXPECT_EQ(Executa_SQL_Retorna(4, "select count(*) as n from estpsi", "n"), "2");
        // The third lot comes with a sequence the first one holds: the insert fails and the
        // caller rolls back.
        TReg_ESTPSI r = transferencia("L3", 1);
        r.Sequencia = 1;
        r.SubSeq = 0;
        // The failing write throws instead of filling status, so the caller has to end the
        // transaction itself.
        EXPECT_THROW(psi.Gravar_Alterar(r, false, status), Exception);
        // The explicit rollback also takes back the balance and lot rows written by the two
        // successful lots, as the three counts below show.
        transacao.Rollback();
    }
    EXPECT_EQ(valor("select count(*) from estpsi"), "0");
    EXPECT_EQ(valor("select count(*) from psisld"), "0");
    EXPECT_EQ(valor("select count(*) from estlot1"), "0");
}

// The posting of one controlled item as the screen runs it: a register row for every lot of the
// item's lot list, then the stock movement with the same list; a later item that fails takes
// every row of the first with it when the posting rolls back.
TEST_F(Psicotropico, EveryLotOfAnItemIsRegisteredAndRolledBackWithThePosting) {
    // This case also touches the product, stock movement and log tables, so it empties them on top
    // of those SetUp clears.
    mrqtest::clearTables({"estcad", "estcad1", "esttdp", "ligaux", "estraz", "estraz2", "estsld", "scflog"});
    ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
    ParametrosHost::Definir(ParametroHost::ChaveLongaRazao, "0");
    // A minimal product 50 exists only in branch 1, with stock 100, a product type and an
    // auxiliary link; the branch-2 movement later finds no row there and is refused.
    mrqtest::execSql(
        "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1);"
        "insert into estcad (cad_codigo, cad_descricao, cad_tipo_produto) values (50, 'CLONAZEPAM 2MG', 1);"
        "insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) values (50, 0, 1);"
        "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_id_pis, cad_id_cofins,"
        " cad_tributacao) values (1, 50, 100, 3.10, 0, 4, 1);");
    QString lotes;
    // Three lots of 2, 3 and 5 units go into one lot string, 10 in all, the same quantity the
    // stock movement posts below.
    TClass_Lote::Add_LoteToString(lotes, "A1", QDate(2026, 1, 1), QDate(2028, 6, 30), 2, "1234567890123",
                                  true);
    TClass_Lote::Add_LoteToString(lotes, "B2", QDate(2026, 1, 1), QDate(2028, 7, 31), 3, "1234567890123",
                                  false);
    TClass_Lote::Add_LoteToString(lotes, "C3", QDate(2026, 1, 1), QDate(2028, 8, 31), 5, "1234567890123",
                                  false);
    TReg_ESTRAZ movimento;
    movimento.FG = 1;
    movimento.Codigo = 50;
    movimento.Hora = "10:00:00";
    movimento.Documento = "900";
    movimento.Operacao = OperacaoEstoque::Transferencia;
    movimento.NatOper = 5152;
    movimento.CliForn = "2";
    movimento.Data = QDateTime(QDate(2026, 3, 31), QTime(10, 0));
    movimento.Serie = "1";
    movimento.Lotes = lotes;

    TClass_Psicotropico psi(3);
    TClass_Produto produto(1);
    QString status;
    produto.Consultar("50", false, 0, status);
    ASSERT_EQ(status, "");
    {
        TransacaoHost transacao;
        // Each lot in the string becomes its own register row, with that lot's quantity and
        // expiry, as the posting screen does.
        for (int n = 0; n < TClass_Lote::Get_QtdeLotesString(lotes); ++n) {
            QString lote, registro;
            QDate fabricacao, validade;
            std::int32_t qtde = 0;
            TClass_Lote::Get_LoteString(lotes, n, lote, fabricacao, validade, qtde, registro);
            TReg_ESTPSI r = transferencia("", qtde);
            r.Lote = lote;
            // The register takes the expiry as dd/MM/yyyy text, so the parsed date is written back
            // in that form.
            r.DtVencLote = validade.toString("dd/MM/yyyy");
            psi.Set_Inclusao(true);
            psi.Gravar_Alterar(r, true, status);
            ASSERT_EQ(status, "") << lote.toStdString();
        }
        // Ten units are posted with the same lot list, matching the 2 + 3 + 5 register rows.
        produto.Processar_Quantidade(10, movimento, 1, false, status);
        ASSERT_EQ(status, "");
        // The rows take sequences in lot-string order, so A1, B2 and C3 read back in that order.
        EXPECT_EQ(
            Executa_SQL_Retorna(4,
                                "select group_concat(psi_lote, ':', psi_qtde order by psi_sequencia) as l"
                                " from estpsi",
                                "l"),
            "A1:2,B2:3,C3:5");
        // The quarter's transfers sum the three lot rows: 2 + 3 + 5 = 10.
        EXPECT_EQ(Executa_SQL_Retorna(4, "select sld_transf from psisld", "sld_transf"), "10");
        // The stock movement writes one estraz row per lot of its list.
        EXPECT_EQ(Executa_SQL_Retorna(4, "select count(*) as n from estraz", "n"), "3");

        // The next item is for a branch without its row, and the product lacks its PIS id: refused.
        movimento.FG = 2;
        movimento.Lotes.clear();
        // The refusal comes back in status, and the caller still has to roll back what the first
        // item wrote.
        produto.Processar_Quantidade(1, movimento, 2, false, status);
        ASSERT_EQ(status, "Falta Informar Código do PIS");
        transacao.Rollback();
    }
    // Every table the first item wrote to is empty again after the rollback, estsld included.
    for (const char* tabela : {"estpsi", "psisld", "estlot1", "estraz", "estsld"})
        EXPECT_EQ(valor(QString("select count(*) from %1").arg(tabela)), "0") << tabela;
    // The stock of branch 1 is back at the 100 it was seeded with.
    EXPECT_EQ(valor("select cad_qtde_estoque from estcad1 where cad_fg = 1"), "100");
}
