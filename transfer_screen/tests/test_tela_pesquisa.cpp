// The product search from the barcode edit on the real form: a text that is not a number opens the
// search on that text and the chosen product becomes a line as if scanned; F2 opens it empty;
// closing it without a choice puts the typed text back.
#include <QTreeWidget>

#include "products/ui/uForm_Class_Produtos.h"
#include "transfer_screen/tests/TelaItens.h"

using namespace mrqtest;

namespace {

class PesquisaTela : public TelaItens {
protected:
    static void SetUpTestSuite() {
        TelaItens::SetUpTestSuite();
        semServicos();
    }
    void SetUp() override {
        TelaItens::SetUp();
        for (auto [p, v] : ParametrosTela{{P::ConsultaQuantidade, "1"}, {P::ConsultaSelecaoLivre, "1"}})
            ParametrosHost::Definir(p, QString::fromUtf8(v));
    }
    // Runs `passo` on the search window once it is up.
    static void naPesquisa(const std::function<void(Tfform_class_produtos&)>& passo,
                           const std::function<void()>& abrir) {
        bool viu = false;
        conduzirModal<QDialog>(
            [&](QDialog*) {
                Tfform_class_produtos* janela = Form_Class_Produtos();
                ASSERT_NE(janela, nullptr);
                viu = true;
                passo(*janela);
            },
            abrir);
        EXPECT_TRUE(viu) << "the search window did not open";
    }
};

TEST_F(PesquisaTela, TextoDeLetrasAbreAPesquisaEOEscolhidoViraLinha) {
    auto f = abrir();
    somar(*f);
    naPesquisa(
        [](Tfform_class_produtos& janela) {
            auto* lista = janela.findChild<QTreeWidget*>("ViewConsulta");
            ASSERT_NE(lista, nullptr);
            ASSERT_EQ(lista->topLevelItemCount(), 1);
            EXPECT_TRUE(lista->topLevelItem(0)->text(1).startsWith("PROTETOR SOLAR"));
            lista->setFocus();
            lista->setCurrentItem(lista->topLevelItem(0));
            QTest::keyClick(lista, Qt::Key_Return);
        },
        [&] { bipar(*f, "PROTETOR"); });
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    EXPECT_EQ(f->Estado().Item(0).Produto.Codigo, "1004");
    EXPECT_EQ(linhaVista(*f, 0).value(3), "5409");
    EXPECT_FALSE(f->isDigitacaoBloqueada());
}

TEST_F(PesquisaTela, SemEscolhaOTextoVoltaEF2AbreVazia) {
    auto f = abrir();
    auto* barra = w<QLineEdit>(*f, "ovtBarra");
    naPesquisa(
        [](Tfform_class_produtos& janela) {
            QTest::keyClick(janela.findChild<QLineEdit*>("ovtConsulta"), Qt::Key_Escape);
        },
        [&] { bipar(*f, "PROTETOR"); });
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_EQ(barra->text(), "PROTETOR");
    EXPECT_EQ(barra->selectedText(), "ROTETOR");
    EXPECT_FALSE(f->isDigitacaoBloqueada());

    barra->clear();
    naPesquisa(
        [&](Tfform_class_produtos& janela) {
            EXPECT_TRUE(f->isDigitacaoBloqueada()) << "the entry waits while the search is open";
            EXPECT_EQ(janela.findChild<QLineEdit*>("ovtConsulta")->text(), "");
            QTest::keyClick(janela.findChild<QLineEdit*>("ovtConsulta"), Qt::Key_Escape);
        },
        [&] {
            barra->setFocus();
            QTest::keyClick(barra, Qt::Key_F2);
        });
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_FALSE(f->isDigitacaoBloqueada());
}

}  // namespace
