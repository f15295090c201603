// The lot list text: fixed 68-character entries, counts of partial texts, strict and lenient fields.
#include <gtest/gtest.h>

#include "platform/host/Exception.h"
#include "products/uClass_Lote.h"

namespace {

// Holds the fields decoded from one lot-string entry.
struct Lote {
    QString lote;
    QDate fabricacao, validade;
    std::int32_t qtde = 0;
    QString registro;
};

// Decodes entry n of the list into a fresh Lote.
Lote decodifica(const QString& lista, int n) {
    Lote l;
    TClass_Lote::Get_LoteString(lista, n, l.lote, l.fabricacao, l.validade, l.qtde, l.registro);
    return l;
}

// Builds a list with a single entry. The last argument true empties the list first.
QString umaEntrada(const QString& lote, QDate validade, std::int32_t qtde, const QString& registro = "",
                   QDate fabricacao = QDate()) {
    QString lista;
    TClass_Lote::Add_LoteToString(lista, lote, fabricacao, validade, qtde, registro, true);
    return lista;
}

TEST(LoteString, EntryHasTheExactLayoutAndRoundTrips) {
    QString lista;
    // Field layout per entry, 68 characters in all: lot, 20 characters from 0; expiry, 10
    // characters from 20 as dd/MM/yyyy; quantity, 8 characters from 30, left-aligned; registry, 20
    // characters from 38; manufacture, 10 characters from 58. A missing manufacture date is
    // written as 30/12/1899.
    TClass_Lote::Add_LoteToString(lista, "AB", QDate(), QDate(2027, 3, 15), 5, "1234567890123", false);
    EXPECT_EQ(lista, QString("AB") + QString(18, ' ') + "15/03/2027" + "5" + QString(7, ' ') +
                         "1234567890123" + QString(7, ' ') + "30/12/1899");
    ASSERT_EQ(lista.size(), 68);

    const Lote l = decodifica(lista, 0);
    EXPECT_EQ(l.lote, "AB");
    EXPECT_EQ(l.validade, QDate(2027, 3, 15));
    EXPECT_EQ(l.qtde, 5);
    EXPECT_EQ(l.registro, "1234567890123");
    EXPECT_FALSE(l.fabricacao.isValid()) << "day 0 reads back as no date";
}

TEST(LoteString, SeveralEntriesKeepTheirOrderAndTotal) {
    QString lista;
    TClass_Lote::Add_LoteToString(lista, "L1", QDate(2025, 1, 2), QDate(2026, 1, 31), 10, "R1", true);
    TClass_Lote::Add_LoteToString(lista, "L2", QDate(2025, 2, 3), QDate(2026, 12, 1), -3, "R2", false);
    TClass_Lote::Add_LoteToString(lista, "L3", QDate(), QDate(2027, 6, 30), 12345678, "", false);
    ASSERT_EQ(TClass_Lote::Get_QtdeLotesString(lista), 3);
    // The second entry starts at 68, so its quantity starts at 68 + 30.
    EXPECT_EQ(lista.mid(68 + 30, 8), "-3      ") << "a negative quantity is a minus sign and the digits";

    const Lote l2 = decodifica(lista, 1);
    EXPECT_EQ(l2.lote, "L2");
    EXPECT_EQ(l2.fabricacao, QDate(2025, 2, 3));
    EXPECT_EQ(l2.validade, QDate(2026, 12, 1));
    EXPECT_EQ(l2.qtde, -3);
    // Eight digits is the widest quantity that fits.
    EXPECT_EQ(decodifica(lista, 2).qtde, 12345678);
    EXPECT_EQ(TClass_Lote::Get_QtdeTotalLotesString(lista), 10 - 3 + 12345678);

    TClass_Lote::Add_LoteToString(lista, "NOVO", QDate(), QDate(2030, 1, 1), 1, "", true);
    EXPECT_EQ(TClass_Lote::Get_QtdeLotesString(lista), 1) << "start-new empties the list first";
    EXPECT_EQ(decodifica(lista, 0).lote, "NOVO");
}

TEST(LoteString, CountsOnlyWholeEntries) {
    const QString e = umaEntrada("X", QDate(2027, 1, 1), 1);
    struct Caso {
        QString texto;
        int entradas;
    } casos[] = {{"", 0}, {e.left(67), 0}, {e, 1}, {e + e + "ABCD", 2}, {e + e.left(67), 1}};
    for (const auto& c : casos) {
        EXPECT_EQ(TClass_Lote::Get_QtdeLotesString(c.texto), c.entradas) << c.texto.size() << " characters";
        EXPECT_EQ(TClass_Lote::Get_QtdeTotalLotesString(c.texto), c.entradas * 1)
            << "the tail beyond the last whole entry is never read";
    }
}

TEST(LoteString, IndexOutsideTheListClearsTheOutputs) {
    const QString lista = umaEntrada("X", QDate(2027, 1, 1), 7, "R");
    // -1, 1 and 100 all lie outside a one-entry list. The outputs were filled beforehand so that
    // the clearing can be seen.
    for (int n : {-1, 1, 100}) {
        Lote l{"sujo", QDate(2000, 1, 1), QDate(2000, 1, 1), 99, "sujo"};
        TClass_Lote::Get_LoteString(lista, n, l.lote, l.fabricacao, l.validade, l.qtde, l.registro);
        EXPECT_TRUE(l.lote.isEmpty() && l.registro.isEmpty()) << n;
        EXPECT_FALSE(l.fabricacao.isValid() || l.validade.isValid()) << n;
        EXPECT_EQ(l.qtde, 0) << n;
    }
    Lote vazio = decodifica("", 0);
    EXPECT_TRUE(vazio.lote.isEmpty());
    EXPECT_EQ(TClass_Lote::Get_QtdeTotalLotesString(""), 0);
}

TEST(LoteString, TextFieldsAreCutAndTrimmed) {
    // The 25-character lot is cut to its first 20 characters, "  ABCDEFGHIJKLMNOPQR", and the two
    // leading blanks are lost on decoding. The 24-character registry is cut to 20.
    const QString lista =
        umaEntrada("  ABCDEFGHIJKLMNOPQRSTUVW", QDate(2027, 1, 1), 1, "123456789012345678901234");
    ASSERT_EQ(lista.size(), 68);
    const Lote l = decodifica(lista, 0);
    EXPECT_EQ(l.lote, "ABCDEFGHIJKLMNOPQR") << "cut to 20, then leading blanks lost on decoding";
    EXPECT_EQ(l.registro, "12345678901234567890");
}

TEST(LoteString, QuantityTooWideIsRefusedNotCut) {
    QString lista = umaEntrada("A", QDate(2027, 1, 1), 1);
    try {
        TClass_Lote::Add_LoteToString(lista, "B", QDate(), QDate(2027, 1, 1), 123456789, "", false);
        FAIL() << "a nine-digit quantity must not be stored as its first eight digits";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "Erro em TClass_Lote.Add_LoteToString: quantidade 123456789 não cabe em 8 posições");
    }
    // The failed call leaves the list with its single entry.
    EXPECT_EQ(TClass_Lote::Get_QtdeLotesString(lista), 1) << "the list is left as it was";
    // -9999999 is a minus sign and seven digits, which is 8 characters. -10000000 needs 9.
    EXPECT_NO_THROW(
        TClass_Lote::Add_LoteToString(lista, "C", QDate(), QDate(2027, 1, 1), -9999999, "", false));
    EXPECT_THROW(TClass_Lote::Add_LoteToString(lista, "C", QDate(), QDate(2027, 1, 1), -10000000, "", false),
                 Exception);
}

