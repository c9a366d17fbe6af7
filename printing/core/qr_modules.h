#pragma once
// QR codes as module grids (qrcodegen), for the PDF writer and the screen.

#include <string>
#include <vector>

namespace printing {

// Encodes UTF-8 `text` as a QR code with medium error correction; fills
// `dark` with side * side flags, row by row, and returns the side in
// modules. 0 (and no modules) when the text does not fit into a QR code.
int EncodeQrModules(const std::string& text, std::vector<bool>& dark);

}  // namespace printing
