// The lot choice of the item chain on the screen: a lot-controlled product and a controlled drug
// scanned into a transfer open the exit lot page of the complementary-information dialog, whose
// answer becomes the line's lots; pictures of the choice and of a note of several lines.
#include <QHeaderView>
#include <QItemSelectionModel>

#include "transfer_screen/tests/TelaItens.h"
#include "transfer_screen/ui/ProvedorServicosTela.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaLotesItem : public TelaItens {
protected:
    static void SetUpTestSuite() {
        Preencher_ServicosLancamento(Servicos_Lancamento());
        TelaItens::SetUpTestSuite();
        // The cash account of a transfer's first line is not the subject here.
        contaForaDoCaixa();
    }
};

TEST_F(TelaLotesItem, ProdutoComLotesPassaPelaEscolhaDoLote) {
    auto f = abrir();
    somar(*f);
    escolherLote(*f, kDipirona, "1", "mrq415_escolha_lote");
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    const QString lotes = f->Estado().Item(0).InfoProduto.Lotes;
    ASSERT_EQ(TClass_Lote::Get_QtdeLotesString(lotes), 1);
    QString lote, registro;
    QDate fabricacao, validade;
    std::int32_t qtde = 0;
    TClass_Lote::Get_LoteString(lotes, 0, lote, fabricacao, validade, qtde, registro);
    EXPECT_EQ(lote, "DP2401A");
    EXPECT_EQ(qtde, 1);
    EXPECT_EQ(f->Estado().Itens().QtdeLote_NaFita("1001", "DP2401A"), 1);
    EXPECT_EQ(textos().value(0), "Informe a quantidade para o lote \"DP2401A\"");
    // A taxed medicine transferred within the state: CFOP 5152 and its ICMS at 18 %.
    const TProdutos_Dig& dipirona = f->Estado().Item(0);
    EXPECT_EQ(dipirona.NotaImposto->CFOP->lct_cfop_lcto, 5152);
    ASSERT_TRUE(dipirona.NotaImposto->ICMS);
    EXPECT_EQ(dipirona.NotaImposto->ICMS->lct_valor_bc, C("3.10"));
    EXPECT_EQ(dipirona.NotaImposto->ICMS->lct_perc, C("18"));
    EXPECT_EQ(dipirona.NotaImposto->ICMS->lct_valor_icms, C("0.56"));

    // A note of several lines for the gallery: the perfume and the controlled drug beside it.
    bipar(*f, kProtetor);
    escolherLote(*f, kClonazepam, "1");
    ASSERT_EQ(f->Estado().QtdeItens(), 3);
    EXPECT_TRUE(f->Estado().Itens().Has_ItemMarcado()) << "the controlled drug is marked";
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), C("3.10") + C("35.00") + C("8.75"));
    mrqtest::salvarGaleria(f.get(), "mrq415_nota_varias_linhas");

    // The list as the user reads it: one row per line in entry order under the column titles, the
    // product's whole description in the width the other columns leave; the arrow keys select
    // whole rows and Delete takes out the chosen one.
    auto* lista = w<TFitaDetalheView>(*f, "ViewProdutos");
    EXPECT_TRUE(lista->horizontalHeader()->isVisible());
    QStringList titulos;
    for (int c = 0; c < 4; ++c) titulos << lista->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Qtde", "Produto", "Total", "CFOP"}));
    int largura = 0;
    for (int c = 0; c < 4; ++c) largura += lista->columnWidth(c);
    EXPECT_EQ(largura, lista->viewport()->width()) << "the columns fill the list";
    const QFontMetrics fm(lista->font());
    for (int r = 0; r < lista->QtdeLinhas(); ++r)
        EXPECT_LE(fm.horizontalAdvance(linhaVista(*f, r).value(1)) + 8, lista->columnWidth(1))
            << "the description is not cut: " << linhaVista(*f, r).value(1).toStdString();
    EXPECT_EQ(linhaVista(*f, 1), (QStringList{"1", "PROTETOR SOLAR FPS50 FR 120ML", "35.00", "5409"}));
    EXPECT_EQ(linhaVista(*f, 2).value(0), "1");
    lista->setFocus();
    lista->SelecionarLinha(0);
    QTest::keyClick(lista, Qt::Key_Down);
    ASSERT_EQ(lista->LinhaAtual(), 1);
    EXPECT_EQ(lista->selectionModel()->selectedIndexes().size(), 4) << "the whole row is selected";
    mrqtest::salvarGaleria(f.get(), "mrq415_nota_varias_linhas_selecao");
    LimparTranscricao();
    QTest::keyClick(lista, Qt::Key_Delete);
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_EQ(f->Estado().QtdeItens(), 2);
    ASSERT_EQ(lista->QtdeLinhas(), 2);
    EXPECT_TRUE(linhaVista(*f, 0).value(1).startsWith("DIPIRONA"));
    EXPECT_TRUE(linhaVista(*f, 1).value(1).startsWith("CLONAZEPAM"));
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtBruto")->ValorArmazenado(), C("3.10") + C("8.75"));
}

}  // namespace
