// The cash-diary entry of a posted note, by operation: whether the operation's account posts to the
// cash diary, which box it finds (the branch's open transfer box, the terminal's own), what the entry
// holds for each document family, and that a failure leaves nothing once the run rolls back.

#include <gtest/gtest.h>

#include "documents/NotaLancada.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "payments/LancamentoCaixaNota.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Moeda.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// The tables that SetUp and each case of PorOperacao empty, so that no box, entry or parameter row
// left by an earlier case is seen by the next one.
const QStringList kTabelasCaixaNota{"sccusr",  "scclct1",  "scclct2",  "scclct5",
                                    "scclct7", "scclct12", "scclct13", "scfpar"};
// The notes are issued on this date, and it is written into the transfer-box parameter. The box
// rows use the database's current_date, so both must fall on the same day.
const QDate kHojeCaixaNota = QDate::currentDate();

// The headers of the three families of one note, as the run has just posted them.
struct NotaCaixaTeste {
    // Transfer-family header. Operations 0, 1, 3, 4 and 7 with family 2 expect its values in the
    // entry: note 123, company 10, client 1001, 150.00 and sign 0.
    TReg_ESTLCT1t transferencia;
    // Return-family header. Only the customer-return case (operation 6, family 1) expects its
    // values: TD 3, seller 8, note 456, company 20, client 2002, 80.50 and sign 2.
    TReg_CapaVenda venda;
    // Purchase-side header. The losses case (operation 2, family 0) expects note 789, with
    // supplier 55 in the company column and client 0, for 42.00.
    TReg_ESTLCT1c compra;
    // The note points at all three headers at once, so only the operation and family decide which
    // header the entry is built from.
    TNotaLancada nota;

    // plano sets PlanoLancaCaixa. With it false, the cases expect neither an entry nor a failure,
    // even when no box is open.
    NotaCaixaTeste(int operacao, int familia, bool plano) {
        // The expected rows reduce lct_dt_lcto to whether it equals current_date, so this date
        // must be today for that column to read 1.
        const QDateTime emissao(kHojeCaixaNota, QTime(10, 30));
        transferencia.FG = 1;
        transferencia.Nota = 123;
        transferencia.TD = 1;
        transferencia.Vendedor = 7;
        transferencia.Grupo = 1;
        transferencia.Conta = 2;
        transferencia.DataEmissao = emissao;
        transferencia.Empresa = "10";
        transferencia.Cliente = "1001";
        transferencia.ValorNota = C("150.00");
        venda.FG = 1;
        venda.Nota = 456;
        venda.TD = 3;
        venda.Vendedor = 8;
        venda.Grupo = 2;
        venda.Conta = 1;
        venda.DataEmissao = emissao;
        venda.Empresa = "20";
        venda.Cliente = "2002";
        venda.ValorNota = C("80.50");
        compra.FG = 1;
        compra.Nota = 789;
        compra.Fornecedor = 55;
        compra.Grupo = 3;
        compra.Conta = 1;
        compra.DataLancamento = emissao;
        compra.ValorNota = C("42.00");
        nota.Operacao = operacao;
        nota.Familia = familia;
        nota.CapaTransferencia = &transferencia;
        nota.CapaVenda = &venda;
        nota.CapaCompra = &compra;
        nota.Parametros.usuario.set("OPERADOR");
        nota.Parametros.filial = 1;
        // Only the fallback case (operation 7) shows this text, glued to NomeParte with no
        // separator, as in "OUTRA SAIDADROGARIA DESTINO". The named operations use their own fixed
        // texts followed by " - ".
        nota.TextoOperacao = "OUTRA SAIDA";
        // Family 0 (losses) names the supplier and the others name the destination, as the
        // complement column of each expected row shows.
        nota.NomeParte = familia == 0 ? "FORNECEDOR PERDAS" : "DROGARIA DESTINO";
        nota.PlanoLancaCaixa = plano;
        nota.DataHoraLancamento = emissao;
        nota.HoraLancamento = "10:30:00";
    }
};

