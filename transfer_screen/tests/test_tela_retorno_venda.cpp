// A customer return chosen from a sale, as a user meets it: "Retorno Cliente" picked with the keys,
// the sale chooser (stand-in module "nix427ep") answers with a selection file and a pre-sale of the
// items given back; the screen loads them with the sale's customer, seller, prices, discounts,
// taxes and lots, and F4 posts the return. The chooser's other answers and the load's failures.
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "payments/tests/ParceirosTeste.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/LancamentoVenda.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaRetornoVenda : public TelaDemo {
protected:
    static void SetUpTestSuite() {
        PrepararDemo({"07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "10_customers.sql",
                      "11_payments.sql"});
        // The document models of the chain: the return's link names the model of the sale's type.
        execSql("delete from parmodnf");
        carregarDemo({"08_fiscal_modelos.sql"});
    }
    static void pedirRetorno(TFMRQ415& f) { escolherOperacao(f, "Retorno Cliente"); }
    // The demo sale 500 (with its lines and tax records) recorded as a sale of `kind`.
    static void tipoVenda500(TOperacaoVenda kind) {
        for (const char* tabela : {"estlct1v", "estlct2v", "lctcfop", "lcticms"})
            execSql(QString("update %1 set lct_tipo=%2 where lct_fg=1 and lct_nota=500")
                        .arg(tabela)
                        .arg(TClass_Venda::Get_NumTipo(kind)));
    }
    // Sale 500's items 1 and 2 took part in a promotion (`data` of sale), with their profitability;
    // sale 501's item too.
    static void promocaoVenda500(const char* data = "'2026-12-01'") {
        clearTables({"vexopromo_vendas", "vexopromo_lucratividade"});
        const QString t = QString::number(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1));
        execSql(
            QString("insert into vexopromo_vendas (promo_fg, promo_nota, promo_nota_serie, promo_nota_tipo, "
                    "promo_nota_sequencia, promo_data_venda) values (1, 500, '--', %1, 1, %2), "
                    "(1, 500, '--', %1, 2, %2), (1, 501, '--', %1, 1, '2026-12-01')")
                .arg(t, QLatin1String(data)));
        execSql(
            QString(
                "insert into vexopromo_lucratividade (lpl_fg, lpl_nota, lpl_tipo, lpl_serie, lpl_sequencia) "
                "values (1, 500, %1, '--', 1), (1, 501, %1, '--', 1)")
                .arg(t));
    }
    static QString situacoesPromocao() {
        return queryColumn(
                   "select concat(promo_nota, '/', promo_nota_sequencia, '=', promo_situacao) from "
                   "vexopromo_vendas order by promo_nota, promo_nota_sequencia")
            .join(' ');
    }
    std::unique_ptr<TFMRQ415> carregarRetorno500() {
        auto f = abrir();
        escolherVenda500();
        instalarModulo("nix427ep", "1|" + arquivoPrograma("selecao_venda.txt") + "|venda|0\n");
        Enfileirar(Resposta::Valor(""));
        pedirRetorno(*f);
        return f;
    }
};

