// A customer return chosen from a sale paid through the card administrator or authorised by the
// Orizon benefit programme, posted with F4: the partial cancellation of the returned items before
// the posting (the administrator's refusal stops it), the pending mark removed after the commit,
// and the Orizon cancellation after the commit with its log lines.
#include <QFile>
#include <QRegularExpression>

#include "documents/uClass_Venda.h"
#include "payments/tests/ParceirosTeste.h"
#include "platform/codec/Win1252.h"
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

// Order number of the pre-sale the fake chooser hands back; its rows in estped, estped1 and lotmov
// are deleted and rewritten on each call to retornoDaVenda500.
constexpr int kPreVendaCartao = 910;

// Each test builds sale 500's card or benefit data in SQL, reopens the screen as a customer return
// of that sale's two items, presses F4 with queued answers, then checks the boxes shown, the
// posted-note count, the pending-mark table and the partner libraries' log files.
class TelaCartao : public TelaDemo {
protected:
    static void SetUpTestSuite() {
        PrepararDemo({"07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "10_customers.sql",
                      "11_payments.sql"});
        // The return's link names the model of the sale's type.
        carregarDemo({"08_fiscal_modelos.sql"});
    }
    void SetUp() override {
        TelaItens::SetUp();
        const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1);
        // Clears what an earlier test may have left: the pending marks, the benefit communication
        // row, administrator VZ01 and sale 500's card info rows. Without this a mark or card row
        // from a previous test would change whether anything is sent.
        execSql("delete from lctrnpendence");
        execSql("delete from orizon_comunicacao");
        execSql("delete from paradm where par_codigo_adm='VZ01'");
        execSql("delete from paradm1 where par_codigo_adm='VZ01'");
        execSql(
            QString("delete from vdainf1 where vda_fg=1 and vda_nota=500 and vda_tipo=%1 and vda_operacao in "
                    "(43, 32, 53)")
                .arg(tipo));
        execSql(
            QString("delete from vdainf2 where vda_fg=1 and vda_nota=500 and vda_tipo=%1 and vda_operacao=13")
                .arg(tipo));
        execSql(QString("delete from estlct10v where lct_fg=1 and lct_nota=500 and lct_tipo=%1").arg(tipo));
        // Both partner libraries are installed again before every test because
        // MarcaPendenteNaoCancelaDeNovo deletes the card library file midway.
        for (const char* nome : {"VexoZarivov", "QuorPbm_Orizon"}) parceirosteste::instalarParceiro(nome);
        // The host log is removed so that linhasOrizon reads only the lines of the current test.
        QFile::remove(Host_ArquivoLog());
    }
    // The sale type as text, for concatenating into the SQL strings below.
    static QString tipoVenda() {
        return QString::number(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1));
    }
    // Sale 500 paid through administrator VZ01, transaction 778899; only its dipyrone (sequence 1,
    // typed as 17891000100103) went through the card service.
    static void vendaNoCartao() {
        execSql(
            "insert into paradm (par_codigo_adm, par_descricao, par_webservice, par_convenio) values "
            "('VZ01', "
            "'Vexo Cartões', 'https://vexo.example/ws', 0)");
        execSql(
            "insert into paradm1 (par_fg, par_codigo_adm, par_cod_acesso, par_senha_acesso) values (1, "
            "'VZ01', "
            "4455, 'chave-1')");
        // Two sale-level info rows whose texts are 'VZ01' and '778899', the administrator and
        // transaction named in the comment above; the Orizon test deletes operations 43 and 32
        // separately to drop this card data.
        execSql(
            "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, vda_str_info) values "
            "(1, " +
            tipoVenda() + ", 500, '--', 43, 'VZ01'), (1, " + tipoVenda() + ", 500, '--', 32, '778899')");
        // An item-level info row on sequence 1 (product 1001), so only that item counts as sold
        // through the card service.
        execSql(
            "insert into vdainf2 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_seq, vda_produto, vda_operacao, "
            "vda_str_info) values (1, " +
            tipoVenda() + ", 500, '--', 1, 1001, 13, 'cartao')");
        // The barcode typed at the sale, 17891000100103; the card cancellation sends this exact
        // text, while the benefit library receives 7891000100103.
        execSql(
            "insert into estlct10v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_barra_venda) values "
            "(1, " +
            tipoVenda() + ", 500, '--', 1, '17891000100103')");
    }
    // The chooser hands sale 500's two items back (as the sale chooser's tests do).
    std::unique_ptr<TFMRQ415> retornoDaVenda500() {
        // The pre-sale rows are deleted first because the Orizon test calls this helper three
        // times; inserting again without deleting would repeat the same keys.
        const int tipoPre = TClass_Venda::Get_NumTipo(TOperacaoVenda::PreVenda);
        const QString pre = QString::number(kPreVendaCartao);
        execSql("delete from estped where ped_fg=1 and ped_pedido=" + pre);
        execSql("delete from estped1 where ped_fg=1 and ped_pedido=" + pre);
        execSql("delete from lotmov where mov_fg=1 and mov_nota=" + pre);
        // Header total 41.00 matches the items: 6.20 less 0.20 discount for product 1001, plus
        // 35.00 for product 1004.
        execSql(
            "insert into estped (ped_fg, ped_pedido, ped_tipo_lcto, ped_empresa, ped_cod_cliente, "
            "ped_dt_emissao, "
            "ped_cod_vend, ped_vlr_nota) values (1, " +
            pre + ", 0, 9000, 2, '2026-12-01', 2, 41.00)");
        execSql(
            "insert into estped1 (ped_fg, ped_pedido, ped_seq, ped_codigo, ped_preco_venda, ped_qtde, "
            "ped_vlr_total, ped_vlr_descto, ped_perc_desc, ped_cod_vend) values (1, " +
            pre + ", 1, 1001, 3.10, 2, 6.20, 0.20, 3.23, 2), (1, " + pre +
            ", 2, 1004, 35.00, 1, 35.00, 0, 0, 2)");
        // Lot DP2401A for the two units of product 1001, keyed by the pre-sale type so the
        // returned item carries its lot.
        execSql(
            QString("insert into lotmov (mov_fg, mov_base_oper, mov_nota, mov_tipo, mov_serie, mov_codigo, "
                    "mov_seq_in_nf, mov_lote, mov_vcto, mov_qtde_lote) values (1, 0, %1, %2, '01', 1001, 1, "
                    "'DP2401A', '2027-06-30', 2)")
                .arg(kPreVendaCartao)
                .arg(tipoPre));
        // Key of sale 500 written into the chooser's script, so the return is linked to that
        // sale's type, number and series.
        TReg_ChaveVenda v;
        v.FG = 1;
        v.Operacao = TOperacaoVenda::VendaFormularioM1;
        v.Nota = 500;
        v.Serie = "--";
        // The script is written before the screen opens; module nix427ep is then pointed at this
        // file.
        escreverPrograma("selecao_venda.txt",
                         pre + "\n" + TClass_Venda::Get_ChaveNota(v) + "\n1,2\n\n5102,5405\n");
        auto f = abrir();
        instalarModulo("nix427ep", "1|" + arquivoPrograma("selecao_venda.txt") + "|venda|0\n");
        Enfileirar(Resposta::Valor(""));
        escolherOperacao(*f, "Retorno Cliente");
        // Both items must arrive, because every F4 case below depends on returning products 1001
        // and 1004.
        EXPECT_EQ(f->Estado().QtdeItens(), 2);
        LimparTranscricao();
        return f;
    }
    // F4 with every question answered Yes; the boxes shown.
    static QStringList f4(TFMRQ415& f, int respostas) {
        LimparTranscricao();
        // The module is reinstalled before each F4, so the second F4 in a test finds the same
        // module setup as the first.
        instalarModulo("MRQ445P", "0\n");
        // One Yes is queued per expected box; the refused benefit case passes three because its
        // message box comes between the two confirmations.
        for (int i = 0; i < respostas; ++i) Enfileirar(Resposta::Valor("S"));
        QTest::keyClick(w<QWidget>(f, "ovbProcessar1"), Qt::Key_F4);
        return textos();
    }
    // Counts posted notes other than sale 500 itself, so a successful return raises it by exactly
    // one and a refused or rolled-back one leaves it equal.
    static QString postados() { return q("select count(*) from estlct1v where lct_nota<>500"); }
    static QStringList linhas(const QString& arquivo) {
        QFile f(arquivo);
        // A missing file gives an empty list, which is how the pending-mark test shows the card
        // library was never called.
        if (!f.open(QIODevice::ReadOnly)) return {};
        // The log is read as Windows-1252 text and split on either CRLF or LF; empty lines are
        // dropped so blank separators do not shift indices.
        return Win1252::decode(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    }
    static QStringList linhasOrizon() {
        QStringList r;
        for (const QString& l : linhas(Host_ArquivoLog())) {
            const qsizetype i = l.indexOf("PBMOrizon_Cancelamento - ");
            const qsizetype j = l.indexOf("Cancelar_TransacaoOrizonWS - ");
            // Keeps only the benefit-step lines and cuts off whatever precedes the marker that
            // appears first; for example "… x PBMOrizon_Cancelamento - Inicio" becomes
            // "PBMOrizon_Cancelamento - Inicio", and a line with neither marker is skipped.
            if (i >= 0 || j >= 0) r << l.mid(i >= 0 && (j < 0 || i < j) ? i : j);
        }
        return r;
    }
};