// Opens box 1 for the terminal today: a user row (box 1, situation '0') and a box header with
// opening value 0. The cases that open no box fail with the "Caixa não aberto" status.
void caixaAbertoCaixaNota(const QString& terminal) {
    mrqtest::execSql(
        QString("insert into sccusr (usr_terminal, usr_caixa, usr_data, usr_situacao) values ('%1', 1, "
                "current_date, '0')")
            .arg(terminal));
    mrqtest::execSql(
        QString("insert into scclct1 (lct_terminal, lct_data, lct_caixa, lct_dt_abertura, lct_hora_i, "
                "lct_vlr_abertura, lct_usuario) values ('%1', current_date, 1, current_date, "
                "'08:00:00', 0, 'DEMO')")
            .arg(terminal));
}

// The entry as the diary stores it, "" when none.
QString entradaCaixaNota() {
    // One line per scclct2 row, with its columns joined by '|'. The date becomes 1 when it is
    // today and the sequence becomes its length, so the expected strings hold on any day. For
    // example, "GERAL0001|1|1|7|1|2|1|123|…|150.00|0|1|1|16" reads as terminal, box, TD, seller,
    // group, account, today-flag, note, and so on, ending with a 16-character sequence.
    const QStringList linhas = mrqtest::queryColumn(
        "select concat_ws('|', lct_terminal, lct_caixa, lct_td, lct_cod_vend, lct_grupo, lct_conta, "
        "lct_dt_lcto = "
        "current_date, lct_pedido, lct_empresa, lct_cod_cliente, lct_complem, lct_vlr_lctos, lct_sinal, "
        "lct_fg_recebeu, lct_fg_mov, length(lct_seq)) from scclct2");
    // No rows gives an empty list, and joining it gives the "" that the no-entry cases expect.
    return linhas.join('\n');
}

class LancamentoCaixaNota : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables(kTabelasCaixaNota);
        // Base parameter row with no transfer box. CaixaTransferenciaPorPrefixo updates it, and
        // each case of PorOperacao writes its own.
        mrqtest::execSql("insert into scfpar (par_fg, par_pre_venda) values (1, 0)");
        // Session values: user OPERADOR, branch 1 both logged and physical, and CaixaOffLine "0".
        // TearDown clears CaixaOffLine again.
        ParametrosHost::Definir(ParametroHost::UsuarioLogado, "OPERADOR");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        ParametrosHost::Definir(ParametroHost::FilialFisica, "1");
        ParametrosHost::Definir(ParametroHost::CaixaOffLine, "0");
    }
    void TearDown() override {
        // Undoes any transaction still open, so that rows of a test stopped by a failed assertion
        // cannot reach the next test.
        Desfazer_TransacaoAberta();
        ParametrosHost::Definir(ParametroHost::CaixaOffLine, QString());
    }

    // The step inside a run's transaction, committed when it succeeds.
    QString lancar(const TNotaLancada& nota) {
        // The step's rows belong to this transaction. Leaving the scope without Commit drops them,
        // which FalhaNaoDeixaNada relies on.
        TransacaoHost transacao;
        bool rastro = false;
        // An empty status means success. Otherwise the status is the message, as the no-box cases
        // show.
        const QString status = passo.Lancar_Caixa_Diario(nota, rastro);
        EXPECT_FALSE(rastro);  // the diary keeps no trace
        if (status.isEmpty()) transacao.Commit();
        return status;
    }

    // One step object per test, reused by every case of PorOperacao and by both notes of
    // LinhasDoLancamento.
    TLancamentoCaixaNota passo;
};

