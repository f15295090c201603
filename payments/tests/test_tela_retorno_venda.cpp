// A customer return chosen from a sale, as a user meets it: "Retorno Cliente" picked with the keys,
// the sale chooser (stand-in module "nix427ep") answers with a selection file and a pre-sale of the
// items given back; the screen loads them with the sale's customer, seller, prices, discounts,
// taxes and lots, and F4 posts the return. The chooser's other answers and the load's failures.
#include <QFile>
#include <QLabel>

#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "payments/ProvedorServicosTela.h"
#include "transfer_screen/TributacaoItemTela.h"
#include "transfer_screen/tests/TelaItens.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

constexpr int kPreVendaRetorno = 900;

class TelaRetornoVenda : public TelaItens {
protected:
    static void SetUpTestSuite() {
        Preencher_ServicosTela(Servicos_Tela());
        TelaItens::SetUpTestSuite();
        carregarDemo({"07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "10_customers.sql",
                      "11_payments.sql"});
    }
    static QString q(const QString& sql) { return queryValue(sql); }
    static QString chaveVenda500() {
        TReg_ChaveVenda v;
        v.FG = 1;
        v.Operacao = TOperacaoVenda::VendaFormularioM1;
        v.Nota = 500;
        v.Serie = "--";
        return TClass_Venda::Get_ChaveNota(v);
    }
    // What the chooser leaves behind when the user picks sale 500 and its two items: the pre-sale
    // (customer 2 of agreement 9000, seller 2; two dipyrone of lot DP2401A with 0.20 off, one
    // sunscreen) and the selection file.
    static void escolherVenda500(const QString& preVenda = QString::number(kPreVendaRetorno)) {
        const int tipoPre = TClass_Venda::Get_NumTipo(TOperacaoVenda::PreVenda);
        execSql(QString("delete from estped where ped_fg=1 and ped_pedido=%1").arg(kPreVendaRetorno));
        execSql(QString("delete from estped1 where ped_fg=1 and ped_pedido=%1").arg(kPreVendaRetorno));
        execSql(QString("delete from lotmov where mov_fg=1 and mov_nota=%1").arg(kPreVendaRetorno));
        execSql(QString("insert into estped (ped_fg, ped_pedido, ped_tipo_lcto, ped_empresa, ped_cod_cliente, "
                        "ped_dt_emissao, ped_cod_vend, ped_vlr_nota) values (1, %1, 0, 9000, 2, '2026-12-01', 2, "
                        "41.00)")
                    .arg(kPreVendaRetorno));
        execSql(QString("insert into estped1 (ped_fg, ped_pedido, ped_seq, ped_codigo, ped_preco_venda, ped_qtde, "
                        "ped_vlr_total, ped_vlr_descto, ped_perc_desc, ped_cod_vend) values "
                        "(1, %1, 1, 1001, 3.10, 2, 6.20, 0.20, 3.23, 2), (1, %1, 2, 1004, 35.00, 1, 35.00, 0, 0, 2)")
                    .arg(kPreVendaRetorno));
        execSql(QString("insert into lotmov (mov_fg, mov_base_oper, mov_nota, mov_tipo, mov_serie, mov_codigo, "
                        "mov_seq_in_nf, mov_lote, mov_vcto, mov_qtde_lote) values "
                        "(1, 0, %1, %2, '01', 1001, 1, 'DP2401A', '2027-06-30', 2)")
                    .arg(kPreVendaRetorno)
                    .arg(tipoPre));
        escreverPrograma("selecao_venda.txt", preVenda + "\n" + chaveVenda500() + "\n1,2\n\n5102,5405\n");
    }
    static void pedirRetorno(TFMRQ415& f) { escolherOperacao(f, "Retorno Cliente"); }
};