TEST_F(TelaCartao, CancelamentoParcialDosItensDevolvidos) {
    vendaNoCartao();
    auto f = retornoDaVenda500();
    const QString antes = postados();
    EXPECT_EQ(f4(*f, 2),
              (QStringList{"Confirma o processamento?", "Confirma a impressão de Retorno Cliente?"}));
    EXPECT_TRUE(f->ProcessamentoConcluido());
    // One return note posted; the card cancellation ran before the transaction and did not prevent
    // it.
    EXPECT_EQ(postados().toInt(), antes.toInt() + 1);
    // Only the item the card service sold goes: its typed barcode, 2 units at 3.10 less 0.20 / 2.
    const QStringList log = linhas(arquivoPrograma("VexoZarivov.log"));
    EXPECT_TRUE(log.contains("CancelarProdTrans transacao=778899 itens=17891000100103:2:30000"))
        << log.join('\n').toStdString();
    // The mark written for the cancellation is removed only after the commit, so a finished return
    // leaves the table empty.
    EXPECT_EQ(q("select count(*) from lctrnpendence"), "0") << "the mark goes once the return is committed";
    EXPECT_FALSE(Em_Transacao());
}

TEST_F(TelaCartao, RecusaDaAdministradoraParaOLancamento) {
    vendaNoCartao();
    // The fake card library is configured to refuse with a message, which the screen shows after
    // its own prefix.
    escreverPrograma("VexoZarivov.cfg", "cancelar=0\nmensagem=Transação 778899 não encontrada\n");
    auto f = retornoDaVenda500();
    const QString antes = postados();
    // The refusal replaces the print confirmation, so only one of the two queued Yes answers is
    // used.
    EXPECT_EQ(f4(*f, 2),
              (QStringList{"Confirma o processamento?",
                           "Não foi possível realizar o cancelamento parcial no Vexo Zarivov: Transação "
                           "778899 não encontrada"}));
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_EQ(postados(), antes);
    EXPECT_EQ(q("select count(*) from lctrnpendence"), "0");
    // Nothing was posted, and the items remain for another attempt.
    EXPECT_EQ(f->Estado().QtdeItens(), 2) << "the return stays on the screen";

    // The administrator cannot be reached: its communication detail is shown.
    escreverPrograma("VexoZarivov.cfg", "selecionar=0\ncomunicacao=tempo esgotado\n");
    EXPECT_EQ(f4(*f, 2).value(1),
              "Não foi possível realizar o cancelamento parcial no Vexo Zarivov: Não foi possível "
              "comunicar com o Vexo Zarivov:\r\rtempo esgotado\r\r- Verifique se esse computador "
              "tem acesso a internet.\r- Verifique se o endereço do webservice configurado está "
              "correto.");
    EXPECT_EQ(postados(), antes);
}

