/*
 * Fetches translated texts by their string-table id and, where a text has placeholders, fills the
 * caller's values into it; each call returns a new string.
 */
#include "foundation/date_strings.h"

namespace foundation::date_strings {

std::string Load(int id) { return ConstructTranslatedString(static_cast<unsigned>(id)); }

std::string FormatTwoNumbers(int id, int first, int second) {
  std::string out;
  FormatTranslatedString(out, static_cast<unsigned>(id), first, second);
  return out;
}

std::string FormatOneText(int id, const std::string& text) {
  std::string out;
  FormatTranslatedString(out, static_cast<unsigned>(id), text);
  return out;
}

}  // namespace foundation::date_strings