TEST_F(TelaRetornoVenda, VendaEscolhidaCarregadaEPostadaPorF4) {
    promocaoVenda500();
    auto f = carregarRetorno500();
    ASSERT_EQ(f->Estado().Operacao(), 6);
    ASSERT_EQ(textos().size(), 1) << textos().join('\n').toStdString();
    EXPECT_TRUE(textos().at(0).startsWith(
        "Os itens selecionados para o Retorno Cliente (devolução) foram carregados"));
    // The chooser's leftovers are gone.
    EXPECT_FALSE(QFile::exists(arquivoPrograma("selecao_venda.txt")));
    EXPECT_EQ(
        q(QString("select count(*) from estped where ped_fg=1 and ped_pedido=%1").arg(kPreVendaRetorno)),
        "0");
    EXPECT_EQ(
        q(QString("select count(*) from estped1 where ped_fg=1 and ped_pedido=%1").arg(kPreVendaRetorno)),
        "0");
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
                "where lct_nota=" +
                nota),
              QString("%1|2|2|41.00").arg(tipo));
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_seq, lct_codigo, lct_qtde, lct_vlr_descto) order by "
                "lct_seq separator ' ') from estlct2v where lct_nota=" +
                nota),
              "1:1001:2:0.20 2:1004:1:0.00");
    EXPECT_EQ(
        q("select group_concat(lct_perc_desc order by lct_seq separator ' ') from estlct2v where lct_nota=" +
          nota),
        "3.23 0.00");
    EXPECT_EQ(q("select concat_ws('|', mov_base_oper, mov_lote, mov_qtde_lote) from lotmov where mov_nota=" +
                nota + " and mov_tipo=" + QString::number(tipo)),
              "0|DP2401A|2");
    EXPECT_EQ(q("select count(*) from lctcfop where lct_base_oper=0 and lct_nota=" + nota), "2");
    // The returned sale's promotion is undone: every promoted item of the note, and its profitability.
    EXPECT_EQ(situacoesPromocao(), "500/1=1 500/2=1 501/1=0");
    EXPECT_EQ(queryColumn("select lpl_nota from vexopromo_lucratividade").join(' '), "501");
    // The return is linked to the sale it takes back, under the model of a paper note.
    EXPECT_EQ(q("select concat_ws('|', lct_tipo, lct_base_oper, lct_tipo_vinculo, lct_seq_vinc, lct_vinc_fg, "
                "lct_vinc_nota, lct_vinc_tipo, lct_vinc_serie, lct_vinc_base_oper, lct_vinc_id_modelo) from "
                "vinclct "
                "where lct_nota=" +
                nota),
              QString("%1|0|1|1|1|500|%2|--|0|1")
                  .arg(tipo)
                  .arg(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1)));
    EXPECT_FALSE(Em_Transacao());
    salvarGaleria(f.get(), "mrq415_retorno_venda_postado");
}

// A sale issued as NFC-e comes back like any other; the return's link to it carries the access key
// of its NFC-e record, read when the sale was chosen, under the model of a coupon.
TEST_F(TelaRetornoVenda, VendaNFCeLigadaPelaChaveDoSeuRegistro) {
    const int nfce = TClass_Venda::Get_NumTipo(TOperacaoVenda::NFCe);
    // The suite's other tests find the paper sale again, whatever happens here.
    struct Desfazer {
        ~Desfazer() {
            tipoVenda500(TOperacaoVenda::VendaFormularioM1);
            execSql("delete from nfcelct; delete from parmodnf where mod_id=4");
        }
    } desfazer;
    tipoVenda500(TOperacaoVenda::NFCe);
    const QString chave = "35261211222333000181650010000005001000005001";
    execSql(
        QString("insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_chave_nfe, lct_situacao) "
                "values (1, %1, 500, '--', '%2', 2)")
            .arg(nfce)
            .arg(chave));
    execSql(
        "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro, "
        "mod_especie_livro, "
        "mod_modelo_sintegra, mod_modelo_sped) values (4, 3, 'Cupom Fiscal', '2D', 'CF', '2D', '2D')");
    auto f = abrir();
    escolherVenda500();
    // The dipyrone alone comes back.
    execSql(
        QString("delete from estped1 where ped_fg=1 and ped_pedido=%1 and ped_seq=2").arg(kPreVendaRetorno));
    escreverPrograma("selecao_venda.txt", "900\n" + chaveVenda500(TOperacaoVenda::NFCe) + "\n1\n\n5102\n");
    instalarModulo("nix427ep", "1|" + arquivoPrograma("selecao_venda.txt") + "|venda|0\n");
    Enfileirar(Resposta::Valor(""));
    pedirRetorno(*f);
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join('\n').toStdString();
    const QString nota = postarRetornoM1(w<QWidget>(*f, "ovbProcessar1"));
    ASSERT_TRUE(f->ProcessamentoConcluido());
    EXPECT_EQ(q("select concat_ws('|', lct_seq_vinc, lct_vinc_nota, lct_vinc_tipo, lct_vinc_id_modelo, "
                "lct_vinc_chave_nfe) from vinclct where lct_nota=" +
                nota),
              QString("1|500|%1|4|%2").arg(nfce).arg(chave));
    EXPECT_FALSE(Em_Transacao());
}

