// The QR code of an NFC-e of layout 4.00 over CSC, environment and contingency cases, against texts
// and SHA-1 digests worked out apart from the program from the published rule.

#include <gtest/gtest.h>

#include "platform/engines/nfe/QRCodeNFCe.h"

namespace {

// The key of every case in the first test; the loop puts it in front of each expected text.
const std::string kChave = "35261211222333000181650010000001231000001236";

}  // namespace

TEST(QRCodeNFCe, ParametersAndDigestOfEachCase) {
    // The data fills DadosQRCodeV2 in order: key, environment, contingency flag, emission time,
    // total, digest value, CSC identifier and CSC. The expected text is what follows the key.
    struct Caso {
        const char* nome;
        nfexml::DadosQRCodeV2 d;
        std::string esperado;
    } casos[] = {
        {"homologation, online",
         {kChave, 2, false, "", "", "", "000001", "A1B2C3D4E5F6"},
         "|2|2|1|BF7ED30CCAD8750945F0699BC6112C033B66F240"},
        {"production, online, identifier without its leading zeros",
         {kChave, 1, false, "", "", "", "000012", "CSCPRODUCAO123"},
         "|2|1|12|9B8594C73BE8DF1FD307A413BA60005F0E050BD4"},
        {"homologation, offline contingency: day, total and digest value in hexadecimal",
         {kChave, 2, true, "2026-12-13T10:30:05-03:00", "35.50", "nUtzR0n4Cmd0i5hV5u0j5e5b1cY=", "000001",
          "A1B2C3D4E5F6"},
         "|2|2|13|35.50|6e55747a52306e34436d6430693568563575306a356535623163593d|1|"
         "ED92BB3D315EE233DCFB79E2F806B7573890889E"},
        {"production, offline, another CSC and day",
         {kChave, 1, true, "2026-12-05T23:59:59-04:00", "1200.00", "AbC=", "2", "CSC2"},
         "|2|1|05|1200.00|4162433d|2|12727417CECABC73886C08ABC8A57ACDCB934064"},
    };
    // Online cases expect version 2, the environment, the identifier without leading zeros
    // ("000012" gives "12") and the hash. Offline cases add the day of the month ("2026-12-05…"
    // gives "05"), the total as written and the digest value's characters as lowercase hex ("AbC="
    // gives "4162433d") before the identifier.
    for (const Caso& c : casos) {
        // Names the failing case in the report, since every case shares one EXPECT.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(nfexml::ParametroQRCodeV2(c.d), kChave + c.esperado);
    }
}

// The worked examples of the NFC-e QR code manual (version 2), online and in offline contingency:
// the digest value's hexadecimal in lower case, the hash in upper case, as the manual prints them.
TEST(QRCodeNFCe, ManualsWorkedExamples) {
    const std::string csc = "SEU-CODIGO-CSC-CONTRIBUINTE-36-CARACTERES";
    // Production and online: the identifier "000001" is printed as "1".
    const nfexml::DadosQRCodeV2 online{
        "28170800156225000131650110000151341562040824", 1, false, "", "", "", "000001", csc};
    EXPECT_EQ(
        nfexml::TextoQRCodeV2("http://www.sefazexemplo.gov.br/nfce/qrcode?p=", online),
        "http://www.sefazexemplo.gov.br/nfce/qrcode?p=28170800156225000131650110000151341562040824|2|1|1|"
        "DC6AE2C2B9A992BE59679AC365E29922DE6B7511");
    // Its key differs from the online example's; the day comes out as "02" and the identifier as
    // "1".
    const nfexml::DadosQRCodeV2 offline{"28170800156225000131650110000151349562040824",
                                        1,
                                        true,
                                        "2017-08-02T10:30:05-03:00",
                                        "60.90",
                                        "yzGYhUx1/XYYzksWB+fPR3Qc50c=",
                                        "000001",
                                        csc};
    EXPECT_EQ(
        nfexml::TextoQRCodeV2("http://www.sefazexemplo.gov.br/nfce/qrcode?p=", offline),
        "http://www.sefazexemplo.gov.br/nfce/qrcode?p=28170800156225000131650110000151349562040824|2|1|02|"
        "60.90|797a4759685578312f5859597a6b7357422b6650523351633530633d|1|"
        "4615A93BB0D7C4E780F8D30EE77EDD5BA55C7D66");
}

TEST(QRCodeNFCe, AddressGetsItsParameterOnce) {
    const nfexml::DadosQRCodeV2 d{kChave, 2, false, "", "", "", "000001", "A1B2C3D4E5F6"};
    const std::string p = nfexml::ParametroQRCodeV2(d);
    // Whether the address ends in nothing, "?" or "?p=", the text must carry exactly one "?p="
    // before the parameter.
    EXPECT_EQ(nfexml::TextoQRCodeV2("http://sefaz/qrcode", d), "http://sefaz/qrcode?p=" + p);
    EXPECT_EQ(nfexml::TextoQRCodeV2("http://sefaz/qrcode?", d), "http://sefaz/qrcode?p=" + p);
    EXPECT_EQ(nfexml::TextoQRCodeV2("http://sefaz/qrcode?p=", d), "http://sefaz/qrcode?p=" + p);
}
