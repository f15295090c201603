// Fast mode: the byte stream of each printer model against its golden file, the control codes of
// the condensed and thermal variants, the blanks and backspaces of a line, and the choice of the
// target (spooler, device, shared printer) from the port text and "sistema.ini".
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "controls/tests/RelatorioTeste.h"
#include "controls/ui/DKPrinter.h"
#include "controls/ui/ImpressorasSistema.h"
#include "controls/ui/UtilPrinter.h"
#include "framework/IniFile.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Chaves.h"
#include "testing/CaixasFixture.h"

using namespace PoliticaCaixas;

namespace {

// Pairs a model with the text that labels its trace and names both its output file and its golden
// file "rapido/<nome>.prn".
struct NomeModelo {
    TModelo modelo;
    const char* nome;
};
// Eleven models. Each one is printed by EveryModelWritesItsGoldenByteStream into its own file in
// the fixture's folder.
const NomeModelo kModelos[] = {
    {TModelo::Cannon_F60, "Cannon_F60"},
    {TModelo::Cannon_Laser, "Cannon_Laser"},
    {TModelo::Epson_FX, "Epson_FX"},
    {TModelo::HP_Deskjet, "HP_Deskjet"},
    {TModelo::HP_Laserjet, "HP_Laserjet"},
    {TModelo::HP_Thinkjet, "HP_Thinkjet"},
    {TModelo::IBM_Color_Jet, "IBM_Color_Jet"},
    {TModelo::IBM_PC_Graphics, "IBM_PC_Graphics"},
    {TModelo::IBM_Proprinter, "IBM_Proprinter"},
    {TModelo::NEC_3500, "NEC_3500"},
    {TModelo::NEC_Pinwriter, "NEC_Pinwriter"},
};

// Builds the expected control bytes from decimal values. Each value is cut to a char, so 27
// becomes the single byte 0x1B and values up to 255 fit.
QByteArray b(std::initializer_list<int> bytes) {
    QByteArray r;
    for (int x : bytes) r.append(static_cast<char>(x));
    return r;
}

// Each test gets its own temporary folder, `pasta`, from FixtureCaixas. Output files and
// "sistema.ini" both live there.
class ModoRapido : public mrqtest::FixtureCaixas {
protected:
    void SetUp() override {
        FixtureCaixas::SetUp();
        relteste::semCupsDoSistema();
        ImpressorasSistema::SetCatalogo(nullptr);
        // The computer name is fixed to "CAIXA01". ThePortTextChoosesTheTarget relies on it to
        // treat "\\caixa01\..." as a share of this computer, matched whatever the case of the
        // letters.
        UtilDLL::SetFonteNomeComputador([] { return QStringLiteral("CAIXA01"); });
    }
    void TearDown() override {
        // The name source is cleared again so the fixed name set in SetUp does not carry into
        // later tests.
        UtilDLL::SetFonteNomeComputador(nullptr);
        FixtureCaixas::TearDown();
    }
    // Builds a full path inside the test's temporary folder. Every output file and the ini are
    // placed there.
    QString arquivo(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    // Opens the "sistema.ini" of the test folder. Tests read back what the printer wrote there, or
    // write settings into it before a printer is created.
    TIniFile sistema() const { return TIniFile(arquivo(QStringLiteral("sistema.ini"))); }
    // A printer that writes straight to a file of the test.
    void paraArquivo(TDKPrinter& p, const QString& nome) {
        // Both switches are cleared before the port is set. The tests then expect the whole byte
        // stream to land in the named file.
        p.LerModoCFGIni = false;
        p.IniciarPeloGerenciador = false;
        p.SetPortaRapida(arquivo(nome));
    }
};

TEST_F(ModoRapido, ModelsTakeTheCondensedAndThermalVariantsOfTheirTable) {
    // `c` and `b` are the condensed-lines and thermal flags handed to SequenciasDoModelo. Each
    // sequence is written as decimal codes separated by spaces; an empty text means the model has
    // no such sequence.
    struct Caso {
        TModelo modelo;
        bool c, b;
        const char *normal, *comprimidoLiga, *comprimidoDesliga, *inicio;
    };
    const Caso casos[] = {
        {TModelo::Epson_FX, false, false, "27 70 27 53", "15", "18", "27 64"},
        {TModelo::Epson_FX, true, false, "27 70 27 53", "27 48 15", "27 48 18", "27 64"},
        {TModelo::Epson_FX, false, true, "18", "15", "18", ""},
        {TModelo::Epson_FX, true, true, "18", "15", "27 48 18", ""},
        {TModelo::HP_Thinkjet, true, false, "27 70", "27 48 15", "18", ""},
        {TModelo::Cannon_F60, true, true, "27 70 27 54 00", "27 50", "27 48 18", ""},
        {TModelo::Cannon_Laser, true, true, "27 38", "27 31 09", "27 31 13", ""},
        {TModelo::HP_Laserjet, true, true, "27 40 115 48 66 27 40 115 48 83", "27 40 115 49 54 46 54 72",
         "27 40 115 49 48 72", "12"},
        {TModelo::NEC_3500, false, true, "27 72", "27 50", "18", ""},
    };
    // Each row checks the four sequences that change with the flags. For Epson_FX, setting `b`
    // replaces the normal sequence with "18" and drops the page start.
    for (const Caso& c : casos) {
        const TSequencias s = SequenciasDoModelo(c.modelo, c.c, c.b);
        // Gives each row its own label: model × 10 + c × 2 + b. A row with both flags set adds 3,
        // one with only `c` adds 2.
        SCOPED_TRACE(static_cast<int>(c.modelo) * 10 + c.c * 2 + c.b);
        EXPECT_EQ(s.normal, QString::fromLatin1(c.normal));
        EXPECT_EQ(s.comprimidoLiga, QString::fromLatin1(c.comprimidoLiga));
        EXPECT_EQ(s.comprimidoDesliga, QString::fromLatin1(c.comprimidoDesliga));
        EXPECT_EQ(s.inicioPagina, QString::fromLatin1(c.inicio));
    }
    // The thermal Epson table has no underline-off sequence: the test expects a null QString, not
    // just an empty one.
    EXPECT_EQ(SequenciasDoModelo(TModelo::Epson_FX, false, true).sublinhadoDesliga, QString());
    EXPECT_EQ(SequenciasDoModelo(TModelo::HP_Deskjet, false, false).negritoLiga,
              QStringLiteral("27 40 115 51 66"));

    // The model's setter loads its codes; flags set afterwards count when a page is printed.
    TDKPrinter p;
    // A new printer starts on Epson_FX.
    EXPECT_EQ(p.ImpressoraRapida(), TModelo::Epson_FX);
    p.SetImpressoraRapida(TModelo::HP_Thinkjet);
    // The setter loads the HP_Thinkjet table at once.
    EXPECT_EQ(p.Sequencias().normal, QStringLiteral("27 70"));
    p.CondensarLinhas = true;
    // CondensarLinhas set after the setter has not yet changed the loaded table: it still holds
    // "15", the value from the row without condensed lines.
    EXPECT_EQ(p.Sequencias().comprimidoLiga, QStringLiteral("15"));
    paraArquivo(p, QStringLiteral("flags.prn"));
    p.Iniciar();
    p.Escrever(1, 1, QStringLiteral("x"));
    p.Imprimir();
    // Once a page has been printed, the table follows the flag. "27 48 15" is the HP_Thinkjet row
    // with `c` set.
    EXPECT_EQ(p.Sequencias().comprimidoLiga, QStringLiteral("27 48 15"));
}

// The same two-page report through every model, three times over into one file: plain, with
// condensed lines, and with condensed lines on a thermal printer.
TEST_F(ModoRapido, EveryModelWritesItsGoldenByteStream) {
    // Each model gets a fresh printer, so no flag from one model carries over to the next.
    for (const NomeModelo& m : kModelos) {
        SCOPED_TRACE(m.nome);
        const QString nome = QString::fromLatin1(m.nome) + QStringLiteral(".prn");
        TDKPrinter p;
        // At 68 lines per page, 14 items with the value 12 make two pages. The golden files depend
        // on both numbers.
        ASSERT_EQ(p.LinhasPorPagina(), 68);
        p.SetImpressoraRapida(m.modelo);
        paraArquivo(p, nome);
        relteste::gerar(p, relteste::itens(14), 12);
        ASSERT_EQ(p.Paginas(), 2);
        // All three Imprimir calls write into the same file. The golden file therefore holds three
        // passes: plain, condensed, and condensed on a thermal printer.
        p.Imprimir();
        p.CondensarLinhas = true;
        p.Imprimir();
        p.Bematech = true;
        p.Imprimir();
        relteste::compararComReferencia(relteste::lerArquivo(arquivo(nome)),
                                        QStringLiteral("rapido/") + nome);
    }
    const QByteArray epson = relteste::lerArquivo(arquivo(QStringLiteral("Epson_FX.prn")));
    // "Ç", "Ú" and "Ã" must appear as single Windows-1252 bytes, not as UTF-8 pairs.
    EXPECT_TRUE(epson.contains(Win1252::encode(QStringLiteral("AÇÚCAR LIGHT UNIÃO 500G"))))
        << "accents in Windows-1252";
    // Page start, the base font, then the bold header in its own font.
    EXPECT_TRUE(
        epson.startsWith(b({27, 64, 27, 70, 27, 53, 18, 27, 45, 0, 27, 70, 27, 53, 27, 69, 18, 27, 45, 0})));
    const QByteArray laser = relteste::lerArquivo(arquivo(QStringLiteral("HP_Laserjet.prn")));
    EXPECT_TRUE(laser.startsWith(b({12}))) << "a LaserJet page starts with a form feed";
    // 12 form feeds = 2 pages × 2 (one to start each page, one to end it) × 3 passes.
    EXPECT_EQ(laser.count('\f'), 2 * 2 * 3) << "and ends with another";
}

// Entries are written out of column order. The expected line puts them back in column order and
// fills the gaps with blanks.
TEST_F(ModoRapido, BlanksPadEachEntryToItsColumnAndOneFollowsTheLastText) {
    TDKPrinter p;
    // With SaltarPagina off, the expected stream ends without a form feed.
    p.SaltarPagina = false;
    paraArquivo(p, QStringLiteral("linha.prn"));
    p.Iniciar();
    p.Escrever(5, 1, QStringLiteral("AB"));
    p.Escrever(2, 1, QStringLiteral("X"));
    p.Escrever(1, 3, QStringLiteral("Ç"));
    p.Imprimir();
    const QByteArray inicio = b({27, 64, 27, 70, 27, 53, 18, 27, 45, 0});
    EXPECT_EQ(relteste::lerArquivo(arquivo(QStringLiteral("linha.prn"))),
              inicio + " X  AB \r\n\r\n\xc7 \r\n");
}

// One condensed entry of ten characters is followed by a normal entry at column 12.
TEST_F(ModoRapido, ACondensedEntryOfANormalReportBacksOverItselfAndGoesOnInNormalWidth) {
    TDKPrinter p;
    p.SaltarPagina = false;
    paraArquivo(p, QStringLiteral("comprimido.prn"));
    p.Iniciar();
    // Switching the font between two Escrever calls applies it only to the entry written in
    // between; TFonte{} returns to the base font.
    p.FonteRapida = TFonte{TTipoFonte::Comprimido};
    p.Escrever(1, 1, QStringLiteral("0123456789"));
    p.FonteRapida = TFonte{};
    p.Escrever(12, 1, QStringLiteral("Z"));
    p.Imprimir();
    const QByteArray normal = b({27, 70, 27, 53});
    // Ten backspaces undo the ten condensed characters. The normal font is then restored, 7 blanks
    // cover positions 1 to 7, and 4 more blanks (positions 8 to 11) bring the line to column 12
    // for Z.
    const QByteArray esperado = b({27, 64}) + normal + b({18, 27, 45, 0}) +   // page start, base font
                                normal + b({15, 27, 45, 0}) + "0123456789" +  // condensed text
                                QByteArray(10, '\b') + normal + b({18, 27, 45, 0}) +
                                QByteArray(7, ' ') +                 // positions 1 to 7
                                QByteArray(4, ' ') + "Z" + " \r\n";  // padding from position 8
    EXPECT_EQ(relteste::lerArquivo(arquivo(QStringLiteral("comprimido.prn"))), esperado);
}

TEST_F(ModoRapido, APageStopsAtTheLinesOfTheSheetAndEjectsAsItsModelDoes) {
    TDKPrinter p;
    p.SetImpressoraRapida(TModelo::HP_Deskjet);
    p.SaltarPagina = false;
    paraArquivo(p, QStringLiteral("longa.prn"));
    p.Iniciar();
    p.Escrever(1, 1, QStringLiteral("primeira"));
    p.Escrever(1, 68, QStringLiteral("última"));
    p.Escrever(1, 90, QStringLiteral("fora da folha"));
    p.Imprimir();
    const QByteArray saida = relteste::lerArquivo(arquivo(QStringLiteral("longa.prn")));
    // 68 line ends, one for each line of the sheet from 1 to 68.
    EXPECT_EQ(saida.count("\r\n"), 68);
    EXPECT_FALSE(saida.contains("fora da folha"));
    // Even with SaltarPagina off, the DeskJet stream ends with a form feed after the last line.
    EXPECT_TRUE(saida.endsWith(Win1252::encode(QStringLiteral("última \r\n\f"))))
        << "a DeskJet page always ejects";
}

TEST_F(ModoRapido, TheSpoolerIsUsedUnlessSistemaIniAsksForDirectPrinting) {
    // Nothing in "sistema.ini": the switch is written as "NAO" and the spooler is the target. The
    // desk's only printer is the PDF printer, which takes no raw job: the page fails, and says so.
    TDKPrinter p;
    // No port and no ini settings are given, so the printer takes its target from the desk's
    // defaults.
    p.Iniciar();
    p.Escrever(1, 1, QStringLiteral("x"));
    // Without an OnPrinterError handler, a failed page is expected to raise EPrinterError.
    // Reaching the next line means the job was taken as printed.
    try {
        p.Imprimir();
        ADD_FAILURE() << "a raw job on the PDF printer was taken for printed";
    } catch (const EPrinterError& e) {
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("Ocorreu algum erro não identificado durante a impressão. Verifique. \r\r")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("não aceita impressão direta")));
    }
    // Reading the switch with "?" as the default tells whether the printer wrote it. "NAO" shows
    // it did.
    EXPECT_EQ(sistema().ReadString(QStringLiteral("Configuracao_Sistema"),
                                   QStringLiteral("Impressao_Direta_Rel"), "?"),
              QStringLiteral("NAO"));
    EXPECT_EQ(Estado_ImpressoraRaw(), 0) << "the failed job is closed";
    int erros = 0;
    // With a handler set, Imprimir must not throw, since nothing catches here. The handler
    // receives the printer itself.
    p.OnPrinterError = [&](TDKPrinter* sender) {
        EXPECT_EQ(sender, &p);
        ++erros;
    };
    // Three copies are asked for, but the handler fires once: printing stops at the first failed
    // page.
    p.Copias = 3;
    p.Imprimir();
    EXPECT_EQ(erros, 1) << "after the first failed page nothing more is sent";

