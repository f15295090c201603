// The report driver and page model: the order of a page's entries, the lines of a page by the
// printer's sheet, the host's print and save rights, the text file of a report, and graphic
// printing into a PDF file compared with reference pictures of its pages.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTemporaryDir>

#include "controls/tests/RelatorioTeste.h"
#include "controls/ui/DKPrinter.h"
#include "controls/ui/ImpressorasSistema.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

// Lists the entries' texts in the order the page stores them, so a single expectation can check
// that order.
QStringList textos(const TPaginaRelatorio& p) {
    QStringList r;
    for (const TEscritura& e : p.entradas) r << e.texto;
    return r;
}

class Impressao : public mrqtest::FixtureCaixas {
protected:
    void SetUp() override {
        FixtureCaixas::SetUp();
        relteste::prepararImpressao();
    }
    void TearDown() override {
        // Setting the catalogue to nullptr goes back to the desk's own printers, which the PDF
        // tests use, so a test's fake printers do not reach the next test.
        ImpressorasSistema::SetCatalogo(nullptr);
        FixtureCaixas::TearDown();
    }
    // Builds a path inside the fixture's temporary folder pasta, so every written report goes away
    // with it.
    QString arquivo(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    // Installs a catalogue of the test's own.
    relteste::Catalogo& catalogo() {
        // ImpressorasSistema takes ownership of the new catalogue. The pointer kept before the
        // move stays valid until the next SetCatalogo replaces it. Each call installs a fresh
        // catalogue, and one left empty means there is no printer at all.
        auto c = std::make_unique<relteste::Catalogo>();
        auto* p = c.get();
        ImpressorasSistema::SetCatalogo(std::move(c));
        return *p;
    }
};

TEST_F(Impressao, EntriesKeepTheOrderOfLineThenColumnAndTakeTheCurrentFont) {
    TDKPrinter p;
    p.Escrever(1, 1, QStringLiteral("antes"));
    // A write before Iniciar is dropped because no page exists yet.
    EXPECT_EQ(p.Paginas(), 0) << "nothing is stored before a page exists";
    p.Iniciar();
    p.Escrever(1, 5, QStringLiteral("B"));
    p.Escrever(1, 2, QStringLiteral("A"));
    // The font is taken from FonteRapida when an entry is written, so resetting it afterwards
    // leaves C bold and D plain.
    p.FonteRapida = TFonte{TTipoFonte::Negrita};
    p.Escrever(3, 2, QStringLiteral("C"));
    p.FonteRapida = TFonte{};
    p.Escrever(1, 2, QStringLiteral("D"));
    const TPaginaRelatorio* pg = p.Pagina(1);
    ASSERT_NE(pg, nullptr);
    EXPECT_EQ(textos(*pg), (QStringList{"A", "D", "C", "B"}));
    EXPECT_EQ(pg->maiorLinha, 5);
    EXPECT_EQ(pg->entradas[2].fonte, TFonte{TTipoFonte::Negrita});
    EXPECT_EQ(pg->entradas[1].fonte, TFonte{});
    // Nova_Pagina returns 1 here and adds a page, and later writes go to that new page.
    EXPECT_EQ(p.Nova_Pagina(), 1);
    EXPECT_EQ(p.Paginas(), 2);
    p.Escrever(2, 1, QStringLiteral("segunda"));
    EXPECT_EQ(textos(*p.Pagina(2)), QStringList{"segunda"});
    // Iniciar drops every page and starts again with one empty page.
    p.Iniciar();
    EXPECT_EQ(p.Paginas(), 1);
    EXPECT_TRUE(p.Pagina(1)->entradas.empty());
    EXPECT_EQ(TFonte{TTipoFonte::Comprimido}.Byte(), 8);
    EXPECT_EQ((TFonte{TTipoFonte::Negrita, TTipoFonte::Sublinhado}.Byte()), 5);
}

TEST_F(Impressao, LinesPerPageComeFromTheSheetOfTheDefaultPrinter) {
    struct Caso {
        const char* nome;
        double altura;
        double dpi;
        int linhas;
    };
    // Every sheet is 8.27 inches wide, and the height drives the count: 11.69 in gives 68 lines,
    // 11 in gives 64 and 14 in gives 82.
    for (const Caso& c : {Caso{"A4 at 600 dpi", 11.69, 600, 68}, Caso{"letter at 300 dpi", 11, 300, 64},
                          Caso{"legal at 203 dpi", 14, 203, 82}}) {
        // A new catalogue is installed per case, so each printer is built from that case's sheet
        // alone.
        relteste::Catalogo& cat = catalogo();
        cat.nomes = {QStringLiteral("Laser")};
        cat.padrao = QStringLiteral("Laser");
        cat.geometrias[QStringLiteral("Laser")] = relteste::folha(8.27, c.altura, c.dpi);
        TDKPrinter p;
        EXPECT_EQ(p.LinhasPorPagina(), c.linhas) << c.nome;
        EXPECT_TRUE(p.InfoImpressoraOk());
        EXPECT_EQ(p.ImpressoraDoWindows, QStringLiteral("Laser"));
        EXPECT_EQ(p.PortaDoWindows, QStringLiteral("porta:Laser"));
    }
    // In none of the three cases does a readable sheet raise a box.
    EXPECT_TRUE(Transcricao().isEmpty());

    // A printer that cannot tell its page: 68 lines, a warning, and no report is printed.
    relteste::Catalogo& cat = catalogo();
    cat.nomes = {QStringLiteral("Laser")};
    cat.padrao = QStringLiteral("Laser");
    // With the sheet unreadable, the printer falls back to 68 lines, reports InfoImpressoraOk
    // false and shows one warning while it is built. The queued answer closes that warning.
    cat.falhaGeometria = true;
    Enfileirar(Resposta::Valor(QString()));
    TDKPrinter semInfo;
    EXPECT_EQ(semInfo.LinhasPorPagina(), 68);
    EXPECT_FALSE(semInfo.InfoImpressoraOk());
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Impressora deszarivovda ou off-line"));
    EXPECT_TRUE(Transcricao()[0].caixa.texto.startsWith(
        QStringLiteral("Não foi possível obter algumas informações")));
    // Imprimir checks again and shows the same warning as a second box instead of printing.
    Enfileirar(Resposta::Valor(QString()));
    semInfo.Iniciar();
    semInfo.Imprimir();
    EXPECT_EQ(Transcricao().size(), 2)
        << "printing without the printer's page is refused with the same warning";

    // No printer at all.
    catalogo();
    LimparTranscricao();
    Enfileirar(Resposta::Valor(QString()));
    TDKPrinter semImpressora;
    EXPECT_EQ(semImpressora.LinhasPorPagina(), 0);
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Não há impressora definida"));
}

TEST_F(Impressao, TheDeskAlwaysHasThePdfPrinterWithAnA4Sheet) {
    TDKPrinter p;
    // The PDF printer is in the desk's catalogue whatever else is there. The page sizes are
    // checked only when it is also the chosen printer.
    EXPECT_TRUE(ImpressorasSistema::Catalogo().Impressoras().contains(ImpressorasSistema::ImpressoraPDF()));
    EXPECT_FALSE(p.ImpressoraDoWindows.isEmpty());
    if (ImpressorasSistema::EhPDF(p.ImpressoraDoWindows)) {
        EXPECT_EQ(p.LinhasPorPagina(), 68);
        // 600 dpi, A4 less a quarter inch on each side.
        EXPECT_EQ(p.PrintingWidth(), 4658);
        EXPECT_EQ(p.PrintingHeight(), 6717);
    }
}

// Rights of the host (parameters 13 and 14) against the printer's switches.
TEST_F(Impressao, PrintAndSaveRightsFollowTheHostUnlessForced) {
    struct Caso {
        const char* nome;
        const char* p13;
        const char* p14;
        bool forcePrint, forceSave, bloquearPrint, bloquearSave, visualizar;
        bool gera;
        bool bloqueioImpressao, bloqueioGravacao;
    };
    // Parameter 13 blocks printing and 14 blocks saving. Only the first case is refused: printing
    // is blocked by the host, with no preview and nothing forced, so OnGenerate never runs and one
    // box says so. With a preview the report runs but printing stays blocked. ForcePrint and
    // ForceSave each override both the host and the ForceBloquear switch for their own right. With
    // the host blocking nothing, the ForceBloquear switches alone block both.
    const Caso casos[] = {
        {"print blocked, no preview", "1", "0", false, false, false, false, false, false, false, false},
        {"print blocked, preview", "1", "0", false, false, false, false, true, true, true, false},
        {"save blocked by the host", "0", "1", false, false, false, false, true, true, false, true},
        {"both forced wins over everything", "1", "1", true, true, true, true, false, true, false, false},
        {"forced print, save still blocked", "1", "1", true, false, true, false, true, true, false, true},
        {"blocking switches without the host", "0", "0", false, false, true, true, true, true, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ParametrosHost::Definir(ParametroHost::ImpressaoBloqueada, QString::fromLatin1(c.p13));
        ParametrosHost::Definir(ParametroHost::GravacaoBloqueada, QString::fromLatin1(c.p14));
        TDKPrinter p;
        p.ModoDeImpressao = TPrinterMode::pmWindows;
        p.ArquivoPDF = arquivo(QStringLiteral("direitos.pdf"));
        // An earlier case's file is removed so the existence check speaks for this case only.
        QFile::remove(p.ArquivoPDF);
        p.ForcePrint = c.forcePrint;
        p.ForceSave = c.forceSave;
        p.ForceBloquearPrint = c.bloquearPrint;
        p.ForceBloquearSave = c.bloquearSave;
        p.Visualizar = c.visualizar;
        bool gerou = false;
        TDKCustomReport r;
        r.Impressora = &p;
        r.OnGenerate = [&] {
            gerou = true;
            p.Iniciar();
            p.Escrever(1, 1, QStringLiteral("linha"));
        };
        LimparTranscricao();
        // One answer is queued for the box a case may show, either the refusal or the preview.
        // LimparRoteiro drops it when unused, so every case starts with an empty queue.
        Enfileirar(Resposta::Valor(QString()));
        r.Executar();
        LimparRoteiro();
        EXPECT_EQ(gerou, c.gera);
        if (!c.gera) {
            ASSERT_EQ(Transcricao().size(), 1);
            EXPECT_EQ(Transcricao()[0].caixa.texto, QStringLiteral("Usuário sem acesso a imprimir."));
            EXPECT_EQ(Transcricao()[0].caixa.titulo, QStringLiteral("Bloqueio na Impressão"));
            continue;
        }
        EXPECT_EQ(p.BloqueioImpressao(), c.bloqueioImpressao);
        EXPECT_EQ(p.BloqueioGravacao(), c.bloqueioGravacao);
        // A preview is exactly one Visualizacao box, and without a preview no box shows.
        ASSERT_EQ(Transcricao().size(), c.visualizar ? 1 : 0);
        if (c.visualizar) {
            EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::Visualizacao);
        }
        // With a preview answered empty no PDF appears, and without a preview the report is
        // printed into the file.
        EXPECT_EQ(QFile::exists(p.ArquivoPDF), !c.visualizar) << "printed only without the preview";
    }
}

TEST_F(Impressao, AReportWithoutPrinterOrProcedureIsRefused) {
    TDKCustomReport r;
    Enfileirar(Resposta::Valor(QString()));
    // The checks run in order. A report with no printer is refused first. Once a printer is set, a
    // missing OnGenerate is refused under the title Erro.
    r.Executar();
    TDKPrinter p;
    r.Impressora = &p;
    Enfileirar(Resposta::Valor(QString()));
    r.Executar();
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao()[0].caixa.texto,
              QStringLiteral("Deve-se colocar um relatório para um TDKPrinter."));
    EXPECT_EQ(Transcricao()[1].caixa.texto,
              QStringLiteral("Deve-se associar um procedimento de geração do relatório."));
    EXPECT_EQ(Transcricao()[1].caixa.titulo, QStringLiteral("Erro"));

