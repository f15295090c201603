#pragma once
// The QR code of a text as an image for the DANFE NFC-e: drawn by libqrencode's symbol (error
// correction level M, the smallest version that holds the text) into a cairo surface, black modules
// on white with the four-module quiet zone that readers need.

#include <cairo.h>

#include <memory>
#include <string>

namespace quornfe {

using SuperficieCairo = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// `modulo` pixels per module; nullptr when the text cannot be encoded (empty or too long).
SuperficieCairo ImagemQRCode(const std::string& texto, int modulo);
// The same written as a PNG file; false when it could not be made or written.
bool GravarQRCodePNG(const std::string& texto, int modulo, const std::string& arquivo);

}  // namespace quornfe
