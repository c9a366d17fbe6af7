#include "platform/codepage.h"

#include <array>
#include <bit>
#include <cstring>

namespace platform {
namespace {

// Code points of the Windows-1252 bytes 0x80..0x9F; undefined bytes map to
// the C1 control of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The UTF-8 form of each Windows-1252 byte from 0x80: its bytes in the low
// three bytes, their number (2 or 3) in the top byte.
constexpr std::array<uint32_t, 128> MakeCp1252Utf8Table() {
  std::array<uint32_t, 128> table{};
  for (unsigned b = 0x80; b < 0x100; ++b) {
    const char32_t cp = b < 0xA0 ? kCp1252High[b - 0x80] : b;
    uint32_t entry;
    if (cp < 0x800) {
      entry = (0xC0 | cp >> 6) | (0x80 | (cp & 0x3F)) << 8 | 2u << 24;
    } else {
      entry = (0xE0 | cp >> 12) | (0x80 | ((cp >> 6) & 0x3F)) << 8 | (0x80 | (cp & 0x3F)) << 16 |
              3u << 24;
    }
    table[b - 0x80] = entry;
  }
  return table;
}
constexpr std::array<uint32_t, 128> kCp1252Utf8 = MakeCp1252Utf8Table();

static_assert(std::endian::native == std::endian::little,
              "the word-wise scans take the first byte as the lowest");

// Number of leading bytes below 0x80, taken eight at a time where possible.
size_t AsciiPrefixLength(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (const uint64_t high = word & 0x8080808080808080ull)
      return i + static_cast<size_t>(std::countr_zero(high) >> 3);
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

// Writes the UTF-8 form of the Windows-1252 bytes from `from` to `p` and
// returns the end; runs of eight ASCII bytes are copied as one word. `p`
// needs room for three bytes per byte.
char* Cp1252TailToUtf8(std::string_view cp1252, size_t from, char* p) {
  const char* s = cp1252.data();
  const size_t n = cp1252.size();
  size_t i = from;
  while (i < n) {
    if (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, s + i, 8);
      if (!(word & 0x8080808080808080ull)) {
        std::memcpy(p, &word, 8);
        p += 8;
        i += 8;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(s[i++]);
    if (byte < 0x80) {
      *p++ = static_cast<char>(byte);
      continue;
    }
    const uint32_t entry = kCp1252Utf8[byte - 0x80];
    p[0] = static_cast<char>(entry);
    p[1] = static_cast<char>(entry >> 8);
    p[2] = static_cast<char>(entry >> 16);
    p += entry >> 24;
  }
  return p;
}

// Cp1252ToUtf8Into for a text whose first `ascii` bytes are below 0x80.
void Cp1252ToUtf8After(std::string_view cp1252, size_t ascii, std::string& out) {
  const size_t n = cp1252.size();
  // Short texts are converted on the stack and copied once.
  char buffer[1024];
  if (ascii + 3 * (n - ascii) <= sizeof buffer) {
    std::memcpy(buffer, cp1252.data(), ascii);
    const char* end = Cp1252TailToUtf8(cp1252, ascii, buffer + ascii);
    out.clear();
    out.append(buffer, static_cast<size_t>(end - buffer));
    return;
  }
  // Longer ones: the length is counted first so that the text is written in
  // one go.
  size_t length = n;
  for (size_t i = ascii; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(cp1252[i]);
    if (byte >= 0x80) length += (kCp1252Utf8[byte - 0x80] >> 24) - 1;
  }
  // The last character may write up to two bytes past its own end.
  out.resize(length + 2);
  std::memcpy(out.data(), cp1252.data(), ascii);
  Cp1252TailToUtf8(cp1252, ascii, out.data() + ascii);
  out.resize(length);
}

// DecodeUtf8At for a byte at or above 0x80 (`pos` < text.size()).
inline size_t DecodeMultiByteAt(std::string_view text, size_t pos, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  size_t len;
  char32_t value;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    cp = kReplacementChar;
    return 1;
  }
  if (pos + len > text.size()) {
    cp = kReplacementChar;
    return 1;
  }
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(b)) {
      cp = kReplacementChar;
      return 1;
    }
    value = (value << 6) | (b & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    cp = kReplacementChar;
    return 1;
  }
  cp = value;
  return len;
}

// Walks the text; returns false at the first invalid sequence. Sets
// `multiByte` when a sequence of two or more bytes was seen.
bool ScanUtf8(std::string_view bytes, bool& multiByte) {
  multiByte = false;
  size_t pos = AsciiPrefixLength(bytes);
  while (pos < bytes.size()) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp;
    const size_t len = DecodeMultiByteAt(bytes, pos, cp);
    if (len == 1) return false;  // only an invalid sequence of a high byte is one byte long
    multiByte = true;
    pos += len;
  }
  return true;
}

}  // namespace

