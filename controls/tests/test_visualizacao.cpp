// The preview window of a report, driven as a real widget: its buttons by the report and the
// rights, paging, zoom by the mouse and by the screen, keys, printing with copies and saving
// pages as text through the file dialog; its pictures go to the gallery.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "controls/tests/RelatorioTeste.h"
#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DKPrinter.h"
#include "controls/ui/DKPrinterV.h"
#include "controls/ui/DialogoArquivo.h"
#include "controls/ui/ImpressorasSistema.h"
#include "framework/PoliticaCaixas.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

// Opens a TPrintPreview over a real TDKPrinter whose report comes from relteste. The tests check
// the buttons, paging, zoom, printing into a PDF file, saving text through the file dialog, and
// screenshots saved to the gallery. SetUp calls relteste::semCupsDoSistema, clears the
// ImpressorasSistema catalogue and uses the Windows print mode with a PDF target in the test
// folder, so printing from the preview lands in a file the tests can count. Boxes and dialogs go
// through the fixture's queue: each Enfileirar supplies an answer or a driver function for the
// next box, and Transcricao records what was shown.
class Visualizacao : public mrqtest::FixtureCaixas {
protected:
    void SetUp() override {
        FixtureCaixas::SetUp();
        relteste::semCupsDoSistema();
        ImpressorasSistema::SetCatalogo(nullptr);
        // A new printer is built for each test, so pages and copies do not carry over between
        // tests.
        impressora_ = std::make_unique<TDKPrinter>();
        impressora_->ModoDeImpressao = TPrinterMode::pmWindows;
        impressora_->TituloControlador = QStringLiteral("Relação de Transferência");
        impressora_->ArquivoPDF = arquivo(QStringLiteral("impresso.pdf"));
    }
    void TearDown() override {
        impressora_.reset();
        ImpressorasSistema::SetCatalogo(nullptr);
        FixtureCaixas::TearDown();
    }
    QString arquivo(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    // The transfer report: three pages, or one.
    void relatorio(int itens = 120) { relteste::gerar(*impressora_, relteste::itens(itens), 60); }
    // The preview is shown and pending events are processed so that layout and initial focus are
    // settled before a test reads them.
    std::unique_ptr<TPrintPreview> abrir() {
        auto v = std::make_unique<TPrintPreview>(impressora_.get());
        v->show();
        QCoreApplication::processEvents();
        return v;
    }
    // The states of first, previous, next and last, in that order.
    static QList<bool> navegacao(const TPrintPreview& v) {
        return {v.BtnPagPri->isEnabled(), v.BtnPagAnt->isEnabled(), v.BtnPagSig->isEnabled(),
                v.BtnPagUlt->isEnabled()};
    }
    std::unique_ptr<TDKPrinter> impressora_;
};

TEST_F(Visualizacao, AOnePageReportOffersNoPagingNorThePrintOfTheCurrentPage) {
    relatorio(10);
    // Ten items fit on one page, and the rest of the test depends on that.
    ASSERT_EQ(impressora_->Paginas(), 1);
    auto v = abrir();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Visualização de Relatório - DKPrinter - versão: 2.0.20"));
    // With one page all four navigation buttons are off and printing the current page is not
    // offered, while printing everything and saving stay on.
    EXPECT_EQ(navegacao(*v), (QList<bool>{false, false, false, false}));
    EXPECT_FALSE(v->btnImpAtual->isEnabled());
    EXPECT_TRUE(v->btnImpTodo->isEnabled());
    EXPECT_TRUE(v->BtnSalvar->isEnabled());
    EXPECT_EQ(v->lblPagina->text(), QStringLiteral("01"));
    EXPECT_EQ(v->lblTotal->text(), QStringLiteral("/ 01"));
    // Copies start at 1, and the copies edit holds the focus.
    EXPECT_EQ(v->ovtCopias->ValorArmazenado(), Currency::fromInteger(1));
    EXPECT_EQ(v->focusWidget(), v->ovtCopias);
    // The spin box spans 20 to 400 in steps of 5; these are the same limits the mouse zoom is
    // clamped to.
    EXPECT_EQ(v->ZoomShower->minimum(), 20);
    EXPECT_EQ(v->ZoomShower->maximum(), 400);
    EXPECT_EQ(v->ZoomShower->singleStep(), 5);
}

TEST_F(Visualizacao, RightsAndThePrintersPageDecideWhichButtonsWork) {
    relatorio();
    struct Caso {
        const char* nome;
        bool semImpressao, semGravacao;
        bool impAtual, impTodo, salvar;
    };
    // Blocking printing turns off both print buttons and leaves saving on; blocking saving only
    // turns off the save button.
    for (const Caso& c : {Caso{"printing blocked", true, false, false, false, true},
                          Caso{"saving blocked", false, true, true, true, false},
                          Caso{"both allowed", false, false, true, true, true}}) {
        TPrintPreview v(impressora_.get());
        v.BloqueioImpressao = c.semImpressao;
        v.BloqueioGravacao = c.semGravacao;
        v.show();
        EXPECT_EQ(v.btnImpAtual->isEnabled(), c.impAtual) << c.nome;
        EXPECT_EQ(v.btnImpTodo->isEnabled(), c.impTodo) << c.nome;
        EXPECT_EQ(v.BtnSalvar->isEnabled(), c.salvar) << c.nome;
    }
    // A printer that could not tell its page prints nothing from the preview.
    auto cat = std::make_unique<relteste::Catalogo>();
    cat->nomes = {QStringLiteral("Laser")};
    cat->padrao = QStringLiteral("Laser");
    cat->falhaGeometria = true;
    // The catalogue's only printer fails to report its geometry, so the printer built next cannot
    // learn its page.
    ImpressorasSistema::SetCatalogo(std::move(cat));
    Enfileirar(Resposta::Valor(QString()));
    TDKPrinter semInfo;
    semInfo.Iniciar();
    semInfo.Escrever(1, 1, QStringLiteral("x"));
    semInfo.Nova_Pagina();
    TPrintPreview v(&semInfo);
    v.show();
    EXPECT_FALSE(v.btnImpAtual->isEnabled());
    EXPECT_FALSE(v.btnImpTodo->isEnabled());
    // The report printer measures 661 by 936, while the printer without page information reports
    // 660 by 935, one unit less each way.
    EXPECT_EQ(impressora_->TamanhoVisualizacao(), QSize(661, 936)) << "A4 at 80 units per inch";
    EXPECT_EQ(semInfo.TamanhoVisualizacao(), QSize(660, 935));
}

TEST_F(Visualizacao, ButtonsAndKeysPageThroughTheReport) {
    relatorio();
    auto v = abrir();
    EXPECT_EQ(v->lblTotal->text(), QStringLiteral("/ 03"));
    // With three pages, page 1 enables only next and last; page 2 enables all four; page 3 enables
    // only first and previous.
    EXPECT_EQ(navegacao(*v), (QList<bool>{false, false, true, true}));
    QTest::mouseClick(v->BtnPagSig, Qt::LeftButton);
    EXPECT_EQ(v->PaginaAtual(), 2);
    EXPECT_EQ(v->lblPagina->text(), QStringLiteral("02"));
    EXPECT_EQ(navegacao(*v), (QList<bool>{true, true, true, true}));
    QTest::mouseClick(v->BtnPagUlt, Qt::LeftButton);
    EXPECT_EQ(v->lblPagina->text(), QStringLiteral("03"));
    EXPECT_EQ(navegacao(*v), (QList<bool>{true, true, false, false}));
    v->BtnPagSigClick();  // beyond the last page: nothing
    EXPECT_EQ(v->PaginaAtual(), 3);
    // Page Up and Page Down work from the copies edit too.
    QTest::keyClick(v->ovtCopias, Qt::Key_PageUp);
    EXPECT_EQ(v->PaginaAtual(), 2);
    QTest::keyClick(v->ovtCopias, Qt::Key_PageDown);
    QTest::keyClick(v->ovtCopias, Qt::Key_PageDown);
    EXPECT_EQ(v->PaginaAtual(), 3);
    QTest::mouseClick(v->BtnPagPri, Qt::LeftButton);
    EXPECT_EQ(v->PaginaAtual(), 1);
    EXPECT_EQ(navegacao(*v), (QList<bool>{false, false, true, true}));
    // End and Home scroll the page; Escape closes the window.
    v->SetZoom(200);
    QCoreApplication::processEvents();
    QTest::keyClick(v.get(), Qt::Key_End);
    EXPECT_GT(v->Scroller->verticalScrollBar()->value(), 0);
    QTest::keyClick(v.get(), Qt::Key_Home);
    EXPECT_EQ(v->Scroller->verticalScrollBar()->value(), 0);
    QTest::keyClick(v.get(), Qt::Key_Escape);
    // The object is still owned here after Escape, so its visibility can still be read.
    EXPECT_FALSE(v->isVisible());
}

TEST_F(Visualizacao, TheMouseZoomsInAndOutWithinTheLimits) {
    relatorio();
    auto v = abrir();
    struct Caso {
        double de;
        Qt::MouseButton botao;
        double para;
    };
    // A left click adds 40 and a right click subtracts 40, clamped to 20 through 400: 380 becomes
    // 400, 100 becomes 140, 40 becomes 20 and 200 becomes 160, and the spin box follows each time.
    for (const Caso& c :
         {Caso{380, Qt::LeftButton, 400}, Caso{400, Qt::LeftButton, 400}, Caso{100, Qt::LeftButton, 140},
          Caso{40, Qt::RightButton, 20}, Caso{20, Qt::RightButton, 20}, Caso{200, Qt::RightButton, 160}}) {
        v->SetZoom(c.de);
        v->ShowerMouseDown(c.botao, QPoint(5, 5));
        EXPECT_EQ(v->Zoom(), c.para) << c.de;
        EXPECT_EQ(v->ZoomShower->value(), static_cast<int>(c.para));
    }
    // A real click on the page.
    v->SetZoom(100);
    QTest::mouseClick(v->Shower, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(v->Zoom(), 140);
    // 925 by 1310 is 661 by 936 times 1.4, truncated; the margin added is 10 pixels here and 20 at
    // 100%.
    EXPECT_EQ(v->Shower->size(), QSize(925 + 10, 1310 + 10)) << "the page at 140% plus the margin";
    v->ZoomShower->setValue(100);
    EXPECT_EQ(v->Zoom(), 100);
    EXPECT_EQ(v->Shower->size(), QSize(661 + 20, 936 + 20));
    // The 100% button follows the width of the screen.
    for (const auto& [largura, zoom] :
         std::vector<std::pair<int, int>>{{640, 88}, {800, 110}, {1024, 138}, {1280, 154}})
        EXPECT_EQ(TPrintPreview::ZoomReal(largura), zoom) << largura;
    QTest::mouseClick(v->BtnReal, Qt::LeftButton);
    EXPECT_EQ(v->Zoom(), TPrintPreview::ZoomReal(QGuiApplication::primaryScreen()->geometry().width()));
}

TEST_F(Visualizacao, PrintingTakesTheCopiesOfTheWindow) {
    relatorio();
    auto v = abrir();
    v->BtnPagSigClick();
    // The number of copies is read from the edit's text at the moment of printing.
    v->ovtCopias->setText(QStringLiteral("2"));
    QTest::mouseClick(v->btnImpAtual, Qt::LeftButton);
    // Page 2 printed twice gives a two-page PDF, and the window stays open.
    EXPECT_EQ(relteste::paginasPDF(impressora_->ArquivoPDF), 2) << "page 2, twice";
    EXPECT_TRUE(relteste::textoPDF(impressora_->ArquivoPDF).contains(QStringLiteral("Página: 02")));
    EXPECT_TRUE(v->isVisible());
    v->ovtCopias->setText(QStringLiteral("3"));
    QTest::mouseClick(v->btnImpTodo, Qt::LeftButton);
    EXPECT_EQ(impressora_->Copias, 3);
    // Three pages times three copies give nine PDF pages, and Copias keeps the 3.
    EXPECT_EQ(relteste::paginasPDF(impressora_->ArquivoPDF), 9);
    EXPECT_FALSE(v->isVisible()) << "printing everything closes the window";
}

TEST_F(Visualizacao, SavingAsksForTheFileAndWritesThePagesAsText) {
    relatorio();
    QDir(pasta.path()).mkdir(QStringLiteral("comunica"));
    auto v = abrir();
    v->BtnPagSigClick();
    const QString pagina = arquivo(QStringLiteral("pagina.txt"));
    // The queued path is the dialog's answer; the save writes only the current page, page 2, to
    // it.
    Enfileirar(Resposta::Valor(pagina));
    v->SlvPagina->trigger();
    ASSERT_EQ(Transcricao().size(), 1);
    // The save goes through a file dialog titled Salvar, and the printer's TituloControlador is
    // passed as its text.
    EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::DialogoArquivo);
    EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Salvar"));
    EXPECT_EQ(Transcricao()[0].caixa.texto, QStringLiteral("Relação de Transferência"));
    // The file is Windows-1252 text that opens with a start banner and uses CRLF line ends.
    const QString texto = Win1252::decode(relteste::lerArquivo(pagina));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("**** INICIO ****\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página: 02")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Página: 01")));

    const QString tudo = arquivo(QStringLiteral("tudo.txt"));
    Enfileirar(Resposta::Valor(tudo));
    v->SlvTudo->trigger();
    const QString todas = Win1252::decode(relteste::lerArquivo(tudo));
    // Saving everything writes every page and the report's total line.
    EXPECT_TRUE(todas.contains(QStringLiteral("Página: 01")) && todas.contains(QStringLiteral("Página: 03")));
    EXPECT_TRUE(todas.contains(QStringLiteral("TOTAL GERAL (120 itens)")));

    // Giving the dialog up writes nothing.
    Enfileirar(Resposta::Valor(QString()));
    v->SlvTudo->trigger();
    // Only the two files written earlier exist, so the cancelled save created none.
    EXPECT_EQ(QDir(pasta.path()).entryList({QStringLiteral("*.txt")}, QDir::Files).size(), 2);
}

TEST_F(Visualizacao, TheFileDialogAndTheTextReplacement) {
    QString nome = QStringLiteral("original.txt");
    Enfileirar(Resposta::Valor(QString()));
    // Passing 0 with the title Abrir, an empty answer makes the call return false.
    EXPECT_FALSE(Dialogo_Arquivo(nullptr, QStringLiteral("Texto|*.txt"), QStringLiteral("txt"), 0, nome,
                                 QStringLiteral("Abrir"), QString()));
    EXPECT_EQ(nome, QStringLiteral("original.txt")) << "a cancelled dialog keeps the name";
    Enfileirar(Resposta::Valor(QStringLiteral("/tmp/escolhido.txt")));
    EXPECT_TRUE(Dialogo_Arquivo(nullptr, QStringLiteral("Texto|*.txt"), QStringLiteral("txt"), 1, nome,
                                QStringLiteral("Salvar"), QString()));
    EXPECT_EQ(nome, QStringLiteral("/tmp/escolhido.txt"));

    // The real dialog, driven: it shows the Windows-style filter as Qt's and takes a typed name.
    const QString digitado = arquivo(QStringLiteral("digitado.txt"));
    // Conduzir hands the real dialog to this function instead of answering it; the function checks
    // the dialog and accepts it with a typed file name.
    Enfileirar(Resposta::Conduzir([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        // Label and pattern pairs separated by bars become Qt filters written as label followed by
        // the pattern in parentheses.
        EXPECT_EQ(d->nameFilters(), (QStringList{"Texto (*.txt)", "Todos (*.*)"}));
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("txt"));
        d->selectFile(digitado);
        QMetaObject::invokeMethod(d, "accept");
    }));
    EXPECT_TRUE(Dialogo_Arquivo(nullptr, QStringLiteral("Texto|*.txt|Todos|*.*"), QStringLiteral("txt"), 1,
                                nome, QStringLiteral("Salvar"), pasta.path()));
    EXPECT_EQ(nome, digitado);

