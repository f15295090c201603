#pragma once
// The printers of this computer as the print engine sees them: the CUPS queues and a printer
// that writes PDF files (the desk's "print to PDF", always there), the default printer, the
// page geometry of each and the printer currently chosen for graphic printing. Tests may put a
// catalogue of their own in place of the system's.

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

// Page of a printer in its device pixels, as a graphic job sees it.
struct TGeometriaImpressora {
    double larguraFisica = 0;  // whole sheet
    double alturaFisica = 0;
    double resolucaoX = 0;  // pixels per inch
    double resolucaoY = 0;
    double offsetX = 0;  // unprintable margin on the left and at the top
    double offsetY = 0;
    int larguraImpressao = 0;  // printable area
    int alturaImpressao = 0;
};

class TCatalogoImpressoras {
public:
    virtual ~TCatalogoImpressoras() = default;

    // In the system's order; the PDF printer comes last.
    virtual QStringList Impressoras() const;
    // The system's default queue, else the first queue, else the PDF printer; "" when none.
    virtual QString Padrao() const;
    // Where the printer's jobs go (the queue's device URI); "" when unknown.
    virtual QString Porta(const QString& nome) const;
    // Raises Exception when the printer cannot tell its page.
    virtual TGeometriaImpressora Geometria(const QString& nome) const;
    // A printer set up for a graphic job on that printer; for the PDF printer the caller names
    // the output file.
    virtual std::unique_ptr<QPrinter> CriarPrinter(const QString& nome) const;
};

namespace ImpressorasSistema {

// Name of the PDF printer.
QString ImpressoraPDF();
bool EhPDF(const QString& nome);

TCatalogoImpressoras& Catalogo();
// nullptr puts the system's catalogue back.
void SetCatalogo(std::unique_ptr<TCatalogoImpressoras> catalogo);

// The printer graphic jobs go to: the default one until another is chosen (setPrinterRunTime).
QString Atual();
void SetAtual(const QString& nome);
// The printer that was current the first time this was asked in the process: the default that
// setPrinterRunTime goes back to when no printer matches.
QString PadraoLembrado();

}  // namespace ImpressorasSistema
