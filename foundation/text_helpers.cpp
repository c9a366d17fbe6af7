/*
 * Converts, filters and parses short texts without keeping state between calls. Code that must
 * respect whole characters steps through the text with `DecodeUtf8At`, while digit parsing and
 * percent encoding work on single bytes. The conversions all go through UTF-16, which is where
 * malformed input gets its replacement characters. Both number readers end in `ReadLeadingInt`, so
 * white space, signs and saturation are handled in one place.
 */
#include "foundation/text_helpers.h"

#include <climits>
#include <cstdint>

#include "platform/codepage.h"

namespace foundation {
namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiAlnum(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

std::u16string ConvertAnsiToWide(std::string_view text) { return platform::Utf8ToUtf16(text); }

std::string ConvertWideToAnsi(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

std::u16string ConvertUtf8ToWide(std::string_view utf8) { return platform::Utf8ToUtf16(utf8); }

std::string ConvertWideToUtf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

std::string ConvertAnsiToUtf8(std::string_view text) {
  // Well-formed text is copied directly; only malformed text takes the detour through UTF-16,
  // which replaces the bad sequences.
  if (platform::IsValidUtf8(text)) return std::string(text);
  return ConvertWideToUtf8(ConvertAnsiToWide(text));
}

std::string ConvertUtf8ToAnsi(std::string_view utf8) {
  if (platform::IsValidUtf8(utf8)) return std::string(utf8);
  return ConvertWideToAnsi(ConvertUtf8ToWide(utf8));
}

std::string MakeAsciiFileName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += platform::DecodeUtf8At(text, pos, cp);
    // Each letter maps to exactly one letter here, so "Straße" gives "Strase";
    // `TransliterateAccents` writes two letters for umlauts and ß.
    switch (cp) {
      case U'ä':
        cp = U'a';
        break;
      case U'ö':
        cp = U'o';
        break;
      case U'ü':
        cp = U'u';
        break;
      case U'ß':
        cp = U's';
        break;
      case U'Ä':
        cp = U'A';
        break;
      case U'Ö':
        cp = U'O';
        break;
      case U'Ü':
        cp = U'U';
        break;
      case U'é':
        cp = U'e';
        break;
      case U'è':
        cp = U'e';
        break;
      default:
        break;
    }
    // Must come before the narrowing cast: U+0141 cut down to one byte would be 0x41 and pass as
    // "A".
    if (cp >= 0x80) continue;
    const char c = static_cast<char>(cp);
    if (IsAsciiAlnum(c) || c == '_' || c == '-' || c == ' ') out += c;
  }
  return out;
}

int ParseTrailingNumber(std::string_view text) {
  // The last digit of the text.
  size_t end = text.size();
  while (end > 0 && !IsAsciiDigit(text[end - 1])) --end;
  if (end == 0) return ReadLeadingInt(text);
  // Walk back over digits and blanks, at most 10 characters.
  size_t start = end;
  // For "Beleg 17" the walk takes "7", "1" and the blank, stops at "g" and leaves " 17" to be
  // read. Blanks belong to the run, so "A 12 34" gives 12, the first number in it. From
  // "X123456789012" only the last ten digits are taken, and 3456789012 then saturates.
  for (int walked = 0; walked < 10 && start > 0; ++walked) {
    const char c = text[start - 1];
    if (!IsAsciiDigit(c) && c != ' ') break;
    --start;
  }
  if (start == 0) return ReadLeadingInt(text);
  return ReadLeadingInt(text.substr(start));
}

int ReadLeadingInt(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) {
    ++pos;
  }
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int64_t value = 0;
  for (; pos < text.size() && IsAsciiDigit(text[pos]); ++pos) {
    value = value * 10 + (text[pos] - '0');
    // The cap is one above INT_MAX so that "-2147483648" still gives INT_MIN. Capping after every
    // digit keeps the next multiplication by 10 far inside 64 bits, however many digits follow.
    if (value > int64_t{INT_MAX} + 1) value = int64_t{INT_MAX} + 1;
  }
  if (negative) return static_cast<int>(-value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigitsOnly(std::string_view text) {
  for (char c : text) {
    if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

std::string MakeLinkMarkup(std::string_view text) {
  std::string out = "<link>";
  out += text;
  out += "</link>";
  return out;
}

std::string FormatIbanGroups(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    const size_t len = platform::DecodeUtf8At(text, pos, cp);
    if (text[pos] != ' ') {
      // `count` counts characters, not bytes. The blank goes in before the 5th, 9th and so on, so
      // 22 characters get 5 blanks and the result never ends in one.
      if (count > 0 && count % 4 == 0) out += ' ';
      out.append(text.substr(pos, len));
      ++count;
    }
    pos += len;
  }
  return out;
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The worst case, when every byte becomes "%" and two digits.
  out.reserve(text.size() * 3);
  for (char c : text) {
    if (IsAsciiAlnum(c) || c == '.' || c == '/' || c == ':' || c == '_') {
      out += c;
    } else {
      // Unsigned, because a negative `char` would give a negative index into `kHex`. Byte 0xC3
      // splits into 12 and 3, giving "%c3".
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::string UrlDecode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t pos = 0; pos < text.size(); ++pos) {
    // Both digits must lie inside the text, so "%4" at the end is copied as it stands.
    if (text[pos] == '%' && pos + 2 < text.size()) {
      const int high = HexDigitValue(text[pos + 1]);
      const int low = HexDigitValue(text[pos + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment skips the "%".
        pos += 2;
        continue;
      }
    }
    bytes += text[pos];
  }
  // Decoded only once all bytes are collected, since one character may be spread over several
  // escapes, as in "%c3%a4".
  return platform::DecodeStoredText(bytes);
}

}  // namespace foundation
