// Lots of a transfer as the clerk posts them: the lot dialog knows the month of a lot only, a
// handed-in file may name another day, and neither changes the expiry the lot has in stock; the
// movements record the lot's own date. The lot dialog, titled by what it asks and placed inside
// the window, says "F4 - Finaliza" and waits for F4, and that F4 ends the dialog, not the note
// behind it.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTreeWidget>

#include "framework/TransacaoHost.h"
#include "transfer_screen/tests/TelaCentralTeste.h"
#include "transfer_screen/ResultadoModulo.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaLotesLancados : public TelaCentral {
protected:
    static void SetUpTestSuite() {
        IniciarCentral();
        PrepararDemo({"07_transfer_screen_destino.sql", "07_transfer_screen_perdas.sql",
                      "07_transfer_screen_processar.sql", "08_fiscal_infocompl.sql", "10_customers.sql",
                      "11_payments.sql"});
    }
    // A transfer to branch 2 by seller 2, as the keyboard enters it.
    std::unique_ptr<TFMRQ415> abrirTransferencia() {
        LimparTranscricao();
        auto f = abrirTela();
        EXPECT_TRUE(f->Pronta());
        auto* filial = w<QComboBox>(*f, "BoxFilial");
        filial->setFocus();
        QTest::keyClick(filial, Qt::Key_Down);
        QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
        auto* vendedor = w<QLineEdit>(*f, "ovtVendedor");
        vendedor->setFocus();
        QTest::keyClicks(vendedor, "2");
        QTest::keyClick(vendedor, Qt::Key_Return);
        EXPECT_EQ(f->LoadNaturezaOperacao(w<QComboBox>(*f, "BoxCFOPItem"), "SP"), "");
        EXPECT_EQ(textos(), QStringList{});
        return f;
    }
    // The lot's expiry in the branch's stock and its second record, and the newest movement's.
    static QString datas(const char* lote) {
        return q(
            QStringLiteral("select concat_ws('|', l.lot_vcto, l1.lot_vencimento) from estlot l join estlot1 "
                           "l1 using (lot_fg, lot_codigo, lot_lote) where lot_fg=1 and lot_codigo=1001 and "
                           "lot_lote='%1'")
                .arg(lote));
    }
    static QString movimento(const QString& nota) {
        return q(
            "select concat_ws('|', mov_lote, mov_vcto, mov_qtde_lote) from lotmov where mov_fg=1 and "
            "mov_base_oper=2 and mov_codigo=1001 and mov_nota=" +
            nota);
    }
};

TEST_F(TelaLotesLancados, LancamentoNaoMudaOVencimentoDoLote) {
    ASSERT_EQ(datas("DP2401A"), "2027-06-30|2027-06-30");
    auto f = abrirTransferencia();
    somar(*f);
    // The first lot of the dialog: DP2401A, shown as 06/2027.
    escolherLote(*f, kDipirona, "1");
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    LimparTranscricao();
    for (int i = 0; i < 3; ++i) Enfileirar(Resposta::Valor("S"));
    QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4);
    ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
    const QString nota = q("select max(lct_nota) from estlct1t where lct_fg=1");
    EXPECT_EQ(datas("DP2401A"), "2027-06-30|2027-06-30");
    EXPECT_EQ(movimento(nota), "DP2401A|2027-06-30|1");
    f.reset();

    // A transfer issued again whose lot line says another day of the month.
    QFile arquivo(QDir(programFolder()).filePath("reemissao_vencimento.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(
        "001=2\r\n002=29000\r\n003=2\r\n004=VENCIMENTO\r\n005=5152\r\n010=000010010000010000003.10\r\n"
        "012=DP2401A             15/06/202701/06/2024\r\n");
    arquivo.close();
    Resultado_Modulo() = TResultadoModulo();
    LimparTranscricao();
    auto g = abrirTela("--MRQ445", arquivo.fileName());
    ASSERT_TRUE(g->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
    const QString reemitida =
        q("select lct_nota from estlct1t where lct_fg=1 and lct_solicitante='VENCIMENTO'");
    EXPECT_EQ(datas("DP2401A"), "2027-06-30|2027-06-30");
    EXPECT_EQ(movimento(reemitida), "DP2401A|2027-06-30|1");
}

TEST_F(TelaLotesLancados, F4DoDialogoDeLotesNaoLancaANota) {
    auto f = abrirTransferencia();
    somar(*f);
    const QString notas = q("select count(*) from estlct1t");
    Enfileirar(Resposta::Valor("1"));  // the quantity of the first lot
    conduzirModal<QDialog>(
        [&](QDialog* d) {
            auto* lista = d->findChild<QTreeWidget*>("viewMultLote_Lotes");
            ASSERT_NE(lista, nullptr);
            // It says what it asks for, over the item list and inside the window.
            EXPECT_EQ(d->windowTitle(), "Selecione o lote de saída do produto");
            EXPECT_TRUE(f->frameGeometry().contains(d->frameGeometry()))
                << d->frameGeometry().right() << " > " << f->frameGeometry().right();
            lista->setFocus();
            lista->setCurrentItem(lista->topLevelItem(0));
            QTest::keyClick(lista, Qt::Key_Return);
            QTest::qWait(50);
            ASSERT_TRUE(d->isVisible()) << "the split adds up, and the dialog waits for its F4";
            EXPECT_EQ(d->findChild<QLabel*>("lblMultLote_Saldo")->text(), "OK");
            EXPECT_EQ(f->Estado().QtdeItens(), 0);
            QTest::keyClick(lista, Qt::Key_F4);
            QCoreApplication::processEvents();
        },
        [&] { bipar(*f, kDipirona); });
    // The key held down: its repeats come to the screen once the dialog is gone.
    QKeyEvent repetida(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(w<QLineEdit>(*f, "ovtBarra"), &repetida);
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    EXPECT_EQ(f->Estado().Itens().QtdeLote_NaFita("1001", "DP2401A"), 1);
    EXPECT_EQ(textos(), QStringList{"Informe a quantidade para o lote \"DP2401A\""}) << "no posting question";
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_EQ(q("select count(*) from estlct1t"), notas);

    // The clerk's own F4 on the screen posts the note.
    for (int i = 0; i < 3; ++i) Enfileirar(Resposta::Valor("S"));
    QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4);
    EXPECT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
}

}  // namespace