// A cancellation an earlier run made (its return was not committed) is not sent again; the mark
// goes with this return's commit. A sale without card data does not need the library at all.
TEST_F(TelaCartao, MarcaPendenteNaoCancelaDeNovo) {
    vendaNoCartao();
    // A mark already recorded for this sale, administrator and transaction makes the return skip
    // the cancellation at the administrator.
    execSql(
        "insert into lctrnpendence (lc_lct_fg, lc_lct_tipo, lc_lct_nota, lc_lct_serie, lc_oper, "
        "lc_trans_adm, "
        "lc_trans_id) values (1, " +
        tipoVenda() + ", 500, '--', 1, 'VZ01', '778899')");
    auto f = retornoDaVenda500();
    EXPECT_EQ(f4(*f, 2).size(), 2);
    EXPECT_TRUE(f->ProcessamentoConcluido());
    EXPECT_TRUE(linhas(arquivoPrograma("VexoZarivov.log")).isEmpty()) << "nothing sent to the administrator";
    EXPECT_EQ(q("select count(*) from lctrnpendence"), "0");

    // With the library file removed and the sale's card rows deleted, the second return can only
    // succeed if it never tries to load the card library.
    QFile::remove(arquivoPrograma("VexoZarivov.so"));
    execSql("delete from vdainf1 where vda_nota=500 and vda_operacao in (43, 32)");
    auto g = retornoDaVenda500();
    EXPECT_EQ(f4(*g, 2).size(), 2);
    EXPECT_TRUE(g->ProcessamentoConcluido());
}

