#pragma once
// Regional defaults: the language, date format, currency, decimal separator,
// week rule and VAT rates that fit the user's locale. They serve the first
// choice of language and date format and the defaults of a new book.

#include <string>

#include "platform/locale_facts.h"

namespace foundation {

class CRegionalSettings {
 public:
  CRegionalSettings() { Reset(); }

  // Germany: country 0, language 0, date format 0, "EUR", ",", week rule 2,
  // VAT 700 and 1900 (hundredths of a percent).
  void Reset();

  // Fills the record from the user's locale (platform/locale_facts.h).
  // False, with the defaults kept, when the locale's short date format is not
  // known.
  bool ReadFromLocale();

  // The same from given locale facts.
  bool ReadFromLocaleFacts(const platform::LocaleFacts& facts);

  int countryIndex = 0;
  int languageIndex = 0;
  int dateFormatIndex = 0;
  std::string currencyCode;
  std::string decimalSeparator;
  int firstWeekOfYear = 2;  // 0, 1 or 2 as in platform/locale_facts.h
  int reducedVatRate = 700;
  int standardVatRate = 1900;
};

}  // namespace foundation
