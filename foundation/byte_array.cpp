/*
 * Converts a byte vector to and from Base64, hexadecimal and raw text. The Set methods replace the
 * content, while AppendZeros and AppendBase64Decoded add to what is there. Both Base64 directions
 * rest on one alphabet: the decoding table is computed from it at compile time, and six-bit values
 * are gathered until four of them make three bytes.
 */
#include "foundation/byte_array.h"

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/text_helpers.h"

namespace foundation {

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Value of each byte in the standard Base64 alphabet, -1 for every other.
constexpr std::array<int8_t, 256> MakeBase64Values() {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (size_t i = 0; i < kBase64Alphabet.size(); ++i) {
    values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
  }
  return values;
}
constexpr std::array<int8_t, 256> kBase64Values = MakeBase64Values();

}  // namespace

void AppendBase64Decoded(std::string_view text, bool urlSafe, std::vector<uint8_t>& out) {
  // Three bytes for each full group of four and at most two for the rest: 7 characters reserve 3 +
  // 2 = 5.
  out.reserve(out.size() + text.size() / 4 * 3 + 2);
  uint32_t group = 0;
  int filled = 0;
  for (char c : text) {
    // The cast keeps the index within 0 to 255; a plain char may be signed and would turn bytes
    // from 128 up into negative indexes.
    int value = kBase64Values[static_cast<unsigned char>(c)];
    if (urlSafe && c == '-') value = 62;
    if (urlSafe && c == '_') value = 63;
    // A skipped character leaves group and filled as they are, so a line break inside a group does
    // not shift its bits. "=" is skipped too and does not end the reading.
    if (value < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++filled == 4) {
      out.push_back(static_cast<uint8_t>(group >> 16));
      out.push_back(static_cast<uint8_t>(group >> 8));
      out.push_back(static_cast<uint8_t>(group));
      group = 0;
      filled = 0;
    }
  }
  // A final group of two characters carries one byte, of three two bytes; a
  // single left-over character carries none.
  if (filled == 2) {
    // Two characters hold 12 bits, and the low four are filler: "TQ" has the values 19 and 16,
    // which make 1232, and 1232 >> 4 is 77.
    out.push_back(static_cast<uint8_t>(group >> 4));
  } else if (filled == 3) {
    out.push_back(static_cast<uint8_t>(group >> 10));
    out.push_back(static_cast<uint8_t>(group >> 2));
  }
}

std::string ByteArray::ToBase64() const {
  const std::vector<uint8_t>& bytes = Items();
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kBase64Alphabet[(group >> 18) & 63];
    out += kBase64Alphabet[(group >> 12) & 63];
    out += kBase64Alphabet[(group >> 6) & 63];
    out += kBase64Alphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero bits, and "=" fills the text up to four characters: the single
    // byte 77 gives "TQ==".
    uint32_t group = bytes[i] << 16;
    if (rest == 2) group |= bytes[i + 1] << 8;
    out += kBase64Alphabet[(group >> 18) & 63];
    out += kBase64Alphabet[(group >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool ByteArray::SetFromBase64(std::string_view text) {
  // The old bytes go before `text` is read, so `text` must not be a view of this array's own
  // content.
  Items().clear();
  AppendBase64Decoded(text, true, Items());
  return true;
}

std::string ByteArray::ToHex() const {
  const std::vector<uint8_t>& bytes = Items();
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 15];
  }
  return out;
}

void ByteArray::SetFromHex(std::string_view text) {
  std::vector<uint8_t>& bytes = Items();
  bytes.clear();
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    // A character that is no hexadecimal digit counts as 0.
    const int high = std::max(HexDigitValue(text[i]), 0);
    const int low = std::max(HexDigitValue(text[i + 1]), 0);
    bytes.push_back(static_cast<uint8_t>(16 * high + low));
  }
}

void ByteArray::SetFromText(std::string_view text) { Items().assign(text.begin(), text.end()); }

std::string ByteArray::ToText() const { return std::string(Items().begin(), Items().end()); }

int ByteArray::AppendZeros(int count) {
  // The test comes before the cast, which would turn a negative count into a huge size. An array
  // left empty returns -1.
  if (count > 0) Items().resize(Items().size() + static_cast<size_t>(count), 0);
  return GetSize() - 1;
}

}  // namespace foundation