TEST(LoteString, BlankExpiryOrQuantityRaisesBlankManufactureReadsZero) {
    // Each case overwrites one field of a copy of a good entry. Manufacture 2025-05-05 is set so
    // that its blanking can be seen.
    const QString boa = umaEntrada("L", QDate(2027, 1, 1), 4, "R", QDate(2025, 5, 5));
    struct Caso {
        const char* nome;
        int inicio, largura;
        QString valor;
        bool falha;
        QString mensagem;
    } casos[] = {
        {"blank expiry", 20, 10, QString(10, ' '), true, "'          ' não é uma data válida"},
        {"bad expiry", 20, 10, "31/02/2027", true, "'31/02/2027' não é uma data válida"},
        {"blank quantity", 30, 8, QString(8, ' '), true, "'        ' não é um valor inteiro válido"},
        {"letters in quantity", 30, 8, "12A     ", true, "'12A     ' não é um valor inteiro válido"},
        {"blank manufacture", 58, 10, QString(10, ' '), false, ""},
        {"bad manufacture", 58, 10, "99/99/9999", false, ""},
    };
    for (const auto& c : casos) {
        QString entrada = boa;
        entrada.replace(c.inicio, c.largura, c.valor);
        // The changed entry is placed second, so entry 0 still decodes while entry 1 fails.
        const QString lista = boa + entrada;
        if (c.falha) {
            try {
                decodifica(lista, 1);
                ADD_FAILURE() << c.nome;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), c.mensagem) << c.nome;
            }
            // The total decodes every entry, so a bad expiry or quantity anywhere makes it throw.
            EXPECT_THROW(TClass_Lote::Get_QtdeTotalLotesString(lista), Exception) << c.nome;
            EXPECT_EQ(decodifica(lista, 0).qtde, 4) << "the good entry still decodes";
        } else {
            const Lote l = decodifica(lista, 1);
            EXPECT_FALSE(l.fabricacao.isValid()) << c.nome;
            EXPECT_EQ(l.qtde, 4) << c.nome;
            // The manufacture field is not checked: 4 + 4 = 8.
            EXPECT_EQ(TClass_Lote::Get_QtdeTotalLotesString(lista), 8) << c.nome;
        }
    }
}

}  // namespace
