// The agreement payment note handed in by the billing module ("PRINT_NF_CONVENIO") is read through
// to its posting: the agreement as recipient, the items with the discount their net totals give,
// the coupons it closes, its links to the closed sales and the billing key it settles. A line that
// cannot be entered stops the load with its message and nothing is posted.
#include "documents/uClass_Venda.h"
#include "testing/Moeda.h"
#include "transfer_screen/ConvenioEntregue.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/tests/TelaItens.h"
#include "transfer_screen/ui/ProvedorServicosTela.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaConvenioArquivo : public TelaItens {
protected:
    static void SetUpTestSuite() {
        Preencher_ServicosLancamento(Servicos_Lancamento());
        TelaItens::SetUpTestSuite();
        carregarDemo({"07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "10_customers.sql",
                      "11_payments.sql", "08_fiscal_modelos.sql"});
    }
    void SetUp() override {
        TelaItens::SetUp();
        instalarModulo("MRQ445P", "0\n");
    }
    static QString q(const QString& sql) { return queryValue(sql); }

    // Line 002: product, quantity, unit value, gross, an unused amount, net.
    static QString itemConvenio(const QString& produto, int qtde, const QString& unitario,
                                const QString& bruto, const QString& liquido) {
        return produto.leftJustified(8) + QString::number(qtde).rightJustified(6, '0') +
               unitario.rightJustified(12) + bruto.rightJustified(12) + QString("0.00").rightJustified(12) +
               liquido.rightJustified(12);
    }
    // Line 007: branch, type code, number, series, COO, issue date, ECF serial.
    static QString notaOrigem(int nota, int coo) {
        return "0001" +
               QString::number(TClass_Venda::Get_NumTipo(TOperacaoVenda::CupomFiscal))
                   .rightJustified(2, '0') +
               QString::number(nota).rightJustified(10, '0') + "--" + QString(" ") +
               QString::number(coo).rightJustified(8, '0') + "02/12/2026" +
               QString("BE0912ECF").leftJustified(20);
    }
    // Agreement 10 pays two dipyrone (70.00 less 7.00) from lot DP2401A and one sunscreen at full
    // price, closing coupons 101 and 102, and settles billing key 77.
    static QString arquivoConvenio(const QString& item2, const QString& limite = "20",
                                   const QString& convenio = "10") {
        QString lote = QString("DP2401A").leftJustified(20) + "30/06/2027" + QString("2").rightJustified(5) +
                       QString("1012345670011").leftJustified(20) + "01/06/2024";
        const QString texto = "001=  " + convenio +
                              "\r\n"
                              "004=  " +
                              limite +
                              "\r\n"
                              "002=  " +
                              itemConvenio("1001", 2, "35.00", "70.00", "63.00") +
                              "\r\n"
                              "011=  " +
                              lote +
                              "\r\n"
                              "002=  " +
                              item2 +
                              "\r\n"
                              "003=  ECF BE0912ECF: COO 101, 102\r\n"
                              "006=  ignorada\r\n"
                              "007=  " +
                              notaOrigem(9101, 101) +
                              "\r\n"
                              "007=  " +
                              notaOrigem(9102, 102) +
                              "\r\n"
                              "008=  1.00@2.00@0@@x@0@0@0@0@01/11/2026@30/11/2026\r\n"
                              "009=  0001000000000000000077\r\n";
        escreverPrograma("convenio.txt", texto);
        return arquivoPrograma("convenio.txt");
    }
    static std::unique_ptr<TFMRQ415> abrirConvenio(const QString& caminho) {
        return abrirEntregue("PRINT_NF_CONVENIO", caminho);
    }
};

