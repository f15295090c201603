/*
 * Renders a text as a QR code image: libqrencode builds the symbol, each dark module becomes a
 * filled square on a white cairo surface, offset by the quiet zone, and GravarQRCodePNG writes
 * that same surface to a PNG file.
 */
#include "platform/engines/ImagemQRCode.h"

#include <qrencode.h>

namespace quornfe {

namespace {

constexpr int kZonaSilenciosa = 4;

}  // namespace

SuperficieCairo ImagemQRCode(const std::string& texto, int modulo) {
    SuperficieCairo vazia(nullptr, &cairo_surface_destroy);
    if (texto.empty() || modulo < 1) return vazia;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeString8bit(texto.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!qr) return vazia;
    // Side in pixels: a symbol of width 21 at modulo 4 gives (21 + 2·4)·4 = 116, so the image is
    // 116×116.
    const int lado = (qr->width + 2 * kZonaSilenciosa) * modulo;
    SuperficieCairo s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, lado, lado), &cairo_surface_destroy);
    cairo_t* cr = cairo_create(s.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            // The low bit of each byte is the module's colour (1 black).
            if (qr->data[y * qr->width + x] & 1)
                cairo_rectangle(cr, (x + kZonaSilenciosa) * modulo, (y + kZonaSilenciosa) * modulo, modulo,
                                modulo);
    // One fill paints every square the loop added to the path.
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s.get());
    return s;
}

bool GravarQRCodePNG(const std::string& texto, int modulo, const std::string& arquivo) {
    const SuperficieCairo s = ImagemQRCode(texto, modulo);
    return s && cairo_surface_write_to_png(s.get(), arquivo.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace quornfe
