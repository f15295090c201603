/*
 * Builds a receipt as a list of typed lines and renders that list three ways. The Recibo methods
 * append LinhaRecibo entries, and text is wrapped by quebrar to 48 columns, or 24 when
 * double-sized, so every stored line already fits. EscPos walks the list into printer command
 * bytes. GravarPDF and GravarPNG size a cairo surface with alturaTotal and draw it through
 * desenhar. All outputs read the same list in order, so a line added by any method appears in each
 * of them.
 */
#include "platform/engines/impressao/Recibo.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <QFile>

#include "platform/codec/Win1252.h"
#include "platform/engines/ImagemQRCode.h"

namespace quorimp {

namespace {

// Double-size characters take twice the width, so a double line holds 48 / 2 = 24 columns.
int colunasDe(const LinhaRecibo& l) {
    return l.duplo ? kColunas / 2 : kColunas;
}

// Where a word longer than a line is cut: after its last "/" that fits (an address reads on), else
// where the line ends.
int corteDaPalavra(const QString& palavra, int largura) {
    // Searching back from largura - 1 finds a slash within the first largura characters. For
    // example, "ab/cdef" at width 4 has its slash at 2, so the cut is 3, giving "ab/" and then
    // "cdef". A slash at index 0 falls back to a hard cut, so each pass removes at least one
    // character.
    const int barra = static_cast<int>(palavra.lastIndexOf(QLatin1Char('/'), largura - 1));
    return barra > 0 ? barra + 1 : largura;
}

// Breaks a text at blanks into lines of at most `largura` characters.
QStringList quebrar(const QString& texto, int largura) {
    QStringList linhas;
    QString atual;
    // SkipEmptyParts collapses runs of blanks and drops leading and trailing ones, so spacing
    // inside the text is not kept.
    for (const QString& palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString p = palavra;
        // The line in progress is flushed before an over-long word is cut, so the pieces stay in
        // order. The remainder, no longer than largura, then joins the normal packing below.
        while (p.size() > largura) {
            if (!atual.isEmpty()) linhas << atual;
            atual.clear();
            const int corte = corteDaPalavra(p, largura);
            linhas << p.left(corte);
            p = p.mid(corte);
        }
        if (p.isEmpty()) continue;
        if (atual.isEmpty())
            atual = p;
        else if (atual.size() + 1 + p.size() <= largura)
            atual += QLatin1Char(' ') + p;
        else {
            linhas << atual;
            atual = p;
        }
    }
    // An empty or all-blank text still yields one empty line, so texto("") adds a blank line to
    // the receipt.
    if (!atual.isEmpty() || linhas.isEmpty()) linhas << atual;
    return linhas;
}

// ---- ESC/POS ---------------------------------------------------------------------------------

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;

void qrEscPos(QByteArray& b, const QByteArray& dados) {
    const auto funcao = [&b](char fn, const QByteArray& parametros) {
        // n counts the bytes after pL pH: the '1', the function byte and the parameters. For
        // example, 100 data bytes under 'P' give 101 parameter bytes, so n = 103, pL = 103 and pH
        // = 0.
        const int n = parametros.size() + 2;
        b += GS;
        b += "(k";
        b += static_cast<char>(n & 0xFF);
        b += static_cast<char>((n >> 8) & 0xFF);
        b += '1';
        b += fn;
        b += parametros;
    };
    funcao('A', QByteArray("2\0", 2));  // model 2
    funcao('C', QByteArray(1, 5));      // module of 5 dots
    funcao('E', QByteArray(1, '1'));    // level M
    // The data is stored only after model, module size and level are set. The 'Q' call then prints
    // the stored symbol.
    funcao('P', QByteArray(1, '0') + dados);
    funcao('Q', QByteArray(1, '0'));
}

// ---- picture ---------------------------------------------------------------------------------

constexpr double kLarguraPt = 80.0 / 25.4 * 72.0;
constexpr double kMargemPt = 4.0 / 25.4 * 72.0;
// DejaVu Sans Mono advances 0.602 of its size: 48 columns fill the 72 mm the printer prints on.
constexpr double kFontePt = (kLarguraPt - 2 * kMargemPt) / kColunas / 0.602;
// With 226.77 pt of paper and 11.34 pt margins, 204.09 pt / 48 gives 4.25 pt per column, a font of
// about 7.06 pt and lines of about 9.18 pt.
constexpr double kLinhaPt = kFontePt * 1.3;
constexpr double kQRCodePt = 38.0 / 25.4 * 72.0;

double alturaLinha(const LinhaRecibo& l) {
    switch (l.tipo) {
        case LinhaRecibo::Tipo::QRCode:
            // The extra line height leaves half a line of space above and below the symbol,
            // matching the kLinhaPt / 2 offset used in desenhar.
            return kQRCodePt + kLinhaPt;
        case LinhaRecibo::Tipo::Corte:
            return kLinhaPt * 2;
        case LinhaRecibo::Tipo::Texto:
            break;
    }
    return l.duplo ? kLinhaPt * 2 : kLinhaPt;
}

// Both picture outputs size their page from this value, so the paper ends exactly after the last
// line.
double alturaTotal(const Recibo& r) {
    double h = 2 * kMargemPt;
    for (const LinhaRecibo& l : r.Linhas()) h += alturaLinha(l);
    return h;
}

void desenhar(cairo_t* cr, const Recibo& r) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    double y = kMargemPt;
    for (const LinhaRecibo& l : r.Linhas()) {
        const double h = alturaLinha(l);
        if (l.tipo == LinhaRecibo::Tipo::QRCode) {
            // The QR image is made at one pixel per module and scaled up with nearest filtering so
            // the modules stay sharp. If it fails, the space is left blank but y still advances.
            const quornfe::SuperficieCairo qr = quornfe::ImagemQRCode(l.texto.toStdString(), 1);
            if (qr) {
                const double lado = cairo_image_surface_get_width(qr.get());
                const double escala = kQRCodePt / lado;
                cairo_save(cr);
                cairo_translate(cr, (kLarguraPt - kQRCodePt) / 2, y + kLinhaPt / 2);
                cairo_scale(cr, escala, escala);
                cairo_set_source_surface(cr, qr.get(), 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        } else if (l.tipo == LinhaRecibo::Tipo::Texto && !l.texto.isEmpty()) {
            const double tamanho = l.duplo ? kFontePt * 2 : kFontePt;
            cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                                   l.negrito ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, tamanho);
            const QByteArray utf8 = l.texto.toUtf8();
            // Width comes from the column count rather than from cairo's measurement. For example,
            // 10 characters on a normal line take 204.09 * 10 / 48 ≈ 42.5 pt, so right-aligned
            // text ends at the margin.
            const double largura = (kLarguraPt - 2 * kMargemPt) * l.texto.size() / colunasDe(l);
            double x = kMargemPt;
            if (l.alinhamento == Alinhamento::Centro) x = (kLarguraPt - largura) / 2;
            if (l.alinhamento == Alinhamento::Direita) x = kLarguraPt - kMargemPt - largura;
            // The baseline is set at 78% of the line height.
            cairo_move_to(cr, x, y + h * 0.78);
            cairo_show_text(cr, utf8.constData());
        } else if (l.tipo == LinhaRecibo::Tipo::Corte) {
            const double yc = y + h / 2;
            cairo_set_line_width(cr, 0.5);
            const double traco[] = {3.0, 2.0};
            cairo_set_dash(cr, traco, 2, 0);
            // Within the printable width, as the printer's own dashes are.
            cairo_move_to(cr, kMargemPt, yc);
            cairo_line_to(cr, kLarguraPt - kMargemPt, yc);
            cairo_stroke(cr);
            // The dash pattern is cleared so that later strokes on this context come out solid.
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        y += h;
    }
}

}  // namespace

void Recibo::texto(const QString& t, Alinhamento a, bool negrito, bool duplo) {
    LinhaRecibo modelo;
    modelo.alinhamento = a;
    modelo.negrito = negrito;
    modelo.duplo = duplo;
    for (const QString& parte : quebrar(t, colunasDe(modelo))) {
        LinhaRecibo l = modelo;
        l.texto = parte;
        linhas_.push_back(l);
    }
}

void Recibo::colunas(const QString& esquerda, const QString& direita, bool negrito) {
    // This leaves room for the left text plus one blank before the right text. For example, a
    // right text "R$ 10,00" (8 characters) gives espaco 39. The left text is cut to 39, padded to
    // 40, and the total is 48.
    const int espaco = kColunas - static_cast<int>(direita.size()) - 1;
    // A right text of 47 or more characters leaves no room, so each text gets its own wrapped
    // lines.
    if (espaco < 1) {
        texto(esquerda, Alinhamento::Esquerda, negrito);
        texto(direita, Alinhamento::Direita, negrito);
        return;
    }
    LinhaRecibo l;
    l.negrito = negrito;
    // The left text is truncated, not wrapped, so anything past espaco is lost.
    l.texto = esquerda.left(espaco).leftJustified(espaco + 1, QLatin1Char(' ')) + direita;
    linhas_.push_back(l);
}

void Recibo::separador() {
    LinhaRecibo l;
    l.texto = QString(kColunas, QLatin1Char('-'));
    linhas_.push_back(l);
}

void Recibo::branco() {
    linhas_.push_back(LinhaRecibo{});
}

void Recibo::qrcode(const QString& dados) {
    LinhaRecibo l;
    l.tipo = LinhaRecibo::Tipo::QRCode;
    l.texto = dados;
    // EscPos centres a QR code whatever this field says, and desenhar always centres it too.
    l.alinhamento = Alinhamento::Centro;
    linhas_.push_back(l);
}

void Recibo::corte() {
    LinhaRecibo l;
    l.tipo = LinhaRecibo::Tipo::Corte;
    linhas_.push_back(l);
}

QByteArray EscPos(const Recibo& recibo) {
    QByteArray b;
    // ESC @ resets the printer, then ESC t 16 selects the code page that the Win1252-encoded text
    // assumes.
    b += ESC;
    b += '@';
    b += ESC;
    b += 't';
    b += static_cast<char>(16);  // WPC1252
    for (const LinhaRecibo& l : recibo.Linhas()) {
        switch (l.tipo) {
            case LinhaRecibo::Tipo::Texto:
                b += ESC;
                b += 'a';
                b += static_cast<char>(l.alinhamento == Alinhamento::Centro    ? 1
                                       : l.alinhamento == Alinhamento::Direita ? 2
                                                                               : 0);
                b += ESC;
                b += 'E';
                b += static_cast<char>(l.negrito ? 1 : 0);
                b += GS;
                b += '!';
                // GS ! 0x11 sets both the width and the height multiplier to two; 0x00 returns to
                // normal size.
                b += static_cast<char>(l.duplo ? 0x11 : 0x00);
                b += Win1252::encode(l.texto);
                b += '\n';
                break;
            case LinhaRecibo::Tipo::QRCode:
                b += ESC;
                b += 'a';
                b += static_cast<char>(1);
                qrEscPos(b, Win1252::encode(l.texto));
                b += '\n';
                break;
            case LinhaRecibo::Tipo::Corte:
                b += ESC;
                b += 'd';
                // ESC d 4 feeds four lines so the last text clears the cutter. GS V 66 0 then
                // feeds to the cutting position and cuts.
                b += static_cast<char>(4);
                b += GS;
                b += 'V';
                b += static_cast<char>(66);
                b += static_cast<char>(0);
                break;
        }
    }
    return b;
}

bool GravarPDF(const Recibo& recibo, const QString& arquivo) {
    cairo_surface_t* s =
        cairo_pdf_surface_create(QFile::encodeName(arquivo).constData(), kLarguraPt, alturaTotal(recibo));
    cairo_t* cr = cairo_create(s);
    desenhar(cr, recibo);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // The context is destroyed and the surface finished before the status is read, so errors from
    // writing the file are included in ok.
    cairo_surface_finish(s);
    const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

bool GravarPNG(const Recibo& recibo, const QString& arquivo) {
    constexpr double kPontosPorPt = 203.0 / 72.0;
    // 203 / 72 ≈ 2.82 dots per point. For example, 226.77 pt * 2.82 + 0.5 truncates to 639 pixels
    // of width.
    const int largura = static_cast<int>(kLarguraPt * kPontosPorPt + 0.5);
    const int altura = static_cast<int>(alturaTotal(recibo) * kPontosPorPt + 0.5);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, largura, altura);
    cairo_t* cr = cairo_create(s);
    // Scaling lets desenhar work in points for both the PDF and the PNG.
    cairo_scale(cr, kPontosPorPt, kPontosPorPt);
    desenhar(cr, recibo);
    cairo_destroy(cr);
    const bool ok =
        cairo_surface_write_to_png(s, QFile::encodeName(arquivo).constData()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace quorimp
