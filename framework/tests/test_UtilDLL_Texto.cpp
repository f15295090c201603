/*
 * Exercises the shared text helpers: padding and cutting, splitting and joining, fixed-width and
 * delimited records, character filters, masks, fiscal-printer tax codes, number and date helpers,
 * MD5 of Windows-1252 bytes, text files and version comparison. Most tests are table-driven: a
 * local struct holds input and expected output, a loop checks each row, and the input is streamed
 * into the failure message. The tax-code and version tests first call mrqtest::useDatabase and
 * store host parameters with ParametrosHost::Definir. The functions under test read those
 * parameters, so they must be set before the calls.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

// Parses with '.' as the decimal separator, so amounts in the tables read the same under any
// locale.
Currency C_Texto(const char* texto) {
    return Currency::fromText(QString::fromLatin1(texto), u'.');
}
// Used for every literal that may hold accented letters, so both sides of a comparison come from
// the same UTF-8 decoding.
QString S_Texto(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// With direita false, Alinha_Str left-pads with zeros and keeps the leading characters when
// cutting ("12345",3 -> "123"; "7",3 -> "007"). With direita true it right-pads with spaces. A
// width of 0 gives an empty text.
TEST(UtilDLL_Texto, FixedWidthFields) {
    struct Caso {
        const char* texto;
        int largura;
        bool direita;
        const char* esperado;
    } casos[] = {
        {"12345", 3, false, "123"}, {"7", 3, false, "007"}, {"7", 3, true, "7  "},   {"", 2, false, "00"},
        {"abc", 0, true, ""},       {"ab", 2, true, "ab"},  {"abcd", 2, true, "ab"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Alinha_Str(S_Texto(c.texto), c.largura, c.direita), S_Texto(c.esperado))
            << c.texto << " " << c.largura;
    // A negative width throws rather than returning an empty text.
    EXPECT_THROW(Alinha_Str("x", -1, false), Exception);

    // Alinha_Esquerda pads with spaces on the left but never cuts a longer text.
    EXPECT_EQ(Alinha_Esquerda("ab", 5), "   ab");
    EXPECT_EQ(Alinha_Esquerda("abcdef", 3), "abcdef");

    // Extrai_Str removes the first n characters from texto in place and returns them, trimmed when
    // the flag is true. Here "  ab cd" with 4 returns "ab" and leaves " cd". Asking for 10 of the
    // 3 left returns all of them and empties texto.
    QString texto = "  ab cd";
    EXPECT_EQ(Extrai_Str(texto, 4, true), "ab");
    EXPECT_EQ(texto, " cd");
    EXPECT_EQ(Extrai_Str(texto, 10, false), " cd");
    EXPECT_EQ(texto, "");
}

// Empty pieces are kept, including the one after a trailing separator, so "a;;b;" gives four
// pieces. Empty input gives one empty piece, and an empty separator leaves the text whole.
// Conta_Tokens and Get_Token must agree with this split.
TEST(UtilDLL_Texto, ExplodeKeepsEmptyPiecesAndTheRemainder) {
    struct Caso {
        const char* texto;
        const char* separador;
        QStringList pecas;
    } casos[] = {
        {"a;;b;", ";", {"a", "", "b", ""}},
        {"", ";", {""}},
        {"abc", ";", {"abc"}},
        {";", ";", {"", ""}},
        {"1@#@2@#@", "@#@", {"1", "2", ""}},
        {"1@#2", "@#@", {"1@#2"}},
        {"a;b", "", {"a;b"}},
    };
    for (const auto& c : casos) {
        // The stale "velho" and "x" show that Explode_String replaces the list instead of
        // appending to it, and clears status on success.
        QStringList lista = {"velho"};
        QString status = "x";
        Explode_String(S_Texto(c.texto), S_Texto(c.separador), lista, status);
        EXPECT_EQ(lista, c.pecas) << c.texto;
        EXPECT_EQ(status, "");
        EXPECT_EQ(Conta_Tokens(S_Texto(c.texto), S_Texto(c.separador)), c.pecas.size()) << c.texto;
        for (int n = 0; n < c.pecas.size(); ++n)
            EXPECT_EQ(Get_Token(S_Texto(c.texto), S_Texto(c.separador), n), c.pecas[n]);
        // Indexes past the end, or negative ones, return an empty text instead of throwing.
        EXPECT_EQ(Get_Token(S_Texto(c.texto), S_Texto(c.separador), static_cast<int>(c.pecas.size())), "");
        EXPECT_EQ(Get_Token(S_Texto(c.texto), S_Texto(c.separador), -1), "");
    }
    QStringList lista;
    Explode_Char("x,y", u',', lista);
    EXPECT_EQ(lista, QStringList({"x", "y"}));
}

// By default the separator follows every item. IMPLODE_SEM_ULTIMO drops the last one.
// IMPLODE_ITEM_UNICO drops it only for a one-item list, so {"a","b"} with that flag still ends in
// ",". An empty list gives "".
TEST(UtilDLL_Texto, ImplodeFlags) {
    struct Caso {
        QStringList lista;
        int flags;
        const char* esperado;
    } casos[] = {
        {{"a", "b"}, 0, "a,b,"},
        {{"a", "b"}, IMPLODE_SEM_ULTIMO, "a,b"},
        {{"a"}, 0, "a,"},
        {{"a"}, IMPLODE_ITEM_UNICO, "a"},
        {{"a", "b"}, IMPLODE_ITEM_UNICO, "a,b,"},
        {{"a"}, IMPLODE_SEM_ULTIMO, "a"},
        {{"a", "b"}, IMPLODE_ITEM_UNICO | IMPLODE_SEM_ULTIMO, "a,b"},
        {{}, 0, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Implode_String(c.lista, ",", c.flags), S_Texto(c.esperado)) << c.esperado;
}

// Without start and length, whole items are compared case-sensitively, so "ABC" matches index 3,
// not the "abc" at 2. A miss sets indice to -1. With start 1 and length 3 the first three
// characters are compared, so start is 1-based. Start 5 and length 6 reads "Filial" from "002
// Filial".
TEST(UtilDLL_Texto, FindsInListExactlyOrByPart) {
    const QStringList lista = {"001 Matriz", "002 Filial", "abc", "ABC"};
    int indice = 99;
    EXPECT_TRUE(Localiza_NaLista(lista, "ABC", indice));
    EXPECT_EQ(indice, 3);
    EXPECT_FALSE(Localiza_NaLista(lista, "002", indice));
    EXPECT_EQ(indice, -1);
    EXPECT_TRUE(Localiza_NaLista(lista, "002", indice, 1, 3));
    EXPECT_EQ(indice, 1);
    EXPECT_TRUE(Localiza_NaLista(lista, "Filial", indice, 5, 6));
    EXPECT_EQ(indice, 1);
    EXPECT_FALSE(Localiza_NaLista(lista, "002", indice, 0, 3));  // a zero start compares the whole item
    EXPECT_FALSE(Localiza_NaLista({}, "", indice));
}

// Each record is 33 characters: Tipo in one digit, Sequencia in two, Chave space-padded to 17, the
// amount in 12 characters with two decimals and leading zeros, then T or N. For
// {1,5,"ABC",12.5,true}: "1"+"05"+"ABC"+14 spaces+"000000012.50"+"T". The zeros go before a minus
// sign ("0000000-5.00").
TEST(UtilDLL_Texto, CashMapItemText) {
    struct Caso {
        TReg_ItemMapa item;
        const char* texto;
    } casos[] = {
        {{1, 5, "ABC", C_Texto("12.5"), true}, "105ABC              000000012.50T"},
        {{9, 99, "12345678901234567", C_Texto("123456789.99"), false}, "99912345678901234567123456789.99N"},
        {{0, 0, "", C_Texto("0"), false}, "000                 000000000.00N"},
        {{2, 3, "K", C_Texto("-5"), true}, "203K                0000000-5.00T"},
    };
    for (const auto& c : casos) {
        const QString texto = Encode_ItemMapa(c.item);
        EXPECT_EQ(texto, S_Texto(c.texto));
        EXPECT_EQ(texto.size(), 33);
        const TReg_ItemMapa lido = Decode_ItemMapa(texto);
        EXPECT_EQ(lido.Tipo, c.item.Tipo);
        EXPECT_EQ(lido.Sequencia, c.item.Sequencia);
        EXPECT_EQ(lido.Chave, c.item.Chave);
        EXPECT_EQ(lido.Valor, c.item.Valor) << c.texto;
        EXPECT_EQ(lido.Flag, c.item.Flag);
    }
    // Amounts go with two decimals, rounded half away from zero.
    EXPECT_EQ(Encode_ItemMapa({1, 1, "", C_Texto("0.125"), false}).mid(20, 12), "000000000.13");
    // A field that does not fit would be cut and read back as another item.
    EXPECT_THROW(Encode_ItemMapa({10, 1, "", C_Texto("1"), false}), Exception);
    // A Sequencia of 100 needs three digits, one more than its field holds.
    EXPECT_THROW(Encode_ItemMapa({1, 100, "", C_Texto("1"), false}), Exception);
    EXPECT_THROW(Encode_ItemMapa({1, 1, "123456789012345678", C_Texto("1"), false}), Exception);
    // "1234567890.00" is 13 characters, one more than the 12-character amount field.
    EXPECT_THROW(Encode_ItemMapa({1, 1, "", C_Texto("1234567890.00"), false}), Exception);
    // The decoder checks the length and that the numeric fields parse: a short record, a letter in
    // Tipo and a letter inside the amount each throw.
    EXPECT_THROW(Decode_ItemMapa("105ABC"), Exception);
    EXPECT_THROW(Decode_ItemMapa("X05ABC              000000012.50T"), Exception);
    EXPECT_THROW(Decode_ItemMapa("105ABC              0000000x2.50T"), Exception);
}

// Seventeen fields are each followed by "@#@", including the last. Placa is cut to 8 characters
// and UF_Placa to 2. Amounts get two decimals, so 10.555 becomes 10.56. Flag is written as 1 or 0.
TEST(UtilDLL_Texto, CarrierDataText) {
    TReg_DadosTransportadora d;
    d.Placa = "ABC1D234XY";  // cut to 8
    d.UF_Placa = "SPX";
    d.Nome = S_Texto("Transportes Ação Ltda");
    d.CNPJ_CPF = "12.345.678/0001-95";
    d.IE = "123456789";
    d.Endereco = "Rua A, 10";
    d.CodCidade = 3550308;
    d.Quantidade = 3;
    d.Especie = "CAIXA";
    d.Marca = "MRC";
    d.Numeracao = 77;
    d.PesoBruto = C_Texto("10.555");
    d.PesoLiquido = C_Texto("9.5");
    d.CodTransportadora = 12;
    d.ValorFrete = C_Texto("150");
    d.ContaFrete = 2;
    d.Flag = true;
    const QString texto = Encode_DadosTransportadora(d);
    EXPECT_EQ(texto,
              S_Texto("ABC1D234@#@SP@#@Transportes Ação Ltda@#@12.345.678/0001-95@#@123456789@#@Rua A, 10@#@"
                      "3550308@#@3@#@CAIXA@#@MRC@#@77@#@10.56@#@9.50@#@12@#@150.00@#@2@#@1@#@"));

    const TReg_DadosTransportadora l = Decode_DadosTransportadora(texto);
    EXPECT_EQ(l.Placa, "ABC1D234");
    EXPECT_EQ(l.UF_Placa, "SP");
    EXPECT_EQ(l.Nome, d.Nome);
    EXPECT_EQ(l.CNPJ_CPF, d.CNPJ_CPF);
    EXPECT_EQ(l.IE, d.IE);
    EXPECT_EQ(l.Endereco, d.Endereco);
    EXPECT_EQ(l.CodCidade, 3550308);
    EXPECT_EQ(l.Quantidade, 3);
    EXPECT_EQ(l.Especie, "CAIXA");
    EXPECT_EQ(l.Marca, "MRC");
    EXPECT_EQ(l.Numeracao, 77);
    EXPECT_EQ(l.PesoBruto, C_Texto("10.56"));
    EXPECT_EQ(l.PesoLiquido, C_Texto("9.5"));
    EXPECT_EQ(l.CodTransportadora, 12);
    EXPECT_EQ(l.ValorFrete, C_Texto("150"));
    EXPECT_EQ(l.ContaFrete, 2);
    EXPECT_TRUE(l.Flag);

    // Missing items: the city code 1, other numbers 0; an amount written with "," still reads.
    const TReg_DadosTransportadora v =
        Decode_DadosTransportadora("XYZ@#@MG@#@@#@@#@@#@@#@abc@#@x@#@@#@@#@@#@1,5");
    EXPECT_EQ(v.Placa, "XYZ");
    EXPECT_EQ(v.CodCidade, 1);
    EXPECT_EQ(v.Quantidade, 0);
    EXPECT_EQ(v.PesoBruto, C_Texto("1.5"));
    EXPECT_EQ(v.ValorFrete, Currency());
    EXPECT_FALSE(v.Flag);
    // Even an empty text decodes without throwing.
    EXPECT_EQ(Decode_DadosTransportadora("").CodCidade, 1);

    // After Init_DadosTransportadora, texts are empty, numbers 0, amounts 0.00 and Flag 0.
    // CodCidade encodes as 0 here, while the decoder fills a missing city code with 1.
    Init_DadosTransportadora(d);
    EXPECT_EQ(Encode_DadosTransportadora(d),
              "@#@@#@@#@@#@@#@@#@0@#@0@#@@#@@#@0@#@0.00@#@0.00@#@0@#@0.00@#@0@#@0@#@");
}

TEST(UtilDLL_Texto, CharacterFilters) {
    // Only ASCII digits are kept, so the Arabic-Indic digit is dropped. Apenas_Letras likewise
    // keeps only unaccented ASCII letters and drops é, Ç, space and '_'.
    EXPECT_EQ(Apenas_Numeros(S_Texto("a1-2/3é٣")), "123");
    EXPECT_EQ(Apenas_Letras(S_Texto("aé1B z_Ç")), "aBz");
    struct Caso {
        const char* texto;
        bool tem;
    } naoNumericos[] = {{"123", false}, {"", false},   {"12a", true},
                        {" 1", true},   {"1.0", true}, {"-1", true}};
    // An empty text has no non-numeric character. A space, a sign or a decimal point each count as
    // one.
    for (const auto& c : naoNumericos) EXPECT_EQ(Tem_NaoNumerico(S_Texto(c.texto)), c.tem) << c.texto;

    // Characters outside printable ASCII (tabs, CR, LF, DEL, accented letters, €) are cut only at
    // the ends. Inner ones stay. The result is also capped at 255 characters.
    EXPECT_EQ(Trim_NaoImprimiveis(S_Texto(" \t abc d\r\n")), "abc d");
    EXPECT_EQ(Trim_NaoImprimiveis(S_Texto("ãabc€")), "abc");  // codes above 126 are cut at the ends
    EXPECT_EQ(Trim_NaoImprimiveis(S_Texto("a ã b")), S_Texto("a ã b"));
    EXPECT_EQ(Trim_NaoImprimiveis(S_Texto("\x7F"
                                          "x")),
              "x");
    EXPECT_EQ(Trim_NaoImprimiveis(S_Texto("   ")), "");
    EXPECT_EQ(Trim_NaoImprimiveis("  " + QString(300, u'x')), QString(255, u'x'));

    // Leading '0's are stripped. An all-zero text keeps one "0" unless the flag is true, which
    // allows an empty result. Only a leading run is touched: "a0" stays and "0 1" gives " 1".
    struct Zeros {
        const char* texto;
        bool vazio;
        const char* esperado;
    } zeros[] = {{"00120", false, "120"}, {"000", false, "0"}, {"000", true, ""},   {"0", true, ""},
                 {"", true, ""},          {"a0", false, "a0"}, {"0 1", false, " 1"}};
    for (const auto& c : zeros)
        EXPECT_EQ(Remove_ZerosEsquerda(S_Texto(c.texto), c.vazio), S_Texto(c.esperado)) << c.texto;

    QString t = "a.b.c";
    Troca_Caracter(t, u'.', u',');
    EXPECT_EQ(t, "a,b,c");
    // Replacing with character 8 deletes the matches instead of inserting a control character.
    Troca_Caracter(t, u',', QChar(8));
    EXPECT_EQ(t, "abc");
}

// Remove_Acentos maps only the listed accents, and also turns the '&' after ÉÊ into E. Letters
// outside its table stay unchanged.
TEST(UtilDLL_Texto, AccentTables) {
    EXPECT_EQ(Remove_Acentos(S_Texto("ÀÁÂÃ ÉÊ& ÍÎ ÓÔÕ ÚÛ Ç àáâã éê íî óôõ úû ç")),
              "AAAA EEE II OOO UU C aaaa ee ii ooo uu c");
    // Only the letters of its table change.
    EXPECT_EQ(Remove_Acentos(S_Texto("ÈÄËÑüñè-1")), S_Texto("ÈÄËÑüñè-1"));

    // Normaliza_Texto also covers diaeresis, grave and Ñ. Any other character that is not a
    // letter, digit or space becomes a space. In "Ação-Ñandú! 1€&Åý", '-', '!', '€', '&', 'Å' and
    // 'ý' each become one space.
    EXPECT_EQ(Normaliza_Texto(S_Texto("ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ")), "AAAAA C EEEE IIII N OOOOO UUUU");
    EXPECT_EQ(Normaliza_Texto(S_Texto("àáâãä ç èéêë ìíîï ñ òóôõö ùúûü")), "aaaaa c eeee iiii n ooooo uuuu");
    EXPECT_EQ(Normaliza_Texto(S_Texto("Ação-Ñandú! 1€&Åý")), "Acao Nandu  1    ");
}

// From the rows: non-digits are stripped, and a mask applies only when the digit count fits it;
// otherwise the bare digits come back. MASCARA_VALOR treats the last two digits as cents from
// three digits up. Phones take 10 digits, or 7–8 digits with "(00)". CODIGO_ZEROS fills with zeros
// (9 digits get a trailing 0 in the fourth group). MASCARA_NOME trims and capitalises each word.
// Unknown kind 42 just keeps the digits.
TEST(UtilDLL_Texto, Masks) {
    struct Caso {
        const char* texto;
        int tipo;
        const char* esperado;
    } casos[] = {
        {"12345678000195", MASCARA_CNPJ, "12.345.678/0001-95"},
        {"12.345.678/0001-95", MASCARA_CNPJ, "12.345.678/0001-95"},
        {"1234567800019", MASCARA_CNPJ, "1234567800019"},
        {"01310-100", MASCARA_CEP, "01.310-100"},
        {"0131010", MASCARA_CEP, "0131010"},
        {"12345678909", MASCARA_CPF, "123.456.789-09"},
        {"123.456.789", MASCARA_CPF, "123456789"},
        {"5", MASCARA_VALOR, "5"},
        {"12", MASCARA_VALOR, "12"},
        {"123", MASCARA_VALOR, "1,23"},
        {"123456", MASCARA_VALOR, "1.234,56"},
        {"1234567", MASCARA_VALOR, "12.345,67"},
        {"R$ 1.234.567,89", MASCARA_VALOR, "1.234.567,89"},
        {"", MASCARA_VALOR, ""},
        {"1133334444", MASCARA_TELEFONE, "(11) 3333-4444"},
        {"33334444", MASCARA_TELEFONE, "(00) 3333-4444"},
        {"3333444", MASCARA_TELEFONE, "(00) 3333-444"},
        {"11933334444", MASCARA_TELEFONE, "11933334444"},
        {"", MASCARA_TELEFONE, ""},
        {"3004", MASCARA_CODIGO_ZEROS, "3004.00.00"},
        {"30049099", MASCARA_CODIGO_ZEROS, "3004.90.99"},
        {"300490991", MASCARA_CODIGO_ZEROS, "3004.90.99.10"},
        {"3004909912", MASCARA_CODIGO_ZEROS, "3004.90.99.12"},
        {"30049099123", MASCARA_CODIGO_ZEROS, "30049099123"},
        {"3004", MASCARA_CODIGO_BRANCOS, "3004.  .  "},
        {"300490", MASCARA_CODIGO_BRANCOS, "3004.90.  "},
        {"300490991", MASCARA_CODIGO_BRANCOS, "300490991"},
        {"3004", MASCARA_CODIGO10_BRANCOS, "3004.  .  "},
        {"3004909912", MASCARA_CODIGO10_BRANCOS, "3004.90.99.12"},
        {"  joão da SILVA  ", MASCARA_NOME, "João Da Silva"},
        {"rua 25 de março", MASCARA_NOME, "Rua 25 De Março"},
        {"12345678000195", MASCARA_CNPJ_CPF, "12.345.678/0001-95"},
        {"12345678909", MASCARA_CNPJ_CPF, "123.456.789-09"},
        {"123", MASCARA_CNPJ_CPF, "123"},
        {"1234567", MASCARA_7DIGITOS, "12.345.67"},
        {"123456", MASCARA_7DIGITOS, "123456"},
        {"123456789012", MASCARA_12DIGITOS, "1234.5678.9012"},
        {"12345678901", MASCARA_12DIGITOS, "12345678901"},
        {"a1b2", 42, "12"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Formata_Mascara(S_Texto(c.texto), c.tipo), S_Texto(c.esperado))
            << c.texto << " kind " << c.tipo;
}

// In text mode, non-taxed kinds give two-letter codes and a taxed rate is written with one
// decimal, rounded half up (7.25 -> 7.3, 7.35 -> 7.4). In numeric mode, ST, exempt and service
// give fixed slots, and non-taxed or unknown kinds give 7. Taxed codes depend on the seven
// AliquotaEcf slots set here, so the slot values and expected codes must change together.
TEST(UtilDLL_Texto, FiscalPrinterTaxCodes) {
    mrqtest::useDatabase();
    // Slots of a printer whose rates differ from the usual ones.
    const char* aliquotasEcf[] = {"7.00", "12.00", "4.00", "18.00", "", "25.00", "3.5"};
    // The slots must be stored before any numeric-mode call reads them; the fifth is left empty on
    // purpose.
    for (int i = 0; i < 7; ++i)
        ParametrosHost::Definir(ParametrosHost::AliquotaEcf(i), QString::fromLatin1(aliquotasEcf[i]));

    struct Caso {
        int situacao;
        bool numerico;
        const char* aliquota;
        const char* esperado;
    } casos[] = {
        {TRIB_SUBSTITUICAO, false, "0", "ST"},
        {TRIB_ISENTO, false, "0", "IS"},
        {TRIB_NAO_TRIBUTADO, false, "0", "NT"},
        {TRIB_TRIBUTADO, false, "18", "18.0"},
        {TRIB_TRIBUTADO, false, "17.5", "17.5"},
        {TRIB_TRIBUTADO, false, "7.25", "7.3"},
        {TRIB_TRIBUTADO, false, "7.35", "7.4"},
        {TRIB_SERVICO, false, "0", "SU"},
        {TRIB_SUBSTITUICAO, true, "0", "0"},
        {TRIB_ISENTO, true, "0", "8"},
        {TRIB_SERVICO, true, "0", "9"},
        {TRIB_NAO_TRIBUTADO, true, "0", "7"},
        {99, true, "0", "7"},
        {TRIB_TRIBUTADO, true, "7", "1"},
        {TRIB_TRIBUTADO, true, "12", "2"},
        {TRIB_TRIBUTADO, true, "17", "3"},
        {TRIB_TRIBUTADO, true, "17.5", "3"},
        {TRIB_TRIBUTADO, true, "18.99", "4"},
        {TRIB_TRIBUTADO, true, "19", "5"},
        {TRIB_TRIBUTADO, true, "25", "6"},
        {TRIB_TRIBUTADO, true, "27", "10"},
        {TRIB_TRIBUTADO, true, "4", "3"},  // parameter 159
        {TRIB_TRIBUTADO, true, "3.5", "10"},
        {TRIB_TRIBUTADO, true, "3.4", "7"},  // parameter 163
        {TRIB_TRIBUTADO, true, "0", "7"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Codifica_Tributacao(c.situacao, c.numerico, C_Texto(c.aliquota)), S_Texto(c.esperado))
            << c.situacao << " " << c.numerico << " " << c.aliquota;
    // try/catch is used instead of EXPECT_THROW so the exception's message text can be checked
    // too.
    try {
        Codifica_Tributacao(5, false, Currency());
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), S_Texto("Tributação inválida, impossível codificar"));
    }
}

// Trunca_Valor cuts toward zero without rounding, for negatives as well. Negative places act as 0.
// Both argument orders are provided.
TEST(UtilDLL_Texto, NumbersDatesAndFlags) {
    struct Trunc {
        int casas;
        const char* valor;
        const char* esperado;
    } truncs[] = {{2, "1.2399", "1.23"}, {2, "-1.2399", "-1.23"}, {0, "9.9999", "9"},
                  {3, "0.0009", "0"},    {4, "1.2345", "1.2345"}, {-1, "5.5", "5"}};
    for (const auto& c : truncs)
        EXPECT_EQ(Trunca_Valor(c.casas, C_Texto(c.valor)), C_Texto(c.esperado)) << c.valor;
    EXPECT_EQ(Trunca_Valor(C_Texto("1.2399"), 2), C_Texto("1.23"));

    // Days are counted from 2000-01-01. Earlier dates and an invalid QDate give 0, not a negative
    // count. Trace for 2024-03-15: 24 years with 6 leap years = 8766, plus 31 + 29 + 14 = 74,
    // gives 8840.
    EXPECT_EQ(Dias_Desde_2000(QDate(2000, 1, 1)), 0);
    EXPECT_EQ(Dias_Desde_2000(QDate(2000, 1, 2)), 1);
    EXPECT_EQ(Dias_Desde_2000(QDate(1999, 12, 31)), 0);
    EXPECT_EQ(Dias_Desde_2000(QDate(2024, 3, 15)), 8840);
    EXPECT_EQ(Dias_Desde_2000(QDate()), 0);

    struct Iso {
        const char* texto;
        const char* esperado;
    } isos[] = {{"2024-03-15", "15/03/2024"},
                {" 2024-03-05 10:20:30", "05/03/2024"},
                {"   ", ""},
                {"", ""},
                {"0000-00-00", ""},
                {"15/03/2024", ""},
                {"2024-02-30", ""}};
    // A leading space and a time part are ignored. Blank text, a zero date, a date already in
    // day/month/year form and an impossible date all give "".
    for (const auto& c : isos) EXPECT_EQ(Data_ISO_To_BR(S_Texto(c.texto)), S_Texto(c.esperado)) << c.texto;

    struct MesAno {
        QDate a, b;
        int esperado;
    } meses[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 31), 0},   {QDate(2024, 3, 15), QDate(2024, 3, 15), 0},
        {QDate(2024, 2, 29), QDate(2024, 3, 1), -1},  {QDate(2024, 4, 1), QDate(2024, 3, 31), 1},
        {QDate(2023, 12, 31), QDate(2024, 1, 1), -1}, {QDate(2025, 1, 1), QDate(2024, 12, 1), 1},
    };
    // Only year and month are compared: -1 when the first is earlier, 1 when later, 0 for any two
    // days of the same month.
    for (const auto& c : meses)
        EXPECT_EQ(Compara_MesAno(c.a, c.b), c.esperado) << c.a.toString().toStdString();

    EXPECT_EQ(BoolToTrueFalse(true), "true");
    EXPECT_EQ(BoolToTrueFalse(false), "false");
    EXPECT_EQ(BoolToString(true), "1");
    EXPECT_EQ(BoolToString(false), "0");
    // Only the exact text "1" is true; padded ones and words such as "true" or "SIM" are false.
    for (const char* t : {"0", "", "true", " 1", "1 ", "T", "SIM"}) {
        EXPECT_FALSE(StringToBool(S_Texto(t))) << t;
        EXPECT_FALSE(Str_To_Bool01(S_Texto(t))) << t;
    }
    EXPECT_TRUE(StringToBool("1"));
    EXPECT_TRUE(Str_To_Bool01("1"));
    EXPECT_EQ(IIf(true, QString("a"), QString("b")), "a");
    EXPECT_EQ(IIf(false, 1, 2), 2);

    struct Frete {
        TModalidadeFrete modalidade;
        int codigo;
    } fretes[] = {{TModalidadeFrete::Remetente, 0},           {TModalidadeFrete::Destinatario, 1},
                  {TModalidadeFrete::Terceiros, 2},           {TModalidadeFrete::ProprioRemetente, 3},
                  {TModalidadeFrete::ProprioDestinatario, 4}, {TModalidadeFrete::SemFrete, 9}};
    // The modes map to codes 0–4 and 9. Decoding any other code, such as 5 or -1, falls back to
    // SemFrete.
    for (const auto& c : fretes) {
        EXPECT_EQ(Codifica_ModalidadeFrete(c.modalidade), c.codigo);
        EXPECT_EQ(Decodifica_ModalidadeFrete(c.codigo), c.modalidade);
    }
    EXPECT_EQ(Decodifica_ModalidadeFrete(5), TModalidadeFrete::SemFrete);
    EXPECT_EQ(Decodifica_ModalidadeFrete(-1), TModalidadeFrete::SemFrete);
}

// Digests of the Windows-1252 bytes, as the other terminals of the chain compute them.
TEST(UtilDLL_Texto, MD5OfTheWindows1252Bytes) {
    // The text is encoded as Windows-1252 before hashing, so accented letters and € hash over
    // their single code-page bytes.
    struct Caso {
        const char* texto;
        const char* md5;
    } casos[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"ação", "ae4a7803202641a834921dad2d15bb2c"},
        {"€", "8d39dd7eef115ea6975446ef4082951f"},
        {"ã", "69b7a7308ee1b065aa308e63c44ae0f3"},
        {"ç", "9d5a273e0fb6aebca825009ee2363e2c"},
        {"é", "3406877694691ddd1dfb0aca54681407"},
        {"Preço: 1,99 € — café", "764b154596bd93d1bbb86bbe7e07cae5"},
    };
    for (const auto& c : casos) EXPECT_EQ(MD5String(S_Texto(c.texto)), QString::fromLatin1(c.md5)) << c.texto;
    // MD5Texto returns its input unchanged.
    EXPECT_EQ(MD5Texto(S_Texto("ação")), S_Texto("ação"));
}

// The code page both ways, for short texts and long ones (converted a block at a time when ASCII):
// every byte of a text where its one non-ASCII character falls.
TEST(UtilDLL_Texto, Windows1252BothWays) {
    const QString longo(100, QLatin1Char('a'));
    struct Caso {
        QString texto;
        QByteArray bytes;
        QString lido;  // the bytes read back
    };
    // Characters with no code-page byte become '?': U+0085, U+0100, and the emoji's surrogate
    // pair, which yields a single '?'. Byte 0x81 reads back as U+0081. NUL is kept because the
    // QByteArray is built with an explicit length.
    const Caso casos[] = {
        {"", "", ""},
        {"abc", "abc", "abc"},
        {longo, longo.toLatin1(), longo},
        {longo + "é", longo.toLatin1() + "\xE9", longo + "é"},
        {"é" + longo, "\xE9" + longo.toLatin1(), "é" + longo},
        {longo + "€" + longo, longo.toLatin1() + "\x80" + longo.toLatin1(), longo + "€" + longo},
        {longo + QChar(0x81) + QChar(0x85), longo.toLatin1() + "\x81?", longo + QChar(0x81) + "?"},
        {longo + QChar(0x0100) + QString::fromUtf8("😀"), longo.toLatin1() + "??", longo + "??"},
        {QString("a") + QChar(0) + "b", QByteArray("a\0b", 3), QString("a") + QChar(0) + "b"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Win1252::encode(c.texto), c.bytes) << c.texto.toStdString();
        EXPECT_EQ(Win1252::decode(c.bytes), c.lido) << c.texto.toStdString();
    }
}

// File bytes are decoded as Windows-1252 and CRLF is kept as written. A missing file gives an
// empty text instead of an error.
TEST(UtilDLL_Texto, ReadsTextFilesAsWindows1252) {
    QTemporaryDir dir;
    const QString caminho = dir.filePath("a.txt");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Pre\xE7o \x80 1\r\nfim");
    f.close();
    EXPECT_EQ(Le_Arquivo_Texto(caminho), S_Texto("Preço € 1\r\nfim"));
    EXPECT_EQ(Le_Arquivo_Texto(dir.filePath("nao_existe.txt")), "");

    // Written back as Windows-1252 with CRLF, replacing the file; a missing folder fails.
    ASSERT_TRUE(Grava_Arquivo_Texto(caminho, {S_Texto("ação €"), "", "x"}));
    // Every item, including the last and empty ones, is followed by CRLF.
    QFile g(caminho);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("a\xE7\xE3o \x80\r\n\r\nx\r\n"));
    // A missing folder makes the write return false; it is not created.
    EXPECT_FALSE(Grava_Arquivo_Texto(dir.filePath("falta/a.txt"), {"x"}));
}

// The rows show the build is the last dot-separated part and the release is the one before it. "7"
// has build 7, and "1.2." has release 2 with an empty build. Parts that are missing or not numbers
// read as 0.
TEST(UtilDLL_Texto, Versions) {
    struct Partes {
        const char* versao;
        int release, build;
    } partes[] = {{"1.2.3.45", 3, 45}, {"2.1.0.9", 0, 9}, {"7", 0, 7},
                  {"1.2.x.y", 0, 0},   {"", 0, 0},        {"1.2.", 2, 0}};
    for (const auto& c : partes) {
        EXPECT_EQ(Get_ReleaseVersao(S_Texto(c.versao)), c.release) << c.versao;
        EXPECT_EQ(Get_BuildVersao(S_Texto(c.versao)), c.build) << c.versao;
    }
    struct Caso {
        const char* primeira;
        const char* segunda;
        bool atende;
    } casos[] = {
        {"2.1.0.9", "2.1.1.0", false},  {"2.1.1.0", "2.1.0.9", true},  {"2.1.1.0", "2.1.1.0", true},
        {"2.1.1.9", "2.1.1.10", false}, {"2.1.1.10", "2.1.1.9", true},  // numbers, not texts
        {"9.9.1.0", "1.1.1.5", false},                                  // only release and build are compared
        {"1.0.2.0", "9.9.1.99", true},
    };
    // True when the first version is equal to or newer than the second.
    for (const auto& c : casos)
        EXPECT_EQ(Compara_Versao(S_Texto(c.primeira), S_Texto(c.segunda)), c.atende)
            << c.primeira << " vs " << c.segunda;

    // Versao_Minima_Atendida compares the given minimum with the stored VersaoBanco. It is true
    // when the stored version reaches it, so the parameter must be set first.
    mrqtest::useDatabase();
    ParametrosHost::Definir(ParametroHost::VersaoBanco, "138.1.2.15");
    EXPECT_TRUE(Versao_Minima_Atendida("138.1.2.15"));
    EXPECT_TRUE(Versao_Minima_Atendida("138.1.1.99"));
    EXPECT_FALSE(Versao_Minima_Atendida("138.1.2.16"));
    EXPECT_FALSE(Versao_Minima_Atendida("138.1.3.0"));
}

}  // namespace