// A promotion reply that fails leaves the promoted rows as they were and the return is posted all
// the same.
TEST_F(TelaRetornoVenda, FalhaDaPromocaoNaoImpedeORetorno) {
    promocaoVenda500("null");  // a row that cannot be read
    auto f = carregarRetorno500();
    ASSERT_EQ(f->Estado().QtdeItens(), 2);
    const QString nota = postarRetornoM1(w<QWidget>(*f, "ovbProcessar1"));
    ASSERT_TRUE(f->ProcessamentoConcluido());
    EXPECT_EQ(q("select count(*) from estlct2v where lct_nota=" + nota), "2");
    EXPECT_EQ(situacoesPromocao(), "500/1=0 500/2=0 501/1=0");
    EXPECT_EQ(q("select count(*) from vexopromo_lucratividade"), "2");
    EXPECT_FALSE(Em_Transacao());
}

// A return taken from its sale and not confirmed starts over: the items and the sale are dropped and
// the screen goes back to the transfer, with nothing posted.
TEST_F(TelaRetornoVenda, RetornoNaoConfirmadoRecomecaADigitacao) {
    auto f = carregarRetorno500();
    ASSERT_EQ(f->Estado().QtdeItens(), 2);
    const QString notas = q("select count(*) from estlct1v");
    LimparTranscricao();
    Enfileirar(Resposta::Valor("N"));
    QTest::keyClick(w<QWidget>(*f, "ovbProcessar1"), Qt::Key_F4);
    EXPECT_EQ(textos(), QStringList{"Confirma o processamento?"});
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_EQ(q("select count(*) from estlct1v"), notas);
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_EQ(f->Estado().Operacao(), 0);
    EXPECT_FALSE(f->TributacaoItem().Contexto.RetornoPorVenda);
    EXPECT_TRUE(w<QWidget>(*f, "ovbProcessar1")->isEnabled());
    EXPECT_FALSE(Em_Transacao());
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
        QString ajuste;    // SQL run on the demo sale first; "" none
    };
    const QString arquivo = arquivoPrograma("selecao_venda.txt");
    const QList<Caso> casos = {
        {"nada escolhido", "0|" + arquivo + "|venda|0\n", "", "", 0, false, "", ""},
        {"retorno avulso", "1||NOTA_RETORNO_AVULSA|0\n", "", "", 6, true, "", ""},
        {"pré-venda zero", "1|" + arquivo + "|venda|0\n", "0", "", 0, false, "", ""},
        {"venda inexistente", "1|" + arquivo + "|venda|0\n", "900",
         "000108"
         "00000777"
         "-- ",
         0, false, "Erro consultando nota fiscal de venda: Nota Fiscal de venda não localizada", ""},
        {"pré-venda inexistente", "1|" + arquivo + "|venda|0\n", "901", "", 0, false,
         "Erro consultando lançamento \"temporário\": lançamento não encontrado", ""},
        // A product or seller gone since the sale is told so, not by the lookup's end-of-data marker.
        {"produto inexistente", "1|" + arquivo + "|venda|0\n", "900", "", 0, false,
         "Erro consultando produto: Produto 99999 não localizado no Sistema.",
         "update estped1 set ped_codigo=99999 where ped_fg=1 and ped_pedido=900 and ped_seq=2"},
        {"vendedor inexistente", "1|" + arquivo + "|venda|0\n", "900", "", 0, false,
         "Erro consultando vendedor \"777\": Vendedor não localizado ou inativo.",
         "update estped1 set ped_cod_vend=777 where ped_fg=1 and ped_pedido=900"},
        // A third item in the pre-sale that the file's two sequences and CFOPs do not name.
        {"seleção divergente", "1|" + arquivo + "|venda|0\n", "900", "", 0, false,
         "A seleção da venda não confere com os itens escolhidos: 3 itens, 2 sequências e 2 CFOPs. Refaça a "
         "seleção dos itens da devolução.",
         "insert into estped1 (ped_fg, ped_pedido, ped_seq, ped_codigo, ped_preco_venda, ped_qtde, "
         "ped_vlr_total, ped_vlr_descto, ped_perc_desc, ped_cod_vend) values (1, 900, 3, 1007, 8.00, 1, "
         "8.00, "
         "0, 0, 2)"},
        // The sale's second item lost its CFOP entry (moved to sequence 9, put back below).
        {"item da venda sem CFOP", "1|" + arquivo + "|venda|0\n", "900", "", 0, false,
         "Falha ao localizar o CFOP original do item da venda. Produto: 1004",
         "update lctcfop set lct_seq=9 where lct_fg=1 and lct_nota=500 and lct_base_oper=0 and lct_seq=2"},
        // Last: the demo sale becomes an NF-e sale that has no NF-e record.
        {"NF-e sem registro", "1|" + arquivo + "|venda|0\n", "900", chaveVenda500(TOperacaoVenda::VendaNFe),
         0, false, "Lançamento da NFe não localizado.",
         QString("update estlct1v set lct_tipo=%1 where lct_fg=1 and lct_nota=500")
             .arg(TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaNFe))},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        auto f = abrir();
        escolherVenda500();
        if (!k.ajuste.isEmpty()) execSql(k.ajuste);
        QFile::remove(arquivo);
        if (!k.preVenda.isEmpty())
            escreverPrograma(
                "selecao_venda.txt",
                k.preVenda + "\n" + (k.chave.isEmpty() ? chaveVenda500() : k.chave) + "\n1,2\n\n5102,5405\n");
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
    execSql("update lctcfop set lct_seq=2 where lct_fg=1 and lct_nota=500 and lct_base_oper=0 and lct_seq=9");
    tipoVenda500(TOperacaoVenda::VendaFormularioM1);
}

