// The tax engine's rounding rule on tie values and the ICMS-exclusion record of an item line.
#include <gtest/gtest.h>

#include "tax/ProdutosDig.h"
#include "tax/TributacaoProduto.h"
#include "testing/Moeda.h"

namespace {

// Checks two rounding rules and the item-line records: Arredonda_Valor sends exact halves to the
// even digit, Arredonda_Casas sends them away from zero, and the two agree everywhere else. The
// ICMS-exclusion record writes its V_ICMS text only for a positive excluded value, copies itself
// through Clone and resets through Limpa. A new TProdutos_Dig line has nineteen entry slots and no
// taxation; its Clone copies deeply, and its gross value and net base come from quantity, unit
// price, discount and the freight in Extras.
TEST(ArredondaValor, MetadeExataVaiAoParEOResto) {
    struct Caso {
        const char* valor;
        int casas;
        const char* esperado;
    };
    // Ties: 1.225 keeps the even 2 and gives 1.22, 1.235 goes up to the even 4 and gives 1.24, and
    // 0.05 at one place gives 0.
    const Caso casos[] = {
        {"1.225", 2, "1.22"},
        {"1.235", 2, "1.24"},
        {"0.005", 2, "0.00"},
        {"-1.225", 2, "-1.22"},
        {"-1.235", 2, "-1.24"},
        {"12345.675", 2, "12345.68"},
        {"99.995", 2, "100.00"},
        {"2.5", 0, "2"},
        {"3.5", 0, "4"},
        {"-2.5", 0, "-2"},
        {"0.125", 2, "0.12"},
        {"0.135", 2, "0.14"},
        {"1.2249", 2, "1.22"},
        {"1.2251", 2, "1.23"},
        {"0", 2, "0"},
        {"1.225", -2, "1.22"},
        {"1.0025", -3, "1.002"},
        {"1.0035", 3, "1.004"},
        {"0.05", 1, "0"},
        {"0.15", 1, "0.2"},
        {"1.2345", 4, "1.2345"},
        {"1.2345", 6, "1.2345"},
        {"999999999.995", 2, "1000000000.00"},
        {"123456789.125", 2, "123456789.12"},
    };
    // A negative place count acts like its absolute value (-2 on 1.225 gives 1.22, as 2 does), and
    // more places than the value has, such as 6 on 1.2345, leave it unchanged.
    for (const Caso& c : casos)
        EXPECT_EQ(Arredonda_Valor(C(c.valor), c.casas), C(c.esperado)) << c.valor << " " << c.casas;
}

TEST(ArredondaValor, FormatacaoDoSistemaContinuaAfastandoDoZero) {
    // The same tie values under the formatting rule: the two rules differ only on exact halves.
    EXPECT_EQ(Arredonda_Casas(2, C("1.225")), C("1.23"));
    EXPECT_EQ(Arredonda_Casas(2, C("-1.225")), C("-1.23"));
    // Away from a tie, the one-argument Arredonda_Valor gives the same result as two places under
    // the formatting rule.
    EXPECT_EQ(Arredonda_Casas(2, C("1.2249")), Arredonda_Valor(C("1.2249")));
}

TEST(InfoExcluirICMS, TextoSoComValorExcluidoPositivo) {
    struct Caso {
        bool excluido;
        const char* valor;
        const char* texto;
    };
    // Excluido does not gate the text: false with 12.345 still writes it, while true with 0 or -1
    // writes nothing. The value shows two places, and 0.005 becomes 0.01, away from zero.
    const Caso casos[] = {{true, "0", ""},
                          {true, "-1", ""},
                          {false, "12.345", "V_ICMS=12.35|"},
                          {true, "0.005", "V_ICMS=0.01|"},
                          {true, "1234.5", "V_ICMS=1234.50|"}};
    for (const Caso& c : casos) {
        TInfoExcluirICMSBasePISCOFINS info;
        info.Excluido = c.excluido;
        info.ValorICMSExcluido = C(c.valor);
        // Starts non-empty, so the empty results show the text is replaced rather than appended
        // to.
        QString texto = "lixo";
        info.Get_InfoString(texto);
        EXPECT_EQ(texto, c.texto) << c.valor;
    }
}

TEST(InfoExcluirICMS, CloneCopiaELimpaZera) {
    TInfoExcluirICMSBasePISCOFINS info;
    info.Excluido = true;
    info.BasePISCOFINS = C("100");
    info.ValorICMSExcluido = C("18");
    auto copia = info.Clone();
    // Limpa runs after Clone, so the copy's unchanged fields show that it holds its own values.
    info.Limpa();
    EXPECT_TRUE(copia->Excluido);
    EXPECT_EQ(copia->BasePISCOFINS, C("100"));
    EXPECT_EQ(copia->ValorICMSExcluido, C("18"));
    EXPECT_FALSE(info.Excluido);
    EXPECT_EQ(info.BasePISCOFINS, Currency());
    EXPECT_EQ(info.ValorICMSExcluido, Currency());
}

TEST(ProdutosDig, NovaLinhaTemOsDezenoveLancamentosESemTributacao) {
    TProdutos_Dig linha;
    EXPECT_EQ(linha.Tributacao, nullptr);
    ASSERT_TRUE(linha.NotaImposto);
    int presentes = 0;
    // ParaCadaSlot visits each slot, and counting the non-null ones gives 19.
    linha.NotaImposto->ParaCadaSlot([&](const auto& slot) { presentes += slot ? 1 : 0; });
    EXPECT_EQ(presentes, 19);
    ASSERT_TRUE(linha.InfoExcluirICMS);
    EXPECT_FALSE(linha.InfoExcluirICMS->Excluido);
    EXPECT_EQ(linha.InfoProduto.SeqItemOrigem, -1);
    // A clone of a line with no taxation has no taxation either.
    EXPECT_EQ(linha.Clone()->Tributacao, nullptr);
}

TEST(ProdutosDig, CloneGuardaProdutoDadosTributacaoELancamentosSemPartilhar) {
    TProdutos_Dig linha;
    linha.Produto.Codigo = "4711";
    linha.Produto.Descricao = "DIPIRONA";
    linha.InfoProduto.Quantidade = 3;
    linha.InfoProduto.ValorUnitario = C("10.5");
    linha.InfoProduto.Lotes = QString(68, u'L');
    auto trib = std::make_unique<TTributacaoProduto>();
    trib->Chave->Codigo_Produto = 4711;
    trib->AliquotaICMS = C("18");
    linha.Tributacao = std::move(trib);
    linha.NotaImposto->ICMS->lct_valor_icms = C("18");
    linha.InfoExcluirICMS->ValorICMSExcluido = C("5.67");

    const auto copia = linha.Clone();
    // Changing the source afterwards leaves the copy as it was.
    linha.Produto.Descricao = "OUTRO";
    linha.InfoProduto.Quantidade = 9;
    linha.Tributacao->AliquotaICMS = C("7");
    linha.NotaImposto->ICMS->lct_valor_icms = C("7");
    linha.InfoExcluirICMS->ValorICMSExcluido = C("1");

    EXPECT_EQ(copia->Produto.Codigo, "4711");
    EXPECT_EQ(copia->Produto.Descricao, "DIPIRONA");
    EXPECT_EQ(copia->InfoProduto.Quantidade, 3);
    EXPECT_EQ(copia->InfoProduto.Lotes, QString(68, u'L'));
    ASSERT_TRUE(copia->Tributacao);
    EXPECT_EQ(copia->Tributacao->GetCodigoProduto(), 4711);
    EXPECT_EQ(copia->Tributacao->AliquotaICMS, C("18"));
    // Distinct ICMS objects: the entries are copied, not shared between the two lines.
    EXPECT_NE(copia->NotaImposto->ICMS.get(), linha.NotaImposto->ICMS.get());
    EXPECT_EQ(copia->NotaImposto->ICMS->lct_valor_icms, C("18"));
    EXPECT_EQ(copia->InfoExcluirICMS->ValorICMSExcluido, C("5.67"));
}

TEST(ProdutosDig, ValorBrutoEBaseLiquidaComFreteDosExtras) {
    struct Caso {
        int qtde;
        const char* unitario;
        const char* desconto;
        const char* frete;
        const char* bruto;
        const char* base;
    };
    // Second case: 2 × 7.3333 gives a gross of 14.6666, then minus the 1.5 discount and plus the
    // 2.25 freight gives 15.4166. Zero quantity gives a gross of 0 and a base equal to the freight
    // alone.
    const Caso casos[] = {{3, "10.5", "0", "0", "31.5", "31.5"},
                          {2, "7.3333", "1.5", "2.25", "14.6666", "15.4166"},
                          {0, "10", "0", "1", "0", "1"}};
    for (const Caso& c : casos) {
        TProdutos_Dig linha;
        linha.InfoProduto.Quantidade = c.qtde;
        linha.InfoProduto.ValorUnitario = C(c.unitario);
        linha.InfoProduto.Desconto = C(c.desconto);
        linha.NotaImposto->Extras->lct_vlr_frete = C(c.frete);
        EXPECT_EQ(linha.ValorBruto(), C(c.bruto)) << c.unitario;
        EXPECT_EQ(linha.BaseLiquida(), C(c.base)) << c.unitario;
    }
}

}  // namespace