// The cancellation is made before the transaction: a posting that then fails keeps its mark, so
// that the next F4 does not cancel the same items a second time at the administrator.
TEST_F(TelaCartao, CancelamentoFeitoSobreviveAoLancamentoQueFalha) {
    vendaNoCartao();
    // Dropped first so that a trigger left by an interrupted run does not break the create; the
    // trigger makes every insert of a note header fail.
    execSql("drop trigger if exists cartao_falha_capa");
    execSql(
        "create trigger cartao_falha_capa before insert on estlct1v for each row signal sqlstate '45000' "
        "set message_text = 'capa recusada'");
    auto f = retornoDaVenda500();
    const QString antes = postados();
    const QStringList caixas = f4(*f, 2);
    // The trigger is dropped right after the failed F4, so the retry on the same screen can post.
    execSql("drop trigger cartao_falha_capa");
    ASSERT_EQ(caixas.size(), 2);
    EXPECT_TRUE(caixas.at(1).contains("capa recusada")) << caixas.join('\n').toStdString();
    EXPECT_EQ(Transcricao().at(1).caixa.icone, 2) << "a failed posting is an error";
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_EQ(postados(), antes);
    // The mark was written outside the transaction that was rolled back, so it survives the
    // rollback.
    EXPECT_EQ(q("select concat_ws('|', lc_oper, lc_trans_adm, lc_trans_id) from lctrnpendence"),
              "1|VZ01|778899")
        << "the mark outlives the rollback";
    LimparRoteiro();
    EXPECT_EQ(f4(*f, 2),
              (QStringList{"Confirma o processamento?", "Confirma a impressão de Retorno Cliente?"}));
    EXPECT_TRUE(f->ProcessamentoConcluido());
    const QStringList log = linhas(arquivoPrograma("VexoZarivov.log"));
    // The card log is not cleared between the two F4s, so a single cancel line proves the retry
    // found the mark and sent nothing.
    EXPECT_EQ(log.filter("CancelarProdTrans").size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(q("select count(*) from lctrnpendence"), "0");
}

TEST_F(TelaCartao, CancelamentoOrizonDepoisDoCommit) {
    execSql("insert into orizon_comunicacao values (1, '1')");
    // Benefit data of the sale: an empty sale code, authorisation A77 and plan 3, read by the
    // cancellation that runs after the commit.
    execSql(
        "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, vda_str_info) values "
        "(1, " +
        tipoVenda() + ", 500, '--', 53, 'CODIGOVENDA:##CODIGOAUTORIZACAO:A77##PLANO:3')");
    struct Caso {
        const char* nome;
        QString config;
        QStringList caixas;
        QStringList finais;  // the last log lines of the step
    };
    // Accepted and refused runs differ only in the library's config; the refused run adds the
    // library's message as an extra box.
    const QList<Caso> casos = {
        {"accepted",
         "",
         {"Confirma o processamento?", "Confirma a impressão de Retorno Cliente?"},
         {"Cancelar_TransacaoOrizonWS - Final", "Cancelar_TransacaoOrizonWS - Finally: ",
          "Cancelar_TransacaoOrizonWS - Fim", "PBMOrizon_Cancelamento - Fim=True"}},
        {"refused",
         "erro_CQuorPBM_AddItem=Produto não elegível\n",
         {"Confirma o processamento?", "Produto não elegível", "Confirma a impressão de Retorno Cliente?"},
         {"Cancelar_TransacaoOrizonWS - Finally: Produto não elegível", "Cancelar_TransacaoOrizonWS - Fim",
          "PBMOrizon_Cancelamento - Cancelar_TransacaoOrizonWS: Produto não elegível",
          "PBMOrizon_Cancelamento - Fim=False"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Config and both logs are reset per case, so each case's log slices contain only its own
        // run.
        escreverPrograma("QuorPbm_Orizon.cfg", c.config);
        QFile::remove(arquivoPrograma("QuorPbm_Orizon.log"));
        QFile::remove(Host_ArquivoLog());
        auto f = retornoDaVenda500();
        const QString antes = postados();
        EXPECT_EQ(f4(*f, static_cast<int>(c.caixas.size())), c.caixas);
        // The benefit cancellation comes after the commit, so even its refusal leaves the return
        // posted.
        EXPECT_EQ(postados().toInt(), antes.toInt() + 1) << "the return stays posted";
        const QStringList log = linhasOrizon();
        ASSERT_GE(log.size(), 7) << log.join('\n').toStdString();
        // The first five lines are the same in both cases; CodigoVenda is empty because the sale's
        // info row carries an empty code.
        EXPECT_EQ(log.mid(0, 5),
                  (QStringList{"PBMOrizon_Cancelamento - Inicio",
                               "PBMOrizon_Cancelamento - IsVendaOrizon=True CodigoVenda= "
                               "CodigoAutorizacao=A77",
                               "Cancelar_TransacaoOrizonWS - Inicio", "Cancelar_TransacaoOrizonWS - FGLogada",
                               "Cancelar_TransacaoOrizonWS - Itens.Count=2"}));
        // The last lines are compared from the end, so any lines between the start and the end do
        // not matter.
        EXPECT_EQ(log.mid(log.size() - c.finais.size()), c.finais);
    }
    // What the library was sent in the accepted run: the branch, both items (only the first clears
    // the list) and the authorisation code in place of the empty sale code.
    const QString s = "@@#@@";
    // A third accepted run with a fresh library log, so the expected list starts with the object's
    // creation.
    QFile::remove(arquivoPrograma("QuorPbm_Orizon.log"));
    escreverPrograma("QuorPbm_Orizon.cfg", "");
    auto f = retornoDaVenda500();
    f4(*f, 2);
    // Zerar_Lista is 1 only on the first AddItem, so the second item is added to the list instead
    // of replacing it; A77 is sent as CodigoVenda because the sale code is empty.
    EXPECT_EQ(linhas(arquivoPrograma("QuorPbm_Orizon.log")),
              (QStringList{"QuorPBMCreateObj",
                           s + "CQuorPBM_Comando=CQuorPBM_Init_Variaveis" + s + s + "CQuorPBM_Filial=1" + s,
                           s + "CQuorPBM_Comando=CQuorPBM_AddItem" + s + s + "CQuorPBM_Zerar_Lista=1" + s +
                               "CQuorPBM_Cod_Barras=7891000100103" + s + "CQuorPBM_Qtde_Solicitada=2" + s,
                           s + "CQuorPBM_Comando=CQuorPBM_AddItem" + s + s + "CQuorPBM_Zerar_Lista=0" + s +
                               "CQuorPBM_Cod_Barras=7891000400403" + s + "CQuorPBM_Qtde_Solicitada=1" + s,
                           s + "CQuorPBM_Comando=CQuorPBM_Confirmar_Canc_Autorizacao" + s + s +
                               "CQuorPBM_CodigoVenda=A77" + s + "CQuorPBM_Tipo_Cartao=2" + s}));
}

}  // namespace
