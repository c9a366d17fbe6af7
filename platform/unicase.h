#pragma once
// Case folding for the program's UTF-8 texts. Folds ASCII, Latin-1 and
// Latin Extended-A (the letters of German and the other European languages
// of the program); other characters keep their case.

#include <string>
#include <string_view>

namespace platform {

char32_t ToLowerCodePoint(char32_t cp);
char32_t ToUpperCodePoint(char32_t cp);

std::string ToLowerUtf8(std::string_view text);
std::string ToUpperUtf8(std::string_view text);

// Compares two UTF-8 texts code point by code point after lower-casing.
// Returns <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return CompareNoCase(a, b) == 0;
}

}  // namespace platform
