/*
 * Lists and describes printers through Qt's printer info and CUPS, with a fixed PDF printer always
 * appended. All of this sits behind a catalogue class that SetCatalogo can swap for a test one.
 * Function-level statics hold the swapped catalogue, the chosen printer name and the remembered
 * default. Swapping clears both names so that neither can point into the old catalogue.
 */
#include "controls/ui/ImpressorasSistema.h"

#include <cups/cups.h>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/host/Exception.h"

namespace {

// The PDF printer draws A4 sheets at 600 dots per inch with the quarter-inch unprintable margin
// of a common laser printer, so that reports look the same on paper and in the file.
constexpr int kResolucaoPDF = 600;
constexpr double kMargemPDFmm = 6.35;

// Empty means the system catalogue is in use.
std::unique_ptr<TCatalogoImpressoras>& catalogoTeste() {
    static std::unique_ptr<TCatalogoImpressoras> c;
    return c;
}

// The chosen name; Atual ignores it when it is empty or no longer listed.
QString& atual() {
    static QString nome;
    return nome;
}

QString& lembrado() {
    static QString nome;
    return nome;
}

std::unique_ptr<QPrinter> printerPDF() {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setResolution(kResolucaoPDF);
    p->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(kMargemPDFmm, kMargemPDFmm, kMargemPDFmm, kMargemPDFmm),
                                 QPageLayout::Millimeter));
    return p;
}

}  // namespace

QStringList TCatalogoImpressoras::Impressoras() const {
    QStringList nomes = QPrinterInfo::availablePrinterNames();
    // Removing and then appending makes the PDF name appear once and last, even if a queue carries
    // the same name.
    nomes.removeAll(ImpressorasSistema::ImpressoraPDF());
    nomes << ImpressorasSistema::ImpressoraPDF();
    return nomes;
}

QString TCatalogoImpressoras::Padrao() const {
    const QString padrao = QPrinterInfo::defaultPrinterName();
    if (!padrao.isEmpty()) return padrao;
    const QStringList nomes = Impressoras();
    // Only an empty list gives "", which the base Impressoras never returns because it always
    // holds the PDF printer.
    return nomes.isEmpty() ? QString() : nomes.first();
}

QString TCatalogoImpressoras::Porta(const QString& nome) const {
    if (ImpressorasSistema::EhPDF(nome)) return QStringLiteral("PDF:");
    cups_dest_t* destino = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nome.toUtf8().constData(), nullptr);
    if (!destino) return QString();
    const char* uri = cupsGetOption("device-uri", destino->num_options, destino->options);
    const QString porta = uri ? QString::fromUtf8(uri) : QString();
    // The destination came from cupsGetNamedDest and is freed here, after its URI has been copied
    // into porta.
    cupsFreeDests(1, destino);
    return porta;
}

TGeometriaImpressora TCatalogoImpressoras::Geometria(const QString& nome) const {
    const std::unique_ptr<QPrinter> p = CriarPrinter(nome);
    // CriarPrinter gives nullptr for a name Qt does not know, so unknown names raise here.
    if (!p || !p->isValid())
        throw Exception(QStringLiteral("A impressora ") + nome + QStringLiteral(" não informou sua página"));
    const int res = p->resolution();
    // Both rectangles are in the printer's own pixels. The PDF printer at 600 dpi gives a sheet
    // about 4960 pixels wide and offsets of 150 (6.35 mm is a quarter inch), so its printable
    // width is about 4660.
    const QRect folha = p->pageLayout().fullRectPixels(res);
    const QRect area = p->pageLayout().paintRectPixels(res);
    if (res <= 0 || folha.isEmpty())
        throw Exception(QStringLiteral("A impressora ") + nome + QStringLiteral(" não informou sua página"));
    TGeometriaImpressora g;
    g.larguraFisica = folha.width();
    g.alturaFisica = folha.height();
    g.resolucaoX = g.resolucaoY = res;
    g.offsetX = area.left();
    g.offsetY = area.top();
    g.larguraImpressao = area.width();
    g.alturaImpressao = area.height();
    return g;
}

std::unique_ptr<QPrinter> TCatalogoImpressoras::CriarPrinter(const QString& nome) const {
    if (ImpressorasSistema::EhPDF(nome)) return printerPDF();
    const QPrinterInfo info = QPrinterInfo::printerInfo(nome);
    if (info.isNull()) return nullptr;
    auto p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::NativeFormat);
    return p;
}

namespace ImpressorasSistema {

QString ImpressoraPDF() {
    return QStringLiteral("Imprimir em PDF");
}

bool EhPDF(const QString& nome) {
    return nome == ImpressoraPDF();
}

TCatalogoImpressoras& Catalogo() {
    static TCatalogoImpressoras sistema;
    // A catalogue set by SetCatalogo wins over the process-wide system one.
    return catalogoTeste() ? *catalogoTeste() : sistema;
}

void SetCatalogo(std::unique_ptr<TCatalogoImpressoras> catalogo) {
    catalogoTeste() = std::move(catalogo);
    atual().clear();
    lembrado().clear();
}

QString Atual() {
    const QStringList nomes = Catalogo().Impressoras();
    if (atual().isEmpty() || !nomes.contains(atual())) return Catalogo().Padrao();
    return atual();
}

void SetAtual(const QString& nome) {
    atual() = nome;
}

QString PadraoLembrado() {
    // The value is cached on the first call and kept until SetCatalogo, even when the current
    // printer changes later.
    if (lembrado().isEmpty()) lembrado() = Atual();
    return lembrado();
}

}  // namespace ImpressorasSistema
