// A customer return posted by F4 as a user meets it, on the offscreen platform and the demo chain:
// "Retorno Cliente" to a customer of an agreement, the lines of the demo's returned sale, an M1 note;
// the sale-side rows, the stock back and the result identification of the sale-side note.
#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "products/uClass_Lote.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaVenda : public TelaDemo {
protected:
    static void SetUpTestSuite() {
        PrepararDemo({"07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "10_customers.sql",
                      "11_payments.sql"});
        // The customer the header's lookup stands in for is registered: a return needs one.
        clienteDosRetornos(55, "CLIENTE EXEMPLO");
    }
    // A customer return without a sale (as the sale chooser leaves it) with one line of CFOP 1949; the
    // line's taxes are taken from the demo's sale, as in the return by sale.
    std::unique_ptr<TFMRQ415> retornoSemVenda1949() {
        execSql("delete from parmodnf where mod_id=90");
        execSql(
            "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro) values "
            "(90, 1, 'Nota Fiscal', '1')");
        execSql("delete from vinclct");
        QFile::remove(arquivoPrograma("nix427ep.so"));
        auto f = abrir();
        escolherOperacao(*f, "Retorno Cliente");
        EXPECT_EQ(f->Estado().Operacao(), 6);
        cabecalho(*f, "1");
        vendedorVenda(*f, "2");
        vendaDevolvida(*f);
        std::unique_ptr<TProdutos_Dig> linha = linhaProduto("1004", 1, "35.00");
        linha->InfoProduto.SeqItemOrigem = 2;
        EXPECT_EQ(f->Admitir_TributacaoItem(*linha), "");
        if (linha->NotaImposto && linha->NotaImposto->CFOP) linha->NotaImposto->CFOP->lct_cfop_lcto = 1949;
        f->Estado().Adicionar_Item(std::move(linha), TMarcasItem{});
        f->Calcular_Totais();
        f->Estado().RetornoSemVenda = true;
        LimparTranscricao();
        return f;
    }
    static inline const QString kPerguntaReferencia =
        "A emissão do documento fiscal subsequente está relacionado a outra nota fiscal?";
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
    escolherOperacao(*f, "Retorno Cliente");
    ASSERT_EQ(f->Estado().Operacao(), 6);
    // Customer 55 of agreement 1, in the branch's own state.
    cabecalho(*f, "1");
    // The sale the customer brings back, as the sale selection leaves it for the tax rules.
    vendaDevolvida(*f);
    vendedorVenda(*f, "2");
    // The lines of the returned sale (its sequences give their taxation): two dipyrone back into
    // lot DP2401A and one sunscreen.
    QString lotes;
    TClass_Lote::Add_LoteToString(lotes, "DP2401A", QDate(2024, 6, 1), QDate(2027, 6, 30), 2, "1012345670011",
                                  true);
    const auto devolver = [&](const char* codigo, int qtde, const char* unitario, int seq,
                              const QString& lote) {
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
    const QString estoque =
        "select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 where cad_fg=1 "
        "and cad_codigo in (1001,1004)";
    const QStringList antes = q(estoque).split(',');
    salvarGaleria(f.get(), "mrq415_processar_antes_retorno_cliente");
    const QString nota = postarRetornoM1(w<QLineEdit>(*f, "ovtBarra"));
    EXPECT_TRUE(f->ProcessamentoConcluido());
    ASSERT_FALSE(nota.isEmpty());
    const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::RetornoClienteM1);
    EXPECT_EQ(
        q("select concat_ws('|', lct_tipo, lct_cod_vend, lct_cod_cliente, lct_vlr_nota, lct_mod_pgto) from "
          "estlct1v where lct_nota=" +
          nota),
        QString("%1|2|55|41.20|1").arg(tipo));
    EXPECT_EQ(
        q("select group_concat(concat_ws(':', lct_seq, lct_codigo, lct_qtde) order by lct_seq separator ' ') "
          "from estlct2v where lct_nota=" +
          nota),
        "1:1001:2 2:1004:1");
    EXPECT_EQ(q("select count(*) from estlct3v where lct_nota=" + nota), "2");
    EXPECT_EQ(q("select count(*) from estlct9v where lct_nota=" + nota), "1");
    EXPECT_EQ(q("select count(*) from lctcfop where lct_base_oper=0 and lct_nota=" + nota), "2");
    const QStringList depois = q(estoque).split(',');
    EXPECT_EQ(depois.value(0).toInt(), antes.value(0).toInt() + 2);
    EXPECT_EQ(depois.value(1).toInt(), antes.value(1).toInt() + 1);
    EXPECT_EQ(
        q("select concat_ws('|', mov_base_oper, mov_lote, mov_qtde_lote) from lotmov where mov_nota=" + nota),
        "0|DP2401A|2");
    // The host learns the sale-side note's key.
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado,
              QString("0001%1%2-- ").arg(tipo, 2, 10, QChar('0')).arg(nota.rightJustified(8, '0')));
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_FALSE(Em_Transacao());
    salvarGaleria(f.get(), "mrq415_processar_apos_retorno_cliente");
}