TEST_F(TelaRetornoVenda, VendaEscolhidaCarregadaEPostadaPorF4) {
    auto f = abrir();
    escolherVenda500();
    instalarModulo("nix427ep", "1|" + arquivoPrograma("selecao_venda.txt") + "|venda|0\n");
    Enfileirar(Resposta::Valor(""));
    pedirRetorno(*f);
    ASSERT_EQ(f->Estado().Operacao(), 6);
    ASSERT_EQ(textos().size(), 1) << textos().join('\n').toStdString();
    EXPECT_TRUE(textos().at(0).startsWith("Os itens selecionados para o Retorno Cliente (devolução) foram carregados"));
    // The chooser's leftovers are gone.
    EXPECT_FALSE(QFile::exists(arquivoPrograma("selecao_venda.txt")));
    EXPECT_EQ(q(QString("select count(*) from estped where ped_fg=1 and ped_pedido=%1").arg(kPreVendaRetorno)), "0");
    EXPECT_EQ(q(QString("select count(*) from estped1 where ped_fg=1 and ped_pedido=%1").arg(kPreVendaRetorno)), "0");
    // The sale's items, prices, discount, sequences and lots; the sale's customer and seller.
    ASSERT_EQ(f->Estado().QtdeItens(), 2);
    const TProdutos_Dig& dipirona = f->Estado().Item(0);
    EXPECT_EQ(dipirona.Produto.Codigo, "1001");
    EXPECT_EQ(dipirona.InfoProduto.Quantidade, 2);
    EXPECT_EQ(dipirona.InfoProduto.ValorUnitario, C("3.10"));
    EXPECT_EQ(dipirona.InfoProduto.Desconto, C("0.20"));
    // The list takes the same 0.20 off: the discount is kept as a percentage of the line as well.
    EXPECT_EQ(dipirona.InfoProduto.PercDesconto, C("3.2258"));
    EXPECT_EQ(linhaVista(*f, 0).value(2), "6.00");
    EXPECT_EQ(linhaVista(*f, 1).value(2), "35.00");
    EXPECT_EQ(dipirona.InfoProduto.SeqItemOrigem, 1);
    EXPECT_TRUE(dipirona.InfoProduto.Lotes.contains("DP2401A"));
    EXPECT_EQ(f->Estado().Item(1).InfoProduto.SeqItemOrigem, 2);
    EXPECT_EQ(f->Estado().Item(1).InfoProduto.ValorUnitario, C("35.00"));
    EXPECT_EQ(w<QLineEdit>(*f, "ovtVendedor")->text(), "2");
    const TContextoTributacaoItem& c = f->TributacaoItem().Contexto;
    EXPECT_TRUE(c.RetornoPorVenda);
    EXPECT_EQ(c.NotaVendaOrigem, 500);
    // Only F3 and F4 are left; the customer is told which sale comes back.
    EXPECT_TRUE(w<QWidget>(*f, "ovbProcessar1")->isEnabled());
    EXPECT_TRUE(w<QWidget>(*f, "ovbNovo1")->isEnabled());
    EXPECT_FALSE(w<QWidget>(*f, "ovtBarra")->isEnabled() && !w<QLineEdit>(*f, "ovtBarra")->isReadOnly());
    EXPECT_TRUE(w<QLabel>(*f, "lblMsgCliente")->text().startsWith("Devolução de Venda Doc. 500 - "));
    salvarGaleria(f.get(), "mrq415_retorno_venda_carregado");
    const QString nota = postarRetornoM1(w<QWidget>(*f, "ovbProcessar1"));
    ASSERT_TRUE(f->ProcessamentoConcluido());
    ASSERT_FALSE(nota.isEmpty());
    const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::RetornoClienteM1);
    EXPECT_EQ(q("select concat_ws('|', lct_tipo, lct_cod_vend, lct_cod_cliente, lct_vlr_nota) from estlct1v "
                "where lct_nota=" + nota),
              QString("%1|2|2|41.00").arg(tipo));
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_seq, lct_codigo, lct_qtde, lct_vlr_descto) order by "
                "lct_seq separator ' ') from estlct2v where lct_nota=" + nota),
              "1:1001:2:0.20 2:1004:1:0.00");
    EXPECT_EQ(q("select group_concat(lct_perc_desc order by lct_seq separator ' ') from estlct2v where lct_nota=" +
                nota),
              "3.23 0.00");
    EXPECT_EQ(q("select concat_ws('|', mov_base_oper, mov_lote, mov_qtde_lote) from lotmov where mov_nota=" + nota +
                " and mov_tipo=" + QString::number(tipo)),
              "0|DP2401A|2");
    EXPECT_EQ(q("select count(*) from lctcfop where lct_base_oper=0 and lct_nota=" + nota), "2");
    EXPECT_FALSE(Em_Transacao());
    salvarGaleria(f.get(), "mrq415_retorno_venda_postado");
}

// The chooser's other answers: nothing chosen, a return without a sale, and selections that do not
// load; each leaves no item and no chooser file behind.
TEST_F(TelaRetornoVenda, RespostasDoEscolhedorEFalhasDaCarga) {
    struct Caso {
        const char* nome;
        QString roteiro;
        QString preVenda;  // first line of the selection file; "" no file
        QString chave;     // second line; "" the demo sale
        int operacao;
        bool semVenda;
        QString mensagem;  // "" no box
    };
    const QString arquivo = arquivoPrograma("selecao_venda.txt");
    const QList<Caso> casos = {
        {"nada escolhido", "0|" + arquivo + "|venda|0\n", "", "", 0, false, ""},
        {"retorno avulso", "1||NOTA_RETORNO_AVULSA|0\n", "", "", 6, true, ""},
        {"pré-venda zero", "1|" + arquivo + "|venda|0\n", "0", "", 0, false, ""},
        {"venda inexistente", "1|" + arquivo + "|venda|0\n", "900", "000108" "00000777" "-- ", 0, false,
         "Erro consultando nota fiscal de venda: Nota Fiscal de venda não localizada"},
        {"pré-venda inexistente", "1|" + arquivo + "|venda|0\n", "901", "", 0, false,
         "Erro consultando lançamento \"temporário\": lançamento não encontrado"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        auto f = abrir();
        escolherVenda500();
        QFile::remove(arquivo);
        if (!k.preVenda.isEmpty())
            escreverPrograma("selecao_venda.txt",
                             k.preVenda + "\n" + (k.chave.isEmpty() ? chaveVenda500() : k.chave) + "\n1,2\n\n5102\n");
        instalarModulo("nix427ep", k.roteiro);
        if (!k.mensagem.isEmpty()) Enfileirar(Resposta::Valor(""));
        pedirRetorno(*f);
        EXPECT_EQ(f->Estado().Operacao(), k.operacao);
        EXPECT_EQ(f->Estado().RetornoSemVenda, k.semVenda);
        EXPECT_EQ(textos(), k.mensagem.isEmpty() ? QStringList{} : QStringList{k.mensagem});
        EXPECT_EQ(f->Estado().QtdeItens(), 0);
        EXPECT_FALSE(f->TributacaoItem().Contexto.RetornoPorVenda);
        EXPECT_FALSE(QFile::exists(arquivo));
        LimparRoteiro();
    }
}

}  // namespace