TEST_F(LancamentoCaixaNota, PorOperacao) {
    struct Caso {
        const char* nome;
        int operacao, familia;
        bool plano;
        const char* caixaTerminal;  // the open box there is, "" none
        // Transfer box written into par_caixa_transf and opened, or "" for none.
        const char* caixaTransferencia;
        QString status;
        QString entrada;
    };
    // Every failing case expects this same message naming GERAL0001, the terminal whose box the
    // succeeding cases open.
    const QString semCaixa = "Caixa não aberto ao usuário/terminal GERAL0001";
    // With plano true and no box open, every operation fails. With boxes open, an open transfer
    // box takes operation 0's entry instead of the terminal's box, and only the return case uses
    // sign 2.
    const Caso casos[] = {
        {"switch off, no box: nothing and no failure", 0, 2, false, "", "", "", ""},
        {"switch off, losses", 2, 0, false, "", "", "", ""},
        {"transfer without a box fails on the search", 0, 2, true, "", "", semCaixa, ""},
        {"fixed-asset transfer without a box", 4, 2, true, "", "", semCaixa, ""},
        {"other operation without a box fails on the search", 1, 2, true, "", "", semCaixa, ""},
        {"losses without a box", 2, 0, true, "", "", semCaixa, ""},
        {"customer return without a box", 6, 1, true, "", "", semCaixa, ""},
        {"transfer into the terminal's box", 0, 2, true, "GERAL0001", "", "",
         "GERAL0001|1|1|7|1|2|1|123|10|1001|TRANSF MERC - DROGARIA DESTINO|150.00|0|1|1|16"},
        {"transfer into the branch's open transfer box", 0, 2, true, "GERAL0001", "CXTRANSF0001", "",
         "CXTRANSF0001|1|1|7|1|2|1|123|10|1001|TRANSF MERC - DROGARIA DESTINO|150.00|0|1|1|16"},
        {"fixed-asset transfer", 4, 2, true, "GERAL0001", "", "",
         "GERAL0001|1|1|7|1|2|1|123|10|1001|TRANSF MERC IMOB - DROGARIA DESTINO|150.00|0|1|1|16"},
        {"exit not specified takes the terminal's box", 1, 2, true, "GERAL0001", "", "",
         "GERAL0001|1|1|7|1|2|1|123|10|1001|SAIDA NAO ESPEC - DROGARIA DESTINO|150.00|0|1|1|16"},
        {"loyalty", 3, 2, true, "GERAL0001", "", "",
         "GERAL0001|1|1|7|1|2|1|123|10|1001|FIDELIDADE - DROGARIA DESTINO|150.00|0|1|1|16"},
        {"losses: purchase-side header and the supplier", 2, 0, true, "GERAL0001", "", "",
         "GERAL0001|1|1|1|3|1|1|789|55|0|PERDAS/VCTO - FORNECEDOR PERDAS|42.00|0|1|1|16"},
        {"customer return: money out of the return header", 6, 1, true, "GERAL0001", "", "",
         "GERAL0001|1|3|8|2|1|1|456|20|2002|RETORNO CLIENTE - DROGARIA DESTINO|80.50|2|1|1|16"},
        {"any other operation: the operation box's text", 7, 2, true, "GERAL0001", "", "",
         "GERAL0001|1|1|7|1|2|1|123|10|1001|OUTRA SAIDADROGARIA DESTINO|150.00|0|1|1|16"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from empty tables, so a box opened by one case cannot serve the next.
        mrqtest::clearTables(kTabelasCaixaNota);
        // The value is the box name padded to 20 characters, then " 1", then today as dd/MM/yyyy.
        // For example, "CXTRANSF0001" gets 8 spaces of padding. An empty value stands for no
        // transfer box.
        mrqtest::execSql(
            QString("insert into scfpar (par_fg, par_pre_venda, par_caixa_transf) values (1, 0, '%1')")
                .arg(*c.caixaTransferencia ? QString(c.caixaTransferencia).leftJustified(20) + " 1" +
                                                 kHojeCaixaNota.toString("dd/MM/yyyy")
                                           : QString()));
        // When a case names a transfer box, both boxes are open, so the terminal column of the
        // entry shows which box the step chose.
        if (*c.caixaTerminal) caixaAbertoCaixaNota(c.caixaTerminal);
        if (*c.caixaTransferencia) caixaAbertoCaixaNota(c.caixaTransferencia);
        NotaCaixaTeste n(c.operacao, c.familia, c.plano);
        EXPECT_EQ(lancar(n.nota), c.status);
        EXPECT_EQ(entradaCaixaNota(), c.entrada);
    }
}

// A transfer box named with a final "**" matches the branch's box by prefix: the entry goes into the
// box found, never into a box of the name with the asterisks, which no box header holds.
TEST_F(LancamentoCaixaNota, CaixaTransferenciaPorPrefixo) {
    // Same layout as in PorOperacao, but the padded name ends in "**".
    mrqtest::execSql(
        QString("update scfpar set par_caixa_transf = '%1' where par_fg = 1")
            .arg(QString("CXTRANSF**").leftJustified(20) + " 1" + kHojeCaixaNota.toString("dd/MM/yyyy")));
    caixaAbertoCaixaNota("GERAL0001");
    caixaAbertoCaixaNota("CXTRANSF0001");
    NotaCaixaTeste n(0, 2, true);
    ASSERT_EQ(lancar(n.nota), "");
    EXPECT_EQ(entradaCaixaNota(),
              "CXTRANSF0001|1|1|7|1|2|1|123|10|1001|TRANSF MERC - DROGARIA DESTINO|150.00|0|1|1|16");
    // The single scclct5 row under CXTRANSF0001 shows that the entry's other rows also go to the
    // box that was found.
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scclct5 where lct_terminal = 'CXTRANSF0001'"), "1");
}

// The entry's fixed codes, its hour and origin row, and the refund of a return in cash.
TEST_F(LancamentoCaixaNota, LinhasDoLancamento) {
    caixaAbertoCaixaNota("GERAL0001");
    NotaCaixaTeste transferencia(0, 2, true);
    ASSERT_EQ(lancar(transferencia.nota), "");
    NotaCaixaTeste retorno(6, 1, true);
    // Both notes post into box GERAL0001. The return's launch time is moved one second past the
    // transfer's.
    retorno.nota.DataHoraLancamento = retorno.nota.DataHoraLancamento.addSecs(1);
    ASSERT_EQ(lancar(retorno.nota), "");
    // Each of the two entries gets origin 5 in scclct5.
    EXPECT_EQ(mrqtest::queryColumn("select concat_ws('|', lct_origem_lcto) from scclct5 order by lct_seq"),
              QStringList({"5", "5"}));
    // Both entries get modality 13 and TEF id -1 in scclct12, whatever the family.
    EXPECT_EQ(mrqtest::queryColumn("select concat_ws('|', lct_modalidade_pgto, lct_id_tef) from scclct12"),
              QStringList({"13|-1", "13|-1"}));
    // Only the sign-2 entry, the customer return, gets a scclct7 row, with DINHEIRO for its 80.50.
    // The count below shows that the transfer got none.
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', c7.lct_mapa_caixa, c7.lct_vlr_lctos) from scclct7 c7 join "
                            "scclct2 c2 using (lct_terminal, lct_caixa, lct_data, lct_seq) where "
                            "c2.lct_sinal = 2"),
        "DINHEIRO|80.50");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scclct7"), "1");
}

