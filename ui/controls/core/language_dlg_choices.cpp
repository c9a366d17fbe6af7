/*
 * Builds the entries of the language list and the sample text of a date format from string table
 * texts, found at 29852 plus the language index and 29500 plus the format number.
 */
#include "ui/controls/core/language_dlg_choices.h"

#include <cstdio>

#include "foundation/text_lookup.h"

namespace controls {

namespace {

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

std::string Number(const char* format, int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::vector<LanguageChoice> OfferedLanguages(const std::array<int, 7>& offered) {
  std::vector<LanguageChoice> out;
  for (int i = 0; i < 7; ++i) {
    // Index 0 is listed whatever its flag says, so the list is never empty.
    if (i != 0 && offered[size_t(i)] == 0) continue;
    const std::string* name = foundation::FindStringTableText(29852u + unsigned(i));
    out.push_back({i, name ? *name : foundation::GetLanguageCode(i)});
  }
  return out;
}

std::string DateFormatSample(int format, const foundation::CDate& date) {
  if (format < 0 || format > 5) return {};
  const std::string* pattern = foundation::FindStringTableText(29500u + unsigned(format));
  if (!pattern) return {};
  std::string text = *pattern;
  // Each placeholder is replaced once, in the copy; the untouched pattern goes into the brackets.
  // "dd.mm.yyyy" for 5 March 2024 gives "05.03.2024 (dd.mm.yyyy)".
  ReplaceFirst(text, "dd", Number("%02d", date.GetDay()));
  ReplaceFirst(text, "mm", Number("%02d", date.GetMonth()));
  ReplaceFirst(text, "yyyy", Number("%04d", date.GetYear()));
  return text + " (" + *pattern + ")";
}

}  // namespace controls
