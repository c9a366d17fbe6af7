#pragma once
// A vector of bytes with conversions to and from texts, Base64 and
// hexadecimal. None of the conversions rejects its input: what cannot be
// read is skipped (Base64) or read as zero (hexadecimal).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/uni_array.h"

namespace foundation {

// Appends the bytes of the Base64 `text` to `out`. The standard alphabet of
// RFC 4648 is read, and with `urlSafe` also "-" and "_" for "+" and "/";
// other characters (padding, line breaks, blanks) are skipped, and a final
// group of two or three characters gives one or two bytes.
void AppendBase64Decoded(std::string_view text, bool urlSafe, std::vector<uint8_t>& out);

class ByteArray : public Uni::ArrayT<unsigned char> {
 public:
  ByteArray() = default;
  explicit ByteArray(std::span<const uint8_t> bytes) { Items().assign(bytes.begin(), bytes.end()); }

  std::span<const uint8_t> Bytes() const { return Items(); }

  // Base64 with the standard alphabet of RFC 4648, "=" padding and no line
  // breaks; the empty text for no bytes.
  std::string ToBase64() const;
  // Replaces the bytes with the decoded `text`. Both the standard and the
  // URL-safe alphabet are read; characters outside them (padding, line
  // breaks, blanks) are skipped, and a final group of two or three characters
  // gives one or two bytes. Always returns true.
  bool SetFromBase64(std::string_view text);

  // Two upper-case hexadecimal digits per byte, no separators.
  std::string ToHex() const;
  // Replaces the bytes with one byte per pair of characters of `text`. Digits
  // of either case are read; any other character counts as 0, and a last
  // single character of an odd-length text is ignored.
  void SetFromHex(std::string_view text);

  // Replaces the bytes with those of `text` (no terminator).
  void SetFromText(std::string_view text);
  // The bytes as a text, one character per byte; zero bytes stay inside.
  std::string ToText() const;

  // Appends `count` zero bytes (none when count <= 0); returns the index of
  // the last byte (the size minus one).
  int AppendZeros(int count);
};

}  // namespace foundation
