/*
 * Packs the input big-endian into 32-bit groups and turns them into base-85 text, filling the
 * digits from the last one back.
 */
#include "printing/core/ascii85.h"

namespace printing {

std::string EncodeAscii85(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 5 / 4 + 8);
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t n = std::min<size_t>(4, bytes.size() - i);
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k) {
      value <<= 8;
      if (k < n) value |= static_cast<unsigned char>(bytes[i + k]);
    }
    i += n;
    // A short final group of zeros keeps its digits so its length survives: one zero byte gives
    // "!!".
    if (n == 4 && value == 0) {
      out += 'z';
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<char>('!' + value % 85);
      value /= 85;
    }
    out.append(digits, n + 1);
  }
  out += "~>";
  return out;
}

}  // namespace printing
