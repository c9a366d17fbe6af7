#pragma once
// The entries of the language dialog's two lists.

#include <array>
#include <string>
#include <vector>

#include "foundation/date.h"

namespace controls {

struct LanguageChoice {
  int language = 0;  // index 0..6
  std::string name;  // the language's own name
};

// The offered languages in index order; German is always offered.
std::vector<LanguageChoice> OfferedLanguages(const std::array<int, 7>& offered);

// The sample of date format `format` (0..5) for `date`, such as
// "13.12.2026 (dd.mm.yyyy)"; "" for another format.
std::string DateFormatSample(int format, const foundation::CDate& date);

}  // namespace controls
