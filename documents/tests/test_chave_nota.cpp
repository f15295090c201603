// Note key texts of the three sides: the fixed-width forms built and decoded, the series rules, and
// a piece too wide for its key refused instead of cut.
#include <gtest/gtest.h>

#include <functional>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Falha.h"

namespace {

// Host parameter 214 set for one test and put back.
class Param214 {
public:
    // Scope guard: it sets parameter 214 on construction and resets it to an empty value on
    // destruction, so a failing assertion inside the scope still clears it.
    explicit Param214(const QString& v) { ParametrosHost::Definir(ParametroHost::SerieTresCaracteres, v); }
    ~Param214() { ParametrosHost::Definir(ParametroHost::SerieTresCaracteres, QString()); }
};

// Transfer key layout: branch in 4 digits, kind in 2 and number in 8. With 12, TransferenciaNFe
// and 345 this gives "0012", "09", "00000345". A series "--" or an empty one adds nothing. Any
// other series is left-justified to 3 characters.
TEST(ChaveNota, TransferenciaWithAndWithoutSeries) {
    const struct {
        const char* serie;
        QString chave;
    } casos[] = {
        {"--", "00120900000345"},
        {"", "00120900000345"},
        {"1", "00120900000345" + QString("1  ")},
        {"ABC", "00120900000345" + QString("ABC")},
    };
    // The key text is the same whether or not the series takes part in the statements' keys.
    for (const char* p198 : {"1", "0"}) {
        // Parameter 198 is tried on and off against the same expected texts.
        ParametrosHost::Definir(ParametroHost::SerieNaChave, p198);
        for (const auto& c : casos) {
            const TReg_ChaveTransf chave{12, 345, TipoOperacaoTransf::TransferenciaNFe, c.serie};
            EXPECT_EQ(TClass_Transferencia::Get_ChaveNota(chave), c.chave) << c.serie << " with 198=" << p198;
        }
    }
    // Reset to empty so later tests do not inherit the last value set in the loop.
    ParametrosHost::Definir(ParametroHost::SerieNaChave, QString());
    // The header is a key: its first four fields make the text.
    TReg_ESTLCT1t capa;
    capa.FG = 1;
    capa.Nota = 99999999;
    capa.Tipo = TipoOperacaoTransf::NFeAjusteSaida;
    capa.Serie = "2";
    // 99999999 fills all eight number digits exactly, and NFeAjusteSaida writes "15" in the kind
    // positions.
    EXPECT_EQ(TClass_Transferencia::Get_ChaveNota(capa), "00011599999999" + QString("2  "));
}

TEST(ChaveNota, PiecesTooWideAreRefused) {
    // Each refusal starts with the class and method that built the key, followed by the piece, its
    // value and the width it exceeds.
    const QString t = "Erro em TClass_Transferencia.Get_ChaveNota: ";
    const QString v = "Erro em TClass_Venda.Get_ChaveNota: ";
    const QString c = "Erro em TClass_Compra.Get_ChaveNota: ";
    using TT = TipoOperacaoTransf;
    using TV = TOperacaoVenda;
    using TC = TOperacaoCompra;
    const struct {
        const char* nome;
        std::function<void()> chave;
        QString mensagem;
    } casos[] = {
        {"transfer number",
         [] {
             TClass_Transferencia::Get_ChaveNota({12, 123456789, TT::Transferencia, "--"});
         },
         t + "nota 123456789 não cabe em 8 posições da chave"},
        {"transfer branch",
         [] {
             TClass_Transferencia::Get_ChaveNota({12345, 1, TT::Transferencia, "--"});
         },
         t + "filial 12345 não cabe em 4 posições da chave"},
        {"transfer negative",
         [] {
             // A negative number is refused rather than written with a sign.
             TClass_Transferencia::Get_ChaveNota({1, -5, TT::Transferencia, "--"});
         },
         t + "nota -5 não cabe em 8 posições da chave"},
        {"transfer series",
         [] {
             // "ABCD" is four characters, one more than the three the transfer key allows.
             TClass_Transferencia::Get_ChaveNota({1, 5, TT::Transferencia, "ABCD"});
         },
         t + "série \"ABCD\" não cabe em 3 posições da chave"},
        {"sale number",
         [] {
             TReg_ChaveVenda k{12, TV::VendaNFe, 100000000, "1"};
             TClass_Venda::Get_ChaveNota(k);
         },
         v + "nota 100000000 não cabe em 8 posições da chave"},
        {"sale series",
         [] {
             TReg_ChaveVenda k{12, TV::VendaNFe, 1, "1234"};
             TClass_Venda::Get_ChaveNota(k);
         },
         v + "série \"1234\" não cabe em 3 posições da chave"},
        {"purchase number",
         [] {
             // Purchase key widths: number 8 digits and supplier 6, so 123456789 and 1234567 are
             // each one digit too many.
             TClass_Compra::Get_ChaveNota({12, 123456789, 89, TC::Compra, "01"}, true);
         },
         c + "nota 123456789 não cabe em 8 posições da chave"},
        {"purchase supplier",
         [] {
             TClass_Compra::Get_ChaveNota({12, 45, 1234567, TC::Compra, "01"}, true);
         },
         c + "fornecedor 1234567 não cabe em 6 posições da chave"},
        {"purchase series of 3 without parameter 214",
         [] {
             // Without parameter 214 a purchase series has only two positions, so "100" is refused
             // for DevMerc.
             TClass_Compra::Get_ChaveNota({12, 45, 89, TC::DevMerc, "100"}, true);
         },
         c + "série \"100\" não cabe em 2 posições da chave"},
    };
    // Each lambda has to fail with exactly its listed message.
    for (const auto& k : casos) EXPECT_EQ(mensagemDaFalha(k.chave), k.mensagem) << k.nome;

    // At the widths' limits nothing is refused.
    EXPECT_EQ(TClass_Compra::Get_ChaveNota({9999, 99999999, 999999, TC::Compra, "AB"}, true),
              "9999019999999999999" + QString("9AB"));
    // The separated form has no widths.
    EXPECT_EQ(TClass_Compra::Get_ChaveNota({12, 123456789, 1234567, TC::Compra, "01"}, false),
              "12@1@123456789@1234567@01");
}

TEST(ChaveNota, VendaBuildAndDecode) {
    TReg_CapaVenda capa;
    TClass_Venda::Init_RegistroCapa(capa);
    capa.FG = 12;
    capa.Operacao = TOperacaoVenda::VendaNFe;
    capa.Nota = 345;
    capa.Serie = "1";
    const QString chave = TClass_Venda::Get_ChaveNota(capa);
    // 4 + 2 + 8 + 3 = 17: branch "0012", VendaNFe "04", number "00000345" and series "1" padded to
    // three.
    EXPECT_EQ(chave, "0012" + QString("04") + "00000345" + "1  ");
    ASSERT_EQ(chave.size(), 17);

    const TReg_ChaveVenda k = TClass_Venda::Decode_ChaveNota(chave);
    EXPECT_EQ(k.FG, 12);
    EXPECT_EQ(k.Operacao, TOperacaoVenda::VendaNFe);
    EXPECT_EQ(k.Nota, 345);
    EXPECT_EQ(k.Serie, "1");

    // Without a series: "--" travels as a piece of the key and decodes back.
    capa.Serie = "--";
    // "--" is kept as a two-character series and padded to three like any other.
    EXPECT_EQ(TClass_Venda::Get_ChaveNota(capa), "00120400000345-- ");
    EXPECT_EQ(TClass_Venda::Decode_ChaveNota(TClass_Venda::Get_ChaveNota(capa)).Serie, "--");
    EXPECT_EQ(TClass_Venda::Decode_ChaveNota("00120400000345").Serie, "--")
        << "a key of 14 characters has no series";
    // Kind 99 decodes to CancelamentoServico, and an all-blank series decodes as "--".
    EXPECT_EQ(TClass_Venda::Decode_ChaveNota("00129900000345   ").Operacao,
              TOperacaoVenda::CancelamentoServico);
    EXPECT_EQ(TClass_Venda::Decode_ChaveNota("00129900000345   ").Serie, "--");

    // Kind "00" has no operation; decoding goes through Get_Operacao_ByNumTipo, which raises the
    // message.
    EXPECT_EQ(mensagemDaFalha([] { TClass_Venda::Decode_ChaveNota("00120000000345"); }),
              "Erro em TClass_Venda.Get_Operacao_ByNumTipo: Operação nao definida");
    // The number piece is characters 7 to 14, "0000X345", which fails to parse as an integer as a
    // whole.
    EXPECT_EQ(mensagemDaFalha([] { TClass_Venda::Decode_ChaveNota("0012040000X345"); }),
              "'0000X345' não é um valor inteiro válido");

    TClass_Venda::Init_RegistroCapa(capa);
    capa.FG = 7;
    capa.Operacao = TOperacaoVenda::NFCe;
    // NFCe maps to Tipo 14. 2000000000 still fits below the 32-bit maximum.
    capa.Nota = 2000000000;
    capa.Serie = "3";
    const TReg_ChaveNotaTipo porCapa = TClass_Venda::Get_ChaveNotaTipo_ByCapa(capa);
    EXPECT_EQ(porCapa.FG, 7);
    EXPECT_EQ(porCapa.Nota, 2000000000);
    EXPECT_EQ(porCapa.Tipo, 14);
    EXPECT_EQ(porCapa.Serie, "3");
    const TReg_ChaveNotaTipo porChave =
        TClass_Venda::Get_ChaveNotaTipo_ByChave("00071400001234" + QString("3  "));
    EXPECT_EQ(porChave.Tipo, 14);
    EXPECT_EQ(porChave.Nota, 1234);
    // Get_ChaveNota_ByCapa widens Nota to std::int64_t, so both the large value and -7 come back
    // unchanged.
    EXPECT_EQ(TClass_Venda::Get_ChaveNota_ByCapa(capa).Nota, std::int64_t{2000000000});
    capa.Nota = -7;
    EXPECT_EQ(TClass_Venda::Get_ChaveNota_ByCapa(capa).Nota, std::int64_t{-7}) << "widened with its sign";
}

TEST(ChaveNota, VendaChaveConvenio) {
    // Agreement key layout: branch 4, kind 2 (NotaConvenio "02"), number 10, series 3, COO 8,
    // issue date as dd/MM/yyyy in 10, ECF series left-justified to 20.
    const QString texto = "0012" + QString("02") + "0000012345" + "1  " + "00004321" + "15/03/2027" +
                          QString("ECF-77").leftJustified(20);
    TReg_CapaVenda capa;
    TClass_Venda::Init_RegistroCapa(capa);
    TClass_Venda::Decode_ChaveNotaConvenio(texto, capa);
    EXPECT_EQ(capa.FG, 12);
    EXPECT_EQ(capa.Operacao, TOperacaoVenda::NotaConvenio);
    EXPECT_EQ(capa.Nota, 12345);
    EXPECT_EQ(capa.Serie, "1");
    EXPECT_EQ(capa.COO, 4321);
    EXPECT_EQ(capa.DataEmissao.date(), QDate(2027, 3, 15));
    EXPECT_EQ(capa.SerieECF, "ECF-77");

    // 9999999999 is above 2147483647, so decoding refuses the ten-digit number instead of wrapping
    // it.
    const QString grande = "0012" + QString("02") + "9999999999" + "1  " + "00004321" + "15/03/2027";
    EXPECT_EQ(mensagemDaFalha([&] { TClass_Venda::Decode_ChaveNotaConvenio(grande, capa); }),
              "'9999999999' não é um valor inteiro válido")
        << "a number beyond 32 bits is refused, not wrapped";
}

TEST(ChaveNota, CompraFixedAndSeparated) {
    // CompraPorTransf writes "02" in the kind positions of the fixed form and "2" in the separated
    // one.
    const TReg_ChaveCompra chave{12, 45, 89, TOperacaoCompra::CompraPorTransf, "1"};
    {
        Param214 p("0");
        const QString fixa = TClass_Compra::Get_ChaveNota(chave, true);
        // 4 + 2 + 8 + 6 + 2 = 22: without parameter 214 the series "1" is padded to two
        // characters.
        EXPECT_EQ(fixa, "0012" + QString("02") + "00000045" + "000089" + "1 ");
        EXPECT_EQ(fixa.size(), 22);
        EXPECT_EQ(TClass_Compra::Get_ChaveNota(chave, false), "12@2@45@89@1");
    }
    {
        Param214 p("1");
        // With parameter 214 on, the series gets three positions and the key 23 characters;
        // decoding it gives a key equal to the original.
        const QString fixa = TClass_Compra::Get_ChaveNota(chave, true);
        EXPECT_TRUE(fixa.endsWith("1  "));
        EXPECT_EQ(fixa.size(), 23);
        const TReg_ChaveCompra k = TClass_Compra::Decode_ChaveNota(fixa);
        EXPECT_TRUE(TClass_Compra::Compara_ChaveNota(k, chave));
    }

    // Both fixed lengths decode: 22 characters give a two-character series, 23 a three-character
    // one. Kinds 90, 24 and 91 map to PrePedidoOfertas, EstornoDevolucao and EntradaEscritaFiscal.
    // Blanks after a fixed series, and around a separated one, are dropped.
    const struct {
        QString texto;
        TReg_ChaveCompra esperado;
    } casos[] = {
        {"0012020000004500008901", {12, 45, 89, TOperacaoCompra::CompraPorTransf, "01"}},
        {"00129000000045000089123", {12, 45, 89, TOperacaoCompra::PrePedidoOfertas, "123"}},
        {"001224000000450000891 ", {12, 45, 89, TOperacaoCompra::EstornoDevolucao, "1"}},
        {"12@91@45@89@ A ", {12, 45, 89, TOperacaoCompra::EntradaEscritaFiscal, "A"}},
        {"12@1@123456789@1234567@01", {12, 123456789, 1234567, TOperacaoCompra::Compra, "01"}},
    };
    for (const auto& c : casos) {
        const TReg_ChaveCompra k = TClass_Compra::Decode_ChaveNota(c.texto);
        EXPECT_TRUE(TClass_Compra::Compara_ChaveNota(k, c.esperado))
            << c.texto.toStdString() << " -> " << k.FG << " " << k.Nota << " " << k.Fornecedor << " "
            << int(k.Tipo) << " [" << k.Serie.toStdString() << "]";
    }
    // A kind piece that is not a number fails with the integer-parse message.
    EXPECT_EQ(mensagemDaFalha([] { TClass_Compra::Decode_ChaveNota("12@x@45@89@1"); }),
              "'x' não é um valor inteiro válido");

    // Keys compare every field, the series exactly as stored.
    TReg_ChaveCompra outra = chave;
    // "1" and "01" compare as different: the comparison does not pad the series.
    outra.Serie = "01";
    EXPECT_FALSE(TClass_Compra::Compara_ChaveNota(chave, outra));
    outra = chave;
    outra.Fornecedor = 90;
    EXPECT_FALSE(TClass_Compra::Compara_ChaveNota(chave, outra));
}

TEST(ChaveNota, FormataSerie) {
    using T = TOperacaoCompra;
    // Without parameter 214, Compra pads a series to two with zeros and keeps only its first two
    // characters ("123" → "12"); with it, up to three are kept. Perdas, DevMercNFe and
    // EstornoDevolucao get no padding. Bonificacao gives "01" for "Á1" in both modes.
    const struct {
        T tipo;
        const char* serie;
        const char* sem214;
        const char* com214;
    } casos[] = {
        {T::Compra, "", "00", "00"},
        {T::Compra, "A", "0A", "0A"},
        {T::Compra, "1", "01", "01"},
        {T::Compra, "123", "12", "123"},
        {T::Compra, "001", "00", "001"},
        {T::Compra, " 7\t", "07", "7"},  // as given it is longer than 2
        {T::Bonificacao, "Á1", "01", "01"},
        {T::Perdas, " 1 ", "1", "1"},
        {T::DevMercNFe, "100", "100", "100"},
        {T::EstornoDevolucao, "\n", "", ""},
        {T::PrePedidoOfertas, "9", "09", "09"},
    };
    for (const auto& c : casos) {
        {
            Param214 p("0");
            // Read with fromUtf8 so "Á" reaches Formata_Serie as a single character.
            EXPECT_EQ(TClass_Compra::Formata_Serie(c.tipo, QString::fromUtf8(c.serie)), c.sem214)
                << int(c.tipo) << " [" << c.serie << "]";
        }
        {
            Param214 p("1");
            EXPECT_EQ(TClass_Compra::Formata_Serie(c.tipo, QString::fromUtf8(c.serie)), c.com214)
                << int(c.tipo) << " [" << c.serie << "] with 214";
        }
    }
}

}  // namespace