// ---- partners of the returned sale ----

class TelaRetornoParceiros : public TelaRetornoVenda {
protected:
    // The demo again from empty tables: the suite before this one loaded it in the same database.
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        mrqtest::clearTables(
            mrqtest::queryColumn("select table_name from information_schema.tables where "
                                 "table_schema=database() and table_type='BASE TABLE'"));
        TelaRetornoVenda::SetUpTestSuite();
    }
    void SetUp() override {
        TelaRetornoVenda::SetUp();
        using namespace parceirosteste;
        instalarParceiro("QuorFide_Marka");
        instalarParceiro("QuorConsignet");
        configurarSessao(1, "MARKA", {});
        configurarSessao(1, "CONSIGNET", {"USUARIO=cons", "SENHA=abc"});
        execSql("delete from vdafdl");
        execSql("delete from vdafdl1");
        execSql("delete from vdainf1 where vda_nota=500");
        execSql("delete from parceirosdiario");
    }
    void TearDown() override {
        execSql("delete from vdainf1 where vda_nota=500");
        execSql(
            "update estlct2v set lct_qtde = if(lct_seq=1, 5, 2) where lct_fg=1 and lct_tipo=8 and "
            "lct_nota=500");
        TelaRetornoVenda::TearDown();
    }
    // Sale 500 took part in the loyalty programme: log row MK500 on card 6001, the dipyrone line
    // credited 5.00 and paid 1.00 with points.
    static void vendaFidelidade(const QString& respostas, const QString& modelo = "0") {
        parceirosteste::configurarSessao(1, "MARKA",
                                         {"USUARIO=loja1", "ID_LOJA_MARKA=77", "MARKA_MODELO=" + modelo});
        parceirosteste::responderParceiro("QuorFide_Marka", respostas);
        execSql(
            "insert into vdafdl (fdl_id_venda, fdl_operacao, fdl_cartao, fdl_keyvda_fg, fdl_keyvda_nota, "
            "fdl_keyvda_tipo, fdl_keyvda_serie, fdl_status_sistema, fdl_status_marka) values "
            "('MK500', 0, '6001', 1, 500, 8, '--', 1, 1)");
        execSql(
            "insert into vdafdl1 (fdl_id_venda, fdl_operacao, fdl_fg, fdl_tipo, fdl_nota, fdl_serie, "
            "fdl_seq_item, fdl_vlr_credito, fdl_vlr_resgate) values ('MK500', 0, 1, 8, 500, '--', 1, 5, 1)");
    }
    static void vendaConsignet() {
        execSql(
            "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, vda_str_info) values "
            "(1, 8, 500, '--', 31, 'CSG-500')");
        execSql("update caremp set emp_cod_integracao='INT9000' where emp_empresa=9000");
    }
    // The whole sale given back: its items sold in the quantities the chooser returns.
    static void vendaInteira() {
        execSql(
            "update estlct2v set lct_qtde = if(lct_seq=1, 2, 1) where lct_fg=1 and lct_tipo=8 and "
            "lct_nota=500");
    }
    std::unique_ptr<TFMRQ415> carregarVenda500(const QString& parcial = "0") {
        auto f = abrir();
        escolherVenda500();
        instalarModulo("nix427ep", "1|" + arquivoPrograma("selecao_venda.txt") + "|venda|" + parcial + "\n");
        return f;
    }
    static QString retornos() { return q("select count(*) from estlct1v where lct_nota<>500"); }
    // Sale 500 loaded as a return and F4 pressed with `respostas` for its boxes; the returns
    // posted before.
    QString f4Retorno500(const QStringList& respostas) {
        auto f = carregarVenda500();
        Enfileirar(Resposta::Valor(""));
        pedirRetorno(*f);
        LimparTranscricao();
        instalarModulo("MRQ445P", "0\n");
        const QString antes = retornos();
        for (const QString& r : respostas) Enfileirar(Resposta::Valor(r));
        QTest::keyClick(w<QWidget>(*f, "ovbProcessar1"), Qt::Key_F4);
        concluido_ = f->ProcessamentoConcluido();
        return antes;
    }
    bool concluido_ = false;
    static QString estorno() {
        return q(
            "select concat_ws('|', fdl_id_venda, fdl_cartao, fdl_keyvda_tipo, fdl_status_sistema, "
            "fdl_status_marka, fdl_vlr_credito, fdl_vlr_resgate) from vdafdl where fdl_operacao=1");
    }
};

