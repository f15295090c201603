// Quantity-discount rule texts and the per-workstation process codes.
#include <gtest/gtest.h>

#include "masterdata/uClass_DesdobraDesconto.h"

// A rule is three quantity characters, a two-character comparison and a five-digit percentage in
// hundredths. For "1A2.=00550" the letter is dropped to give quantity 12, ".=" gives comparison 2,
// and 550 gives 5.5000.
TEST(DesdobraDesconto, DecodesTheThreePiecesOfARule) {
    struct Caso {
        const char* regra;
        std::uint8_t comparacaoAntes;
        std::int32_t quantidade;
        std::uint8_t comparacao;
        const char* percentual;
    } casos[] = {
        {"003>=01000", 0, 3, 1, "10.0000"},  {"1A2.=00550", 0, 12, 2, "5.5000"},
        {"          ", 2, 1, 1, "0.0000"},   {"", 2, 1, 1, "0.0000"},
        {"0051", 2, 5, 2, "0.0000"},          // 4 characters: no percentage, comparison kept
        {"ABC>=0X050", 0, 1, 1, "0.0000"},    // no digit: quantity 1; a bad number: 0 %
        {"010<=01999", 2, 10, 2, "19.9900"},  // an unknown comparison keeps the caller's value
    };
    TClass_DesdobraDesconto d;
    for (const Caso& c : casos) {
        TReg_DesdobraDesconto r;
        // Presetting the comparison shows which rules overwrite it: a blank or empty rule sets 1
        // even over a preset 2.
        r.Comparacao = c.comparacaoAntes;
        QString status;
        d.Decode_Desconto(c.regra, r, status);
        EXPECT_EQ(status, "") << c.regra;
        EXPECT_EQ(r.Quantidade, c.quantidade) << c.regra;
        EXPECT_EQ(r.Comparacao, c.comparacao) << c.regra;
        EXPECT_EQ(r.Percentual.toString(4), c.percentual) << c.regra;
    }
}

TEST(DesdobraDesconto, ProcessesRunPerWorkstation) {
    // Case counts: "D" and "O" are in the set, while "d" and "o" are not.
    for (QChar c : QStringView(u"!\"':DO")) EXPECT_TRUE(InProcessosExecPorTerminal(c)) << c.toLatin1();
    for (QChar c : QStringView(u"dox A1;")) EXPECT_FALSE(InProcessosExecPorTerminal(c)) << c.toLatin1();
}
