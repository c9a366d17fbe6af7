#include "banking/setup_checks.h"

#include <algorithm>

#include "foundation/date.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"

namespace banking {
namespace {

// The day as typed in `text`, taken from where the date reader takes it; 0
// when the text leaves the day to today (a month/day format without a day).
int TypedDay(std::string_view text) {
  constexpr auto npos = std::string_view::npos;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    return foundation::ReadLeadingInt(text.substr(8));
  if (foundation::g_nDateFormat != 0) {
    char separator = '.';
    for (const char candidate : {'/', '-', ','}) {
      if (text.find(candidate) != npos) {
        separator = candidate;
        break;
      }
    }
    const std::vector<std::string_view> pieces = foundation::SplitText(text, separator);
    switch (foundation::g_nDateFormat) {
      case 3:
      case 4:
        return pieces.size() >= 2 ? foundation::ReadLeadingInt(pieces[1]) : 0;
      case 5:
        return pieces.size() >= 3 ? foundation::ReadLeadingInt(pieces[2]) : 0;
      default:
        return foundation::ReadLeadingInt(pieces[0]);
    }
  }
  // "31.02.2026" and the period "15.12-10.01.2016" start with the day; the
  // digits-only forms "3102" and "31022026" with its two digits.
  if (text.find_first_of(".-") != npos) return foundation::ReadLeadingInt(text);
  return foundation::ReadLeadingInt(text.substr(0, std::min<size_t>(text.size(), 2)));
}

}  // namespace

bool IsBankCode(std::string_view text) {
  return text.size() == 8 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool LooksLikeEmailAddress(std::string_view text) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
    return false;
  }
  const size_t at = text.find('@');
  if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
    return false;
  const std::string_view domain = text.substr(at + 1);
  const size_t dot = domain.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size() &&
         domain.find("..") == std::string_view::npos && domain.front() != '.';
}

bool IsRealDateText(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  foundation::CDate date;
  if (!date.ParseText(text) || date.IsEmpty()) return false;
  const int day = TypedDay(text);
  return day == 0 || day == date.GetDay();
}

}  // namespace banking
