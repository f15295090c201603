// The item limit of a printed M1 note on the screen: the quantity step refuses the line beyond the
// form's structure unless host parameter 202 lifts it, the CFOP change tells why no limit can be
// read; and the prescriptions the posting clears.
#include "transfer_screen/tests/TelaItens.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class CadeiaLimiteTela : public TelaItens {
protected:
    // Each test starts with model-1 notes on by default and the structure limit enforced. The
    // branch prints on a form, and the only parcfg1 row is the one inserted here, because the
    // table is cleared first.
    void SetUp() override {
        TelaItens::SetUp();
        ParametrosHost::Definir(P::NotaModelo1Padrao, "1");
        ParametrosHost::Definir(P::IgnorarLimiteEstrutura, "0");
        // Branch 1 prints its model-1 notes on a form: no hand-written series.
        execSql("update scfseq3 set seq_nf_manuscrita='0' where seq_id_processo='FG_001_NFMODUN_S1'");
        clearTables({"parcfg1"});
        execSql(
            "insert into parcfg1 (cfg_fg, cfg_programa, cfg_sequencia, cfg_opcao) values"
            " (1, 'KEL620.TRANSFERE', 1, 'C|2|0|66|0|')");
    }
    // Puts back the hand-written flag that SetUp cleared and removes the row it inserted, so the
    // next test does not inherit a form-printing branch.
    void TearDown() override {
        execSql("update scfseq3 set seq_nf_manuscrita='1' where seq_id_processo='FG_001_NFMODUN_S1'");
        clearTables({"parcfg1"});
    }
    // Set_Tipo_NotaLancar(0) selects M1, and the combo text confirms it. Clearing the transcript
    // drops whatever opening the screen showed, so textos() holds only what the test itself
    // raises.
    std::unique_ptr<TFMRQ415> abrirM1() {
        auto f = abrir();
        f->Set_Tipo_NotaLancar(0);
        EXPECT_EQ(w<QComboBox>(*f, "BoxTipoNota")->currentText(), "M1");
        LimparTranscricao();
        return f;
    }
    // Adds two lines straight into the screen state, with barcodes 800000 and 800001, without
    // scanning. This fills the limit of 2, so the next scan is the third line.
    static void duasLinhas(TFMRQ415& f) {
        for (int i = 0; i < 2; ++i) {
            auto item = std::make_unique<TProdutos_Dig>();
            item->Produto.CodBarra = QString::number(800000 + i);
            f.Estado().Adicionar_Item(std::move(item));
        }
    }
};

TEST_F(CadeiaLimiteTela, TerceiraLinhaRecusadaPelaEstrutura) {
    const QString recusa =
        "Conforme a estrutura de impressão a Nota Fiscal pode conter, no máximo, 2 item(ns).\r\rImpossível "
        "adicionar mais itens. Finalize esta Nota Fiscal.";
    // Runs once with parameter 202 off ("0") and once with it on ("1"). Only the first run must
    // refuse the third line.
    for (const char* ignorar : {"0", "1"}) {
        SCOPED_TRACE(ignorar);
        ParametrosHost::Definir(P::IgnorarLimiteEstrutura, ignorar);
        auto f = abrirM1();
        duasLinhas(*f);
        somar(*f);
        const bool limitado = QString::fromLatin1(ignorar) == "0";
        // Only the limited run shows a message box, so one is announced before the scan that
        // raises it.
        if (limitado) mensagens(1);
        bipar(*f, kProtetor);
        // The limit is read as 2 in both runs. The parameter decides only whether it is enforced,
        // not whether it is read.
        EXPECT_EQ(f->Get_LimiteItensImpressao(), 2);
        if (limitado) {
            EXPECT_EQ(textos(), QStringList{recusa});
            EXPECT_EQ(f->Estado().QtdeItens(), 2);
            EXPECT_TRUE(w<QLineEdit>(*f, "ovtBarra")->text().isEmpty()) << "the item edits are cleared";
            // After the refusal, focus goes back to the seller field so the operator can finish
            // the note.
            EXPECT_EQ(f->focusWidget(), w<QLineEdit>(*f, "ovtVendedor"));
        } else {
            EXPECT_EQ(textos(), QStringList{});
            EXPECT_EQ(f->Estado().QtdeItens(), 3);
        }
    }
}

TEST_F(CadeiaLimiteTela, NotasSemLimite) {
    // A D1 receipt, and an M1 note of a branch that fills its notes by hand, take any number of lines.
    for (const bool manuscrita : {false, true}) {
        SCOPED_TRACE(manuscrita);
        if (manuscrita)
            execSql("update scfseq3 set seq_nf_manuscrita='1' where seq_id_processo='FG_001_NFMODUN_S1'");
        // The hand-written case still goes through abrirM1, so it is M1. The other case switches
        // to type 1, which is D1.
        auto f = manuscrita ? abrirM1() : abrir();
        if (!manuscrita) f->Set_Tipo_NotaLancar(1);
        duasLinhas(*f);
        somar(*f);
        bipar(*f, kProtetor);
        EXPECT_EQ(textos(), QStringList{});
        EXPECT_EQ(f->Estado().QtdeItens(), 3);
        // A limit of -1 means no limit was read, which is why the third line goes in.
        EXPECT_EQ(f->Get_LimiteItensImpressao(), -1);
    }
}

TEST_F(CadeiaLimiteTela, TrocaDoCFOPSemImpressoraAvisa) {
    auto f = abrirM1();
    // The printer parameter is turned off only after the screen is open, so it is the CFOP change
    // that finds no printer.
    ParametrosHost::Definir(P::NotaModelo1Padrao, "0");
    auto* cfop = w<QComboBox>(*f, "BoxCFOPItem");
    ASSERT_GE(cfop->count(), 1);
    mensagens(1);
    cfop->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand to run
    // the CFOP handler.
    emit cfop->activated(0);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos().at(0).startsWith("Impressora Nota Fiscal formulário não configurada"));
    EXPECT_EQ(f->Get_LimiteItensImpressao(), -1);
    // With the printer the structure is read at the change.
    ParametrosHost::Definir(P::NotaModelo1Padrao, "1");
    // Cleared so the second activation is checked against its own messages only.
    LimparTranscricao();
    emit cfop->activated(0);
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_EQ(f->Get_LimiteItensImpressao(), 2);
}

TEST_F(CadeiaLimiteTela, ProcessInfoPsicoLimpaAsReceitas) {
    auto f = abrir();
    TMarcasItem marcas;
    marcas.ControladoReceita = true;
    marcas.Receita.Numero = "4411";
    marcas.Receita.NomePrescritor = "DRA. ANA";
    marcas.Receita.NumeroConselho = "12345";
    marcas.Receita.OrgaoEmissor = "SSP";
    marcas.Receita.Data = QDate(2026, 12, 1);
    // Both lines carry the same prescription marks, so the reset below is checked on each line.
    for (int i = 0; i < 2; ++i) f->Estado().Adicionar_Item(std::make_unique<TProdutos_Dig>(), marcas);
    EXPECT_EQ(f->Process_InfoPsico(), "");
    for (int i = 0; i < 2; ++i) {
        const TReceitaItem& r = f->Estado().Itens().Marcas(i).Receita;
        EXPECT_EQ(r.Numero, "0");
        EXPECT_TRUE(r.NomePrescritor.isEmpty() && r.NumeroConselho.isEmpty() && r.OrgaoEmissor.isEmpty());
        EXPECT_FALSE(r.Data.isValid()) << "the posting date stands for it";
    }
}

}  // namespace
