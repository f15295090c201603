// The benefit-programme text: writing, splitting and reading pairs with the format's quirks kept,
// the plain splitter, and the Orizon data a sale stored.
#include <gtest/gtest.h>

#include "payments/util_pbmconnect.h"

namespace {

// S is the separator the format puts around each pair, and every expected text below is built from
// it so the cases hold whatever its value is.
const QString S = kSeparadorPBM;

TEST(UtilPBM, ParesEscritosLidosEDivididos) {
    QString texto = "restos de outro comando";
    // Passing true starts a new command, so the leftover text is dropped, as the expected value on
    // the next line shows. Each pair is then written as name=value followed by a separator, after
    // one leading separator.
    Add_ParametroPBM(texto, "CQuorPBM_Comando", "CQuorPBM_AddItem", true);
    Add_ParametroPBM(texto, "CQuorPBM_Cod_Barras", "789", false);
    EXPECT_EQ(texto, S + "CQuorPBM_Comando=CQuorPBM_AddItem" + S + "CQuorPBM_Cod_Barras=789" + S);

    // Each case gives a PBM text, the name looked up, the entries Explode_ParametrosPBM must
    // leave, and the value Get_ValorParametroPBM returns when the default is "padrao".
    const struct {
        const char* nome;
        QString texto;
        QString procurado;
        QStringList entradas;
        QString valor;
    } casos[] = {
        {"double separator", S + "A=1" + S + S + "B=2" + S, "B", {"A=1", "", "B=2"}, "2"},
        {"absent name gives the default", S + "A=1" + S, "CQuorPBM_Msg_Erro", {"A=1"}, "padrao"},
        {"empty value", S + "CQuorPBM_Msg_Erro=" + S, "CQuorPBM_Msg_Erro", {"CQuorPBM_Msg_Erro="}, ""},
        {"value holding =", S + "URL=a=b" + S, "URL", {"URL=a=b"}, "a=b"},
        {"a name ending another", S + "XCOD=9" + S + "COD=1" + S, "COD", {"XCOD=9", "COD=1"}, "9"},
        {"last pair without its separator", S + "A=1" + S + "B=2", "B", {"A=1"}, "padrao"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The list starts with "velho" to prove the split replaces the list's contents rather than
        // appending to them.
        QStringList lista{"velho"};
        Explode_ParametrosPBM(c.texto, lista);
        EXPECT_EQ(lista, c.entradas);
        EXPECT_EQ(Get_ValorParametroPBM(c.procurado, lista, "padrao"), c.valor);
    }
}

// An empty text still gives one empty entry, and a trailing separator gives a trailing empty
// entry, so "a##b##" splits into three.
TEST(UtilPBM, DivisaoPorSeparador) {
    const struct {
        QString texto;
        QStringList entradas;
    } casos[] = {
        {"", {""}},
        {"a##b##", {"a", "b", ""}},
        {"CODIGOVENDA:123##PLANO:x", {"CODIGOVENDA:123", "PLANO:x"}},
    };
    for (const auto& c : casos) {
        QStringList lista;
        // The status starts as "x" so the test shows a successful split clears it to "".
        QString status = "x";
        Explode_String_PBM(c.texto, "##", lista, status);
        EXPECT_EQ(lista, c.entradas) << c.texto.toStdString();
        EXPECT_EQ(status, "");
    }
}

TEST(UtilPBM, BuscaNaListaDigitosAlinhamentoEBooleano) {
    // ABC123 appears twice so the whole-entry search is seen returning the first match, index 0.
    const QStringList lista{"ABC123", "XYZ999", "ABC123"};
    const struct {
        const char* nome;
        QStringList lista;
        QString procurado;
        // The start counts from 1: in "XYZ999", start 3 with length 3 takes "Z99". A length
        // running past the end is cut, as in start 4 with length 10 giving "999". A start of 0
        // compares whole entries and ignores the length.
        int inicio, tamanho;
        bool achou;
        int indice;
    } buscas[] = {
        {"empty list", {}, "x", 0, 0, false, -1},
        {"start 0 compares whole entries", lista, "XYZ", 0, 3, false, -1},
        {"whole entry, first match", lista, "ABC123", 0, 0, true, 0},
        {"part of the entry", lista, "Z99", 3, 3, true, 1},
        {"part cut at the entry's end", lista, "999", 4, 10, true, 1},
        {"case counts", lista, "abc123", 0, 0, false, -1},
    };
    for (const auto& b : buscas) {
        SCOPED_TRACE(b.nome);
        // The index starts at 7 so a miss is seen writing -1 rather than leaving it unchanged.
        int indice = 7;
        EXPECT_EQ(Localiza_NaLista_PBM(b.lista, b.procurado, indice, b.inicio, b.tamanho), b.achou);
        EXPECT_EQ(indice, b.indice);
    }

    EXPECT_EQ(Somente_Numeros_PBM("a-1 b/2.c 3!"), "123");
    EXPECT_EQ(Somente_Numeros_PBM("sem digitos"), "");

    // With direita false, text is padded with zeros on the left; with direita true, it is padded
    // with spaces on the right. Longer text keeps its first characters either way, and a width of
    // zero or below gives "".
    const struct {
        QString texto;
        int largura;
        bool direita;
        QString esperado;
    } alinhamentos[] = {
        {"12", 5, false, "00012"},   {"12", 5, true, "12   "}, {"abcdef", 4, false, "abcd"},
        {"abcdef", 4, true, "abcd"}, {"ab", 0, false, ""},     {"ab", -3, true, ""},
    };
    for (const auto& a : alinhamentos)
        EXPECT_EQ(Alinha_Str_PBM(a.texto, a.largura, a.direita), a.esperado)
            << a.texto.toStdString() << " " << a.largura;

    EXPECT_EQ(BoolToString_PBM(true), "1");
    EXPECT_EQ(BoolToString_PBM(false), "0");
}

TEST(UtilPBM, DadosOrizonDaVenda) {
    TClass_Info_Orizon info;
    // The list mixes a lowercase duplicate key, a non-numeric plan, an unknown key and a padded
    // matrícula to pin down how Preencher parses each "KEY:value" entry.
    info.Preencher({"CODIGOVENDA:123", "PLANO:x", "DESCONTOEMFOLHA:true", " MATRICULA : 55:66 ",
                    "RECEITAOBRIGATORIA:TRUE", "DTNASCIMENTO:31/12/1980", "codigovenda:999", "OUTRA:1"});
    EXPECT_EQ(info.CodigoVenda, "123") << "keys are compared in capitals only";
    EXPECT_EQ(info.Plano, 0);
    EXPECT_FALSE(info.DescontoEmFolha) << "only TRUE in capitals";
    EXPECT_TRUE(info.ReceitaObrigatoria);
    EXPECT_EQ(info.Matricula, "55:66") << "the value after the first colon, whole and trimmed";
    EXPECT_EQ(info.DtNascimento.date(), QDate(1980, 12, 31));
    // IsVendaOrizon is set by hand so the check after Limpar proves it is reset together with the
    // parsed fields.
    info.IsVendaOrizon = true;
    info.Limpar();
    EXPECT_TRUE(info.CodigoVenda.isEmpty() && info.Matricula.isEmpty() && !info.IsVendaOrizon &&
                !info.ReceitaObrigatoria && info.Plano == 0);
}

}  // namespace