    // Direct printing: LPT1 is the device "sistema.ini" names.
    TIniFile ini = sistema();
    // The ini is written before the second printer is built, because the expectations below depend
    // on it reading these settings.
    ini.WriteString(QStringLiteral("Configuracao_Sistema"), QStringLiteral("Impressao_Direta_Rel"),
                    QStringLiteral("SIM"));
    ini.WriteString(QStringLiteral("Portas"), QStringLiteral("LPT1"), arquivo(QStringLiteral("lpt1.prn")));
    TDKPrinter direta;
    // With direct printing on, the new printer's port is "LPT1", the key written under [Portas].
    EXPECT_EQ(direta.PortaRapida(), QStringLiteral("LPT1"));
    direta.Iniciar();
    direta.Escrever(1, 1, QStringLiteral("direto"));
    direta.Imprimir();
    // The [Portas] entry maps LPT1 to a file. The page ends in "\r\n\f" because SaltarPagina keeps
    // its default here.
    EXPECT_TRUE(relteste::lerArquivo(arquivo(QStringLiteral("lpt1.prn"))).contains("direto \r\n\f"));
    EXPECT_FALSE(direta.IniciarPeloGerenciador);
}

TEST_F(ModoRapido, ThePortTextChoosesTheTarget) {
    TIniFile ini = sistema();
    ini.WriteString(QStringLiteral("Configuracao_Sistema"), QStringLiteral("Impressao_Direta_Rel"),
                    QStringLiteral("SIM"));
    ini.WriteString(QStringLiteral("Configuracao_Sistema"), QStringLiteral("Porta_Local"),
                    QStringLiteral("LPT2"));
    // LPT2 is both the local port and a device file. The local share below should land in this
    // file.
    ini.WriteString(QStringLiteral("Portas"), QStringLiteral("LPT2"), arquivo(QStringLiteral("lpt2.prn")));
    ini.WriteString(QStringLiteral("Portas"), QStringLiteral("COM10"), arquivo(QStringLiteral("com10.prn")));
    // Every target receives the same one-line page without an eject, so only the choice of target
    // differs between cases.
    const auto imprimir = [](TDKPrinter& p, const QString& porta) {
        p.SetPortaRapida(porta);
        p.SaltarPagina = false;
        p.Iniciar();
        p.Escrever(1, 1, QStringLiteral("texto"));
        p.Imprimir();
    };
    // COM10 is not a serial port of the table (five characters): it is written as a device file,
    // control codes included.
    TDKPrinter com10;
    imprimir(com10, QStringLiteral("COM10"));
    // The exact stream (page start, base font, text) proves the control codes were written to the
    // COM10 file unchanged.
    EXPECT_EQ(relteste::lerArquivo(arquivo(QStringLiteral("com10.prn"))),
              b({27, 64, 27, 70, 27, 53, 18, 27, 45, 0}) + "texto \r\n");
    // A share of this very computer is its local port, in any case.
    TDKPrinter local;
    // "caixa01" matches the computer name set in SetUp, even though the case differs. The share is
    // replaced by Porta_Local.
    imprimir(local, QStringLiteral("\\\\caixa01\\MATRICIAL"));
    EXPECT_EQ(local.PortaRapida(), QStringLiteral("LPT2"));
    EXPECT_TRUE(relteste::lerArquivo(arquivo(QStringLiteral("lpt2.prn"))).endsWith("texto \r\n"));
    // A share of another computer goes to that computer's print server; none answers here.
    TDKPrinter outro;
    bool falhou = false;
    outro.OnPrinterError = [&](TDKPrinter*) { falhou = true; };
    // Nothing listens on the loopback address here, so the page fails through the handler rather
    // than by an exception.
    imprimir(outro, QStringLiteral("\\\\127.0.0.1\\MATRICIAL"));
    EXPECT_TRUE(falhou);
    // The share text stays as the port after the failure.
    EXPECT_EQ(outro.PortaRapida(), QStringLiteral("\\\\127.0.0.1\\MATRICIAL"));
    // A plain port name is not a share and comes back unchanged.
    EXPECT_EQ(Resolve_PortaCompartilhada(QStringLiteral("LPT1")), QStringLiteral("LPT1"));
    // Only the text before the first comma is kept, with its leading blanks dropped.
    EXPECT_EQ(Primeiro_Item_Virgula(QStringLiteral("  Epson LX-300,winspool,LPT1:")),
              QStringLiteral("Epson LX-300"));
}

}  // namespace
