// The command text of the fiscal engines (framing, lookup, unsafe values), how values are written
// in it and read back, every code converter with its defaults, the records' defaults and the small
// text routines.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <limits>

#include "fiscal/ChaveAcessoNFe.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/uClass_NFe.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// The reply an engine would give for these pairs, written the way the module writes a command.
QString respostaDe(const QList<QPair<QString, QString>>& pares) {
    // Only the first pair is written with the opening flag, which gives the reply the same framing
    // as a command: a leading "@#@" and each pair closed by "@#@".
    QString texto;
    for (qsizetype i = 0; i < pares.size(); ++i)
        Add_CampoComando(texto, pares[i].first, pares[i].second, i == 0);
    return texto;
}

TEST(ComandoNFe, FramingKeepsEveryValueInItsOwnPair) {
    struct Caso {
        const char* nome;
        QString valor;
        QString lido;  // what the engine reads back
    };
    // A full "@#@" inside a value gets a space after "@#", so it can no longer start a new pair. A
    // value ending in "@#" becomes "@# ", so it cannot join the closing separator. A NUL becomes a
    // space. Lone "@" signs and an "@#" followed by anything other than "@" pass unchanged.
    const QList<Caso> casos = {
        {"plain", "Farmácia Central", "Farmácia Central"},
        {"with equals signs", "a=b=c", "a=b=c"},
        {"empty", "", ""},
        {"line breaks", "linha 1\r\nlinha 2\nfim", "linha 1\r\nlinha 2\nfim"},
        {"another key inside", "obs CNFe_Motivo=falso", "obs CNFe_Motivo=falso"},
        {"separator inside", "x@#@CNFe_TipoAmbiente=0", "x@# @CNFe_TipoAmbiente=0"},
        {"separators run together", "@#@#@#@", "@# @# @# @"},
        {"ends in half a separator", "nome@#", "nome@# "},
        {"half a separator inside is harmless", "senha@#123", "senha@#123"},
        {"NUL inside", QString("a") + QChar(0) + "b", "a b"},
        {"at signs alone", "a@b@", "a@b@"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The value sits between other pairs, so a framing leak would show up as an extra or
        // shifted pair.
        const QString texto = respostaDe({{"CNFe_Comando", "CNFe_Teste"},
                                          {"CNFe_Valor", c.valor},
                                          {"CNFe_TipoAmbiente", "1"},
                                          {"CNFe_Motivo", "verdadeiro"}});
        // The command goes to the engine as a C string: nothing after a NUL would arrive.
        EXPECT_FALSE(texto.contains(QChar(0)));
        QStringList lista;
        Split_RetornoComando(texto, lista);
        // Exactly four entries prove that no value spilled into a pair of its own.
        ASSERT_EQ(lista.size(), 4);
        EXPECT_EQ(Get_ValorComando("CNFe_Valor", lista), c.lido);
        EXPECT_EQ(Get_ValorComando("CNFe_TipoAmbiente", lista), "1");
        EXPECT_EQ(Get_ValorComando("CNFe_Motivo", lista), "verdadeiro");
    }
}

TEST(ComandoNFe, DefusedValueIsLoggedByItsNameOnly) {
    mrqtest::useDatabase();
    QString texto;
    // "segredo@#" ends in half a separator and so needs defusing. "segura@#1" does not, so it
    // produces no log line.
    Add_CampoComando(texto, "CNFe_Senha_email", "segredo@#", true);
    Add_CampoComando(texto, "CNFe_Nome", "segura@#1", false);
    QFile log(Host_ArquivoLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linhas = Win1252::decode(log.readAll());
    // The log names the field once and never carries its value.
    EXPECT_EQ(linhas.count("Valor de CNFe_Senha_email continha"), 1);
    EXPECT_FALSE(linhas.contains("segredo"));
    EXPECT_FALSE(linhas.contains("CNFe_Nome"));
}

TEST(ComandoNFe, WritingAndSplitting) {
    QString texto = "@#@resto antigo";
    // With the first flag set, the old text is replaced rather than appended to, and the result
    // starts with the opening separator.
    Add_CampoComando(texto, "CNFe_Comando", "CNFe_ImprimirDANFE", true);
    Add_CampoComando(texto, "CNFe_ChaveNFe", "123", false);
    EXPECT_EQ(texto, "@#@CNFe_Comando=CNFe_ImprimirDANFE@#@CNFe_ChaveNFe=123@#@");
    QString semInicio;
    // Without the flag, only "name=value@#@" is appended, with no opening separator.
    Add_CampoComando(semInicio, "a", "1", false);
    EXPECT_EQ(semInicio, "a=1@#@");

    struct Caso {
        const char* nome;
        QString resposta;
        QStringList linhas;
    };
    // Splitting always skips the first three characters as if they were the opening separator. So
    // "abcd=1" loses "abc", and a first pair of exactly three characters becomes an empty entry. A
    // trailing pair without a closing separator is dropped.
    const QList<Caso> casos = {
        {"empty reply", "", {}},
        {"two pairs, one value with '='", "@#@a=1@#@b=x=y@#@", {"a=1", "b=x=y"}},
        {"without the opening separator", "abcd=1@#@e=2@#@", {"d=1", "e=2"}},
        {"first pair of three characters", "abc@#@e=2@#@", {"", "e=2"}},
        {"last pair not closed", "@#@a=1@#@b=2", {"a=1"}},
        {"nothing but the separator", "@#@", {}},
    };
    for (const Caso& c : casos) {
        // The preset "lixo" shows that the list is replaced, never extended.
        QStringList lista = {"lixo"};
        Split_RetornoComando(c.resposta, lista);
        EXPECT_EQ(lista, c.linhas) << c.nome;
    }
}

TEST(ComandoNFe, NamesMatchOnlyAtTheStartOfAPair) {
    const QStringList lista = {"CNFe_Observacao=ver CNFe_Motivo=injetado", "CNFe_MotivoExtra=x",
                               "XCNFe_Motivo=y", "CNFe_Motivo=real", "CNFe_Motivo=segundo"};
    // A name matches only at the start of an entry and directly followed by "=". So "CNFe_Motivo="
    // inside another value, "CNFe_MotivoExtra" and "XCNFe_Motivo" are all skipped. The first real
    // match wins over the later "segundo".
    EXPECT_EQ(Get_ValorComando("CNFe_Motivo", lista), "real");
    EXPECT_TRUE(Tem_CampoComando("CNFe_Motivo", lista));
    // A name prefix such as "CNFe_Mot" finds nothing, and an absent name yields an empty value.
    EXPECT_EQ(Get_ValorComando("CNFe_Mot", lista), "");
    EXPECT_FALSE(Tem_CampoComando("CNFe_UF", lista));
    EXPECT_EQ(Get_ValorComando("CNFe_UF", lista), "");
}

TEST(ComandoNFe, ValuesAreWrittenAsTheEngineReadsThem) {
    // Money values use a dot, no thousands separators and no trailing zeros: 10 is "10" and 1234.5
    // is "1234.5".
    const auto v = [](double d) { return Texto_ValorNFe(Currency::fromDouble(d)); };
    EXPECT_EQ(v(12.5), "12.5");
    EXPECT_EQ(v(10), "10");
    EXPECT_EQ(v(0.0001), "0.0001");
    EXPECT_EQ(v(-3.25), "-3.25");
    EXPECT_EQ(v(1234.5), "1234.5");
    EXPECT_EQ(v(3.1), "3.1");
    EXPECT_EQ(v(4), "4");

    struct Real {
        double valor;
        const char* texto;
    };
    // Doubles are rounded to fifteen significant digits, so 0.1+0.2 reads "0.3" and
    // 123456789.123456789 keeps 9+6 digits. They are never written in exponent form, so 1e20 is
    // written out in full.
    for (const Real& r : {Real{1.23456789, "1.23456789"}, Real{10, "10"}, Real{0.00001, "0.00001"},
                          Real{0.1 + 0.2, "0.3"}, Real{-2.5, "-2.5"}, Real{1e20, "100000000000000000000"},
                          Real{123456789.123456789, "123456789.123457"}, Real{0, "0"}})
        EXPECT_EQ(Texto_RealNFe(r.valor), r.texto) << r.texto;

    EXPECT_EQ(Texto_DataNFe(QDate(2024, 3, 5)), "05/03/2024");
    // An invalid date or date-time is written as "30/12/1899".
    EXPECT_EQ(Texto_DataNFe(QDate()), "30/12/1899");
    EXPECT_EQ(Texto_DataHoraNFe(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "05/03/2024 14:07:09");
    // A date-time at exactly midnight is written as the date alone.
    EXPECT_EQ(Texto_DataHoraNFe(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024");
    EXPECT_EQ(Texto_DataHoraNFe(QDateTime()), "30/12/1899");
    // The time drops the milliseconds and shows only hours, minutes and seconds.
    EXPECT_EQ(Texto_HoraNFe(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 1, 700))), "09:05:01");
    EXPECT_EQ(Texto_BoolNFe(true), "1");
    EXPECT_EQ(Texto_BoolNFe(false), "0");

    EXPECT_EQ(Ler_InteiroNFe("-42"), -42);
    EXPECT_EQ(Ler_DataNFe("05/03/2024"), QDate(2024, 3, 5));
    EXPECT_EQ(Ler_DataHoraNFe("05/03/2024 14:07:09"), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // Reading an integer throws on an empty text, on non-digit characters and on "99999999999".
    for (const char* ruim : {"", "12a", "99999999999"}) EXPECT_THROW(Ler_InteiroNFe(ruim), Exception) << ruim;
    // An impossible date such as 31 February throws instead of being adjusted.
    EXPECT_THROW(Ler_DataNFe("31/02/2024"), Exception);
    EXPECT_THROW(Ler_DataHoraNFe(""), Exception);
}

// The command builder writes numbers straight into the text: each kind reads as its own writer
// gives it (the shortest decimal of the money type, fifteen significant digits of a double).
TEST(ComandoNFe, NumbersInTheCommandReadAsTheirWriters) {
    constexpr std::int64_t maior = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t menor = std::numeric_limits<std::int64_t>::min();
    // The raw values cover zero, signs, exact tenths and the int64 extremes, so the comparison
    // also exercises any overflow in the digit writing.
    const std::int64_t brutos[] = {0,  1,      5,      10,    9999,     10000,    12345,      125000, 1234500,
                                   -1, -10000, -32500, -5000, -1234567, 99990000, 1000000000, maior,  menor};
    for (const std::int64_t bruto : brutos) {
        const Currency v = Currency::fromRaw(bruto);
        EXPECT_EQ(Texto_ValorNFe(v), Texto_DecimalCurto(v)) << bruto;
        // The builder's valor() must write exactly what Texto_DecimalCurto gives, framed after the
        // command pair.
        EXPECT_EQ(TComandoNFe("CNFe_X").valor("CNFe_V", v).Texto(),
                  "@#@CNFe_Comando=CNFe_X@#@CNFe_V=" + Texto_DecimalCurto(v) + "@#@")
            << bruto;
    }
    const double reais[] = {1.5,     -0.25,  1e-7, 123.456, 1e15,  1.0 / 3, -2.0 / 3, 9.99e307,
                            -1e-300, 5e-324, 100,  0.1,     1e300, 7.0e-05, 64.5e3};
    for (const double r : reais) {
        // Read back, the text has the double's fifteen significant digits, written out in full
        // without trailing zeros.
        const QString texto = Texto_RealNFe(r);
        // Both sides are printed with "%.14e", that is fifteen significant digits. This checks
        // that the text parses back to the same fifteen digits as the original double.
        char lido[64], esperado[64];
        std::snprintf(lido, sizeof lido, "%.14e", texto.toDouble());
        std::snprintf(esperado, sizeof esperado, "%.14e", r);
        EXPECT_STREQ(lido, esperado) << r;
        EXPECT_FALSE(texto.contains(QLatin1Char('e'))) << r;
        // A text with a decimal point must not end in "0". Integers such as "100" may.
        EXPECT_FALSE(texto.contains(QLatin1Char('.')) && texto.endsWith(QLatin1Char('0'))) << r;
        EXPECT_EQ(TComandoNFe("CNFe_X").real("CNFe_R", r).Texto(),
                  "@#@CNFe_Comando=CNFe_X@#@CNFe_R=" + Texto_RealNFe(r) + "@#@")
            << r;
    }
    // 1e300 takes 301 characters because it has no exponent form: 301 digits with no point.
    EXPECT_EQ(Texto_RealNFe(1e300).size(), 301);
    // The smallest subnormal prints as 323 zeros after "0." followed by its fifteen significant
    // digits.
    EXPECT_EQ(Texto_RealNFe(5e-324), "0." + QString(323, QLatin1Char('0')) + "494065645841247");
    // inteiro() writes QString::number, which includes the int64 minimum with its sign.
    for (const std::int64_t i : {std::int64_t{0}, std::int64_t{-7}, std::numeric_limits<std::int64_t>::min()})
        EXPECT_EQ(TComandoNFe("CNFe_X").inteiro("CNFe_I", i).Texto(),
                  "@#@CNFe_Comando=CNFe_X@#@CNFe_I=" + QString::number(i) + "@#@");
}

TEST(ComandoNFe, CommandBuilderWritesKindsInOrder) {
    TComandoNFe c("CNFe_X");
    // The pairs come out in call order after the command pair, and each kind goes through its own
    // writer. Raw 125000 becomes "12.5", and texto() keeps the surrounding spaces of " a ".
    c.inteiro("CNFe_I", -5)
        .valor("CNFe_V", Currency::fromRaw(125000))
        .real("CNFe_R", 0.5)
        .data("CNFe_D", QDate(2024, 1, 2))
        .dataHora("CNFe_DH", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))
        .hora("CNFe_H", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))
        .booleano("CNFe_B", true)
        .texto("CNFe_T", " a ");
    EXPECT_EQ(c.Nome(), "CNFe_X");
    EXPECT_EQ(c.Texto(),
              "@#@CNFe_Comando=CNFe_X@#@CNFe_I=-5@#@CNFe_V=12.5@#@CNFe_R=0.5@#@CNFe_D=02/01/2024@#@"
              "CNFe_DH=02/01/2024 03:04:05@#@CNFe_H=03:04:05@#@CNFe_B=1@#@CNFe_T= a @#@");
}

TEST(ComandoNFe, DroppedKeysLeaveTheOtherPairsAsWritten) {
    // The lambda writes CNFe_Valor twice, a longer key that starts with it, a value that names it
    // and an empty value. This lets each case show exactly which pairs a drop list removes.
    const auto comando = [](std::span<const char* const> fora = {}) {
        TComandoNFe c("CNFe_X", fora);
        c.texto("CNFe_Valor", "1")
            .texto("CNFe_ValorTotal", "2")
            .texto("CNFe_Obs", "CNFe_Valor=3")
            .texto("CNFe_Vazio", "")
            .texto("CNFe_Valor", "4")
            .texto("CNFe_Fim", "5");
        return c;
    };
    struct Caso {
        const char* nome;
        std::initializer_list<const char*> chaves;
        QString texto;
    };
    // A listed key removes every pair with exactly that name. A longer key, a value naming the
    // key, or a mere prefix such as "CNFe_Val" or "CNFe_" stays. Listing an absent key changes
    // nothing.
    const Caso casos[] = {
        {"nothing named", {}, comando().Texto()},
        {"a key goes with every pair of it, not with a longer key or a value naming it",
         {"CNFe_Valor"},
         "@#@CNFe_Comando=CNFe_X@#@CNFe_ValorTotal=2@#@CNFe_Obs=CNFe_Valor=3@#@CNFe_Vazio=@#@CNFe_Fim=5@#@"},
        {"several keys, an empty value among them, a key that is absent",
         {"CNFe_Vazio", "CNFe_Fim", "CNFe_Ausente", "CNFe_ValorTotal"},
         "@#@CNFe_Comando=CNFe_X@#@CNFe_Valor=1@#@CNFe_Obs=CNFe_Valor=3@#@CNFe_Valor=4@#@"},
        {"a key's start alone is no key", {"CNFe_Val", "CNFe_"}, comando().Texto()},
    };
    for (const Caso& c : casos) {
        const std::span<const char* const> fora(c.chaves.begin(), c.chaves.size());
        EXPECT_EQ(comando(fora).Texto(), c.texto) << c.nome;
    }
}

TEST(ComandoNFe, KeysLeftOutAreNotWrittenWhateverTheirKind) {
    // Only exact names are dropped, so "CNFe_Fica" stays although it starts with "CNFe_F". "CNFe_"
    // stays because it is not listed.
    static constexpr const char* fora[] = {"CNFe_F", "CNFe_G"};
    TComandoNFe c("CNFe_X", fora);
    const QDateTime quando(QDate(2024, 1, 2), QTime(3, 4, 5));
    // Each of the eight writers is given a dropped key, so a writer that ignored the list would
    // leave an extra pair in the text.
    c.inteiro("CNFe_F", 1)
        .valor("CNFe_G", Currency::fromInteger(2))
        .real("CNFe_F", 0.5)
        .data("CNFe_G", quando.date())
        .dataHora("CNFe_F", quando)
        .hora("CNFe_G", quando)
        .booleano("CNFe_F", true)
        .texto("CNFe_G", "x")
        .inteiro("CNFe_Fica", 3)
        .texto("CNFe_", "4");
    EXPECT_EQ(c.Texto(), "@#@CNFe_Comando=CNFe_X@#@CNFe_Fica=3@#@CNFe_=4@#@");
}

TEST(ConversoresNFe, EveryRowAndTheDefaults) {
    struct Linha {
        const char* nome;
        int (*f)(int);
        QList<QPair<int, int>> pares;  // ordinal or code in, result out; the last rows are defaults
    };
    // Each row runs its converter over every pair. The trailing pairs feed unknown inputs and
    // check the fallback: tPag falls back to 99, modFrete ordinal 4 and 6 go to 9, the CSOSN
    // ordinal 0 or 21 goes to 1, and the CST PIS ordinal 33 or -1 goes to 0.
    const QList<Linha> tabela = {
        {"indPres",
         Get_PresencaComprador,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 9}, {0, 0}, {7, 0}, {-1, 0}}},
        {"finNFe by code", Get_FinalidadeNFe_ByCodigo, {{2, 1}, {3, 2}, {4, 3}, {1, 0}, {5, 0}}},
        {"idDest by code", Get_IdDestino_ByCodigo, {{2, 1}, {3, 2}, {1, 0}, {4, 0}}},
        {"tPag",
         Get_FormaPagamentoNFe,
         {{0, 1},
          {1, 2},
          {2, 3},
          {3, 4},
          {4, 5},
          {5, 10},
          {6, 11},
          {7, 12},
          {8, 13},
          {10, 14},
          {11, 15},
          {12, 90},
          {13, 16},
          {14, 17},
          {15, 18},
          {16, 19},
          {9, 99},
          {17, 99},
          {-1, 99}}},
        {"modFrete", Get_ModalidadeFreteNFe, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 4}, {4, 9}, {6, 9}}},
        {"modFrete by code",
         Get_ModalidadeFrete_ByCodigo,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {5, 4}, {9, 4}, {-1, 4}}},
        {"motDesICMS",
         Get_MotivoDesoneracaoNFe,
         {{0, 1},
          {1, 2},
          {2, 3},
          {3, 4},
          {4, 5},
          {5, 6},
          {6, 7},
          {7, 8},
          {9, 10},
          {10, 11},
          {11, 12},
          {12, 16},
          {13, 90},
          {8, 9},
          {14, 9}}},
        {"motDesICMS by code",
         Get_MotivoDesoneracao_ByCodigo,
         {{1, 0},
          {2, 1},
          {3, 2},
          {4, 3},
          {5, 4},
          {6, 5},
          {7, 6},
          {8, 7},
          {10, 9},
          {11, 10},
          {12, 11},
          {16, 12},
          {90, 13},
          {9, 8},
          {0, 8},
          {13, 8}}},
        {"modBC", Get_ModalidadeBCNFe, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}}},
        {"modBC by code", Get_ModalidadeBC_ByCodigo, {{0, 0}, {1, 1}, {2, 2}, {5, 3}}},
        {"modBCST", Get_ModalidadeBCSTNFe, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {0, 0}, {7, 0}}},
        {"modBCST by code", Get_ModalidadeBCST_ByCodigo, {{1, 1}, {6, 6}, {0, 0}, {9, 0}}},
        {"tBand",
         Get_BandeiraCartaoNFe,
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {4, 99}, {10, 99}}},
        {"tpIntegra", Get_TipoIntegracaoNFe, {{1, 1}, {2, 2}, {0, 0}, {3, 0}}},
        {"NFC-e situation",
         Get_SituacaoNFe_ByStatus,
         {{100, 2},
          {150, 2},
          {110, 3},
          {205, 3},
          {301, 3},
          {302, 3},
          {303, 3},
          {103, 1},
          {105, 1},
          {218, 1},
          {217, 0},
          {206, 6},
          {101, 5},
          {151, 5},
          {155, 5},
          {204, 4},
          {0, 4}}},
        {"NF-e situation",
         Get_SituacaoNFCe_ByStatus,
         {{100, 1},
          {150, 1},
          {110, 2},
          {205, 2},
          {301, 2},
          {302, 2},
          {303, 2},
          {105, 0},
          {218, 0},
          {206, 5},
          {204, 3},
          {539, 3},
          {103, 3}}},
        {"CST ICMS",
         [](int i) { return TClass_NFe::Get_CSTICMSNFe(i); },
         {{0, 0},
          {1, 1},
          {2, 2},
          {3, 3},
          {4, 4},
          {5, 5},
          {6, 7},
          {7, 8},
          {8, 9},
          {9, 10},
          {10, 13},
          {11, 13}}},
        {"CSOSN",
         [](int i) { return TClass_NFe::Get_CSOSNNFe(i); },
         {{11, 1},
          {12, 2},
          {13, 3},
          {14, 4},
          {15, 5},
          {16, 6},
          {17, 7},
          {18, 8},
          {19, 9},
          {20, 10},
          {0, 1},
          {21, 1}}},
        {"origin",
         [](int i) { return TClass_NFe::Get_OrigemNFe(i); },
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 0}, {-1, 0}}},
        // Ordinals 25, 26 and 8 are the CSTs 67, 70 and 99.
        {"CST PIS",
         [](int i) { return TClass_NFe::Get_CSTPISNFe(i); },
         {{0, 0},
          {1, 1},
          {2, 2},
          {3, 3},
          {4, 5},
          {5, 6},
          {6, 7},
          {7, 8},
          {8, 32},
          {9, 4},
          {10, 9},
          {17, 16},
          {18, 17},
          {25, 24},
          {26, 25},
          {31, 30},
          {32, 31},
          {33, 0},
          {-1, 0}}},
        {"CST COFINS",
         [](int i) { return TClass_NFe::Get_CSTCOFINSNFe(i); },
         {{8, 32}, {25, 24}, {26, 25}, {40, 0}}},
    };
    // The converter's name and the input are printed, so a failing pair can be found in the table.
    for (const Linha& l : tabela)
        for (const auto& [entrada, saida] : l.pares)
            EXPECT_EQ(l.f(entrada), saida) << l.nome << " of " << entrada;

    // Only purpose 2 is treated as having no payment, and only consumer value 1 is final.
    EXPECT_TRUE(isFinalidadeComPagamento(0));
    EXPECT_TRUE(isFinalidadeComPagamento(1));
    EXPECT_FALSE(isFinalidadeComPagamento(2));
    EXPECT_TRUE(isConsumidorFinal(1));
    EXPECT_FALSE(isConsumidorFinal(0));
    // The intermediary indicator maps 1 to "0" and 2 to "1", and 0 to an empty text. Reading back
    // is exact, so " 1" is not trimmed and gives 0.
    EXPECT_EQ(Get_TextoIndIntermed(1), "0");
    EXPECT_EQ(Get_TextoIndIntermed(2), "1");
    EXPECT_EQ(Get_TextoIndIntermed(0), "");
    EXPECT_EQ(Get_IndIntermed_ByTexto("0"), 1);
    EXPECT_EQ(Get_IndIntermed_ByTexto("1"), 2);
    EXPECT_EQ(Get_IndIntermed_ByTexto(" 1"), 0);
    // Ordinals 0–3 give layouts 1.10, 2.00, 3.10 and 4.00. An unknown ordinal such as 9 falls back
    // to 3.10.
    EXPECT_EQ(Get_VersaoLayoutNFe(0), Currency::fromRaw(11000));
    EXPECT_EQ(Get_VersaoLayoutNFe(1), Currency::fromInteger(2));
    EXPECT_EQ(Get_VersaoLayoutNFe(2), Currency::fromRaw(31000));
    EXPECT_EQ(Get_VersaoLayoutNFe(3), Currency::fromInteger(4));
    EXPECT_EQ(Get_VersaoLayoutNFe(9), Currency::fromRaw(31000));
}

