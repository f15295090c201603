// A recipient of another state chosen after lines were entered: the CFOP box takes the natures of
// the new state and every line's CFOP follows it, as the list shows; when the new state has no
// natures configured the user is told and the lines keep theirs.
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

const QString kAlcoolTrocaUF = "7891000700701";  // perfume, no lots, ICMS 18 %

class TrocaUFTela : public TelaDemo {
protected:
    static void SetUpTestSuite() {
        PrepararDemo({"07_transfer_screen_destino.sql", "07_transfer_screen_processar.sql",
                      "10_customers.sql", "11_payments.sql"});
    }
    // Enter on the customer field with a customer of `uf`.
    static void clienteDe(TFMRQ415& f, const char* uf) {
        const QString estado = QString::fromLatin1(uf);
        mrqtest::ClientesTrocados clientes;
        clientes->porMatricula = [estado](const QString& matricula, const TReg_ParametrosModulo&) {
            return clienteExemplo(matricula, estado, {}, "CLIENTE " + estado);
        };
        auto* matricula = w<QLineEdit>(f, "ovtMatricula");
        matricula->setFocus();
        matricula->setText(estado == "MG" ? "77" : "55");
        QTest::keyClick(matricula, Qt::Key_Return);
    }
    static QList<int> cfops(TFMRQ415& f) {
        QList<int> c;
        for (int i = 0; i < f.Estado().QtdeItens(); ++i)
            c << f.Estado().Item(i).NotaImposto->CFOP->lct_cfop_lcto;
        return c;
    }
};

TEST_F(TrocaUFTela, CFOPDasLinhasSegueOEstadoDoDestinatario) {
    auto f = abrir();
    auto* caixa = w<QComboBox>(*f, "BoxCFOPItem");
    EXPECT_TRUE(caixa->isVisible()) << "the per-item CFOP box is the operator's in a transfer";
    somar(*f);
    bipar(*f, kProtetor);
    bipar(*f, kAlcoolTrocaUF);
    ASSERT_EQ(f->Estado().QtdeItens(), 2) << textos().join(" | ").toStdString();
    EXPECT_EQ(caixa->currentText(), "5152/5409");
    const QList<int> dentro = cfops(*f);
    EXPECT_EQ(dentro, (QList<int>{5409, 5152})) << "under substitution, taxed";

    clienteDe(*f, "MG");
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_EQ(f->UFDestinatario(), "MG");
    EXPECT_EQ(caixa->currentText(), "6152/6409");
    // Each line takes the CFOP the new state suggests, and the list shows it; the substitution
    // variant of a line is settled when the posting run computes the taxes again.
    EXPECT_EQ(cfops(*f), (QList<int>{6152, 6152}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(linhaVista(*f, i).value(3), "6152") << i;

    // Back to a customer of the branch's state: the lines follow again.
    clienteDe(*f, "SP");
    EXPECT_EQ(caixa->currentText(), "5152/5409");
    EXPECT_EQ(cfops(*f), (QList<int>{5152, 5152}));
    EXPECT_EQ(linhaVista(*f, 0).value(3), "5152");
    mrqtest::salvarGaleria(f.get(), "mrq415_troca_uf");
}

TEST_F(TrocaUFTela, EstadoSemNaturezasAvisaEMantemAsLinhas) {
    auto f = abrir();
    somar(*f);
    bipar(*f, kProtetor);
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    const QList<int> antes = cfops(*f);
    mrqtest::execSql("create table troca_uf_cfo as select * from scfcfo where cfo_tipo=8");
    mrqtest::execSql("delete from scfcfo where cfo_tipo=8");
    mensagens(1);
    clienteDe(*f, "MG");
    mrqtest::execSql("insert into scfcfo select * from troca_uf_cfo; drop table troca_uf_cfo");
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos().at(0).startsWith("Não foi possível localizar a configuração da CFOP"))
        << textos().at(0).toStdString();
    EXPECT_EQ(cfops(*f), antes);
    EXPECT_EQ(f->Estado().QtdeItens(), 1);
}

}  // namespace