    // With an empty catalogue, building semImpressora shows one box and Executar shows a second,
    // under its own title, without running OnGenerate.
    catalogo();
    LimparTranscricao();
    Enfileirar(Resposta::Valor(QString()));  // creation of the printer
    TDKPrinter semImpressora;
    r.Impressora = &semImpressora;
    bool gerou = false;
    r.OnGenerate = [&] { gerou = true; };
    Enfileirar(Resposta::Valor(QString()));
    r.Executar();
    EXPECT_FALSE(gerou);
    ASSERT_EQ(Transcricao().size(), 2);
    EXPECT_EQ(Transcricao()[1].caixa.titulo, QStringLiteral("Não há Impressora Definida"));
}

TEST_F(Impressao, TheReportOverridesModeAndPreviewOnlyWhileItRuns) {
    TDKPrinter p;
    p.ModoDeImpressao = TPrinterMode::pmWindows;
    p.ArquivoPDF = arquivo(QStringLiteral("modo.pdf"));
    TDKCustomReport r;
    r.Impressora = &p;
    TPrinterMode modoDurante = TPrinterMode::pmFast;
    r.OnGenerate = [&] {
        // The mode is read inside the generation: the printer keeps pmWindows while the report
        // runs, and the report then stays rmWindows.
        modoDurante = p.ModoDeImpressao;
        p.Iniciar();
        p.Escrever(1, 1, QStringLiteral("gráfico"));
    };
    r.Executar();
    EXPECT_EQ(modoDurante, TPrinterMode::pmWindows);
    EXPECT_EQ(r.ModoDeImpressao, TDKPrinterMode::rmWindows)
        << "a graphic printer makes the report graphic for good";
    EXPECT_TRUE(QFile::exists(p.ArquivoPDF));

    // The report's preview switch wins while it runs and the printer's comes back.
    r.Visualizar = TDKPreviewType::pYes;
    bool visualizou = false;
    Enfileirar(Resposta::Valor(QString(), [&](const Caixa&) { visualizou = p.Visualizar; }));
    r.Executar();
    EXPECT_TRUE(visualizou);
    EXPECT_FALSE(p.Visualizar);
    EXPECT_EQ(p.ModoDeImpressao, TPrinterMode::pmWindows);

    // A failure of the generation leaves as a printer error and the printer as it was.
    r.Visualizar = TDKPreviewType::pDefault;
    // An Exception from OnGenerate leaves Executar as an EPrinterError with the same message, and
    // the printer's mode is restored even then.
    r.OnGenerate = [&] { throw Exception(QStringLiteral("sem dados para o relatório")); };
    try {
        r.Executar();
        ADD_FAILURE() << "no exception";
    } catch (const EPrinterError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("sem dados para o relatório"));
        EXPECT_EQ(e.ClassName(), QStringLiteral("EPrinterError"));
    }
    EXPECT_EQ(p.ModoDeImpressao, TPrinterMode::pmWindows);
}

