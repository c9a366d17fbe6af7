#include "banking/statement_chars.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/codepage.h"

namespace banking {
namespace {

// The code points above ASCII that are no letter: Latin-1's signs, the
// modifier signs, the Greek question mark and middle dot, Unicode's
// punctuation, symbols, arrows, shapes and dingbats, CJK punctuation and
// the katakana middle dot, surrogates and private use, the small and
// full-width signs and digits, the replacement character and the emoji.
// Every other code point above ASCII is a letter of some script (or a
// mark joined to one).
constexpr std::array<std::pair<char32_t, char32_t>, 18> kNoLetters = {{
    {0x80, 0xA9},
    {0xAB, 0xB4},
    {0xB6, 0xB9},
    {0xBB, 0xBF},
    {0xD7, 0xD7},
    {0xF7, 0xF7},
    {0x2B0, 0x2FF},
    {0x37E, 0x37E},
    {0x387, 0x387},
    {0x2000, 0x2BFF},
    {0x2E00, 0x2E7F},
    {0x3000, 0x303F},
    {0x30FB, 0x30FB},
    {0xD800, 0xF8FF},
    {0xFE10, 0xFE6F},
    {0xFF00, 0xFF20},
    {0xFF3B, 0xFF40},
    {0xFF5B, 0xFF65},
}};

bool InNoLetterRange(char32_t cp) {
  if ((cp >= 0xFFE0 && cp <= 0xFFFF) || (cp >= 0x1F000 && cp <= 0x1FFFF)) return true;
  return std::any_of(kNoLetters.begin(), kNoLetters.end(),
                     [cp](const auto& range) { return cp >= range.first && cp <= range.second; });
}

}  // namespace

bool IsLetterCodePoint(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
  return !IsBlankCodePoint(cp) && !IsDashCodePoint(cp) && !InNoLetterRange(cp);
}

bool IsBlankCodePoint(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200B) || cp == 0x202F || cp == 0x205F || cp == 0x3000 ||
         cp == 0xFEFF;
}

bool IsDashCodePoint(char32_t cp) {
  return cp == '-' || cp == 0xAD || (cp >= 0x2010 && cp <= 0x2015) || cp == 0x2212 ||
         cp == 0xFE58 || cp == 0xFE63 || cp == 0xFF0D;
}

bool IsMaskCodePoint(char32_t cp) {
  static constexpr std::array<char32_t, 23> kMasks = {
      '*',    '#',    '.',    0xB7,   0xD7,   0x2022, 0x2024, 0x2026,
      0x2027, 0x204E, 0x2217, 0x2219, 0x22C5, 0x22EF, 0x25A0, 0x25AA,
      0x25CB, 0x25CF, 0x25E6, 0x2731, 0x30FB, 0xFF0A, 0xFF65};
  return std::find(kMasks.begin(), kMasks.end(), cp) != kMasks.end();
}

bool IsGroupMarkCodePoint(char32_t cp) {
  return cp == '.' || cp == ',' || cp == '\'' || cp == 0xB7 || cp == 0x2018 || cp == 0x2019;
}

namespace {

// The runs of `text` whose characters `inWord` takes, each a word.
template <typename InWord>
std::vector<std::string_view> Runs(std::string_view text, InWord inWord) {
  std::vector<std::string_view> words;
  size_t start = std::string_view::npos;
  for (size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const size_t length = platform::DecodeUtf8At(text, at, cp);
    const bool in = inWord(cp);
    if (in && start == std::string_view::npos) start = at;
    if (!in && start != std::string_view::npos) {
      words.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    }
    at += length;
  }
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

}  // namespace

std::vector<std::string_view> LetterWords(std::string_view text) {
  return Runs(text, IsLetterCodePoint);
}

std::vector<std::string_view> BlankSeparatedWords(std::string_view text) {
  return Runs(text, [](char32_t cp) { return !IsBlankCodePoint(cp); });
}

}  // namespace banking
