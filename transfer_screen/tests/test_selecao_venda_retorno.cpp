// The sale chooser's selection file: lines read whole, so that a return of many items keeps the
// sequence and CFOP of every item; lists that do not match the items refused; the file removed
// whatever it held.
#include <gtest/gtest.h>

#include <QFile>

#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/SelecaoVendaRetorno.h"

namespace {

namespace S = SelecaoVendaRetorno;

TEST(SelecaoVendaRetorno, NoventaItensGuardamTodasAsSequencias) {
    QStringList sequencias, cfops;
    for (int i = 1; i <= 90; ++i) {
        sequencias << QString::number(i * 2);
        cfops << (i % 2 ? "5102" : "5405");
    }
    const QString arquivo = mrqtest::arquivoPrograma("selecao_noventa.txt");
    mrqtest::escreverPrograma("selecao_noventa.txt", "900\r\n000108 00000500-- \r\n" + sequencias.join(',') +
                                                         "\r\nnão usada\r\n" + cfops.join(',') +
                                                         "\r\nfim\r\n");
    ASSERT_GT(sequencias.join(',').size(), 255);
    const S::TSelecaoVenda s = S::Ler_SelecaoVenda(arquivo);
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(s.PreVenda, 900);
    ASSERT_EQ(s.Sequencias.size(), 90);
    EXPECT_EQ(S::Sequencia_DoItem(s.Sequencias, 0), 2);
    EXPECT_EQ(S::Sequencia_DoItem(s.Sequencias, 89), 180);
    EXPECT_EQ(s.CFOPs, cfops);
    EXPECT_EQ(S::Conferir_Itens(s.Sequencias, s.CFOPs, 90), "");
    EXPECT_EQ(S::Texto_Sequencias(s.Sequencias), sequencias.join(','));
}

// Whatever the file holds, it is gone once read; lists that do not name one entry per item are
// refused before any item is loaded.
TEST(SelecaoVendaRetorno, ArquivosIncompletosOuDivergentes) {
    struct Caso {
        const char* nome;
        const char* texto;  // nullptr: no file
        qint64 preVenda;
        QList<int> sequencias;
        int cfops;
        int itens;
        bool aceita;
    };
    const Caso casos[] = {
        {"three items, two sequences",
         "900\n000108 00000500-- \n1,3\n\n5102,5102,5102\n",
         900,
         {1, 3},
         3,
         3,
         false},
        {"a sequence that is not a number",
         "900\nchave\n1,x,3\n\n5102,5102,5102\n",
         900,
         {1, -1, 3},
         3,
         3,
         true},
        {"CFOPs missing", "900\nchave\n1,2\n", 900, {1, 2}, 0, 2, false},
        {"first line not a number", "abc\nchave\n1\n\n5102\n", 0, {1}, 1, 1, true},
        {"empty file", "", 0, {}, 0, 1, false},
        {"no file", nullptr, 0, {}, 0, 1, false},
    };
    const QString arquivo = mrqtest::arquivoPrograma("selecao_venda.txt");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(arquivo);
        if (c.texto) mrqtest::escreverPrograma("selecao_venda.txt", QString::fromUtf8(c.texto));
        const S::TSelecaoVenda s = S::Ler_SelecaoVenda(arquivo);
        EXPECT_FALSE(QFile::exists(arquivo));
        EXPECT_EQ(s.PreVenda, c.preVenda);
        EXPECT_EQ(s.Sequencias, c.sequencias);
        EXPECT_EQ(s.CFOPs.size(), c.cfops);
        EXPECT_EQ(S::Sequencia_DoItem(s.Sequencias, 2), c.sequencias.value(2, -1));
        const QString conferido = S::Conferir_Itens(s.Sequencias, s.CFOPs, c.itens);
        if (c.aceita) {
            EXPECT_EQ(conferido, "");
        } else {
            EXPECT_EQ(conferido,
                      QString("A seleção da venda não confere com os itens escolhidos: %1 itens, %2 "
                              "sequências e %3 CFOPs. Refaça a seleção dos itens da devolução.")
                          .arg(c.itens)
                          .arg(c.sequencias.size())
                          .arg(c.cfops));
        }
    }
}

// A returned sale with only its older invoice line gets its tax entries. On its own the conversion
// commits them; inside the caller's transaction (the customer-return print modes) it neither
// refuses to start nor ends that transaction, whose rollback undoes the conversion with the rest.
TEST(SelecaoVendaRetorno, ConversaoDaVendaRetornadaRespeitaATransacaoDoChamador) {
    mrqtest::useDatabase();
    TReg_ChaveVenda venda;
    venda.FG = 1;
    venda.Operacao = TOperacaoVenda::VendaFormularioM1;
    venda.Nota = 500;
    venda.Serie = "1";
    const QString tipo = QString::number(TClass_Venda::Get_NumTipo(venda.Operacao));
    mrqtest::execSql("insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (1, " + tipo +
                     ", 500, '1')");
    mrqtest::execSql(
        "insert into estlct3v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cst, lct_cfop) "
        "values (1, " +
        tipo + ", 500, '1', 1, '0', 5102)");
    const auto convertidas = [] {
        return mrqtest::queryValue("select count(*) from lctcfop where lct_nota = 500 and lct_base_oper = 0");
    };
    {
        TransacaoHost doChamador;
        EXPECT_EQ(S::ConverterTabelas_Retorno(venda, 2, true), "");
        EXPECT_TRUE(doChamador.Ativa()) << "the caller's transaction is left open";
    }
    EXPECT_EQ(convertidas(), "0") << "undone with the caller's rollback";
    EXPECT_EQ(S::ConverterTabelas_Retorno(venda, 2, false), "");
    EXPECT_EQ(convertidas(), "1") << "committed on its own";
    EXPECT_EQ(S::ConverterTabelas_Retorno(venda, 2, false), "") << "already converted";
    EXPECT_EQ(convertidas(), "1");
}

}  // namespace