TEST(ConvenioEntregue, ItemDescontoEAcerto) {
    struct Caso {
        const char* nome;
        const char* bruto;
        const char* liquido;
        const char* desconto;
        const char* percentual;
    } casos[] = {{"sem desconto", "70.00", "70.00", "0", "0"},
                 {"dez por cento", "70.00", "63.00", "7", "10"},
                 {"quatro casas", "30.00", "20.00", "10", "33.3333"}};
    for (const Caso& c : casos) {
        const auto i = ConvenioEntregue::Ler_Item(
            QString("1001").leftJustified(8) + "000002" + QString("15.00").rightJustified(12) +
            QString(c.bruto).rightJustified(12) + QString("0").rightJustified(12) +
            QString(c.liquido).rightJustified(12));
        EXPECT_EQ(i.Desconto(), C(c.desconto)) << c.nome;
        EXPECT_EQ(i.PercentualDesconto(), C(c.percentual)) << c.nome;
    }
    EXPECT_ANY_THROW(ConvenioEntregue::Ler_Item(
        QString("1001").leftJustified(8) + "000002" + QString("15.00").rightJustified(12) +
        QString("0").rightJustified(12) + QString("0").rightJustified(12) + QString("0").rightJustified(12)))
        << "a gross of 0 divides by zero";
    const auto a = ConvenioEntregue::Ler_Acerto("1.50@@x@4@5@6@7@8@9.25@01/11/2026@31/02/2026");
    EXPECT_EQ(a.Valores[0], C("1.5"));
    EXPECT_EQ(a.Valores[1], Currency());
    EXPECT_EQ(a.Valores[2], Currency());
    EXPECT_EQ(a.Valores[8], C("9.25"));
    EXPECT_EQ(a.EmissaoInicial, QDate(2026, 11, 1));
    EXPECT_FALSE(a.EmissaoFinal.isValid());
    EXPECT_EQ(ConvenioEntregue::Ler_MaximoItens("12"), 12);
    EXPECT_EQ(ConvenioEntregue::Ler_MaximoItens("12a"), -1);
}

// The whole file posted as the sale-side agreement note, then the screen closes.
TEST_F(TelaConvenioArquivo, ArquivoLidoELancado) {
    const int notas = q("select count(*) from estlct1v").toInt();
    // The branch prints the settlement on its agreement notes in the state (CFOP kind 22).
    execSql(
        "insert ignore into parinfcomplnf (inf_codigo, inf_info_complementar, inf_tipo_preenchimento, "
        "inf_tipo_info) values (80, 'Parcial @@NFCONV_PGTOPARCIAL Entrada @@NFCONV_ENTRADAVENDA de "
        "@@NFCONV_EMISSAO_INI a @@NFCONV_EMISSAO_FIM', 0, 0);"
        "insert ignore into parinfcomplnf1 (inf_fg, inf_codigo, inf_operacoes, inf_cfops, inf_estados) "
        "values (1, 80, '22', '', '')");
    auto f = abrirConvenio(arquivoConvenio(itemConvenio("1004", 1, "35.00", "35.00", "35.00")));
    ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" / ").toStdString();
    ASSERT_EQ(q("select count(*) from estlct1v").toInt(), notas + 1);
    const QString nota = q("select max(lct_nota) from estlct1v where lct_empresa=10");
    const QString chave = "lct_fg=1 and lct_nota=" + nota;
    EXPECT_EQ(q("select concat_ws('|', lct_tipo, lct_serie, lct_empresa, lct_cod_cliente, lct_cod_vend, "
                "lct_vlr_nota) from estlct1v where " +
                chave),
              QString::number(TClass_Venda::Get_NumTipo(TOperacaoVenda::NotaConvenio)) + "|--|10|0|0|98.00");
    EXPECT_EQ(q("select group_concat(concat_ws('|', lct_codigo, lct_qtde, lct_vlr_total, lct_vlr_descto) "
                "order by lct_seq) from estlct2v where " +
                chave),
              "1001|2|70.00|7.00,1004|1|35.00|0.00");
    EXPECT_EQ(q("select count(*) from lctcfop where lct_base_oper=0 and " + chave), "2")
        << "one tax row per item";
    EXPECT_EQ(q("select vda_str_info from vdainf1 where vda_fg=1 and vda_nota=" + nota),
              "ECF BE0912ECF: COO 101, 102");
    EXPECT_EQ(
        q("select group_concat(concat_ws('|', lct_tipo_vinculo, lct_vinc_nota, lct_vinc_coo_ecf) order by "
          "lct_vinc_nota) from vinclct where lct_fg=1 and lct_nota=" +
          nota),
        "0|9101|101,0|9102|102");
    EXPECT_EQ(q("select concat_ws('|', key_fg, key_nf_nota) from carkeynf"), "1|" + nota);
    EXPECT_EQ(q("select count(*) from lotmov where mov_lote='DP2401A' and mov_nota=" + nota), "1");
    EXPECT_EQ(q("select inf_info_complementar from parinfcomplnf2 where inf_codigo=80 and inf_nota=" + nota),
              "Parcial 1.00 Entrada 2.00 de 01/11/2026 a 30/11/2026");
    EXPECT_FALSE(Resultado_Modulo().DocumentoLancado.isEmpty());
    EXPECT_EQ(w<QLineEdit>(*f, "ovtDCodConvenio")->text(), "METALURGICA MODELO S/A");
    mrqtest::salvarGaleria(f.get(), "mrq415_convenio_lancado");
    EXPECT_FALSE(Em_Transacao());
}

