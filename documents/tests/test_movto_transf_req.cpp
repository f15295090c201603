// Settlement movements between branches on a real database: the movement key text, the checks,
// the insert with a generated number, the readers, the link and type changes, and a pairing that
// fails and leaves nothing behind.
#include <gtest/gtest.h>

#include "documents/tests/NotaCompraTeste.h"
#include "documents/tests/NotaTransferenciaTeste.h"
#include "documents/uClass_MovtoTransfReq.h"
#include "framework/TransacaoHost.h"
#include "testing/Printers.h"

namespace {

using OrigemReq = TOrigemMovtoTransfReq;

// Each test starts with an empty movement table and without the trigger that refuses updates;
// teardown undoes any open transaction and drops the trigger again, so a failed test does not
// leave it behind.
class MovtoTransfReq : public ::testing::Test {
protected:
    void SetUp() override {
        notacompra::PreparaBase();
        mrqtest::clearTables({"cpatrfreq"});
        mrqtest::execSql("drop trigger if exists cpatrfreq_sem_update");
    }
    void TearDown() override {
        Desfazer_TransacaoAberta();
        mrqtest::execSql("drop trigger if exists cpatrfreq_sem_update");
    }

    // A complete movement that passes every check; the raw value 1234567 is stored and read back
    // with two decimals, 123.46.
    static TReg_CPATRFREQ movimento(OrigemReq origem) {
        TReg_CPATRFREQ m;
        m.FG = 7;
        m.Origem = origem;
        m.DataEmissao = QDate(2026, 12, 10);
        m.Nota = 4321;
        m.SerieRequisicao = "1";
        m.Tipo = 8;
        m.FornecedorReq = 500;
        m.Valor = Currency::fromRaw(1234567);
        m.FGOrigem = 12;
        m.Situacao = 1;
        return m;
    }
    // One object carries the last record read, which the type change relies on.
    TClass_MovtoTransfReq movto_{1};
};

TEST_F(MovtoTransfReq, KeyTextAndChecks) {
    TReg_CPATRFREQ k;
    k.FG = 3;
    k.Numero = "AB";
    k.Origem = OrigemReq::Requisicao;
    // The key is the branch padded to 4 digits, the number zero-padded to 16 and the origin in 2
    // digits (requisition "01", transfer "00"): 3 and "AB" give "0003", 14 zeros, "AB", "01".
    EXPECT_EQ(TClass_MovtoTransfReq::Get_ChaveMovto(k), "0003" + QString(14, '0') + "AB" + "01");
    k.FG = 123456;
    k.Numero = QString(20, 'Z');
    // Longer pieces are cut, not refused: 123456 keeps "1234" and twenty Zs keep sixteen.
    EXPECT_EQ(TClass_MovtoTransfReq::Get_ChaveMovto(k), "1234" + QString(16, 'Z') + "01") << "each piece cut";

    struct Caso {
        std::function<void(TReg_CPATRFREQ&)> muda;
        QString esperado;
    };
    // Branch, note and value are checked; the last case passes. Each failing case is also refused
    // by the posting with the same message, and the count below shows nothing was written.
    const Caso casos[] = {{[](TReg_CPATRFREQ& m) { m.FG = 0; }, "Falta informar FILIAL"},
                          {[](TReg_CPATRFREQ& m) { m.Nota = 0; }, "Falta informar NUMERO NOTA"},
                          {[](TReg_CPATRFREQ& m) { m.Valor = Currency(); }, "Falta informar VALOR NOTA"},
                          {[](TReg_CPATRFREQ&) {}, ""}};
    for (const Caso& c : casos) {
        TReg_CPATRFREQ m = movimento(OrigemReq::Transferencia);
        c.muda(m);
        EXPECT_EQ(movto_.Valida_Informacao(m), c.esperado);
        if (c.esperado.isEmpty()) continue;
        QString st;
        movto_.Lancar_Movimento_TransfReq(m, st);
        EXPECT_EQ(st, c.esperado);
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cpatrfreq"), "0");
}

TEST_F(MovtoTransfReq, PairedMovementsAreLinkedAndReadBack) {
    QString st;
    // The requisition: posted with an empty number, which is generated and handed back.
    TReg_CPATRFREQ req = movimento(OrigemReq::Requisicao);
    req.SerieRequisicao = "ABCD";
    movto_.Lancar_Movimento_TransfReq(req, st);
    ASSERT_EQ(st, "");
    // An empty number is generated on insert and written back into the record, 16 characters long.
    EXPECT_EQ(req.Numero.size(), 16);
    // The transfer, with a number already taken: a new one; its long series becomes "--".
    TReg_CPATRFREQ trf = movimento(OrigemReq::Transferencia);
    trf.Nota = 900;
    trf.Tipo = 9;
    trf.SerieRequisicao = " ABCD ";
    trf.Vinculo = TClass_MovtoTransfReq::Get_ChaveMovto(req);
    // A row already holds "OCUPADO", so the transfer cannot keep that number and gets one distinct
    // from the requisition's.
    mrqtest::execSql("insert into cpatrfreq (cpa_fg, cpa_num, cpa_origem_lcto) values (7, 'OCUPADO', 0)");
    trf.Numero = "OCUPADO";
    movto_.Lancar_Movimento_TransfReq(trf, st);
    ASSERT_EQ(st, "");
    EXPECT_NE(trf.Numero, "OCUPADO");
    EXPECT_NE(trf.Numero, req.Numero);
    // Each movement's link now holds the other's key, origin "00" for the transfer and "01" for
    // the requisition.
    movto_.Set_Vinculo_TrfRes(req, TClass_MovtoTransfReq::Get_ChaveMovto(trf), st);
    EXPECT_EQ(st, "");
    mrqtest::execSql("delete from cpatrfreq where cpa_num='OCUPADO'");

    QStringList esperado = {
        "7|" + req.Numero + "|1|2026-12-10|4321|ABCD|8|500|123.46|12|1|<null>|<null>|0007" + trf.Numero +
            "00",
        "7|" + trf.Numero + "|0|2026-12-10|900|--|9|500|123.46|12|1|<null>|<null>|0007" + req.Numero + "01"};
    // Rows are compared after sorting, since both lists follow the same order.
    esperado.sort();
    EXPECT_EQ(notacompra::Linhas("cpatrfreq"), esperado);

    // The requisition of an entry note, its series normalised for the kind of the type code.
    mrqtest::execSql("update cpatrfreq set cpa_serie_req='01' where cpa_origem_lcto=1");
    // Type 8 with series "1" finds the row stored as "01"; type 2 with the same arguments finds
    // nothing.
    movto_.Consultar_ByNota_Req(7, 4321, 8, 500, "1", st);
    ASSERT_EQ(st, "");
    const TReg_CPATRFREQ lido = movto_.Get_Registro();
    EXPECT_EQ(lido.Numero, req.Numero);
    EXPECT_EQ(lido.Origem, OrigemReq::Requisicao);
    // The value comes back as raw 1234600, the 123.46 that was stored.
    EXPECT_EQ(lido.Valor, Currency::fromRaw(1234600));
    EXPECT_EQ(lido.Vinculo, TClass_MovtoTransfReq::Get_ChaveMovto(trf));
    EXPECT_EQ(lido.DataEmissao, QDate(2026, 12, 10));
    movto_.Consultar_ByNota_Req(7, 4321, 2, 500, "1", st);
    EXPECT_EQ(st, "<.EOF.>");

    // After the NF-e: a new type code; only what differs is written.
    TReg_CPATRFREQ novo = lido;
    novo.Tipo = 2;
    movto_.Alterar_Lcto_Movto_TransfReq(novo, st);
    EXPECT_EQ(st, "");
    EXPECT_EQ(mrqtest::queryValue("select cpa_tipo from cpatrfreq where cpa_origem_lcto=1"), "2");
    // The trigger makes any update fail, so the second change, with nothing different, succeeds
    // only if no statement is sent.
    mrqtest::execSql(
        "create trigger cpatrfreq_sem_update before update on cpatrfreq for each row signal sqlstate "
        "'45000' set message_text = 'update inesperado'");
    movto_.Alterar_Lcto_Movto_TransfReq(novo, st);
    EXPECT_EQ(st, "") << "nothing differs: no statement";
    TReg_CPATRFREQ outro = novo;
    outro.Numero = "X";
    // A number different from the record last read is refused with a message naming the key read,
    // and nothing is written.
    movto_.Alterar_Lcto_Movto_TransfReq(outro, st);
    EXPECT_EQ(st, "Chave do Registro 7/" + req.Numero +
                      "/1[FILIAL/NUMERO/ORIGEM] autal , difere do informado atualmente");
}

TEST_F(MovtoTransfReq, ReaderAndLinkComplaints) {
    QString st;
    TReg_CPATRFREQ k = movimento(OrigemReq::Requisicao);
    k.Numero = " ";
    // A blank number is refused; with branch 0 as well the branch is named, so the branch is
    // checked first.
    movto_.Consultar(k, st);
    EXPECT_EQ(st, "O campo NUMERO esta inválido. Informe uma senha válida");
    k.FG = 0;
    movto_.Consultar(k, st);
    EXPECT_EQ(st, "O campo FILIAL esta inválido. Informe uma senha válida");
    k = movimento(OrigemReq::Requisicao);
    k.Numero = "NADA";
    movto_.Consultar(k, st);
    EXPECT_EQ(st, "<.EOF.>");
    // A blank link is refused, and with an empty number both the link and the type change report
    // the missing sequence.
    movto_.Set_Vinculo_TrfRes(k, "  ", st);
    EXPECT_EQ(st, "Falta informar VINCULO TRANSFERENCIA/REQUISIÇÃO");
    k.Numero.clear();
    movto_.Set_Vinculo_TrfRes(k, "x", st);
    EXPECT_EQ(st, "Falta informar SEQUENCIA");
    movto_.Alterar_Lcto_Movto_TransfReq(k, st);
    EXPECT_EQ(st, "Falta informar SEQUENCIA");
}

TEST_F(MovtoTransfReq, FailedPairingLeavesNothing) {
    const auto antes = notateste::Retrato();
    // Three writes succeed inside the posting and then an exception is thrown; the posting returns
    // its message, and the unchanged snapshot shows every write was undone.
    const QString msg = notateste::Posta([&] {
        QString st;
        TReg_CPATRFREQ req = movimento(OrigemReq::Requisicao);
        movto_.Lancar_Movimento_TransfReq(req, st);
        notacompra::Confere(st);
        TReg_CPATRFREQ trf = movimento(OrigemReq::Transferencia);
        trf.Vinculo = TClass_MovtoTransfReq::Get_ChaveMovto(req);
        movto_.Lancar_Movimento_TransfReq(trf, st);
        notacompra::Confere(st);
        movto_.Set_Vinculo_TrfRes(req, TClass_MovtoTransfReq::Get_ChaveMovto(trf), st);
        notacompra::Confere(st);
        throw Exception("falha forçada");
    });
    EXPECT_EQ(msg, "falha forçada");
    EXPECT_EQ(notateste::Retrato(), antes);
}

}  // namespace
