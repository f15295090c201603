// The forms' window helpers: the help file, the form's icon and background picture, and bringing a
// window to the front.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

// Uses FixtureCaixas unchanged: its folder is "pasta", answers are queued with Enfileirar, and
// shown message boxes are recorded in Transcricao.
class JanelasForm : public mrqtest::FixtureCaixas {};

TEST_F(JanelasForm, MissingHelpFileIsReported) {
    // The queued empty answer dismisses the notice. The expected text shows the help file is
    // looked for under the "Help" folder of the fixture's path.
    Enfileirar(Resposta::Valor(QString()));
    Abre_Ajuda("mrq415.chm", "10", "::/t.htm", nullptr);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.texto,
              "Arquivo de Ajuda: " + pasta.path() + "/Help/mrq415.chm não localizado");
    EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Atenção"));
}

TEST_F(JanelasForm, FormIconAndBackgroundPictures) {
    QDir(pasta.path()).mkdir("icones");
    QWidget form;
    form.setWindowTitle("Transferência");
    auto* fundo = new QLabel(&form);
    form.resize(200, 100);

    // Nothing there: nothing happens.
    Seta_Icone_Form(&form);
    Carrega_Fundo_Form(&form, fundo, 1, true);
    EXPECT_TRUE(form.windowIcon().isNull());
    EXPECT_TRUE(fundo->pixmap().isNull());
    EXPECT_EQ(fundo->geometry(), form.rect()) << "fill is applied even without a picture";

    QImage img(8, 6, QImage::Format_ARGB32);
    img.fill(Qt::darkCyan);
    // The same 8x6 picture is saved as "fundo.jpg" and, in PNG format, as "quorvel.ico". Index 1
    // loads "fundo.jpg", and the call also sets the window icon.
    ASSERT_TRUE(img.save(pasta.path() + "/icones/fundo.jpg", "JPEG"));
    ASSERT_TRUE(img.save(pasta.path() + "/icones/quorvel.ico", "PNG"));
    Carrega_Fundo_Form(&form, fundo, 1, false);
    EXPECT_FALSE(form.windowIcon().isNull());
    ASSERT_FALSE(fundo->pixmap().isNull());
    // Masking each channel with 0xF0F0F0 ignores the small colour changes that JPEG compression
    // introduces.
    EXPECT_EQ(fundo->pixmap().toImage().pixelColor(2, 2).rgb() & 0xF0F0F0,
              QColor(Qt::darkCyan).rgb() & 0xF0F0F0);
    EXPECT_TRUE(fundo->hasScaledContents());

    // A file that is no picture: an empty image, and for the icon a notice.
    QFile ruim(pasta.path() + "/icones/topo.jpg");
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    ruim.write("not a picture");
    ruim.close();
    // Index 0 reads "topo.jpg", which holds no picture, so the label's pixmap becomes null again.
    Carrega_Fundo_Form(&form, fundo, 0, false);
    EXPECT_TRUE(fundo->pixmap().isNull());
    QFile::remove(pasta.path() + "/icones/quorvel.ico");
    QFile::copy(pasta.path() + "/icones/topo.jpg", pasta.path() + "/icones/quorvel.ico");
    // Input is blocked before the bad icon is loaded, so the check at the end shows that the error
    // notice unblocks it. The notice names the icon path with backslashes and the form's title.
    Bloqueia_Entrada(true);
    Enfileirar(Resposta::Valor(QString()));
    Seta_Icone_Form(&form);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.texto, "Erro setando icone \\icones\\quorvel.ico para Transferência");
    EXPECT_FALSE(Entrada_Bloqueada());
}

TEST_F(JanelasForm, WindowBroughtToTheFront) {
    QWidget a, b;
    a.show();
    b.show();
    b.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
    a.showMinimized();
    // A minimized window is restored and activated, and true is returned. A window already in
    // front also gives true, while null gives false.
    EXPECT_TRUE(Forca_JanelaFrente(&a));
    EXPECT_FALSE(a.isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &a);
    EXPECT_TRUE(Forca_JanelaFrente(&a)) << "already in front";
    EXPECT_FALSE(Forca_JanelaFrente(nullptr));
}

}  // namespace