// A line the chain refuses ends the load with its number and message; the rest of the file is not
// read, nothing is posted and "Processar" is disabled.
TEST_F(TelaConvenioArquivo, LinhaRecusadaNadaLancado) {
    const QString sunscreen = itemConvenio("1004", 1, "35.00", "35.00", "35.00");
    struct Caso {
        const char* nome;
        QString item2, limite, convenio;
        QString mensagem;  // its beginning
    } casos[] = {
        {"produto desconhecido", itemConvenio("99999", 1, "35.00", "35.00", "35.00"), "20", "10",
         "Linha 5 do arquivo: Erro consultando produto: Produto 99999 não localizado no Sistema."},
        {"mais itens que a nota impressa", sunscreen, "1", "10",
         "Linha 5 do arquivo: Erro processando qtde: Conforme a estrutura de impressão a Nota Fiscal pode "
         "conter, no máximo, 1 item(ns)."},
        {"convênio desconhecido", sunscreen, "20", "777",
         "Linha 1 do arquivo: Erro consultando convênio: Convênio 777 não localizado ou inativo."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int notas = q("select count(*) from estlct1v").toInt();
        const QString chaves = q("select count(*) from carkeynf");
        auto f = abrirConvenio(arquivoConvenio(c.item2, c.limite, c.convenio));
        EXPECT_FALSE(f->ProcessamentoConcluido());
        const QStringList t = textos();
        ASSERT_GE(t.size(), 2) << t.join(" / ").toStdString();
        EXPECT_TRUE(t.at(t.size() - 2).startsWith(c.mensagem)) << t.join(" / ").toStdString();
        EXPECT_EQ(t.last(), "O botão \"Processar\" será desabilitado");
        EXPECT_EQ(q("select count(*) from estlct1v").toInt(), notas);
        EXPECT_EQ(q("select count(*) from carkeynf"), chaves);
        EXPECT_FALSE(w<QWidget>(*f, "ovbProcessar1")->isEnabled());
        EXPECT_FALSE(Em_Transacao());
        if (QString(c.nome) == "produto desconhecido")
            mrqtest::salvarGaleria(f.get(), "mrq415_convenio_recusado");
    }
}

// The coupons that cannot be stored with the note roll the whole note back under the step's title;
// the screen then closes without a further message.
TEST_F(TelaConvenioArquivo, CuponsNaoGravadosNadaLancado) {
    const int notas = q("select count(*) from estlct1v").toInt();
    const QString chaves = q("select count(*) from carkeynf"), vinculos = q("select count(*) from vinclct");
    execSql("rename table vdainf1 to vdainf1_fora");
    auto f = abrirConvenio(arquivoConvenio(itemConvenio("1004", 1, "35.00", "35.00", "35.00")));
    execSql("rename table vdainf1_fora to vdainf1");
    EXPECT_FALSE(f->ProcessamentoConcluido());
    QStringList titulos;
    for (const Registro& r : Transcricao()) titulos << r.caixa.titulo;
    EXPECT_TRUE(titulos.contains("Notas Fechamento Convênio")) << textos().join(" / ").toStdString();
    EXPECT_FALSE(textos().contains("O botão \"Processar\" será desabilitado"));
    EXPECT_EQ(q("select count(*) from estlct1v").toInt(), notas);
    EXPECT_EQ(q("select count(*) from carkeynf"), chaves);
    EXPECT_EQ(q("select count(*) from vinclct"), vinculos);
    EXPECT_FALSE(Em_Transacao());
}

}  // namespace