// The points of the returned items are taken back inside the posting; the reversal's log row names
// the return note and is marked once the note is committed.
TEST_F(TelaRetornoParceiros, FidelidadeEstornadaAoPostarORetorno) {
    vendaFidelidade("");
    auto f = carregarVenda500();
    Enfileirar(Resposta::Valor(""));
    pedirRetorno(*f);
    const QString nota = postarRetornoM1(w<QWidget>(*f, "ovbProcessar1"));
    ASSERT_TRUE(f->ProcessamentoConcluido());
    QStringList log = parceirosteste::logParceiro("QuorFide_Marka");
    ASSERT_EQ(log.size(), 8) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("QuorFideCreateObj chamador=7 "));
    EXPECT_EQ(log[1], "NovaCapa estorno|MK500");
    // Dipyrone: 2 x 3.10 - 0.20 plus 2/5 of the 5.00 credited; 2/5 of the 1.00 redeemed apart.
    const QStringList dipirona = log[2].split('|');
    ASSERT_EQ(dipirona.size(), 6);
    EXPECT_EQ(dipirona[0], "AddItem MK500001001");
    EXPECT_EQ(dipirona.mid(2), (QStringList{"1001", "2", "8.00", "0.40"}));
    EXPECT_TRUE(log[3].startsWith("AddItem MK500001004|"));
    EXPECT_TRUE(log[3].endsWith("|1004|1|35.00|0.00")) << "an item without points takes none back";
    EXPECT_TRUE(log[4].startsWith("EstornaVenda loja1|77|"));
    EXPECT_EQ(log[5], "QuorFideFreeObj");
    // The mark after the commit is made by an object of its own.
    EXPECT_TRUE(log[6].startsWith("QuorFideCreateObj chamador=7 "));
    EXPECT_EQ(log[7], "QuorFideFreeObj");
    const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::RetornoClienteM1);
    EXPECT_EQ(estorno(), QString("MK500|6001|%1|1|1|0.0000|0.0000").arg(tipo));
    EXPECT_EQ(q("select fdl_keyvda_nota from vdafdl where fdl_operacao=1"), nota);
    EXPECT_EQ(q("select count(*) from vdafdl where fdl_operacao=0 and fdl_status_marka=1"), "1");
    EXPECT_FALSE(Em_Transacao());
}

