// A customer return handed in as a file by the cancellation module ("PRINT_NF_RETORNO_CLIENTE") is
// read through to its posting. A returned controlled drug takes the sale's register rows off the
// register (suppressed with the cancellation errata); a failure to do so changes nothing. A sale's
// item given back keeps the seller who sold it.
#include <QFile>

#include "documents/ListaItens.h"
#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "products/uClass_Psicotropico.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/SupressaoPsico.h"
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaRetornoArquivo : public TelaDemo {
protected:
    static void SetUpTestSuite() {
        PrepararDemo({"07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "10_customers.sql",
                      "11_payments.sql", "08_fiscal_modelos.sql"});
        // Sale 501 of branch 1: one clonazepam of lot CZ2405 and one sunscreen, sold by seller 2 to customer
        // 2 of agreement 9000, with its tax record and the register row the sale wrote.
        execSql(
            "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend, lct_empresa, "
            "lct_cod_cliente, lct_dt_emissao, lct_nat_oper, lct_vlr_nota, lct_mod_pgto, lct_hora, lct_grupo, "
            "lct_conta) values (1, 8, 501, '--', 2, 9000, 2, '2026-12-02', 5102, 14.90, 1, '10:00:00', 1, 2);"
            "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
            "lct_vlr_total) values (1, 8, 501, '--', 1, 1003, 1, 14.90), (1, 8, 501, '--', 2, 1004, 1, "
            "35.00);"
            "insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
            "lct_codigo_participante, lct_cfop_lcto, lct_origem_mercadoria, lct_cst_csosn) values "
            "(1, 0, 8, 501, '--', 1, 0, 5102, 0, 0), (1, 0, 8, 501, '--', 2, 0, 5405, 0, 60)");
    }
    void SetUp() override {
        TelaItens::SetUp();
        instalarModulo("MRQ445P", "0\n");
        execSql(
            "delete from estpsi; delete from psisld;"
            "insert into estpsi (psi_fg, psi_codigo, psi_dt_emissao, psi_sequencia, psi_sub_seq, psi_key, "
            "psi_empresa, psi_cod_cliente, psi_nota, psi_qtde, psi_sinal, psi_vend, psi_tipo_nota, "
            "psi_serie_nota, psi_situacao, psi_lote) values "
            "(1, 1003, '2026-12-02', 1, 0, 1, 9000, 2, 501, 1, 1, 2, 8, '--', 0, 'CZ2405'),"
            "(1, 1003, '2026-12-02', 2, 0, 1, 9000, 2, 777, 1, 1, 2, 8, '--', 0, 'CZ2405')");
    }

    // Item line 005: product, quantity, unit value, gross, an unused amount, net, original amount,
    // lot and expiry, seller, reference price, CFOP and sequence in the sale.
    static QString itemRetorno(const QString& produto, int qtde, const QString& unitario,
                               const QString& bruto, const QString& liquido, const QString& lote,
                               const QString& validade, int vendedor, const QString& cfop, int sequencia) {
        return produto.leftJustified(8) + QString::number(qtde).rightJustified(6, '0') +
               unitario.rightJustified(12) + bruto.rightJustified(12) + QString("0.00").rightJustified(12) +
               liquido.rightJustified(12) + bruto.rightJustified(12) + lote.leftJustified(13) +
               validade.leftJustified(10) + QString::number(vendedor).rightJustified(4) +
               unitario.rightJustified(12) + cfop.leftJustified(4) +
               QString::number(sequencia).rightJustified(4);
    }
    static TReg_ChaveVenda venda501() {
        TReg_ChaveVenda v;
        v.FG = 1;
        v.Operacao = TOperacaoVenda::VendaFormularioM1;
        v.Nota = 501;
        v.Serie = "--";
        return v;
    }
    static QString arquivoRetorno501() {
        const TReg_ChaveVenda v = venda501();
        const QString caminho = arquivoPrograma("retorno501.txt");
        escreverPrograma(
            "retorno501.txt",
            "001=  " + TClass_Venda::Get_ChaveNota(v) + "\r\n002=  29000\r\n003=  2\r\n" + "005=  " +
                itemRetorno("00001003", 1, "14.90", "14.90", "14.90", "CZ2405", "30/09/2027", 2, "5102", 1) +
                "\r\n009=  02/12/2026\r\n");
        return caminho;
    }
    static std::unique_ptr<TFMRQ415> abrirRetorno(const QString& caminho) {
        return abrirEntregue("PRINT_NF_RETORNO_CLIENTE", caminho);
    }
};

