#include "platform/codepage.h"

#include <array>

namespace platform {
namespace {

// Code points of the Windows-1252 bytes 0x80..0x9F; undefined bytes map to
// the C1 control of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

size_t DecodeUtf8At(std::string_view text, size_t pos, char32_t& cp) {
  if (pos >= text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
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

namespace {

// Walks the text; returns false at the first invalid sequence. Sets
// `multiByte` when a sequence of two or more bytes was seen.
bool ScanUtf8(std::string_view bytes, bool& multiByte) {
  multiByte = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    char32_t cp;
    const size_t len = DecodeUtf8At(bytes, pos, cp);
    if (cp == kReplacementChar && len == 1) return false;
    if (len > 1) multiByte = true;
    pos += len;
  }
  return true;
}

}  // namespace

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
  out.reserve(cp1252.size() + cp1252.size() / 4);
  for (char c : cp1252) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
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
  if (!FitsCp1252(utf8)) return std::string(utf8);
  std::string bytes = Utf8ToCp1252(utf8);
  // Windows-1252 bytes that would read back as UTF-8 ("Ã¤") are stored as
  // UTF-8 instead, so reading gives the same text.
  if (IsMultiByteUtf8(bytes)) return std::string(utf8);
  return bytes;
}

std::string DecodeStoredText(std::string_view bytes) {
  if (IsMultiByteUtf8(bytes)) return std::string(bytes);
  return Cp1252ToUtf8(bytes);
}

}  // namespace platform