TEST(RegistrosNFe, DefaultsOfTheCleared) {
    const QDate hoje = QDate::currentDate();
    TReg_ID id;
    // Fields set before clearing (NF 9, ValorICMS 5, Informar true, Filial "7", situation 1) prove
    // that clearing overwrites them rather than leaving them.
    id.NF = 9;
    Limpa_Registro_ID(id);
    EXPECT_EQ(id.NF, 0);
    EXPECT_EQ(id.DataEmissao.date(), hoje);
    EXPECT_EQ(id.DataSaidaEntrada.date(), hoje);
    EXPECT_EQ(id.HoraSaidaEntrada.date(), hoje);
    EXPECT_EQ(id.TipoNF, 1);
    EXPECT_EQ(id.TipoAmbiente, 1);
    EXPECT_EQ(id.PresencaComprador, 1);
    TReg_Emitente e;
    Limpa_Registro_Emitente(e);
    EXPECT_EQ(e.CRT, 2);
    TReg_Destinatario d;
    Limpa_Registro_Destinatario(d);
    EXPECT_EQ(d.IndIEDest, 2);
    TReg_FormaPgto f;
    Limpa_Registro_FormaPgto(f);
    EXPECT_EQ(f.IndicadorPagamento, 2);
    TReg_Item i;
    i.ValorICMS = Currency::fromInteger(5);
    Limpa_Registro_Item(i);
    EXPECT_EQ(i.CodigoProduto, "0");
    EXPECT_EQ(i.ModalidadeBC, 2);
    EXPECT_TRUE(i.ValorICMS.isZero());
    TReg_TotalNF t;
    Limpa_Registro_TotalNF(t);
    EXPECT_EQ(t.ISSQNRegTrib, 2);
    TReg_Transporte tr;
    Limpa_Registro_Transporte(tr);
    // The cleared freight mode 4 is the ordinal that converts to code 9, as the next line checks.
    EXPECT_EQ(tr.ModalidadeFrete, 4);
    EXPECT_EQ(Get_ModalidadeFreteNFe(tr.ModalidadeFrete), 9);  // no freight
    TReg_Duplicata dup;
    dup.Informar = true;
    Limpa_Registro_Duplicata(dup);
    EXPECT_FALSE(dup.Informar);
    EXPECT_EQ(dup.DataVencimento, hoje);
    TReg_DoctoFiscalRef ref;
    Limpa_Registro_DoctoFiscalRef(ref);
    EXPECT_EQ(ref.Modelo2, 3);
    TReg_PARNFE p;
    p.Filial = "7";
    Limpa_Registro_PARNFE(p);
    EXPECT_EQ(p.Filial, "");
    EXPECT_EQ(p.Ambiente, 1);
    EXPECT_EQ(p.Versao, 1);
    EXPECT_EQ(p.Orientacao_danfe, 1);
    // The certificate's validity and issue dates are cleared to the same positive value.
    EXPECT_EQ(p.Certificado.DataValidade, p.Certificado.DataEmissao);
    EXPECT_GT(p.Certificado.DataValidade, 0);
    TReg_StatusServico st;
    Limpa_Registro_StatusServico(st);
    EXPECT_EQ(st.Ambiente, 1);
    EXPECT_EQ(st.DataHoraRetorno.date(), hoje);
    TReg_NFELCT n;
    n.lct_situacao = 1;
    Limpa_Registro_NFELCT(n);
    EXPECT_EQ(n.lct_situacao, 3);
    EXPECT_EQ(n.lct_versao_nfe, Currency::fromRaw(31000));
    EXPECT_EQ(n.lct_tipo_operacao, -1);
    EXPECT_EQ(n.lct_local_destino_operacao, 1);
    EXPECT_EQ(n.lct_tipo_emissao, 1);
    EXPECT_EQ(n.lct_desoneracao_total, -1);
    EXPECT_EQ(n.lct_dt_emissao.date(), hoje);
    // The processing time is cleared to a text of eight characters.
    EXPECT_EQ(n.lct_hr_processamento.size(), 8);
}