TEST_F(Impressao, SavingWritesTheLinesOfThePagesAsText) {
    TDKPrinter p;
    p.Iniciar();
    p.Escrever(5, 2, QStringLiteral("Título"));
    p.Escrever(1, 4, QStringLiteral("abcdefghij"));
    // abcdefghij fills columns 1 to 10, so XY, asked for at column 5, goes on at 11–12. Then fim,
    // asked for at 12, lands at 13–15, which gives abcdefghijXYfim.
    p.Escrever(5, 4, QStringLiteral("XY"));  // written after the longer text: not cut
    p.Escrever(12, 4, QStringLiteral("fim"));
    p.Escrever(1, 10, QStringLiteral("última da 1"));
    p.Escrever(1, 90, QStringLiteral("além da folha"));
    p.Nova_Pagina();
    p.Escrever(3, 1, QStringLiteral("página 2"));
    p.Nova_Pagina();  // an empty page
    p.Nova_Pagina();
    p.Escrever(1, 1, QStringLiteral("página 4"));
    const QString nome = arquivo(QStringLiteral("relatorio.txt"));
    // The two numbers are the first and last page to save. The text is Windows-1252 with CRLF line
    // ends, between the INICIO and FIM marks.
    p.Salvar_Arquivo(1, 4, nome);
    const QByteArray esperado =
        Win1252::encode(QStringLiteral("**** INICIO ****\r\n"
                                       "    Título\r\n"
                                       "abcdefghijXYfim\r\n"
                                       "última da 1\r\n"
                                       "\r\n"  // page 2 starts on another line than page 1 ended
                                       "  página 2\r\n"
                                       "\r\n"  // the empty page
                                       "página 4\r\n"
                                       "**** FIM ****\r\n"));
    EXPECT_EQ(relteste::lerArquivo(nome).toStdString(), esperado.toStdString());

    // An existing file is replaced only when the user says so.
    Enfileirar(Resposta::Valor(QStringLiteral("N")));
    p.Salvar_Arquivo(4, 4, nome);
    EXPECT_EQ(relteste::lerArquivo(nome).toStdString(), esperado.toStdString());
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.texto,
              QStringLiteral("O Arquivo ") + nome + QStringLiteral(" ja existe. Deseja substituí-lo?"));
    EXPECT_EQ(Transcricao()[0].caixa.padrao, QStringLiteral("N"));
    // Answering S replaces the file, here with page 4 alone. In Windows-1252, á is the single byte
    // 0xE1.
    Enfileirar(Resposta::Valor(QStringLiteral("S")));
    p.Salvar_Arquivo(4, 4, nome);
    EXPECT_EQ(relteste::lerArquivo(nome), QByteArray("**** INICIO ****\r\np\xe1gina 4\r\n**** FIM ****\r\n"));
    // A file that cannot be written is a failure of the caller.
    EXPECT_THROW(p.Salvar_Arquivo(1, 1, arquivo(QStringLiteral("sem/pasta/x.txt"))), Exception);
}

