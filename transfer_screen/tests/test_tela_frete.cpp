// The typed freight on the screen: before the lines' taxes are computed again for the posting, it
// is spread over the lines in operations 0, 1, 3 and 4, and the rest leave the lines as they are.
#include "transfer_screen/tests/TelaItens.h"

using namespace mrqtest;

namespace {

class FreteTela : public TelaItens {
protected:
    static void SetUpTestSuite() {
        TelaItens::SetUpTestSuite();
        semServicos();
    }
};

TEST_F(FreteTela, FreteDigitadoVaiParaAsLinhasAntesDosImpostos) {
    auto f = abrir();
    somar(*f);
    bipar(*f, kProtetor);
    bipar(*f, kProtetor);
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    const TProdutos_Dig& linha = f->Estado().Item(0);
    const auto frete = [&] {
        return linha.NotaImposto && linha.NotaImposto->Extras ? linha.NotaImposto->Extras->lct_vlr_frete
                                                              : Currency();
    };
    EXPECT_EQ(frete(), Currency());

    w<QLineEdit>(*f, "ovtVlrFrete")->setText("12,34");
    QString status;
    f->CalcularICMS(status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(frete(), C("12.34"));

    // An empty freight edit leaves what the lines carry.
    w<QLineEdit>(*f, "ovtVlrFrete")->clear();
    f->CalcularICMS(status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(frete(), C("12.34"));
}

}  // namespace