// The file is read through to the posting with no lot asked of anybody and posted: the return is
// linked to sale 501 (a paper sale, sequence 0) and the sale's register row of the controlled drug is
// suppressed; another sale's row is left alone.
TEST_F(TelaRetornoArquivo, ArquivoLidoELancado) {
    const int notas = q("select count(*) from estlct1v").toInt();
    auto f = abrirRetorno(arquivoRetorno501());
    EXPECT_TRUE(f->ProcessamentoConcluido()) << textos().join(" / ").toStdString();
    EXPECT_EQ(q("select count(*) from estlct1v").toInt(), notas + 1);
    EXPECT_EQ(
        q("select concat_ws('|', lct_tipo_vinculo, lct_seq_vinc, lct_vinc_fg, lct_vinc_nota, lct_vinc_serie) "
          "from vinclct where lct_vinc_nota=501"),
        "1|0|1|501|--");
    EXPECT_EQ(
        q("select group_concat(concat_ws('|', psi_nota, psi_situacao, psi_observacao) order by psi_nota) "
          "from estpsi where psi_sinal=1"),
        "501|1|CANCELAMENTO DE NOTA FISCAL,777|0");
    EXPECT_FALSE(Em_Transacao());
}

// A traceability mark in the file clears the freight taxation of the branch before any item: the
// item taxes and the item chain read it so, as the posting does.
TEST_F(TelaRetornoArquivo, MarcaDeRastreioTiraOFreteDaTributacao) {
    execSql("delete from paricm5; insert into paricm5 (icm_tipo_nota, icm_lanca_imposto) values (2, 1)");
    const TReg_ChaveVenda v = venda501();
    for (const bool marca : {false, true}) {
        SCOPED_TRACE(marca);
        escreverPrograma(
            "retorno501r.txt",
            "001=  " + TClass_Venda::Get_ChaveNota(v) + "\r\n002=  29000\r\n003=  2\r\n" +
                (marca ? QString("016=  TRUE\r\n") : QString()) + "005=  " +
                itemRetorno("00001003", 1, "14.90", "14.90", "14.90", "CZ2405", "30/09/2027", 2, "5102", 1) +
                "\r\n009=  02/12/2026\r\n");
        auto f = abrirRetorno(arquivoPrograma("retorno501r.txt"));
        ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" / ").toStdString();
        EXPECT_EQ(f->Config().TributaFrete, !marca);
        EXPECT_EQ(f->Estado().ContextoTributacao.TributaFrete, !marca);
        EXPECT_EQ(f->Cadeia().Config.TributaFrete, !marca);
    }
    execSql("delete from paricm5");
}

// A returned item sold at a discount gives back what the customer paid: the file's gross less its
// net is the line's discount to the cent, whatever the gross.
TEST_F(TelaRetornoArquivo, DescontoDoItemComoOArquivoDa) {
    const TReg_ChaveVenda v = venda501();
    escreverPrograma(
        "retorno501d.txt",
        "001=  " + TClass_Venda::Get_ChaveNota(v) + "\r\n002=  29000\r\n003=  2\r\n005=  " +
            itemRetorno("00001003", 1, "14.90", "14.90", "13.41", "CZ2405", "30/09/2027", 2, "5102", 1) +
            "\r\n009=  02/12/2026\r\n");
    auto f = abrirRetorno(arquivoPrograma("retorno501d.txt"));
    ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" / ").toStdString();
    const QString nota = q("select max(lct_nota) from estlct2v where lct_codigo=1003 and lct_nota<>501");
    EXPECT_EQ(q("select concat_ws('|', lct_vlr_total, lct_vlr_descto, lct_perc_desc) from estlct2v where "
                "lct_codigo=1003 and lct_nota=" +
                nota),
              "14.90|1.49|10.00");
    EXPECT_FALSE(Em_Transacao());
}