// A failure of the last row of the entry is raised with the step's prefix; the run's rollback
// leaves no row of it.
TEST_F(LancamentoCaixaNota, FalhaNaoDeixaNada) {
    caixaAbertoCaixaNota("GERAL0001");
    NotaCaixaTeste n(0, 2, true);
    // Counts the host commands of one successful run, so that the failure can be aimed at its last
    // command.
    int comandos = 0;
    {
        // This first run is never committed. Leaving the scope drops its rows, which the check
        // after the block confirms.
        TransacaoHost transacao;
        Host_SetGanchoComando([&](const Host_Comando&) { ++comandos; });
        bool rastro = false;
        ASSERT_EQ(passo.Lancar_Caixa_Diario(n.nota, rastro), "");
        // The hook is removed before the scope ends, so the rollback's own commands stay out of
        // the count.
        Host_SetGanchoComando({});
    }
    ASSERT_EQ(entradaCaixaNota(), "");  // rolled back
    TransacaoHost transacao;
    // Makes command number comandos fail, which is the last command of the run.
    Host_FalharComando(comandos);
    bool rastro = false;
    try {
        passo.Lancar_Caixa_Diario(n.nota, rastro);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        // The failure is raised as an Exception whose message starts with the step's name and the
        // diary class.
        EXPECT_TRUE(e.Message().startsWith("Erro em Lancar_Caixa_Diario <TClass_Diario."))
            << e.Message().toStdString();
        EXPECT_EQ(e.ClassName(), "Exception");
    }
    // Reset before the rollback so that it and later tests run without the forced failure.
    Host_FalharComando(0);
    transacao.Rollback();
    EXPECT_EQ(entradaCaixaNota(), "");
    // After the rollback, neither scclct5 nor scclct12 keeps any row of the failed entry.
    EXPECT_EQ(mrqtest::queryValue("select (select count(*) from scclct5) + (select count(*) from scclct12)"),
              "0");
}

}  // namespace
