// The links of a posted note by operation: an outgoing note to its typed document, an agreement
// note to each closed sale of its table, a return without a sale to one or several typed
// documents, and the return by sale that cannot be linked yet.

#include <gtest/gtest.h>

#include "framework/Class_BinTree.h"
#include "testing/Printers.h"
#include "transfer_screen/VinculosNotaTela.h"

namespace {

TEntradaVinculos notaVinculos(int operacao) {
    TEntradaVinculos e;
    e.Operacao = operacao;
    e.FG = 1;
    e.Nota = 321;
    e.Tipo = 7;
    e.Serie = "1";
    return e;
}

TReg_VinculoLcto documentoDigitado(int nota) {
    TReg_VinculoLcto o;
    o.TipoVinculo = 3;
    o.VincFG = 1;
    o.VincNota = nota;
    o.VincFornecedor = 44;
    o.VincSerie = "2";
    o.VincBaseOperacao = 1;
    o.VincDataEmissao = QDateTime(QDate(2026, 11, 30), QTime(0, 0));
    return o;
}

// "owner base:type:sequence:next -> linked branch/number/base" of each link.
QStringList textoVinculos(const std::vector<TVinculoGravar>& v) {
    QStringList t;
    for (const TVinculoGravar& g : v) {
        const TReg_VinculoLcto& r = g.Vinculo;
        t << QStringLiteral("%1/%2 %3:%4:%5:%6 -> %7/%8/%9")
                 .arg(r.FG)
                 .arg(r.Nota)
                 .arg(r.BaseOperacao)
                 .arg(r.TipoVinculo)
                 .arg(r.SeqVinculo)
                 .arg(g.ProximaSequencia ? "next" : "kept")
                 .arg(r.VincFG)
                 .arg(r.VincNota)
                 .arg(r.VincBaseOperacao);
    }
    return t;
}

TEST(VinculosNotaTela, PorOperacao) {
    std::vector<TVinculoGravar> v;
    // Operation 1: the typed document, kept as typed (base operation 1), sequence 0.
    TEntradaVinculos e = notaVinculos(1);
    EXPECT_EQ(VinculosNotaTela::Montar(e, v), "");
    EXPECT_TRUE(v.empty()) << "nothing typed";
    e.Digitados.Origem = documentoDigitado(88);
    EXPECT_EQ(VinculosNotaTela::Montar(e, v), "");
    EXPECT_EQ(textoVinculos(v), QStringList{"1/321 2:3:0:kept -> 1/88/1"});
    EXPECT_EQ(v[0].Vinculo.VincFornecedor, 44);
    // A return without a sale: one document, or each of several numbered by the writer.
    e.Operacao = 6;
    EXPECT_EQ(VinculosNotaTela::Montar(e, v), "");
    EXPECT_EQ(textoVinculos(v), QStringList{"1/321 0:1:1:kept -> 1/88/0"});
    EXPECT_TRUE(v[0].Vinculo.Operacao);
    e.Digitados.VariasReferencias = true;
    e.Digitados.Referenciados = {documentoDigitado(90), documentoDigitado(91)};
    EXPECT_EQ(VinculosNotaTela::Montar(e, v), "");
    EXPECT_EQ(textoVinculos(v), (QStringList{"1/321 0:1:1:next -> 1/90/0", "1/321 0:1:2:next -> 1/91/0"}));
    // A return chosen from its sale is refused rather than posted without its link.
    e.RetornoPorVenda = true;
    EXPECT_FALSE(VinculosNotaTela::Montar(e, v).isEmpty());
    e.ModoMRQ600 = true;
    EXPECT_EQ(VinculosNotaTela::Montar(e, v), "");
    // Other operations link nothing.
    e.Operacao = 0;
    EXPECT_EQ(VinculosNotaTela::Montar(e, v), "");
    EXPECT_TRUE(v.empty());
}

TEST(VinculosNotaTela, NotaConvenioLigaCadaVendaFechada) {
    TClass_BinTree notas;
    notas.Add_Campo("FG origem Nota", 4, TClass_BinTree::CHAVE_TEXTO);
    notas.Add_Campo("Numero da Nota", 10, TClass_BinTree::CHAVE_TEXTO);
    notas.Add_Campo("Tipo da Nota", 2, TClass_BinTree::CHAVE_TEXTO);
    notas.Add_Campo("Serie da Nota", 3, TClass_BinTree::CHAVE_TEXTO);
    notas.Add_Campo("COO da Nota", 8, TClass_BinTree::DADO_TEXTO);
    notas.Add_Campo("Data de Emissao", 10, TClass_BinTree::DADO_TEXTO);
    notas.Add_Campo("Serie da ECF", 20, TClass_BinTree::DADO_TEXTO);
    for (const char* nota : {"700", "701"}) {
        notas.Params({"1", nota, "2", "--", "4567", "01/12/2026", "BE0123"});
        QString status;
        notas.Inserir(status);
        ASSERT_EQ(status, "");
    }
    notas.Listar();
    TEntradaVinculos e = notaVinculos(5);
    e.Digitados.NotasOrigem = &notas;
    std::vector<TVinculoGravar> v;
    EXPECT_EQ(VinculosNotaTela::Montar(e, v), "");
    EXPECT_EQ(textoVinculos(v), (QStringList{"1/321 0:0:0:next -> 1/700/0", "1/321 0:0:0:next -> 1/701/0"}));
    EXPECT_EQ(v[0].Vinculo.VincIdModelo, 4);
    EXPECT_EQ(v[0].Vinculo.VincTipo, 2);
    EXPECT_EQ(v[0].Vinculo.COO, 4567);
    EXPECT_EQ(v[0].Vinculo.SerieECF, "BE0123");
    EXPECT_EQ(v[0].Vinculo.VincDataEmissao.date(), QDate(2026, 12, 1));
    EXPECT_TRUE(v[0].Vinculo.EmissaoPropria && v[0].Vinculo.Operacao);
}

}  // namespace