// Sale 501 chosen for a return: the pre-sale gives the sunscreen back, sold by seller 3 (the sale's
// header names seller 2), with a lot movement under the screen's standard series. The line keeps
// its own seller, which the note then takes, and the lot.
TEST_F(TelaRetornoArquivo, ItemDaVendaGuardaSeuVendedor) {
    execSql(
        "insert into estped (ped_fg, ped_pedido, ped_tipo_lcto, ped_empresa, ped_cod_cliente, "
        "ped_dt_emissao, "
        "ped_cod_vend, ped_vlr_nota) values (1, 901, 0, 9000, 2, '2026-12-02', 2, 35.00);"
        "insert into estped1 (ped_fg, ped_pedido, ped_seq, ped_codigo, ped_preco_venda, ped_qtde, "
        "ped_vlr_total, "
        "ped_vlr_descto, ped_perc_desc, ped_cod_vend) values (1, 901, 1, 1004, 35.00, 1, 35.00, 0, 0, 3);"
        "insert into lotmov (mov_fg, mov_base_oper, mov_nota, mov_tipo, mov_serie, mov_codigo, "
        "mov_seq_in_nf, "
        "mov_lote, mov_vcto, mov_qtde_lote) values (1, 0, 901, " +
        QString::number(TClass_Venda::Get_NumTipo(TOperacaoVenda::PreVenda)) +
        ", '', 1004, 1, 'PS0101', '2028-01-31', 1)");
    const TReg_ChaveVenda v = venda501();
    escreverPrograma("selecao_venda.txt", "901\n" + TClass_Venda::Get_ChaveNota(v) + "\n2\n\n5405\n");
    auto f = abrir();
    instalarModulo("nix427ep", "1|" + arquivoPrograma("selecao_venda.txt") + "|venda|0\n");
    Enfileirar(Resposta::Valor(""));
    escolherOperacao(*f, "Retorno Cliente");
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join('\n').toStdString();
    EXPECT_EQ(f->Estado().Itens().Marcas(0).Vendedor, 3);
    EXPECT_EQ(w<QLineEdit>(*f, "ovtVendedor")->text(), "3") << "the items' one seller";
    EXPECT_TRUE(f->Estado().Item(0).InfoProduto.Lotes.startsWith("PS0101"))
        << "the pre-sale's lot written under the series chosen on the screen (standard)";
}

// The returned sale's register rows of the marked lines, by the line's seller, are suppressed once;
// an unmarked line and another sale's row are left alone. A register that cannot be written raises
// and the transaction leaves every row as it was.
TEST_F(TelaRetornoArquivo, RegistroDaVendaSuprimido) {
    execSql("update estpsi set psi_vend=3 where psi_nota=501");
    TClass_Venda venda(4);
    const TReg_ChaveVenda v = venda501();
    ASSERT_EQ(venda.ConsultarNota(TClass_Venda::Get_ChaveNotaTipo_ByItem(v)), "");
    const TReg_CapaVenda capa = venda.Get_RegistroCapa();
    TListaItens itens;
    for (const char* codigo : {"1004", "1003"}) {
        auto item = std::make_unique<TProdutos_Dig>();
        item->Produto.Codigo = codigo;
        item->InfoProduto.Quantidade = 1;
        TMarcasItem marcas;
        marcas.SubstanciaControlada = QString(codigo) == "1003";
        marcas.Vendedor = 3;
        itens.Adicionar(std::move(item), marcas);
    }
    TClass_Psicotropico psico(4);
    for (int vez = 0; vez < 2; ++vez) {
        TransacaoHost transacao;
        ASSERT_EQ(SupressaoPsico::Suprimir(capa, itens, psico), "");
        transacao.Commit();
    }
    EXPECT_EQ(
        q("select group_concat(concat_ws('|', psi_nota, psi_situacao, psi_observacao) order by psi_nota) "
          "from estpsi"),
        "501|1|CANCELAMENTO DE NOTA FISCAL,777|0");

    execSql("update estpsi set psi_situacao=0, psi_observacao=''; rename table psisld to psisld_fora");
    {
        TransacaoHost transacao;
        EXPECT_ANY_THROW(SupressaoPsico::Suprimir(capa, itens, psico));
    }
    execSql("rename table psisld_fora to psisld");
    EXPECT_EQ(q("select group_concat(psi_situacao) from estpsi"), "0,0");
    EXPECT_FALSE(Em_Transacao());
}

}  // namespace
