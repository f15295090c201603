// The QR image of the DANFE NFC-e decodes, with an outside reader (zbarimg), to exactly the text it
// was drawn from: a layout 4.00 offline text, a layout 3.10 text with "&" and "=", and a short one.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/engines/ImagemQRCode.h"
#include "platform/engines/nfe/QRCodeNFCe.h"

namespace {

QString lerQRCode(const QString& arquivo) {
    QProcess p;
    p.start("zbarimg", {"--raw", "-q", arquivo});
    if (!p.waitForFinished(60000)) return "<zbarimg não terminou>";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(ImagemQRCode, DecodesToTheTextItWasDrawnFrom) {
    const nfexml::DadosQRCodeV2 d{"35261211222333000181650010000001231000001236",
                                  2,
                                  true,
                                  "2026-12-13T10:30:05-03:00",
                                  "35.50",
                                  "nUtzR0n4Cmd0i5hV5u0j5e5b1cY=",
                                  "000001",
                                  "A1B2C3D4E5F6"};
    const std::string textos[] = {
        nfexml::TextoQRCodeV2("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode", d),
        "https://nfce.exemplo.gov.br/consulta?chNFe=35261211222333000181650010000001231000001236&nVersao=100&"
        "tpAmb=2&dhEmi=323032362D31322D3133&vNF=35.50&vICMS=6.39&cIdToken=000001&cHashQRCode="
        "c0e5f30b699505ba1b933b54ee0f214732d41d7e",
        "x",
    };
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    int n = 0;
    for (const std::string& texto : textos) {
        const QString arquivo = pasta.filePath(QString("qr%1.png").arg(++n));
        ASSERT_TRUE(quornfe::GravarQRCodePNG(texto, 4, arquivo.toStdString())) << texto;
        EXPECT_EQ(lerQRCode(arquivo).toStdString(), texto);
    }
    // A picture to look at.
    const QString galeria = QDir(qEnvironmentVariable("MRQ415_BUILD_DIR")).filePath("gallery");
    QDir().mkpath(galeria);
    quornfe::GravarQRCodePNG(textos[0], 4, QDir(galeria).filePath("qrcode_nfce.png").toStdString());
}

TEST(ImagemQRCode, NothingToDrawForAnEmptyText) {
    EXPECT_EQ(quornfe::ImagemQRCode("", 4), nullptr);
    EXPECT_EQ(quornfe::ImagemQRCode("abc", 0), nullptr);
}
