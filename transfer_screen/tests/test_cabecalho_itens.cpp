// The header a line asks for before its product: a transfer's destination, and the series the
// first Enter loads when no operation change did.
#include "transfer_screen/tests/TelaItens.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class CabecalhoItensTela : public TelaItens {
protected:
    static void SetUpTestSuite() {
        TelaItens::SetUpTestSuite();
        semServicos();
    }
};

// A transfer scanned before its destination is refused with the focus on the destination list,
// the barcode emptied and no line; the destination chosen, the same code becomes a line.
TEST_F(CabecalhoItensTela, TransferenciaPedeODestinoAntesDoProduto) {
    auto f = abrir();
    auto* filial = w<QComboBox>(*f, "BoxFilial");
    {
        const QSignalBlocker quieto(filial);
        filial->setCurrentIndex(0);
    }
    somar(*f);
    mensagens(1);
    bipar(*f, kProtetor);
    EXPECT_EQ(textos(), QStringList{"Informe primeiro a filial destino."});
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_TRUE(w<QLineEdit>(*f, "ovtBarra")->text().isEmpty());
    EXPECT_EQ(f->focusWidget(), filial);
    {
        const QSignalBlocker quieto(filial);
        filial->setCurrentIndex(1);
    }
    LimparTranscricao();
    bipar(*f, kProtetor);
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_EQ(f->Estado().QtdeItens(), 1);
}

// Series that no operation change loaded are loaded by the first Enter; when the operation has
// none the Enter goes back to the operation instead of the product.
TEST_F(CabecalhoItensTela, SeriePendenteNoPrimeiroEnter) {
    auto f = abrir();
    auto* serie = w<QComboBox>(*f, "BoxSerie");
    serie->clear();
    f->Estado().SeriePendente = true;
    f->Estado().SerieMensagem = false;
    somar(*f);
    bipar(*f, kProtetor);
    EXPECT_FALSE(f->Estado().SeriePendente);
    EXPECT_GT(serie->count(), 0) << "loaded by the Enter";
    EXPECT_EQ(f->Estado().QtdeItens(), 1) << "and the same Enter goes on to the product";

    // An M1 note, its series from the branch, whose model-1 series no longer serves any operation:
    // the first Enter says so and goes back to the operation.
    ParametrosHost::Definir(P::NotaModelo1Padrao, "1");
    ParametrosHost::Definir(P::SerieNaChave, "1");
    auto g = abrir();
    g->Set_Tipo_NotaLancar(0);
    execSql("update scfseq3 set seq_operacoes_fiscais='99' where seq_id_processo='FG_001_NFMODUN_S1'");
    g->Estado().SeriePendente = true;
    g->Estado().SerieMensagem = true;
    LimparTranscricao();
    mensagens(1);
    bipar(*g, kProtetor);
    execSql("update scfseq3 set seq_operacoes_fiscais='0,2' where seq_id_processo='FG_001_NFMODUN_S1'");
    EXPECT_EQ(w<QComboBox>(*g, "BoxSerie")->count(), 0);
    EXPECT_EQ(g->focusWidget(), w<QComboBox>(*g, "BoxOpcao"));
    EXPECT_EQ(g->Estado().QtdeItens(), 0);
    EXPECT_EQ(textos(), QStringList{"Não foi encontrada nenhuma série para a operação de Transferência. É "
                                    "necessário cadastrar ao menos uma série de Nota Fiscal. \r\rAcesse "
                                    "Parâmetros > Filiais."});
}

}  // namespace
