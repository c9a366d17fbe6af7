#pragma once
// The facts of the user's locale that the regional defaults need, taken from
// the POSIX locale environment (LC_ALL, LC_<category>, LANG) and a table of
// the locales the program knows. The values are given in the forms the
// program's settings speak: a short date pattern such as "dd.MM.yyyy", the
// numeric locale id of the locale, and the week rule 0..2 (0 = the week of
// 1 January, 1 = the first full week, 2 = the first week with four days).

#include <string>
#include <string_view>

namespace platform {

struct LocaleFacts {
  std::string shortDateFormat;   // "" when the locale is not known
  std::string languageCode;      // ISO 639 code in lower case ("de"); "" when none
  unsigned localeId = 0;         // 0 when the locale is not in the table
  std::string decimalSeparator;  // "" when not known
  int firstWeekOfYear = -1;      // -1 when not known
};

// The locale name in force for `category` ("LC_TIME", "LC_NUMERIC", ...):
// LC_ALL when set and not empty, else the category's variable, else LANG;
// "" when none is set.
std::string LocaleNameOf(std::string_view category);

// The facts of one locale name, "language[_TERRITORY][.codeset][@modifier]"
// (such as "de_DE.UTF-8"). A locale missing from the table keeps its
// language and, for the program's languages, that language's usual date
// pattern and decimal separator; "C" and "POSIX" know nothing.
LocaleFacts FactsOfLocaleName(std::string_view name);

// The user's facts: date pattern and week rule from LC_TIME, language from
// LC_MESSAGES, decimal separator from LC_NUMERIC, locale id from LC_MONETARY
// (it decides currency and tax rates).
LocaleFacts ReadUserLocaleFacts();

}  // namespace platform
