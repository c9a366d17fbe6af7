/*
 * Compares the leading bytes with two fixed marks; `substr` clamps at the end, so input that is
 * too short simply matches neither.
 */
#include "foundation/text_file_encoding.h"

namespace foundation {

std::optional<ByteOrderMark> DetectByteOrderMark(std::string_view leadingBytes) {
  if (leadingBytes.substr(0, 2) == "\xFF\xFE") return ByteOrderMark{kEncodingUtf16Le, 2};
  if (leadingBytes.substr(0, 3) == "\xEF\xBB\xBF") return ByteOrderMark{kEncodingUtf8, 3};
  return std::nullopt;
}

}  // namespace foundation