    struct Caso {
        QString texto, busca, troca, esperado;
    };
    // Matches are replaced left to right without rescanning the result: "aaa" with "aa" becomes
    // "a" plus the leftover "a", giving "aa". The match ignores case, so "b" replaces "B", and an
    // empty search returns the text unchanged.
    for (const Caso& c :
         {Caso{"Texto|*.txt|Todos|*.*", "|", QString(QChar(0)),
               QStringLiteral("Texto") + QChar(0) + "*.txt" + QChar(0) + "Todos" + QChar(0) + "*.*"},
          Caso{"ABAB", "b", "x", "AxAx"}, Caso{"aaa", "aa", "a", "aa"}, Caso{"abc", "", "x", "abc"}})
        EXPECT_EQ(Substitui_Texto(c.texto, c.busca, c.troca), c.esperado) << c.texto.toStdString();
}

TEST_F(Visualizacao, PicturesOfThePreviewForTheGallery) {
    relatorio();
    auto v = abrir();
    QTest::mouseClick(v->BtnReal, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Each screenshot is saved to the gallery folder, and a failed save fails the test.
    const QImage janela = v->grab().toImage();
    ASSERT_TRUE(
        janela.save(QDir(relteste::pastaGaleria()).filePath(QStringLiteral("visualizacao_relatorio.png"))));
    v->SetZoom(200);
    QCoreApplication::processEvents();
    ASSERT_TRUE(
        v->Shower->grab(QRect(0, 0, 900, 260))
            .save(QDir(relteste::pastaGaleria()).filePath(QStringLiteral("visualizacao_cabecalho_200.png"))));
    v->BtnPagUltClick();
    v->SetZoom(60);
    QCoreApplication::processEvents();
    ASSERT_TRUE(v->grab().toImage().save(
        QDir(relteste::pastaGaleria()).filePath(QStringLiteral("visualizacao_relatorio_ultima_60.png"))));
    // The page as drawn: white sheet, shaded odd lines, black text.
    const QImage pagina = v->Shower->grab().toImage();
    QSet<QRgb> cores;
    // Every third pixel in both directions is sampled with the alpha masked off, which is enough
    // to meet both the sheet colour and the shaded colour.
    for (int y = 0; y < pagina.height(); y += 3)
        for (int x = 0; x < pagina.width(); x += 3) cores.insert(pagina.pixel(x, y) & 0xFFFFFF);
    EXPECT_TRUE(cores.contains(0xFFFFFF));
    EXPECT_TRUE(cores.contains(0xEFEFEF));
    v->close();

    // Through the report, as a screen opens it: modal, driven by the test, closed by Escape.
    impressora_->Visualizar = true;
    // With Visualizar on, Finalizar opens the preview as a box through the queue, so this driver
    // receives the preview as its widget, checks the three pages and closes it.
    Enfileirar(Resposta::Conduzir([](QWidget* w) {
        auto* preview = qobject_cast<TPrintPreview*>(w);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->lblTotal->text(), QStringLiteral("/ 03"));
        w->grab().save(QDir(relteste::pastaGaleria()).filePath(QStringLiteral("visualizacao_modal.png")));
        QTest::keyClick(w, Qt::Key_Escape);
    }));
    impressora_->Finalizar();
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::Visualizacao);
    EXPECT_FALSE(QFile::exists(impressora_->ArquivoPDF)) << "closing the preview prints nothing";
}

}  // namespace
