#pragma once
// The string-table ids of the date and period texts (month and weekday
// names, the time and period formats) and their lookup.

#include <string>

#include "foundation/text_lookup.h"

namespace foundation::date_strings {

// String ids of the date and period texts.
inline constexpr int kFirstMonthName = 29001;    // 12 names, January first
inline constexpr int kFirstWeekdayName = 29013;  // 7 names, Monday first
inline constexpr int kTimeOfDay = 29020;         // "%02d:%02d Uhr"
inline constexpr int kAllFrom = 29067;           // "Alles ab %s"
inline constexpr int kQuarter = 29221;           // "%d. Quartal %04d"
inline constexpr int kAll = 29239;               // "Alles"
inline constexpr int kChoosePeriod = 53306;      // "Zeitraum wählen" (first line)

// The translated text of `id`; "" when the string table has none.
std::string Load(int id);

// The translated text of `id` with two integers formatted into it (the
// time of day, the quarter).
std::string FormatTwoNumbers(int id, int first, int second);

// The translated text of `id` with one text formatted into it.
std::string FormatOneText(int id, const std::string& text);

}  // namespace foundation::date_strings
