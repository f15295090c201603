// One form of a branch that issues NF-e, used as a clerk uses it: one note after another, each a new
// entry (the run's own after a posting), customer returns and losses on the branch's one NF-e
// series. Every NF-e takes a number of its own and is authorised by the SEFAZ stand-in.
#include <QComboBox>
#include <QSet>

#include "documents/NotaLancada.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaNumeroNFe : public TelaCentral {
protected:
    static void SetUpTestSuite() {
        IniciarCentral();
        PrepararDemo({"07_transfer_screen_perdas.sql", "07_transfer_screen_processar.sql",
                      "07_transfer_screen_venda.sql", "10_customers.sql", "11_payments.sql"});
        // The document models of the chain: the return's link names the model of the sale's type.
        execSql("delete from parmodnf");
        carregarDemo({"08_fiscal_modelos.sql"});
        // The branch as its own supplier, with the address an NF-e names.
        execSql("update cpacdf set cdf_cod_bairro = '1', cdf_endereco_num = '50' where cdf_cod_forn = 1");
        // The branch's NF-e series serves its losses notes too: one number sequence for both sides.
        execSql(
            "update scfseq3 set seq_operacoes_fiscais='0,1,2,3,4,5,6,7,8,9,10,11,12,13,14' where "
            "seq_id_processo='FG_001_NFE_S1'");
    }

    // "NF-e" chosen in the note type box with the keys, as the clerk does.
    static void tipoNFe(TFMRQ415& f) {
        auto* box = w<QComboBox>(f, "BoxTipoNota");
        const int nfe = box->findText("NF-e");
        ASSERT_GE(nfe, 0);
        if (box->count() == 1) return;  // the operation's only type, chosen
        box->setFocus();
        {
            const QSignalBlocker quieto(box);
            box->setCurrentIndex(nfe > 0 ? nfe - 1 : nfe + 1);
        }
        QTest::keyClick(box, nfe > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    // Sale 500's two items given back, chosen on the sale chooser, as an NF-e.
    static void retorno500(TFMRQ415& f) {
        escolherVenda500();
        instalarModulo("nix427ep", "1|" + arquivoPrograma("selecao_venda.txt") + "|venda|0\n");
        LimparTranscricao();
        Enfileirar(Resposta::Valor(""));  // the items loaded
        escolherOperacao(f, "Retorno Cliente");
        ASSERT_EQ(f.Estado().Operacao(), 6);
        ASSERT_EQ(f.Estado().QtdeItens(), 2) << textos().join(" | ").toStdString();
        tipoNFe(f);
        ASSERT_TRUE(f.isTipoNota_NFe());
        ASSERT_EQ(w<QComboBox>(f, "BoxSerie")->currentText(), "1") << "the branch's NF-e series";
    }
    // A losses NF-e of the sunscreen, lost by damage.
    static void perdas(TFMRQ415& f) {
        LimparTranscricao();
        escolher(f, 2);
        ASSERT_EQ(w<QLineEdit>(f, "ovtFornecedor")->text(), "1") << "the branch as supplier";
        tipoNFe(f);
        ASSERT_TRUE(f.isTipoNota_NFe());
        ASSERT_EQ(w<QComboBox>(f, "BoxSerie")->currentText(), "1") << "the branch's NF-e series";
        somar(f);
        biparPerda(f, kProtetor, -1);
        ASSERT_EQ(f.Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    }
    // F4, the processing confirmed and every box after it answered; the number of the note posted.
    static int postar(TFMRQ415& f) {
        LimparTranscricao();
        Resultado_Modulo() = TResultadoModulo();
        Enfileirar(Resposta::Valor("S"));
        for (int i = 0; i < 4; ++i) Enfileirar(Resposta::Valor(""));
        QTest::keyClick(w<QWidget>(f, "ovbProcessar1"), Qt::Key_F4);
        LimparRoteiro();
        EXPECT_TRUE(f.ProcessamentoConcluido()) << textos().join(" | ").toStdString();
        EXPECT_EQ(textos().value(1), TEmissorNFe::Texto_Desfecho(1, 100, QString(), false))
            << textos().join(" | ").toStdString();
        const TNotaLancada& n = f.NotaLancada();
        return n.CapaVenda ? n.CapaVenda->Nota : n.CapaCompra ? n.CapaCompra->Nota : 0;
    }
};

// Two customer returns of sale 500 and then two losses notes, as NF-e, in one form: four notes,
// four numbers, each NF-e authorised under its own.
TEST_F(TelaNumeroNFe, CadaNFeDoFormularioComSeuNumero) {
    configurarNFe(true);
    SemNFe papel;
    ParametrosHost::Definir(P::SerieNaChave, "1");
    auto f = abrir();
    QList<int> notas;
    // Each new entry starts without a kept number: nothing to renumber, nothing to tell.
    const auto semAviso = [] {
        EXPECT_FALSE(textos().join(" | ").contains("reservado na tentativa anterior"))
            << textos().join(" | ").toStdString();
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        retorno500(*f);
        notas << postar(*f);
        semAviso();
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        perdas(*f);
        notas << postar(*f);
        semAviso();
    }
    EXPECT_EQ(QSet<int>(notas.begin(), notas.end()).size(), 4);
    EXPECT_FALSE(notas.contains(0));
    // Each NF-e authorised under its own number: two of the sale side, two of the entry side.
    EXPECT_EQ(
        queryColumn("select concat_ws('|', lct_base_oper, lct_situacao, lct_last_status_cod) from nfelct "
                    "where lct_fg=1 order by lct_nota"),
        (QStringList{"0|1|100", "0|1|100", "1|1|100", "1|1|100"}));
    EXPECT_EQ(q("select count(distinct lct_nota) from nfelct where lct_fg=1"), "4");
    EXPECT_FALSE(Em_Transacao());

    // An entry whose earlier attempt kept a number that another note carries now: posted under a
    // number of its own, and the clerk is told why after the posting.
    retorno500(*f);
    f->Estado().NFeReservada = TNFeReservada{notas[0], "1"};
    const int nota = postar(*f);
    EXPECT_FALSE(notas.contains(nota));
    EXPECT_EQ(
        textos().value(textos().size() - 1),
        QString("A nota recebeu o número %1: o número %2, reservado na tentativa anterior, foi usado por "
                "outra nota.")
            .arg(nota)
            .arg(notas[0]))
        << textos().join(" | ").toStdString();
    EXPECT_EQ(q("select count(*) from nfelct where lct_fg=1 and lct_situacao=1"), "5");
}

}  // namespace