size_t DecodeUtf8At(std::string_view text, size_t pos, char32_t& cp) {
  if (pos >= text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  return DecodeMultiByteAt(text, pos, cp);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsValidUtf8(std::string_view bytes) {
  bool multi;
  return ScanUtf8(bytes, multi);
}

bool IsMultiByteUtf8(std::string_view bytes) {
  bool multi;
  return ScanUtf8(bytes, multi) && multi;
}

size_t CountCodePoints(std::string_view utf8) {
  size_t count = 0;
  for (size_t pos = 0; pos < utf8.size(); ++count) {
    char32_t cp;
    pos += DecodeUtf8At(utf8, pos, cp);
  }
  return count;
}

size_t OffsetOfCodePoint(std::string_view utf8, size_t index) {
  size_t pos = 0;
  for (size_t i = 0; i < index && pos < utf8.size(); ++i) {
    char32_t cp;
    pos += DecodeUtf8At(utf8, pos, cp);
  }
  return pos;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp;
    pos += DecodeUtf8At(utf8, pos, cp);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, cp);  // a lone surrogate becomes the replacement character
  }
  return out;
}

char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  return byte;
}

int CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  Cp1252ToUtf8Into(cp1252, out);
  return out;
}

void Cp1252ToUtf8Into(std::string_view cp1252, std::string& out) {
  Cp1252ToUtf8After(cp1252, AsciiPrefixLength(cp1252), out);
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp;
    pos += DecodeUtf8At(utf8, pos, cp);
    const int b = CodePointToCp1252(cp);
    out += b < 0 ? replacement : static_cast<char>(b);
  }
  return out;
}

bool FitsCp1252(std::string_view utf8) {
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8At(utf8, pos, cp);
    if ((cp == kReplacementChar && len == 1) || CodePointToCp1252(cp) < 0) return false;
    pos += len;
  }
  return true;
}

std::string EncodeStoredText(std::string_view utf8) {
  const size_t ascii = AsciiPrefixLength(utf8);
  if (ascii == utf8.size()) return std::string(utf8);
  // Every character takes one Windows-1252 byte, so the bytes are never
  // longer than the UTF-8 text.
  std::string bytes(utf8.size(), '\0');
  std::memcpy(bytes.data(), utf8.data(), ascii);
  size_t out = ascii;
  for (size_t pos = ascii; pos < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[pos]);
    if (b0 < 0x80) {
      bytes[out++] = static_cast<char>(b0);
      ++pos;
      continue;
    }
    char32_t cp;
    const size_t len = DecodeMultiByteAt(utf8, pos, cp);
    // Invalid UTF-8, or a character without a Windows-1252 byte: stored as
    // it is.
    if (len == 1) return std::string(utf8);
    const int byte = CodePointToCp1252(cp);
    if (byte < 0) return std::string(utf8);
    bytes[out++] = static_cast<char>(byte);
    pos += len;
  }
  bytes.resize(out);
  // Windows-1252 bytes that would read back as UTF-8 ("Ã¤") are stored as
  // UTF-8 instead, so reading gives the same text.
  if (IsMultiByteUtf8(bytes)) return std::string(utf8);
  return bytes;
}

std::string DecodeStoredText(std::string_view bytes) {
  std::string out;
  DecodeStoredTextInto(bytes, out);
  return out;
}

void DecodeStoredTextInto(std::string_view bytes, std::string& out) {
  const size_t ascii = AsciiPrefixLength(bytes);
  // ASCII, or valid UTF-8 with a multi-byte sequence: taken as it is. The
  // first byte from 0x80 makes valid bytes multi-byte UTF-8; most
  // Windows-1252 texts are told apart by it alone.
  bool taken = ascii == bytes.size();
  if (!taken) {
    char32_t cp;
    bool multiByte;
    taken = DecodeMultiByteAt(bytes, ascii, cp) > 1 && ScanUtf8(bytes.substr(ascii), multiByte);
  }
  if (taken) {
    out.clear();
    out.append(bytes.data(), bytes.size());
    return;
  }
  Cp1252ToUtf8After(bytes, ascii, out);
}

}  // namespace platform
