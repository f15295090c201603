// The QR code of an NFC-e of layout 4.00 over CSC, environment and contingency cases, against texts
// and SHA-1 digests worked out apart from the program from the published rule.

#include <gtest/gtest.h>

#include "platform/engines/nfe/QRCodeNFCe.h"

namespace {

const std::string kChave = "35261211222333000181650010000001231000001236";

}  // namespace

TEST(QRCodeNFCe, ParametersAndDigestOfEachCase) {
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
         "|2|2|13|35.50|6E55747A52306E34436D6430693568563575306A356535623163593D|1|"
         "3BE129E345DEFB1383776C7F8B8800668D276863"},
        {"production, offline, another CSC and day",
         {kChave, 1, true, "2026-12-05T23:59:59-04:00", "1200.00", "AbC=", "2", "CSC2"},
         "|2|1|05|1200.00|4162433D|2|4DFB1415A9E421F2BA97F5DA2F2DB54CF68B38D1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(nfexml::ParametroQRCodeV2(c.d), kChave + c.esperado);
    }
}

TEST(QRCodeNFCe, AddressGetsItsParameterOnce) {
    const nfexml::DadosQRCodeV2 d{kChave, 2, false, "", "", "", "000001", "A1B2C3D4E5F6"};
    const std::string p = nfexml::ParametroQRCodeV2(d);
    EXPECT_EQ(nfexml::TextoQRCodeV2("http://sefaz/qrcode", d), "http://sefaz/qrcode?p=" + p);
    EXPECT_EQ(nfexml::TextoQRCodeV2("http://sefaz/qrcode?", d), "http://sefaz/qrcode?p=" + p);
    EXPECT_EQ(nfexml::TextoQRCodeV2("http://sefaz/qrcode?p=", d), "http://sefaz/qrcode?p=" + p);
}
