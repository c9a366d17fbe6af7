/*
 * Turns POSIX locale names from the environment into date, number, week and language defaults.
 * LocaleNameOf picks the name in force for one category; FactsOfLocaleName splits it and looks it
 * up, first in a table of language and territory pairs, then in a smaller one by language alone.
 * ReadUserLocaleFacts runs the two once per category and keeps just the fields that category
 * governs, so its answer can mix several locales. Nothing is cached, so a changed environment
 * shows at the next call.
 */
#include "platform/locale_facts.h"

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

struct KnownLocale {
  // Compared as exact text with a key made of the lower-case language, "_" and the upper-case
  // territory, so a new row must be written in that form to be found.
  const char* name;  // language_TERRITORY
  unsigned localeId;
  const char* shortDate;
  const char* decimal;
  int firstWeek;
};

// The locales with their own regional defaults, with the date pattern,
// decimal separator and week rule their users see on other systems.
constexpr KnownLocale kLocales[] = {
    {"de_DE", 1031, "dd.MM.yyyy", ",", 2},  {"en_US", 1033, "M/d/yyyy", ".", 0},
    {"da_DK", 1030, "dd-MM-yyyy", ",", 2},  {"el_GR", 1032, "d/M/yyyy", ",", 2},
    {"es_ES", 3082, "dd/MM/yyyy", ",", 2},  {"fi_FI", 1035, "d.M.yyyy", ",", 2},
    {"fr_FR", 1036, "dd/MM/yyyy", ",", 2},  {"it_IT", 1040, "dd/MM/yyyy", ",", 2},
    {"nl_NL", 1043, "d-M-yyyy", ",", 2},    {"fy_NL", 1122, "d-M-yyyy", ",", 2},
    {"nb_NO", 1044, "dd.MM.yyyy", ",", 2},  {"no_NO", 1044, "dd.MM.yyyy", ",", 2},
    {"nn_NO", 2068, "dd.MM.yyyy", ",", 2},  {"pl_PL", 1045, "dd.MM.yyyy", ",", 2},
    {"sv_SE", 1053, "yyyy-MM-dd", ",", 2},  {"tr_TR", 1055, "dd.MM.yyyy", ",", 0},
    {"lb_LU", 1134, "dd.MM.yy", ",", 2},    {"de_LU", 4103, "dd.MM.yyyy", ",", 2},
    {"fr_LU", 5132, "dd/MM/yyyy", ",", 2},  {"de_CH", 2055, "dd.MM.yyyy", ".", 2},
    {"it_CH", 2064, "dd.MM.yyyy", ".", 2},  {"fr_CH", 4108, "dd.MM.yyyy", ".", 2},
    {"en_GB", 2057, "dd/MM/yyyy", ".", 2},  {"fr_BE", 2060, "dd-MM-yy", ",", 2},
    {"nl_BE", 2067, "d/MM/yyyy", ",", 2},   {"de_AT", 3079, "dd.MM.yyyy", ",", 2},
    {"en_AU", 3081, "d/MM/yyyy", ".", 0},   {"fr_CA", 3084, "yyyy-MM-dd", ",", 0},
    {"en_CA", 4105, "dd/MM/yyyy", ".", 0},  {"de_LI", 5127, "dd.MM.yyyy", ".", 2},
    {"en_NZ", 5129, "d/MM/yyyy", ".", 0},   {"en_IE", 6153, "dd/MM/yyyy", ".", 2},
    {"en_ZA", 7177, "yyyy/MM/dd", ".", 0},  {"en_JM", 8201, "dd/MM/yyyy", ".", 0},
    {"en_AG", 9225, "MM/dd/yyyy", ".", 0},  {"en_BZ", 10249, "dd/MM/yyyy", ".", 0},
    {"en_TT", 11273, "dd/MM/yyyy", ".", 0}, {"en_PH", 13321, "M/d/yyyy", ".", 0},
    {"en_IN", 16393, "dd-MM-yyyy", ".", 0}, {"en_MY", 17417, "d/M/yyyy", ".", 0},
    {"en_SG", 18441, "d/M/yyyy", ".", 0},
};

