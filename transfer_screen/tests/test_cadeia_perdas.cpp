// Each line of a losses note takes the reason the operator picks in the complementary-information
// dialog; an answer that is no reason adds nothing.
#include "transfer_screen/tests/TelaItens.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class CadeiaPerdasTela : public TelaItens {
protected:
    // Adds CFOP 5927, a losses CFOP, once for the whole suite so that LoadNaturezaOperacao has it
    // to offer.
    static void SetUpTestSuite() {
        TelaItens::SetUpTestSuite();
        execSql(
            "insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao, cfo_cfop_st, cfo_situacao, "
            "cfo_cfop_devolucao, cfo_cmv_entrada, cfo_gnre) values (5927, 14, 'BAIXA DE ESTOQUE POR "
            "PERDA, ROUBO OU DETERIORACAO', 0, 0, 0, '0', '0')");
    }
    // Restores the dialog service even when an ASSERT leaves the loop early and skips its own
    // restore.
    void TearDown() override { Servicos_Lancamento().DesdobraAux = antes_; }
    // The dialog answers `resposta` and keeps what it was asked.
    void responder(const QString& resposta) {
        // Saves the installed service before replacing it. The loop restores it after each case,
        // so every call saves the original and never a stub.
        antes_ = Servicos_Lancamento().DesdobraAux;
        Servicos_Lancamento().DesdobraAux = [this, resposta](const TReg_DesdobraAux& e,
                                                             const TReg_ParametrosModulo&) {
            // Records each request so the test can check that exactly one dialog was shown per
            // scan.
            pedidos_.append(e);
            // Starts from the default answer to the request and overwrites only Texto.
            TReg_DesdobraAux s = Inicia_RespostaDesdobraAux(e);
            s.Texto = resposta;
            return s;
        };
    }
    std::function<TReg_DesdobraAux(const TReg_DesdobraAux&, const TReg_ParametrosModulo&)> antes_;
    QList<TReg_DesdobraAux> pedidos_;
};

TEST_F(CadeiaPerdasTela, MotivoEscolhidoNoDialogo) {
    // The answer "7" adds a line with loss reason 7. The second answer is the text the dialog
    // returns on Esc: it adds no line and comes back wrapped in "Motivo … inválido!".
    const struct {
        const char* nome;
        const char* resposta;
        int linhas;
        int motivo;
        QString mensagem;
    } casos[] = {
        {"a reason chosen", "7", 1, 7, ""},
        {"Esc on the page", "Não foi possivel identificar o motivo da perda. O processo será interrompido!",
         0, 0,
         "Motivo Não foi possivel identificar o motivo da perda. O processo será interrompido! inválido!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = abrir();
        escolher(*f, 2);
        // The branch itself as the supplier of its losses, and the losses CFOPs in the box.
        auto* fornecedor = w<QLineEdit>(*f, "ovtFornecedor");
        fornecedor->setFocus();
        fornecedor->setText("1");
        QTest::keyClick(fornecedor, Qt::Key_Return);
        ASSERT_EQ(f->LoadNaturezaOperacao(w<QComboBox>(*f, "BoxCFOPItem"), "SP"), "");
        ASSERT_EQ(textos(), QStringList{});
        responder(QString::fromUtf8(c.resposta));
        somar(*f);
        // Drops messages from loading the supplier and the CFOPs, so only the scan's message is
        // checked.
        LimparTranscricao();
        if (!c.mensagem.isEmpty()) mensagens(1);
        bipar(*f, kProtetor);
        EXPECT_EQ(textos(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        ASSERT_EQ(f->Estado().QtdeItens(), c.linhas);
        if (c.linhas > 0) {
            EXPECT_EQ(f->Estado().Itens().Marcas(0).MotivoPerda, c.motivo);
        }
        // Exactly one dialog per scan, whichever answer it gets.
        ASSERT_EQ(pedidos_.size(), 1);
        const TReg_DesdobraAux& e = pedidos_.at(0);
        EXPECT_EQ(e.Opcao, OpcaoDesdobraAux::MotivoPerda);
        EXPECT_EQ(e.Texto, kProtetor);
        EXPECT_EQ(e.Campos[0], "PROTETOR SOLAR FPS50 FR 120ML");
        EXPECT_EQ(e.Campos[1], "1");
        EXPECT_EQ(e.Campos[2], "") << "not a prescription drug: every reason is offered";
        EXPECT_EQ(e.Height, 340);
        EXPECT_TRUE(f->frameGeometry().contains(QRect(e.Left, e.Top, e.Width, e.Height)))
            << "over the list, inside the window: " << e.Left << "+" << e.Width;
        pedidos_.clear();
        // Restored inside the loop so the next case's responder saves the original service.
        Servicos_Lancamento().DesdobraAux = antes_;
    }
}

}  // namespace