// A returned line of the sale brings its share of the sale's freight, insurance and expenses, which
// the gross total carries while freight is not taxed; an item without freight brings none, and an
// unreadable share refuses the line.
TEST_F(TelaVenda, LinhaDevolvidaTrazOFreteProporcional) {
    execSql(
        "insert into estlct7v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_vlr_frete, "
        "lct_vlr_seguro, "
        "lct_vlr_despesa) values (1, 8, 500, '--', 2, 10.00, 2.00, 1.00), (1, 8, 500, '--', 9, 4.00, 0, 0)");
    auto f = abrir();
    escolherOperacao(*f, "Retorno Cliente");
    ASSERT_EQ(f->Estado().Operacao(), 6);
    cabecalho(*f, "1");
    // The sale the customer brings back, as the sale chooser leaves it: its CFOPs come from the sale,
    // the per-item box is hidden.
    f->Show_BoxCFOPItem(true);
    vendaDevolvida(*f);
    const auto devolver = [&](int seq, bool& ok) {
        TCadeiaItem& cadeia = f->Cadeia();
        EXPECT_EQ(cadeia.Hit_Produto(kProtetor, ok), "");
        Currency unitario;
        cadeia.Show_InfoProduto(unitario);
        EXPECT_EQ(cadeia.IWant_ProcQtde(1, 24, ok), "");
        EXPECT_EQ(cadeia.IWant_ProcUnitario(1, unitario, ok), "");
        cadeia.Atual().InfoProduto.SeqItemOrigem = seq;
        TValoresDigitados tela;
        tela.QtdeDigitada = 1;
        tela.UnitarioDigitado = unitario;
        return cadeia.IWant_AddToView(kProtetor, 1, Currency(), unitario, tela, ok);
    };
    bool ok = false;
    // One of the two sunscreens sold: half of 10.00 + 2.00 + 1.00.
    EXPECT_EQ(devolver(2, ok), "");
    ASSERT_TRUE(ok);
    EXPECT_EQ(f->Estado().Itens().Marcas(0).Frete, C("6.50"));
    EXPECT_EQ(f->Estado().Itens().Frete(), C("6.50"));
    EXPECT_EQ(f->Cadeia().Bruto(), f->Estado().Item(0).InfoProduto.ValorUnitario + C("6.50"))
        << "untaxed freight is part of the gross";
    // A sale item without freight rows: none.
    EXPECT_EQ(devolver(1, ok), "");
    ASSERT_TRUE(ok);
    EXPECT_EQ(f->Estado().Itens().Marcas(1).Frete, Currency());
    // Freight recorded for an item the sale does not hold: the share cannot be worked out.
    EXPECT_EQ(
        devolver(9, ok),
        "Não foi possível carregar o valor de frete para o item. Motivo: Quantidade vendida do item 9 não "
        "localizada para o rateio do frete");
    EXPECT_FALSE(ok);
    EXPECT_EQ(f->Estado().QtdeItens(), 2);
    execSql("delete from estlct7v where lct_nota=500");
}

