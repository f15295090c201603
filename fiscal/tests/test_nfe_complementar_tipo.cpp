// Type codes of complementary NF-e notes.
#include <gtest/gtest.h>

#include "fiscal/uClass_NFeComplementar.h"
#include "platform/host/Exception.h"

namespace {

// Both overloads, int and uint8_t, must map 0, 1 and 2 to themselves. The string of note types
// lists only "1,2", leaving 0 out.
TEST(NFeComplementarTipo, KindsZeroToTwoAreTheirOwnCodes) {
    for (int tipo : {0, 1, 2}) {
        EXPECT_EQ(TClass_NFeComplementar::Get_NumTipo(tipo), tipo);
        EXPECT_EQ(TClass_NFeComplementar::Get_NumTipo(static_cast<std::uint8_t>(tipo)), tipo);
    }
    EXPECT_EQ(TClass_NFeComplementar::Get_TiposNota_Str(), "1,2");
}

TEST(NFeComplementarTipo, OtherKindsAreRefused) {
    // -1 and 256 cover the int overload past both ends of the uint8_t range. Every refused value
    // must raise Exception with the same message, and ADD_FAILURE marks a value that did not
    // throw.
    for (int tipo : {3, -1, 255, 256}) {
        try {
            TClass_NFeComplementar::Get_NumTipo(tipo);
            ADD_FAILURE() << tipo;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Erro em TClass_NFeComplementar.Get_NumTipo Operação nao definida")
                << tipo;
        }
    }
    // The uint8_t overload refuses 3 as well.
    EXPECT_THROW(TClass_NFeComplementar::Get_NumTipo(std::uint8_t{3}), Exception);
}

}  // namespace
