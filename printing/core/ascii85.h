#pragma once
// Adobe's ASCII85 encoding as PDF streams use it.

#include <cstdint>
#include <string>
#include <string_view>

namespace printing {

// Encodes `bytes`: every group of four bytes becomes five characters '!' +
// base-85 digit, a whole group of four zero bytes "z", a final group of n < 4
// bytes n + 1 characters; "~>" ends the text. No start marker, no breaks.
std::string EncodeAscii85(std::string_view bytes);

}  // namespace printing