// The usual forms of the program's languages in territories of their own.
struct LanguageDefault {
  // Compared with the lowered language once no KnownLocale row has matched. These rows carry no
  // locale id, so localeId stays 0 for such a locale.
  const char* language;
  const char* shortDate;
  const char* decimal;
  int firstWeek;
};
constexpr LanguageDefault kLanguageDefaults[] = {
    {"de", "dd.MM.yyyy", ",", 2}, {"nl", "d-M-yyyy", ",", 2},   {"en", "dd/MM/yyyy", ".", 0},
    {"fr", "dd/MM/yyyy", ",", 2}, {"es", "dd/MM/yyyy", ",", 2}, {"it", "dd/MM/yyyy", ",", 2},
    {"pl", "dd.MM.yyyy", ",", 2},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, and bytes above 0x7F are negative where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one both come back as "", which lets LocaleNameOf fall through
  // to the next variable with a plain empty() test.
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string LocaleNameOf(std::string_view category) {
  std::string value = Env("LC_ALL");
  if (value.empty()) value = Env(std::string(category).c_str());
  if (value.empty()) value = Env("LANG");
  return value;
}

LocaleFacts FactsOfLocaleName(std::string_view name) {
  LocaleFacts facts;
  // Without "." or "@" the result is npos and substr keeps the whole name. "de_DE.UTF-8" and
  // "de_DE@euro" both leave "de_DE".
  const size_t cut = name.find_first_of(".@");
  const std::string_view base = name.substr(0, cut);
  const size_t underscore = base.find('_');
  const std::string language = Lower(base.substr(0, underscore));
  const std::string territory =
      underscore == std::string_view::npos ? std::string() : Upper(base.substr(underscore + 1));
  // The codeset is already gone here, so "C.UTF-8" arrives as "c" and also yields the untouched
  // defaults.
  if (language.empty() || language == "c" || language == "posix") return facts;
  for (const char c : language) {
    if (c < 'a' || c > 'z') return facts;
  }
  facts.languageCode = language;
  // A name without a territory gives a key such as "de_", which matches no row, so a bare "de"
  // goes on to the language defaults.
  const std::string key = language + "_" + territory;
  for (const KnownLocale& known : kLocales) {
    if (key != known.name) continue;
    facts.localeId = known.localeId;
    facts.shortDateFormat = known.shortDate;
    facts.decimalSeparator = known.decimal;
    facts.firstWeekOfYear = known.firstWeek;
    return facts;
  }
  // For example "de_BE" has no row of its own and takes "dd.MM.yyyy", "," and week rule 2 from
  // "de".
  for (const LanguageDefault& fallback : kLanguageDefaults) {
    if (language != fallback.language) continue;
    facts.shortDateFormat = fallback.shortDate;
    facts.decimalSeparator = fallback.decimal;
    facts.firstWeekOfYear = fallback.firstWeek;
  }
  return facts;
}

LocaleFacts ReadUserLocaleFacts() {
  // With LC_ALL unset, LANG=de_DE.UTF-8 and LC_NUMERIC=en_US.UTF-8 the date pattern is
  // "dd.MM.yyyy" but the decimal separator is ".".
  const LocaleFacts time = FactsOfLocaleName(LocaleNameOf("LC_TIME"));
  LocaleFacts facts;
  facts.shortDateFormat = time.shortDateFormat;
  facts.firstWeekOfYear = time.firstWeekOfYear;
  facts.languageCode = FactsOfLocaleName(LocaleNameOf("LC_MESSAGES")).languageCode;
  facts.decimalSeparator = FactsOfLocaleName(LocaleNameOf("LC_NUMERIC")).decimalSeparator;
  facts.localeId = FactsOfLocaleName(LocaleNameOf("LC_MONETARY")).localeId;
  return facts;
}

}  // namespace platform