// The same fixture under another name, for the tests that print into PDF files.
class RelatorioPDF : public Impressao {};

// A report of three pages printed into a PDF file: its text, and its pages as pictures against
// the references kept in controls/tests/dados/.
TEST_F(RelatorioPDF, AMultiPageReportPrintsAsItsReferencePictures) {
    ASSERT_EQ(QFontInfo(FonteRelatorio()).family(), QStringLiteral("DejaVu Sans Mono"))
        << "the reference pictures were drawn with DejaVu Sans Mono";
    TDKPrinter p;
    ASSERT_TRUE(ImpressorasSistema::EhPDF(p.ImpressoraDoWindows))
        << "a desk without CUPS queues prints to PDF";
    p.ModoDeImpressao = TPrinterMode::pmWindows;
    p.TituloControlador = QStringLiteral("Relação de Transferência");
    p.ArquivoPDF = arquivo(QStringLiteral("relatorio.pdf"));
    TDKCustomReport r;
    r.Impressora = &p;
    // relteste::gerar writes 120 items, and with 60 as its last argument they fill three pages.
    r.OnGenerate = [&] { relteste::gerar(p, relteste::itens(120), 60); };
    r.Executar();
    ASSERT_EQ(p.Paginas(), 3);
    EXPECT_EQ(relteste::paginasPDF(p.ArquivoPDF), 3);
    EXPECT_EQ(relteste::infoPDF(p.ArquivoPDF, QStringLiteral("Title")),
              QStringLiteral("Relação de Transferência"));
    const QString texto = relteste::textoPDF(p.ArquivoPDF);
    for (const char* trecho : {"RELAÇÃO DE TRANSFERÊNCIA DE MERCADORIAS", "Página: 03",
                               "AÇÚCAR LIGHT UNIÃO 500G", "continua...", "TOTAL GERAL (120 itens)"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho;

    QTemporaryDir imagens;
    // Each page of the PDF is rendered to a picture in a temporary folder.
    const QList<QImage> paginas = relteste::paginasComoImagens(p.ArquivoPDF, imagens.path(), 60);
    ASSERT_EQ(paginas.size(), 3);
    for (int i = 0; i < paginas.size(); ++i) {
        const QString nome = QStringLiteral("relatorio_pdf_pagina_%1.png").arg(i + 1);
        // Every rendered page is also saved to the gallery folder, whether the comparison passes
        // or fails.
        paginas[i].save(QDir(relteste::pastaGaleria()).filePath(nome));
        // When references are being updated, the page is stored in grayscale as the new reference
        // and is not compared.
        if (relteste::atualizarReferencias()) {
            paginas[i].convertToFormat(QImage::Format_Grayscale8).save(relteste::dados(nome));
            continue;
        }
        // The reference is turned into RGB32 before the comparison, and the page must differ from
        // it by less than 0.003.
        const QImage referencia = QImage(relteste::dados(nome)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(referencia.isNull()) << nome.toStdString();
        EXPECT_LT(relteste::diferenca(paginas[i], referencia), 0.003) << nome.toStdString();
    }
    // The same report printed again differs from the reference when a line moves.
    p.Iniciar();
    relteste::gerar(p, relteste::itens(120), 59);
    const QString outro = arquivo(QStringLiteral("outro.pdf"));
    p.ArquivoPDF = outro;
    p.Imprimir();
    QTemporaryDir imagens2;
    const QList<QImage> deslocadas = relteste::paginasComoImagens(outro, imagens2.path(), 60);
    ASSERT_EQ(deslocadas.size(), 3);
    // Page 2 of the two runs differs by more than 0.003, which shows the threshold is tight enough
    // to catch one moved line.
    EXPECT_GT(relteste::diferenca(deslocadas[1], paginas[1]), 0.003) << "the comparison sees a moved line";
}

TEST_F(RelatorioPDF, OnePageCopiesAndTheFileAskedForWhenNoneIsGiven) {
    TDKPrinter p;
    p.ModoDeImpressao = TPrinterMode::pmWindows;
    p.TituloControlador = QStringLiteral("Espelho");
    relteste::gerar(p, relteste::itens(120), 60);
    p.ArquivoPDF = arquivo(QStringLiteral("pagina2.pdf"));
    // Imprime_Pagina prints the one page asked for, and the PDF title gets " (Página Nº 2)" after
    // TituloControlador.
    EXPECT_TRUE(p.Imprime_Pagina(2));
    EXPECT_EQ(relteste::paginasPDF(p.ArquivoPDF), 1);
    EXPECT_EQ(relteste::infoPDF(p.ArquivoPDF, QStringLiteral("Title")),
              QStringLiteral("Espelho (Página Nº 2)"));
    EXPECT_TRUE(relteste::textoPDF(p.ArquivoPDF).contains(QStringLiteral("Página: 02")));

    p.Copias = 2;
    p.ArquivoPDF = arquivo(QStringLiteral("copias.pdf"));
    p.Imprimir();
    // Copias repeats the whole report, so two copies of three pages make six.
    EXPECT_EQ(relteste::paginasPDF(p.ArquivoPDF), 6) << "two copies of three pages";

    // Without a file the user is asked for one, as the desk's print-to-PDF does.
    p.Copias = 1;
    p.ArquivoPDF.clear();
    const QString escolhido = arquivo(QStringLiteral("escolhido.pdf"));
    // With no ArquivoPDF a file dialog appears suggesting TituloControlador plus .pdf, and the
    // queued answer becomes the chosen file.
    Enfileirar(Resposta::Valor(escolhido));
    EXPECT_TRUE(p.Imprime_Pagina(1));
    ASSERT_EQ(Transcricao().size(), 1);
    EXPECT_EQ(Transcricao()[0].caixa.tipo, Tipo::DialogoArquivo);
    EXPECT_EQ(Transcricao()[0].caixa.texto, QStringLiteral("Espelho.pdf"));
    EXPECT_EQ(relteste::paginasPDF(escolhido), 1);
    // Giving the file up prints nothing and says so.
    Enfileirar(Resposta::Valor(QString()));
    // An empty answer gives up the dialog, and Imprime_Pagina returns false.
    EXPECT_FALSE(p.Imprime_Pagina(1));
}

TEST_F(Impressao, ThePrinterIsChosenByAPartOfItsName) {
    relteste::Catalogo& cat = catalogo();
    cat.nomes = {QStringLiteral("Laser Financeiro"), QStringLiteral("Epson Balcão"),
                 ImpressorasSistema::ImpressoraPDF()};
    cat.padrao = QStringLiteral("Laser Financeiro");
    QString dispositivo, porta;
    // The part is matched regardless of case: BALCÃO finds Epson Balcão, which becomes the current
    // printer, and the port comes from the catalogue.
    EXPECT_TRUE(setPrinterRunTime(QStringLiteral("BALCÃO"), dispositivo, porta));
    EXPECT_EQ(dispositivo, QStringLiteral("Epson Balcão"));
    EXPECT_EQ(porta, QStringLiteral("porta:Epson Balcão"));
    EXPECT_EQ(ImpressorasSistema::Atual(), QStringLiteral("Epson Balcão"));
    // When nothing matches, the call returns false and the default printer becomes the current one
    // again.
    EXPECT_FALSE(setPrinterRunTime(QStringLiteral("inexistente"), dispositivo, porta));
    EXPECT_EQ(ImpressorasSistema::Atual(), QStringLiteral("Laser Financeiro")) << "the default printer again";

    // A graphic report picks its printer by PrinterToSetRunTime.
    ImpressorasSistema::SetCatalogo(nullptr);
    TDKPrinter p;
    p.ModoDeImpressao = TPrinterMode::pmWindows;
    p.PrinterToSetRunTime = QStringLiteral("em pdf");
    p.ArquivoPDF = arquivo(QStringLiteral("escolha.pdf"));
    TDKCustomReport r;
    r.Impressora = &p;
    r.OnGenerate = [&] {
        p.Iniciar();
        p.Escrever(1, 1, QStringLiteral("x"));
    };
    r.Executar();
    EXPECT_EQ(ImpressorasSistema::Atual(), ImpressorasSistema::ImpressoraPDF());
    EXPECT_TRUE(QFile::exists(p.ArquivoPDF));
}

}  // namespace
