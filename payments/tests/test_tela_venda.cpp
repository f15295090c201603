// A customer return posted by F4 as a user meets it, on the offscreen platform and the demo chain:
// "Retorno Cliente" to a customer of an agreement, the lines of the demo's returned sale, an M1 note;
// the sale-side rows, the stock back and the result identification of the sale-side note.
#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "products/uClass_Lote.h"
#include "payments/ProvedorServicosTela.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/TributacaoItemTela.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaItens.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaVenda : public TelaItens {
protected:
    static void SetUpTestSuite() {
        Preencher_ServicosTela(Servicos_Tela());
        TelaItens::SetUpTestSuite();
        carregarDemo({"07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "10_customers.sql",
                      "11_payments.sql"});
    }
    static QString q(const QString& sql) { return queryValue(sql); }
    static void vendedorVenda(TFMRQ415& f, const char* codigo) {
        auto* campo = w<QLineEdit>(f, "ovtVendedor");
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, codigo);
        QTest::keyClick(campo, Qt::Key_Return);
    }
};

TEST_F(TelaVenda, RetornoClienteM1PelaTeclaF4) {
    auto f = abrir();
    auto* opcao = w<QComboBox>(*f, "BoxOpcao");
    const int indice = opcao->findText("Retorno Cliente");
    opcao->setFocus();
    {
        const QSignalBlocker quieto(opcao);
        opcao->setCurrentIndex(indice - 1);
    }
    QTest::keyClick(opcao, Qt::Key_Down);
    ASSERT_EQ(f->Estado().Operacao(), 6);
    // Customer 55 of agreement 1, in the branch's own state.
    cabecalho(*f, "1");
    // The sale the customer brings back, as the sale selection leaves it for the tax rules.
    TContextoTributacaoItem& c = f->TributacaoItem().Contexto;
    c.FilialVendaOrigem = 1;
    c.TipoVendaOrigem = static_cast<int>(TOperacaoVenda::VendaFormularioM1);
    c.NotaVendaOrigem = 500;
    c.SerieVendaOrigem = "--";
    vendedorVenda(*f, "2");
    // The lines of the returned sale (its sequences give their taxation): two dipyrone back into
    // lot DP2401A and one sunscreen.
    QString lotes;
    TClass_Lote::Add_LoteToString(lotes, "DP2401A", QDate(2024, 6, 1), QDate(2027, 6, 30), 2, "1012345670011",
                                  true);
    const auto devolver = [&](const char* codigo, int qtde, const char* unitario, int seq, const QString& lote) {
        std::unique_ptr<TProdutos_Dig> i = linhaProduto(codigo, qtde, unitario);
        i->InfoProduto.SeqItemOrigem = seq;
        i->InfoProduto.Lotes = lote;
        ASSERT_EQ(f->Admitir_TributacaoItem(*i), "") << codigo;
        TMarcasItem m;
        m.ControlaLote = !lote.isEmpty();
        f->Estado().Adicionar_Item(std::move(i), m);
    };
    devolver("1001", 2, "3.10", 1, lotes);
    devolver("1004", 1, "35.00", 2, QString());
    ASSERT_EQ(f->Estado().QtdeItens(), 2);
    const QString estoque = "select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 where cad_fg=1 "
                            "and cad_codigo in (1001,1004)";
    const QStringList antes = q(estoque).split(',');
    salvarGaleria(f.get(), "mrq415_processar_antes_retorno_cliente");
    LimparTranscricao();
    // The M1 note goes to the note-printing module after the run.
    instalarModulo("MRQ445P", "0\n");
    Enfileirar(Resposta::Valor("S"));
    Enfileirar(Resposta::Valor("S"));
    QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4);
    EXPECT_EQ(textos(), (QStringList{"Confirma o processamento?", "Confirma a impressão de Retorno Cliente?"}));
    EXPECT_TRUE(f->ProcessamentoConcluido());
    const QString nota = q("select max(lct_nota) from estlct1v where lct_nota<>500");
    ASSERT_FALSE(nota.isEmpty());
    const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::RetornoClienteM1);
    EXPECT_EQ(q("select concat_ws('|', lct_tipo, lct_cod_vend, lct_cod_cliente, lct_vlr_nota, lct_mod_pgto) from "
                "estlct1v where lct_nota=" + nota),
              QString("%1|2|55|41.20|1").arg(tipo));
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_seq, lct_codigo, lct_qtde) order by lct_seq separator ' ') "
                "from estlct2v where lct_nota=" + nota),
              "1:1001:2 2:1004:1");
    EXPECT_EQ(q("select count(*) from estlct3v where lct_nota=" + nota), "2");
    EXPECT_EQ(q("select count(*) from estlct9v where lct_nota=" + nota), "1");
    EXPECT_EQ(q("select count(*) from lctcfop where lct_base_oper=0 and lct_nota=" + nota), "2");
    const QStringList depois = q(estoque).split(',');
    EXPECT_EQ(depois.value(0).toInt(), antes.value(0).toInt() + 2);
    EXPECT_EQ(depois.value(1).toInt(), antes.value(1).toInt() + 1);
    EXPECT_EQ(q("select concat_ws('|', mov_base_oper, mov_lote, mov_qtde_lote) from lotmov where mov_nota=" + nota),
              "0|DP2401A|2");
    // The host learns the sale-side note's key.
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado,
              QString("0001%1%2-- ").arg(tipo, 2, 10, QChar('0')).arg(nota.rightJustified(8, '0')));
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_FALSE(Em_Transacao());
    salvarGaleria(f.get(), "mrq415_processar_apos_retorno_cliente");
}

}  // namespace
