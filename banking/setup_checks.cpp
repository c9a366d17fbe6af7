/*
 * Stateless checks on typed text: bank code and mail address are judged by their characters alone,
 * a date by letting CDate parse it.
 */
#include "banking/setup_checks.h"

#include <algorithm>

#include "foundation/date.h"

namespace banking {

bool IsBankCode(std::string_view text) {
  return text.size() == 8 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool LooksLikeEmailAddress(std::string_view text) {
  // The cast keeps UTF-8 bytes above 0x7F, negative where char is signed, from counting as control
  // characters.
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
    return false;
  }
  const size_t at = text.find('@');
  if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
    return false;
  const std::string_view domain = text.substr(at + 1);
  const size_t dot = domain.rfind('.');
  // For "a@b." the dot is at 1 and 2 < 2 fails; a found dot also means front() has a character to
  // read.
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size() &&
         domain.find("..") == std::string_view::npos && domain.front() != '.';
}

bool IsRealDateText(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  foundation::CDate date;
  bool dayClamped = false;
  // A parse that succeeds only by clamping the day, as for "31.02.2026", is still refused.
  return foundation::ReadsEachDateNumberWhole(text) && date.ParseText(text, &dayClamped) &&
         !date.IsEmpty() && !dayClamped;
}

}  // namespace banking