// After the commit the partners' cancellations come first and the loyalty mark last: with both
// failing, the benefit programme's refusal is shown before the mark's; the return stays posted.
TEST_F(TelaRetornoParceiros, CancelamentosAntesDaMarcaDaFidelidade) {
    vendaFidelidade("");
    parceirosteste::instalarParceiro("QuorPbm_Orizon");
    escreverPrograma("QuorPbm_Orizon.cfg", "erro_CQuorPBM_AddItem=Produto não elegível\n");
    execSql("delete from orizon_comunicacao");
    execSql("insert into orizon_comunicacao values (1, '1')");
    execSql(
        "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, vda_str_info) values "
        "(1, 8, 500, '--', 53, 'CODIGOVENDA:##CODIGOAUTORIZACAO:A77##PLANO:3')");
    execSql("drop trigger if exists fidelidade_falha_marca");
    execSql(
        "create trigger fidelidade_falha_marca before update on vdafdl for each row begin if "
        "new.fdl_operacao = 1 then signal sqlstate '45000' set message_text = 'marca recusada'; end if; end");
    const QString antes = f4Retorno500({"S", "S", "S", "S"});
    execSql("drop trigger fidelidade_falha_marca");
    execSql("delete from orizon_comunicacao");
    QFile::remove(arquivoPrograma("QuorPbm_Orizon.cfg"));
    LimparRoteiro();
    const QStringList caixas = textos();
    ASSERT_EQ(caixas.size(), 4) << caixas.join('\n').toStdString();
    EXPECT_EQ(caixas[0], "Confirma o processamento?");
    EXPECT_EQ(caixas[1], "Produto não elegível");
    EXPECT_TRUE(caixas[2].contains("marca recusada")) << caixas[2].toStdString();
    EXPECT_EQ(caixas[3], "Confirma a impressão de Retorno Cliente?");
    EXPECT_TRUE(concluido_);
    EXPECT_EQ(retornos(), QString::number(antes.toInt() + 1));
    EXPECT_FALSE(Em_Transacao());
}

