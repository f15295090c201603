// The tax engine's rounding rule on tie values and the ICMS-exclusion record of an item line.
#include <gtest/gtest.h>

#include "tax/ProdutosDig.h"

namespace {

Currency C(const char* texto) {
    return *Currency::parse(QString::fromLatin1(texto));
}

TEST(ArredondaValor, MetadeExataVaiAoParEOResto) {
    struct Caso {
        const char* valor;
        int casas;
        const char* esperado;
    };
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
    for (const Caso& c : casos)
        EXPECT_EQ(Arredonda_Valor(C(c.valor), c.casas), C(c.esperado)) << c.valor << " " << c.casas;
}

TEST(ArredondaValor, FormatacaoDoSistemaContinuaAfastandoDoZero) {
    // The same tie values under the formatting rule: the two rules differ only on exact halves.
    EXPECT_EQ(Arredonda_Casas(2, C("1.225")), C("1.23"));
    EXPECT_EQ(Arredonda_Casas(2, C("-1.225")), C("-1.23"));
    EXPECT_EQ(Arredonda_Casas(2, C("1.2249")), Arredonda_Valor(C("1.2249")));
}

TEST(InfoExcluirICMS, TextoSoComValorExcluidoPositivo) {
    struct Caso {
        bool excluido;
        const char* valor;
        const char* texto;
    };
    const Caso casos[] = {{true, "0", ""},
                          {true, "-1", ""},
                          {false, "12.345", "V_ICMS=12.35|"},
                          {true, "0.005", "V_ICMS=0.01|"},
                          {true, "1234.5", "V_ICMS=1234.50|"}};
    for (const Caso& c : casos) {
        TInfoExcluirICMSBasePISCOFINS info;
        info.Excluido = c.excluido;
        info.ValorICMSExcluido = C(c.valor);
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
    info.Limpa();
    EXPECT_TRUE(copia->Excluido);
    EXPECT_EQ(copia->BasePISCOFINS, C("100"));
    EXPECT_EQ(copia->ValorICMSExcluido, C("18"));
    EXPECT_FALSE(info.Excluido);
    EXPECT_EQ(info.BasePISCOFINS, Currency());
    EXPECT_EQ(info.ValorICMSExcluido, Currency());
}

}  // namespace
