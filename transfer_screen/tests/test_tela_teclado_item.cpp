// An item entered by keys alone, as a clerk with a scanner does: where each Enter leaves the
// cursor, and where a product refused for lack of stock leaves it for the next scan.
#include "transfer_screen/tests/TelaItens.h"

using namespace mrqtest;

namespace {

class TecladoItem : public TelaItens {
protected:
    static void SetUpTestSuite() {
        TelaItens::SetUpTestSuite();
        semServicos();
    }
    void TearDown() override {
        mrqtest::execSql("update estcad1 set cad_qtde_estoque=24 where cad_fg=1 and cad_codigo=1004");
    }
    static QString foco(TFMRQ415& f) { return f.focusWidget() ? f.focusWidget()->objectName() : QString(); }
    // What a key press sends where the cursor is.
    static void tecla(TFMRQ415& f, Qt::Key k) { QTest::keyClick(f.focusWidget(), k); }
    static void digitar(TFMRQ415& f, const char* texto) {
        QTest::keyClicks(f.focusWidget(), QString::fromLatin1(texto));
    }
};

// After the scan the cursor stands on the item's CFOP; Enter there goes on to the quantity, and
// the quantity typed and confirmed becomes the line.
TEST_F(TecladoItem, EnterNoCFOPSegueParaAQuantidade) {
    auto f = abrir();
    bipar(*f, kProtetor);
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_EQ(foco(*f), "BoxCFOPItem");
    const QString cfop = w<QComboBox>(*f, "BoxCFOPItem")->currentText();
    tecla(*f, Qt::Key_Return);
    ASSERT_EQ(foco(*f), "ovtQtde");
    w<QLineEdit>(*f, "ovtQtde")->selectAll();
    digitar(*f, "5");
    tecla(*f, Qt::Key_Return);
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    EXPECT_EQ(f->Estado().Item(0).InfoProduto.Quantidade, 5);
    EXPECT_EQ(w<QComboBox>(*f, "BoxCFOPItem")->currentText(), cfop) << "Enter does not change the CFOP";
    EXPECT_EQ(foco(*f), "ovtBarra");
}

// Without stock the product is refused for good: the item edits are cleared and the cursor goes
// back to the barcode with one unit, so that the next scan is a product and not a quantity.
TEST_F(TecladoItem, RecusaPorEstoqueVoltaAoCodigoDeBarras) {
    mrqtest::execSql("update estcad1 set cad_qtde_estoque=0 where cad_fg=1 and cad_codigo=1004");
    auto f = abrir();
    bipar(*f, kProtetor);
    tecla(*f, Qt::Key_Tab);
    ASSERT_EQ(foco(*f), "ovtQtde");
    w<QLineEdit>(*f, "ovtQtde")->selectAll();
    digitar(*f, "1");
    mensagens(1);
    tecla(*f, Qt::Key_Return);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos().at(0).endsWith("Impossível continuar")) << textos().at(0).toStdString();
    EXPECT_EQ(foco(*f), "ovtBarra");
    EXPECT_EQ(w<QLineEdit>(*f, "ovtBarra")->text(), "");
    EXPECT_EQ(w<QLineEdit>(*f, "ovtDescricao")->text(), "");
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtQtde")->ValorArmazenado(), Currency::fromInteger(1));
    mrqtest::salvarGaleria(f.get(), "mrq415_apos_item_recusado");
    // The next scan finds the barcode edit: the product, with one unit, and no second refusal.
    PoliticaCaixas::LimparTranscricao();
    QTest::keyClicks(f->focusWidget(), "7891000200200");
    tecla(*f, Qt::Key_Return);
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_TRUE(w<QLineEdit>(*f, "ovtDescricao")->text().startsWith("AMOXICILINA"));
    EXPECT_EQ(w<TCurrencyEdit>(*f, "ovtQtde")->ValorArmazenado(), Currency::fromInteger(1));
    EXPECT_EQ(foco(*f), "BoxCFOPItem");
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
}

}  // namespace