// A sale the programme never saw is posted without a call; a model other than 0 sends the items
// without their points.
TEST_F(TelaRetornoParceiros, FidelidadeSemRegistroOuSemPontosPorItem) {
    struct Caso {
        const char* nome;
        bool registro;
        QString modelo;
        QStringList chamadas;  // the log without the create and free lines
    };
    const QList<Caso> casos = {
        {"venda sem registro", false, "0", {}},
        {"modelo 1",
         true,
         "1",
         {"NovaCapa estorno|MK500", "AddItem MK500001001|DIPIRONA SODICA 500MG|1001|2|6.00|",
          "AddItem MK500001004|PROTETOR SOLAR FPS50|1004|1|35.00|", "EstornaVenda loja1|77|"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        execSql("delete from vdafdl");
        execSql("delete from vdafdl1");
        vendaFidelidade("", k.modelo);
        if (!k.registro) execSql("delete from vdafdl");
        parceirosteste::instalarParceiro("QuorFide_Marka");
        auto f = carregarVenda500();
        Enfileirar(Resposta::Valor(""));
        pedirRetorno(*f);
        postarRetornoM1(w<QWidget>(*f, "ovbProcessar1"));
        ASSERT_TRUE(f->ProcessamentoConcluido());
        QStringList chamadas = parceirosteste::logParceiro("QuorFide_Marka");
        chamadas = chamadas.filter(QRegularExpression("^(NovaCapa|AddItem|EstornaVenda)"));
        if (!chamadas.isEmpty())
            chamadas.last() = chamadas.last().left(QString("EstornaVenda loja1|77|").size());
        EXPECT_EQ(chamadas, k.chamadas);
        EXPECT_EQ(q("select count(*) from vdafdl where fdl_operacao=1"), k.registro ? "1" : "0");
        LimparRoteiro();
    }
}

// What the programme answers decides whether the return is posted: a run stopped leaves neither
// the note nor a reversal row.
TEST_F(TelaRetornoParceiros, RespostasDaFidelidadeNoProcessamento) {
    const QString pergunta =
        "Não foi possível cancelar a transação na Marka Fidelidade. Deseja continuar mesmo assim?";
    const QString confirma = "Confirma o processamento?";
    const QString imprime = "Confirma a impressão de Retorno Cliente?";
    struct Caso {
        const char* nome;
        QString respostas;
        QStringList caixas;  // answers in order: the confirmation first
        QStringList textos;
        bool lancado;
        QString statusMarka;
    };
    const QList<Caso> casos = {
        {"continuar após recusa",
         "estorno=Marka_RetornarAplicacao\n",
         {"S", "S", "S"},
         {confirma, pergunta, imprime},
         true,
         "2"},
        {"parar após recusa",
         "estorno=Marka_RetornarAplicacao\n",
         {"S", "N"},
         {confirma, pergunta},
         false,
         ""},
        {"prosseguir", "estorno=Marka_Prosseguir\n", {"S", "S"}, {confirma, imprime}, true, "0"},
        {"estorno recusado",
         "estorno=Cartão bloqueado\n",
         {"S", ""},
         {confirma, "Cartão bloqueado"},
         false,
         ""},
        {"capa recusada", "novacapa=Sem conexão\n", {"S", ""}, {confirma, "Sem conexão"}, false, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        execSql("delete from vdafdl");
        execSql("delete from vdafdl1");
        vendaFidelidade(k.respostas);
        const QString antes = f4Retorno500(k.caixas);
        EXPECT_EQ(textos(), k.textos);
        EXPECT_EQ(concluido_, k.lancado);
        EXPECT_EQ(retornos(), QString::number(antes.toInt() + (k.lancado ? 1 : 0)));
        EXPECT_EQ(
            q("select ifnull(group_concat(concat(fdl_status_sistema, fdl_status_marka)), '') from vdafdl "
              "where fdl_operacao=1"),
            k.lancado ? "1" + k.statusMarka : "");
        EXPECT_FALSE(Em_Transacao());
        LimparRoteiro();
    }
}

// A sale paid on payroll credit: the selection tells what Consignet will do; a whole return cancels
// the sale there before the posting, a partial one leaves it, and a refusal posts nothing.
TEST_F(TelaRetornoParceiros, ConsignetCanceladoSoNoRetornoTotal) {
    const QString parcial =
        "Esta venda foi autorizada via integração com o sistema Consignet, o qual não aceita a operação de "
        "retorno "
        "parcial da venda. Ao realizar o retorno parcial, as parcelas ativas desta venda no sistema "
        "Consignet não "
        "serão estornadas.";
    const QString total =
        "Esta venda foi autorizada via integração com o sistema Consignet. Ao realizar o retorno total desta "
        "venda "
        "as parcelas ativas desta venda no sistema Consignet serão estornadas.";
    struct Caso {
        const char* nome;
        bool inteira;
        QString respostas;
        QString aviso;
        bool enviado;
        bool lancado;
    };
    const QList<Caso> casos = {
        {"parcial", false, "", parcial, false, true},
        {"total", true, "", total, true, true},
        {"total recusado", true, "codigo=7\nmensagem=Parcelas já descontadas\n", total, true, false},
    };
    vendaConsignet();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        execSql(
            QString("update estlct2v set lct_qtde = if(lct_seq=1, %1, %2) where lct_fg=1 and lct_tipo=8 and "
                    "lct_nota=500")
                .arg(k.inteira ? 2 : 5)
                .arg(k.inteira ? 1 : 2));
        parceirosteste::instalarParceiro("QuorConsignet");
        parceirosteste::responderParceiro("QuorConsignet", k.respostas);
        auto f = carregarVenda500();
        Enfileirar(Resposta::Valor(""));
        Enfileirar(Resposta::Valor(""));
        pedirRetorno(*f);
        ASSERT_EQ(textos().size(), 2);
        EXPECT_EQ(textos().at(1), k.aviso);
        const QString antes = retornos();
        if (k.lancado) {
            postarRetornoM1(w<QWidget>(*f, "ovbProcessar1"));
        } else {
            LimparTranscricao();
            Enfileirar(Resposta::Valor("S"));
            Enfileirar(Resposta::Valor(""));
            QTest::keyClick(w<QWidget>(*f, "ovbProcessar1"), Qt::Key_F4);
            EXPECT_EQ(textos(), (QStringList{"Confirma o processamento?", "Parcelas já descontadas"}));
        }
        EXPECT_EQ(retornos(), QString::number(antes.toInt() + (k.lancado ? 1 : 0)));
        const QStringList log = parceirosteste::logParceiro("QuorConsignet");
        EXPECT_EQ(log.contains("ExecutarOperacao 1 cons|" + MD5String("abc") + "|INT9000|CSG-500"), k.enviado)
            << log.join('\n').toStdString();
        EXPECT_FALSE(Em_Transacao());
        LimparRoteiro();
    }
}

// A run that stops after Consignet accepted the cancellation (here the loyalty step refuses) does
// not send it again when the user presses F4 once more.
TEST_F(TelaRetornoParceiros, ConsignetNaoReenviadoAoRepetirOProcessamento) {
    vendaConsignet();
    vendaInteira();
    vendaFidelidade("estorno=Cartão bloqueado\n");
    auto f = carregarVenda500();
    Enfileirar(Resposta::Valor(""));
    Enfileirar(Resposta::Valor(""));
    pedirRetorno(*f);
    LimparTranscricao();
    const QString antes = retornos();
    Enfileirar(Resposta::Valor("S"));
    Enfileirar(Resposta::Valor(""));
    QTest::keyClick(w<QWidget>(*f, "ovbProcessar1"), Qt::Key_F4);
    EXPECT_EQ(textos(), (QStringList{"Confirma o processamento?", "Cartão bloqueado"}));
    EXPECT_EQ(retornos(), antes);
    parceirosteste::responderParceiro("QuorFide_Marka", "");
    postarRetornoM1(w<QWidget>(*f, "ovbProcessar1"));
    EXPECT_EQ(retornos(), QString::number(antes.toInt() + 1));
    const QStringList log = parceirosteste::logParceiro("QuorConsignet");
    EXPECT_EQ(log.filter("ExecutarOperacao").size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(q("select concat(fdl_status_sistema, fdl_status_marka) from vdafdl where fdl_operacao=1"),
              "11");
}

// An M1 note on a series the branch issues as NF-e is an NF-e, and the NF-e stage issues an M1
// customer return (and an M1 agreement note) as such: the issuer accepts it where it used to
// refuse it before the payroll-credit partner was asked anything.
TEST_F(TelaRetornoParceiros, NFeM1DeSerieEletronicaTemEmissor) {
    vendaConsignet();
    vendaInteira();
    execSql(
        "insert into scfseq3 (seq_id_processo, seq_val_processo, seq_modelo, seq_situacao, "
        "seq_nf_manuscrita, "
        "seq_homolog_nfe, seq_operacoes_fiscais) values ('FG_001_NFMODUN_S--', 1, 1, '0', '0', '1', '')");
    auto f = carregarVenda500();
    Enfileirar(Resposta::Valor(""));
    Enfileirar(Resposta::Valor(""));
    pedirRetorno(*f);
    ASSERT_TRUE(f->isTipoNota_NFe());
    TOperacaoVenda tipo = TOperacaoVenda::Geral;
    ASSERT_TRUE(TLancamentoVenda::Tipo_Venda(6, 0, tipo));
    EXPECT_EQ(tipo, TOperacaoVenda::RetornoClienteM1);
    EXPECT_TRUE(TEmissorNFe::Familia_ComNFe(1, tipo));
    EXPECT_TRUE(TEmissorNFe::Familia_ComNFe(1, TOperacaoVenda::NotaConvenio));
    // Sale kinds that are never an NF-e keep being refused.
    EXPECT_FALSE(TEmissorNFe::Familia_ComNFe(1, TOperacaoVenda::RetornoCliente));
    EXPECT_FALSE(TEmissorNFe::Familia_ComNFe(1, TOperacaoVenda::Geral));
    EXPECT_FALSE(Em_Transacao());
    execSql("delete from scfseq3 where seq_id_processo='FG_001_NFMODUN_S--'");
}

// A XavierCard sale is never cancelled by the screen: a partial return is refused at the selection,
// a whole one shows the authorisation number to cancel on the partner's site.
TEST_F(TelaRetornoParceiros, XavierCardAvisadoNaSelecao) {
    execSql(
        "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, vda_str_info) values "
        "(1, 8, 500, '--', 44, concat(repeat('x', 60), 'AUT123', 'resto'))");
    {
        auto f = carregarVenda500("1");
        Enfileirar(Resposta::Valor(""));
        Enfileirar(Resposta::Valor(""));
        pedirRetorno(*f);
        ASSERT_EQ(textos().size(), 2);
        EXPECT_EQ(textos().at(1),
                  "Esta venda foi originada a partir de uma transação XavierCard, o qual não aceita retorno "
                  "parcial, pois a autorização é com base no valor total da venda.");
        EXPECT_EQ(f->Estado().QtdeItens(), 0) << "the load is refused";
        LimparRoteiro();
    }
    LimparTranscricao();
    auto f = carregarVenda500("0");
    Enfileirar(Resposta::Valor(""));
    Enfileirar(Resposta::Valor(""));
    pedirRetorno(*f);
    ASSERT_EQ(textos().size(), 2);
    EXPECT_TRUE(textos().at(1).endsWith("Número da autorização: AUT123")) << textos().at(1).toStdString();
    EXPECT_EQ(Transcricao().at(1).caixa.titulo, "XavierCard");
    EXPECT_EQ(f->Estado().QtdeItens(), 2);
}

}  // namespace
