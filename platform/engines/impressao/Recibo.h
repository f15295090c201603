#pragma once
// A receipt of the 80 mm thermal printer as lines of 48 columns (the printer's font A), and its two
// renderings: the ESC/POS bytes the printer receives (Windows-1252 text, the QR code drawn by the
// printer from its data) and a picture of the paper (PDF for looking at, PNG), drawn with cairo,
// the QR code by libqrencode.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorimp {

inline constexpr int kColunas = 48;

enum class Alinhamento { Esquerda, Centro, Direita };

struct LinhaRecibo {
    enum class Tipo { Texto, QRCode, Corte };
    Tipo tipo = Tipo::Texto;
    QString texto;  // the text, or the QR code's data
    Alinhamento alinhamento = Alinhamento::Esquerda;
    bool negrito = false;
    bool duplo = false;  // double width and height: half the columns
};

class Recibo {
public:
    // Lines longer than the columns are broken at blanks (a word longer than a line is cut).
    void texto(const QString& t, Alinhamento a = Alinhamento::Esquerda, bool negrito = false,
               bool duplo = false);
    void centro(const QString& t, bool negrito = false) { texto(t, Alinhamento::Centro, negrito); }
    // A text on the left and one on the right of the same line (the right one wins the room).
    void colunas(const QString& esquerda, const QString& direita, bool negrito = false);
    void separador();
    void branco();
    void qrcode(const QString& dados);
    void corte();
    const std::vector<LinhaRecibo>& Linhas() const { return linhas_; }

private:
    std::vector<LinhaRecibo> linhas_;
};

// The bytes for the printer: initialise, Windows-1252 code page, the lines with their alignment,
// emphasis and size, the QR code as the printer's own symbol (model 2, level M), feed and cut.
QByteArray EscPos(const Recibo& recibo);

// The paper as a picture: a PDF page 80 mm wide, or a PNG at the printer's 203 dpi. False when the
// file could not be written.
bool GravarPDF(const Recibo& recibo, const QString& arquivo);
bool GravarPNG(const Recibo& recibo, const QString& arquivo);

}  // namespace quorimp
