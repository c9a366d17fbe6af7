/*
 * Copies the text byte by byte and slips in a word joiner where a tag or link could begin; these
 * spots are found by ASCII characters alone, so a multi-byte UTF-8 character is not split.
 */
#include "foundation/markup_escape.h"

#include <array>

namespace foundation {
namespace {

constexpr std::string_view kWordJoiner = "\xE2\x81\xA0";
// What the rich-text view turns into a link at the start of a word.
constexpr std::array<std::string_view, 3> kLinkStarts = {"http", "www.", "mailto:"};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `prefix` has to be lower case already, since the text alone is lowered here.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    for (std::string_view start : kLinkStarts) {
      if (StartsWithNoCase(text.substr(i), start)) {
        out += kWordJoiner;
        break;
      }
    }
    out += text[i];
    // "<br>" comes out as "<", joiner, "br>".
    if (text[i] == '<') out += kWordJoiner;
  }
  return out;
}

}  // namespace foundation
