/*
 * Folds single code points through fixed ranges and builds the text functions on that. Texts are
 * decoded, folded and encoded again one code point at a time; the comparison folds both sides as
 * it walks and builds no folded copies. No locale is consulted and no state is kept here.
 */
#include "platform/unicase.h"

#include "platform/codepage.h"

namespace platform {

char32_t ToLowerCodePoint(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp < 0xC0) return cp;
  if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 32;  // Latin-1, not ×
  if (cp < 0x100) return cp;
  if (cp <= 0x17F) {
    // Latin Extended-A pairs upper/lower as even/odd, except in the ranges
    // 0x139..0x148 and 0x179..0x17E where the upper-case letter is odd.
    if (cp == 0x130) return 'i';
    // The partner of Ÿ lies in Latin-1, outside the even/odd pairs: 0x178 becomes 0xFF, and
    // ToUpperCodePoint maps it back.
    if (cp == 0x178) return 0xFF;
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
      return (cp & 1) ? cp + 1 : cp;
    }
    if (cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
    return (cp & 1) ? cp : cp + 1;
  }
  return cp;
}

char32_t ToUpperCodePoint(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  // ß (0xDF) lies below this bound and stays as it is.
  if (cp < 0xE0) return cp;
  if (cp <= 0xFE) return cp == 0xF7 ? cp : cp - 32;  // not ÷
  if (cp == 0xFF) return 0x178;
  if (cp < 0x100) return cp;
  if (cp <= 0x17F) {
    if (cp == 0x131) return 'I';
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
      return (cp & 1) ? cp : cp - 1;
    }
    if (cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
    return (cp & 1) ? cp - 1 : cp;
  }
  return cp;
}

namespace {

template <typename Fold>
std::string MapUtf8(std::string_view text, Fold fold) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8At(text, pos, cp);
    // A real U+FFFD takes three bytes in UTF-8, so length 1 tells a byte that did not decode.
    if (len == 1 && cp == kReplacementChar) {
      out += text[pos];  // keep a stray byte as it is
    } else {
      AppendUtf8(out, fold(cp));
    }
    pos += len;
  }
  return out;
}

}  // namespace

std::string ToLowerUtf8(std::string_view text) { return MapUtf8(text, ToLowerCodePoint); }
std::string ToUpperUtf8(std::string_view text) { return MapUtf8(text, ToUpperCodePoint); }

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca, cb;
    i += DecodeUtf8At(a, i, ca);
    j += DecodeUtf8At(b, j, cb);
    ca = ToLowerCodePoint(ca);
    cb = ToLowerCodePoint(cb);
    // The order is by code point, not by alphabet: ä (0xE4) comes after z (0x7A).
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace platform