TEST(TextosNFe, SmallRoutines) {
    EXPECT_TRUE(isNumerico(""));
    EXPECT_TRUE(isNumerico("0123"));
    EXPECT_FALSE(isNumerico("12 3"));
    // Raw 12345678910 is 1234567.8910, which is shown with dot thousands, a comma and two decimals
    // as "1.234.567,89".
    EXPECT_EQ(Formata_ValorMoeda(Currency::fromRaw(12345678910)), "1.234.567,89");
    EXPECT_EQ(Formata_ValorMoeda(Currency::fromRaw(5000)), "0,50");
    EXPECT_EQ(Formata_ValorMoeda(Currency::fromRaw(125)), "0,01");  // 0.0125 rounds half away from zero

    struct Email {
        const char* texto;
        bool valido;
    };
    // These cases fix which addresses Valida_Email accepts.
    for (const Email& e :
         {Email{"a@b.com.br", true}, Email{"ab@cd.com", false}, Email{"contato@farmacia", false},
          Email{"x.y@farmacia.", true}, Email{"contato@.", false}, Email{"loja.com.br@", false}})
        EXPECT_EQ(Valida_Email(e.texto), e.valido) << e.texto;

    // The first field goes through the indicator reading, so "1" becomes 2. The other fields are
    // trimmed.
    TReg_InfoIntermediador r = Decode_InfoIntermediador("1| 12345678000195 | Marketplace Ltda ");
    EXPECT_EQ(r.IndicadorIntermediador, 2);
    EXPECT_EQ(r.CNPJCPF, "12345678000195");
    EXPECT_EQ(r.Nome, "Marketplace Ltda");
    // A first field with a leading blank gives indicator 0. Fields after the third are ignored.
    EXPECT_EQ(Decode_InfoIntermediador(" 1|123|x").IndicadorIntermediador, 0);
    EXPECT_EQ(Decode_InfoIntermediador("0|123|x|mais").Nome, "x");
    // A blank text gives indicator 0 and an empty CNPJ/CPF.
    r = Decode_InfoIntermediador("   ");
    EXPECT_EQ(r.IndicadorIntermediador, 0);
    EXPECT_EQ(r.CNPJCPF, "");

    TReg_ChaveVenda venda;
    venda.FG = 3;
    venda.Operacao = TOperacaoVenda::NFCe;
    venda.Nota = 77;
    venda.Serie = "1";
    // The branch, note and series are copied as they are, and the type becomes the number of the
    // NFC-e sale type.
    const TReg_ChaveNotaTipo nfce = Converte_ChaveVenda_NFCe(venda);
    EXPECT_EQ(nfce.FG, 3);
    EXPECT_EQ(nfce.Nota, 77);
    EXPECT_EQ(nfce.Tipo, TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::NFCe));
    EXPECT_EQ(nfce.Serie, "1");
}