// A customer return without a sale whose line carries CFOP 1949 refers to several documents; the
// question after each confirmed page, one link of type 1 per document numbered 1, 2, 3. An attempt
// cancelled on its second page posts nothing, and the next one does not link its first page twice.
TEST_F(TelaVenda, RetornoSemVendaLigaCadaDocumentoReferenciado) {
    auto f = retornoSemVenda1949();
    const QString& pergunta = kPerguntaReferencia;
    const QString ultima = q("select ifnull(max(lct_nota), 0) from estlct1v");

    LimparTranscricao();
    Enfileirar(Resposta::Valor("S"));
    Enfileirar(Resposta::Valor("S"));
    EXPECT_EQ(conduzirReferenciadas([&] { QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4); }, 2),
              2);
    EXPECT_EQ(textos(), (QStringList{pergunta, pergunta}));
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_EQ(q("select ifnull(max(lct_nota), 0) from estlct1v"), ultima);

    LimparTranscricao();
    mrqtest::instalarModulo("MRQ445P", "0\n");
    for (const char* r : {"S", "S", "S", "N", "S", "S"}) Enfileirar(Resposta::Valor(r));
    EXPECT_EQ(conduzirReferenciadas([&] { QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4); }), 3);
    EXPECT_EQ(textos(), (QStringList{pergunta, pergunta, pergunta, pergunta, "Confirma o processamento?",
                                     "Confirma a impressão de Retorno Cliente?"}));
    ASSERT_TRUE(f->ProcessamentoConcluido());
    const QString nota = q("select max(lct_nota) from estlct1v where lct_nota<>500");
    EXPECT_EQ(
        q("select group_concat(concat_ws(':', lct_base_oper, lct_tipo_vinculo, lct_seq_vinc, lct_vinc_fg, "
          "lct_vinc_nota, lct_vinc_serie, lct_vinc_base_oper, lct_vinc_id_modelo) order by lct_seq_vinc "
          "separator ' ') from vinclct where lct_nota=" +
          nota),
        "0:1:1:1:8123:2:0:90 0:1:2:1:8123:2:0:90 0:1:3:1:8123:2:0:90");
    EXPECT_FALSE(Em_Transacao());
}

// The fiftieth document ends the gathering with the limit message; a later attempt on the same
// entry (the first was not confirmed) asks nothing again and links the fifty documents.
TEST_F(TelaVenda, RetornoSemVendaAteCinquentaReferenciados) {
    auto f = retornoSemVenda1949();
    mrqtest::instalarModulo("MRQ445P", "0\n");
    for (int i = 0; i < 50; ++i) Enfileirar(Resposta::Valor("S"));
    Enfileirar(Resposta::Valor(""));
    Enfileirar(Resposta::Valor("N"));
    EXPECT_EQ(conduzirReferenciadas([&] { QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4); }), 50);
    const QStringList vistos = textos();
    ASSERT_EQ(vistos.size(), 52);
    EXPECT_EQ(vistos.count(kPerguntaReferencia), 50);
    EXPECT_EQ(vistos.at(50),
              "É permitido o vinculo de ate 50 notas, como documentos referenciados,por nota emitida.");
    EXPECT_EQ(vistos.at(51), "Confirma o processamento?");
    EXPECT_FALSE(f->ProcessamentoConcluido());

    LimparTranscricao();
    Enfileirar(Resposta::Valor("S"));
    Enfileirar(Resposta::Valor("S"));
    EXPECT_EQ(conduzirReferenciadas([&] { QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F4); }), 0);
    EXPECT_EQ(textos(),
              (QStringList{"Confirma o processamento?", "Confirma a impressão de Retorno Cliente?"}));
    ASSERT_TRUE(f->ProcessamentoConcluido());
    EXPECT_EQ(
        q("select concat_ws('|', count(*), min(lct_seq_vinc), max(lct_seq_vinc), count(distinct lct_nota)) "
          "from vinclct where lct_tipo_vinculo=1"),
        "50|1|50|1");
}

}  // namespace
