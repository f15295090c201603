// A losses note entered on the screen as a user does (operation, the branch as supplier, lines by
// the scanner, one of them with its lot) and posted by the posting controller from what the form
// hands over: its series, supplier, CFOP, posting date and lines.
#include "documents/uClass_Compra.h"
#include "framework/PoliticaCaixas.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/tests/TelaItens.h"

namespace {

class TelaPerdas : public mrqtest::TelaItens {
protected:
    static void SetUpTestSuite() {
        mrqtest::TelaItens::SetUpTestSuite();
        mrqtest::carregarDemo({"07_transfer_screen_perdas.sql", "07_transfer_screen_processar.sql"});
        semServicos();
    }
};

TEST_F(TelaPerdas, NotaDePerdasDaTelaNoLadoDaEntrada) {
    auto f = abrir();
    escolher(*f, 2);
    ASSERT_EQ(w<QLineEdit>(*f, "ovtFornecedor")->text(), "1");
    // The CFOP box as the destination step leaves it for the branch's own state.
    ASSERT_EQ(f->LoadNaturezaOperacao(w<QComboBox>(*f, "BoxCFOPItem"), "SP"), "");
    somar(*f);
    bipar(*f, mrqtest::kProtetor);
    bipar(*f, "7891000200200");  // amoxicillin: its one lot covers the loss, taken without the page
    ASSERT_EQ(f->Estado().QtdeItens(), 2) << textos().join("; ").toStdString();
    f->Estado().DataHoraLancamento = QDateTime(QDate(2026, 12, 12), QTime(11, 0, 5));
    // What the form hands over, without its own checks and dialogs (F4's); the clerk confirms.
    f->Lancamento().Tela.Checagens = TChecagensTelaLancamento();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor("S"));
    f->Estado().Dados = f->Dados_Lancamento();
    ASSERT_EQ(f->Lancamento().Lancar(f->Estado()), TResultadoLancamento::Lancado)
        << f->Lancamento().Falha().Status.toStdString();
    const TReg_ESTLCT1c& capa = f->CapaCompraLancada();
    EXPECT_EQ(
        mrqtest::queryColumn(
            "select concat_ws('|', lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_nat_oper, "
            "lct_vlr_nota, lct_hora) from estlct1c"),
        QStringList{QString("%1|%2|1|%3|5927|%4|11:00:05")
                        .arg(TClass_Compra::Get_NumTipo(capa.Tipo))
                        .arg(capa.Nota)
                        .arg(capa.Serie, w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado().toString(2))});
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', lct_seq, lct_codigo, lct_qtde) from estlct2c order by lct_seq"),
              (QStringList{"1|1004|1", "2|1002|1"}));
    EXPECT_EQ(mrqtest::queryColumn("select cpr_str_info from cprinf2 where cpr_operacao=1 order by cpr_seq"),
              (QStringList{"2#Vencimento", "2#Vencimento"}));
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', mov_codigo, mov_seq_in_nf, mov_qtde_lote) from lotmov"),
        QStringList{"1002|2|1"});
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estraz where raz_operacao=14"), "2");
}

}  // namespace
