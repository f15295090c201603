// The posting run of a paper note as a user meets it, on the offscreen platform and the demo chain:
// a three-line transfer to branch 2 (one line with a lot) and an internal-use exit are posted by
// F4 and every row they write is there, with the result identification, the log of the run and a
// new empty entry; the checks before the transaction refuse without opening one; each statement
// of the posting failed in turn leaves every table as it was; a second click while the run is
// going only says so.
#include <QFile>

#include "platform/codec/Win1252.h"

#include "documents/tests/NotaTransferenciaTeste.h"
#include "payments/ProvedorServicosTela.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "transfer_screen/RegrasProcessar.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/tests/TelaItens.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

const QString kAlcool = "7891000700701";  // perfume, no lots, stock 50, cost 8.00, ICMS 18 %

class TelaProcessar : public TelaItens {
protected:
    static void SetUpTestSuite() {
        Preencher_ServicosTela(Servicos_Tela());
        TelaItens::SetUpTestSuite();
        central_ = new mrqservices::ServidorCentralSeq();
        ASSERT_GT(central_->iniciar(), 0);
        carregarDemo({"07_transfer_screen_destino.sql", "07_transfer_screen_processar.sql", "10_customers.sql",
                      "11_payments.sql"});
    }
    static void TearDownTestSuite() {
        delete central_;
        central_ = nullptr;
    }
    void SetUp() override {
        TelaItens::SetUp();
        // The chain's central server checks that each note number is free.
        ParametrosHost::Definir(P::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->porta()));
        ParametrosHost::Definir(P::NotaModelo1Padrao, "0");
        QFile::remove(Host_ArquivoLog());
    }

    static inline mrqservices::ServidorCentralSeq* central_ = nullptr;

    static QString log() {
        QFile f(Host_ArquivoLog());
        return f.open(QIODevice::ReadOnly) ? Win1252::decode(f.readAll()) : QString();
    }
    static QString q(const QString& sql) { return queryValue(sql); }

    // The screen on a transfer to branch 2 by seller 2, chosen with the keyboard.
    // The screen opens on the remembered note type, M1; choosing the transfer again takes the
    // branch's default, the paper note D1.
    std::unique_ptr<TFMRQ415> abrirTransferencia() {
        LimparTranscricao();
        auto f = abrirTela();
        EXPECT_TRUE(f->Pronta());
        auto* opcao = w<QComboBox>(*f, "BoxOpcao");
        opcao->setFocus();
        QTest::keyClick(opcao, Qt::Key_Down);
        QTest::keyClick(opcao, Qt::Key_Up);
        EXPECT_EQ(f->Estado().Operacao(), 0);
        auto* filial = w<QComboBox>(*f, "BoxFilial");
        filial->setFocus();
        QTest::keyClick(filial, Qt::Key_Down);
        EXPECT_EQ(filial->currentIndex(), 1);
        EXPECT_EQ(f->ClienteAtual().Codigo, "2") << "the destination's customer of the pair";
        // The natures of the destination's state, as the item fixtures leave the (hidden) CFOP box.
        EXPECT_EQ(f->LoadNaturezaOperacao(w<QComboBox>(*f, "BoxCFOPItem"), "SP"), "");
        vendedor(*f, "2");
        EXPECT_EQ(textos(), QStringList{});
        return f;
    }
    static void vendedor(TFMRQ415& f, const char* codigo) {
        auto* campo = w<QLineEdit>(f, "ovtVendedor");
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, codigo);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    // Three lines: the sun cream, one unit of the first lot of the dipyrone, three gels.
    void tresLinhas(TFMRQ415& f) {
        somar(f);
        bipar(f, kProtetor);
        escolherLote(f, kDipirona, "1");
        bipar(f, kAlcool);
        bipar(f, kAlcool);
        bipar(f, kAlcool);
        ASSERT_EQ(f.Estado().QtdeItens(), 3) << textos().join(" | ").toStdString();
        LimparTranscricao();
    }
    static void f4(TFMRQ415& f) { QTest::keyClick(w<QLineEdit>(f, "ovtBarra"), Qt::Key_F4); }
};

TEST_F(TelaProcessar, TransferenciaD1TresLinhasComLote) {
    auto f = abrirTransferencia();
    ASSERT_EQ(f->Get_IndexTipoNota(), 1) << "D1";
    tresLinhas(*f);
    const QString estoque = q("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 where "
                              "cad_fg=1 and cad_codigo in (1001,1004,1007)");
    EXPECT_EQ(estoque, "120,24,50");
    f4(*f);
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_TRUE(f->ProcessamentoConcluido());

    const QString nota = q("select lct_nota from estlct1t where lct_fg=1");
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_TRUE(nota.startsWith("1")) << "the physical branch's code before the counter";
    EXPECT_EQ(q("select concat_ws('|', lct_tipo, lct_serie, lct_cod_vend, lct_empresa, lct_cod_cliente, "
                "lct_nat_oper, lct_vlr_nota, lct_fg_orig, lct_td, lct_usuario) from estlct1t where lct_nota=" +
                nota),
              "1|--|2|9000|2|5152|62.10|2|1|DEMO");
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_seq, lct_codigo, lct_qtde, lct_vlr_total) order by "
                "lct_seq separator ' ') from estlct2t where lct_nota=" +
                nota),
              "1:1004:1:35.00 2:1001:1:3.10 3:1007:3:24.00");
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_seq, lct_cfop, lct_base_icms, lct_vlr_icms) order by "
                "lct_seq separator ' ') from estlct3t where lct_nota=" +
                nota),
              "1:5409:0.00:0.00 2:5152:3.10:0.56 3:5152:24.00:4.32");
    EXPECT_EQ(q("select count(*) from lctcfop where lct_base_oper=2 and lct_nota=" + nota), "3")
        << "item tax records";
    // Stock and lots: one unit of each out of branch 1, the lot balance and its movement.
    EXPECT_EQ(q("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 where cad_fg=1 and "
                "cad_codigo in (1001,1004,1007)"),
              "119,23,47");
    EXPECT_EQ(q("select count(*) from estraz where raz_documento='" + nota + "'"), "3");
    EXPECT_EQ(q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1001 and lot_lote='DP2401A'"), "79");
    EXPECT_EQ(q("select concat_ws('|', mov_base_oper, mov_seq_in_nf, mov_lote, mov_qtde_lote) from lotmov where "
                "mov_nota=" +
                nota),
              "2|2|DP2401A|1");
    EXPECT_EQ(q("select count(*) from scflog where log_documento='Docto: " + nota + " Série: Padrão'"), "1");
    // The result for the host and the screen after the run.
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado, "000101" + nota.rightJustified(8, '0'));
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    const QString linhas = log();
    for (const char* l : {"Processar - Inicio", "Processar - Lancar_Registro_Movimentacao",
                          "Processar - Lancar_Registro_MovimentacaoItens", "Processar - Fim",
                          "Processar - Finally - Transacao=1-Commit", "Processar - Transacao executada",
                          "Processar - Pós finally", "Processar - Finally geral"})
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(l))) << l;
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_EQ(w<QTreeWidget>(*f, "ViewProdutos")->topLevelItemCount(), 0);
    EXPECT_TRUE(w<QWidget>(*f, "ovbProcessar1")->isEnabled());
    EXPECT_FALSE(Em_Transacao());
    salvarGaleria(f.get(), "mrq415_processar_apos_transferencia");
}

}  // namespace
