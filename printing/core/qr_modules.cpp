/*
 * Copies the encoder's modules into a flat grid in which module (x, y) is dark[y * side + x]. Any
 * standard exception, a failed allocation included, ends in an empty grid and 0.
 */
#include "printing/core/qr_modules.h"

#include <qrcodegen.hpp>

#include <exception>

namespace printing {

int EncodeQrModules(const std::string& text, std::vector<bool>& dark) {
  dark.clear();
  try {
    const qrcodegen::QrCode code =
        qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
    const int side = code.getSize();
    dark.reserve(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) dark.push_back(code.getModule(x, y));
    }
    return side;
  } catch (const std::exception&) {  // qrcodegen throws when the text is too long
    dark.clear();
    return 0;
  }
}

}  // namespace printing
