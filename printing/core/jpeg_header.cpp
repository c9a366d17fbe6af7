/*
 * Walks a JPEG's marker segments from the front, jumping over payloads by their declared length,
 * until a frame header gives the size and component count.
 */
#include "printing/core/jpeg_header.h"

namespace printing {
namespace {

int Byte(std::string_view b, size_t i) { return static_cast<unsigned char>(b[i]); }

}  // namespace

bool ReadJpegInfo(std::string_view b, JpegInfo& info) {
  info = JpegInfo();
  if (b.size() < 4 || Byte(b, 0) != 0xFF || Byte(b, 1) != 0xD8) return false;
  size_t pos = 2;
  while (pos + 4 <= b.size()) {
    if (Byte(b, pos) != 0xFF) return false;
    const int marker = Byte(b, pos + 1);
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    // These markers stand alone without a length field; reading one here would jump to a wrong
    // place.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    const size_t length = (static_cast<size_t>(Byte(b, pos + 2)) << 8) | Byte(b, pos + 3);
    if (length < 2) return false;
    // C4, C8 and CC lie inside the range but are no frame headers.
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (pos + 10 > b.size() || length < 8) return false;
      info.height = (Byte(b, pos + 5) << 8) | Byte(b, pos + 6);
      info.width = (Byte(b, pos + 7) << 8) | Byte(b, pos + 8);
      info.components = Byte(b, pos + 9);
      return info.width > 0 && info.height > 0 && info.components > 0;
    }
    if (marker == 0xEE && length >= 7 && pos + 9 <= b.size() && b.substr(pos + 4, 5) == "Adobe") {
      info.adobe = true;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end or scan before any frame
    // The length counts its own two bytes but not the marker: at pos 2, length 16 leads to 20.
    pos += 2 + length;
  }
  return false;
}

}  // namespace printing