TEST(TextosNFe, ExportFoldersAreCreatedLevelByLevel) {
    mrqtest::useDatabase();
    // The export folder is removed first, so the creation is tested from nothing and level by
    // level.
    QDir(QDir(mrqtest::programFolder()).filePath("exportacao")).removeRecursively();
    const QString nfe = Cria_PastaXML_NFe();
    // The returned path ends in "/".
    EXPECT_EQ(nfe, QDir(mrqtest::programFolder()).filePath("exportacao/NFe/XML") + "/");
    EXPECT_TRUE(QDir(nfe).exists());
    EXPECT_TRUE(QDir(Cria_PastaXML_NFCe()).exists());
    // A second call on existing folders returns the same path without failing.
    EXPECT_EQ(Cria_PastaXML_NFe(), nfe);  // already there
}

// The check digit of the taxpayer manual's example key (RS, 12/2017, number 12014) and of a key of
// a note of 03/2024 (SP, CNPJ 11.222.333/0001-81, series 1, number 1234, numeric code 09071405).
TEST(ChavePublicadaNFe, CheckDigitOfPublishedKeys) {
    struct Chave {
        const char* digitos43;
        int dv;
    };
    for (const Chave& c : {Chave{"4317120736461700013555000000012014100012014", 6},
                           Chave{"3524031122233300018155001000001234109071405", 1}}) {
        int dv = -1;
        // The 43 digits are accepted and the computed check digit is returned through dv.
        ASSERT_TRUE(Calcula_DV_ChaveNFe(c.digitos43, dv));
        EXPECT_EQ(dv, c.dv) << c.digitos43;
        const QString chave = QString(c.digitos43) + QString::number(c.dv);
        // The validator takes the "NFe" prefix plus all 44 digits.
        EXPECT_TRUE(Valida_ChaveNFe("NFe" + chave));
        // Changing only the check digit by one, modulo 10, must make the key invalid.
        EXPECT_FALSE(Valida_ChaveNFe("NFe" + chave.left(43) + QString::number((c.dv + 1) % 10)));
    }
}

}  // namespace
