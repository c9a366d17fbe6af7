/*
 * Fills a CRegionalSettings record from the facts of a locale. ReadFromLocale fetches the user's
 * facts and hands them to ReadFromLocaleFacts, which first calls Reset and then overwrites the
 * fields for which the facts give a usable value. Date format and language come from the facts
 * themselves, while country, currency and VAT rates come from a fixed table searched by locale id.
 */
#include "foundation/regional_defaults.h"

namespace foundation {

namespace {

// Country, currency and VAT rates by locale id; "" and 0 keep the defaults.
struct CountryDefaults {
  // Several ids can share one country number, as 2055, 2064 and 4108 do with 21. The ids
  // themselves do not repeat, so the order of the rows does not matter.
  unsigned localeId;
  int country;
  const char* currency;
  int standardVat;
  int reducedVat;
};

constexpr CountryDefaults kCountries[] = {
    {1030, 1, "DKK", 2500, 2500}, {1032, 24, "", 1900, 900},     {1033, 18, "USD", 900, 700},
    {1034, 29, "", 1800, 800},    {3082, 29, "", 1800, 800},     {1035, 28, "", 2200, 1700},
    {1036, 19, "", 1960, 550},    {1040, 25, "", 2000, 600},     {1043, 3, "", 1900, 600},
    {1122, 3, "", 1900, 600},     {1044, 26, "NKR", 2500, 1100}, {2068, 26, "NKR", 2500, 1100},
    {1045, 27, "PLN", 2300, 800}, {1053, 30, "SEK", 2500, 1200}, {1055, 31, "TRY", 1800, 800},
    {1134, 20, "", 1500, 600},    {4103, 20, "", 1500, 600},     {5132, 20, "", 1500, 600},
    {2055, 21, "CHF", 760, 360},  {2064, 21, "CHF", 760, 360},   {4108, 21, "CHF", 760, 360},
    {2057, 17, "GBP", 1500, 500}, {2060, 2, "", 2100, 600},      {2067, 2, "", 2100, 600},
    {3079, 22, "", 2000, 1000},   {3081, 4, "AUD", 1000, 1000},  {3084, 6, "CAD", 500, 500},
    {4105, 6, "CAD", 500, 500},   {5127, 23, "CHF", 760, 240},   {5129, 12, "NZD", 0, 0},
    {6153, 9, "", 2100, 1350},    {7177, 15, "ZAR", 0, 0},       {8201, 10, "JMD", 0, 0},
    {9225, 7, "", 0, 0},          {10249, 5, "USD", 0, 0},       {11273, 16, "TTD", 0, 0},
    {13321, 13, "PHP", 0, 0},     {16393, 8, "INR", 0, 0},       {17417, 11, "MYR", 0, 0},
    {18441, 14, "SGD", 0, 0},
};

// Gives the position in the list plus one, so "nl" is 1 and "pl" is 6; 0 means the code is not
// listed. The loop bound has to match the length of the list.
int LanguageIndexOfCode(const std::string& code) {
  static constexpr const char* kCodes[] = {"nl", "en", "fr", "es", "it", "pl"};
  for (int i = 0; i < 6; ++i) {
    if (code == kCodes[i]) return i + 1;
  }
  return 0;
}

}  // namespace

void CRegionalSettings::Reset() {
  countryIndex = 0;
  languageIndex = 0;
  dateFormatIndex = 0;
  currencyCode = "EUR";
  decimalSeparator = ",";
  firstWeekOfYear = 2;
  reducedVatRate = 700;
  standardVatRate = 1900;
}

bool CRegionalSettings::ReadFromLocale() {
  return ReadFromLocaleFacts(platform::ReadUserLocaleFacts());
}

bool CRegionalSettings::ReadFromLocaleFacts(const platform::LocaleFacts& facts) {
  // Runs before the format check, so a false return leaves a record of plain defaults and nothing
  // from an earlier read.
  Reset();
  const std::string& format = facts.shortDateFormat;
  if (format.size() < 3) return false;

  // A slash wins over a hyphen, and a format with neither counts as dotted.
  const char separator = format.find('/') != std::string::npos   ? '/'
                         : format.find('-') != std::string::npos ? '-'
                                                                 : '.';
  // The first letter gives the order of the parts: "M/d/yyyy" becomes 3, "dd-MM-yyyy" becomes 1,
  // and a format starting with the year becomes 5 whatever its separator.
  const char first = format[0];
  if (first == 'y' || first == 'Y') {
    dateFormatIndex = 5;
  } else if (first == 'm' || first == 'M') {
    dateFormatIndex = separator == '-' ? 4 : separator == '/' ? 3 : 0;
  } else {
    dateFormatIndex = separator == '.' ? 0 : separator == '-' ? 1 : 2;
  }

  std::string language = facts.languageCode;
  // The codes in the list are lower case, so "NL" has to become "nl" to match.
  for (char& c : language) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  languageIndex = LanguageIndexOfCode(language);

  for (const CountryDefaults& country : kCountries) {
    if (country.localeId != facts.localeId) continue;
    countryIndex = country.country;
    // Empty and zero cells leave the value from Reset: id 7177 sets "ZAR" but keeps the rates 1900
    // and 700, while 2057 sets "GBP", 1500 and 500.
    if (*country.currency) currencyCode = country.currency;
    if (country.standardVat) standardVatRate = country.standardVat;
    if (country.reducedVat) reducedVatRate = country.reducedVat;
    break;
  }

  // Only "." is taken over; every other text, the empty one included, becomes ",".
  decimalSeparator = facts.decimalSeparator == "." ? "." : ",";
  firstWeekOfYear =
      facts.firstWeekOfYear >= 0 && facts.firstWeekOfYear <= 2 ? facts.firstWeekOfYear : 2;
  return true;
}

}  // namespace foundation
