/*
 * Converts each cell into a value that compares cheaply and in the wanted order. The text and
 * number keys depend on their cell alone, while the date, time and calendar-day keys reuse one
 * parsing object across the rows, so a cell may inherit from the row above and the cells must be
 * passed in data-row order.
 */
#include "foundation/column_sort_keys.h"

#include <algorithm>
#include <climits>

#include "foundation/date.h"
#include "foundation/date_time.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"

namespace foundation {

namespace {

// Upper limit for the day in a calendar key. A month outside 1 to 12 gets 31, which also keeps the
// table index in range.
int DaysInMonthForCalendarKey(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  if (month == 2 && year % 4 == 0) return 29;
  return kDays[month - 1];
}

}  // namespace

std::string MakeTextSortKey(std::string_view cell) {
  std::string key = platform::ToLowerUtf8(cell);
  TransliterateAccents(key);
  return key;
}

int32_t MakeNumberSortKey(std::string_view cell) {
  // Only digits and "-" count; the first "-" may sign the number, any
  // other "-" ends it.
  bool negative = false;
  bool started = false;
  int64_t value = 0;
  for (char c : cell) {
    if (c == '-') {
      if (started) break;
      if (negative) break;  // "--5": a second sign is not a digit
      negative = true;
      started = false;
      continue;
    }
    if (c < '0' || c > '9') continue;
    started = true;
    // Stops adding digits once the value has passed the 32-bit range, so 64 bits cannot overflow
    // however long the cell is. "3000000000" is then limited to 2147483647 below.
    if (value <= INT32_MAX) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::vector<uint32_t> MakeDateSortKeys(const CStringArray& cells) {
  std::vector<uint32_t> keys;
  keys.reserve(cells.size());
  // Declared outside the loop so that the last date read carries over to a following cell that
  // does not parse.
  CDate date;
  for (const std::string& cell : cells) {
    date.ParseText(cell);
    // A negative value cast to unsigned would become a huge key and sort last; 0 puts the row
    // before the real dates.
    keys.push_back(static_cast<uint32_t>(std::max(date.GetYmdValue(), 0)));
  }
  return keys;
}

std::vector<int32_t> MakeTimeSortKeys(const CStringArray& cells, bool minutes) {
  std::vector<int32_t> keys;
  keys.reserve(cells.size());
  CTimeOfDay time;
  for (const std::string& cell : cells) {
    time.ParseText(cell);
    const int h = time.GetHour();
    const int m = time.GetMinute();
    if (h < 0) {
      keys.push_back(minutes ? -1 : 0);
    } else {
      // 13:45 becomes 825 in minutes and 1345 otherwise. Both forms rise with the time of day.
      keys.push_back(minutes ? h * 60 + m : h * 100 + m);
    }
  }
  return keys;
}

std::vector<int32_t> MakeMonthDaySortKeys(const CStringArray& cells) {
  std::vector<int32_t> keys;
  keys.reserve(cells.size());
  CDate date;
  for (const std::string& cell : cells) {
    date.ParseText(cell);
    const int month = date.GetMonth();
    const int year = date.GetYear();
    const int day = std::min(date.GetDay(), DaysInMonthForCalendarKey(month, year));
    // Limited to three digits so that the year cannot spill into the day's places: 15 March 2024
    // gives 300000 + 15000 + 224 = 315224.
    const int yearPart = std::clamp(year - 1800, 0, 999);
    keys.push_back(month * 100000 + day * 1000 + yearPart);
  }
  return keys;
}

std::vector<int32_t> MakeTrailingNumberSortKeys(const CStringArray& cells) {
  std::vector<int32_t> keys;
  keys.reserve(cells.size());
  for (const std::string& cell : cells) keys.push_back(ParseTrailingNumber(cell));
  return keys;
}

}  // namespace foundation
