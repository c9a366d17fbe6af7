/*
 * Both functions count months back from today through one helper, so the command a menu item
 * carries leads back to the same month as long as both get the same date.
 */
#include "ui/controls/core/period_dlg_months.h"

#include <cstdio>

namespace controls {

namespace {

// Month and year `back` months before today's month.
void MonthBefore(const foundation::CDate& today, int back, int& month, int& year) {
  // Counting months from year 0 lets the subtraction cross year ends: March 2024 less 11 gives
  // 24279, which splits into year 2023 and month 4.
  const int index = today.GetYear() * 12 + (today.GetMonth() - 1) - back;
  year = index / 12;
  month = index % 12 + 1;
}

}  // namespace

std::vector<PeriodMonthItem> BuildPeriodMonthItems(const foundation::CDate& today) {
  std::vector<PeriodMonthItem> items;
  int previousYear = -1;
  for (int k = 0; k < 12; ++k) {
    int month = 0, year = 0;
    MonthBefore(today, 11 - k, month, year);
    // The initial -1 keeps a separator from opening the list.
    if (previousYear >= 0 && year != previousYear) items.push_back({});
    previousYear = year;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %04d", year);
    items.push_back(
        {foundation::GetMonthNameByIndex(month - 1) + buffer, kCmdFirstPeriodMonth + unsigned(k)});
  }
  return items;
}

bool PeriodOfMonthCommand(unsigned command, const foundation::CDate& today, foundation::CDate& from,
                          foundation::CDate& to) {
  // Checked before the subtraction below, which is unsigned and would wrap for smaller commands.
  if (command < kCmdFirstPeriodMonth || command > kCmdLastPeriodMonth) return false;
  int month = 0, year = 0;
  MonthBefore(today, 11 - int(command - kCmdFirstPeriodMonth), month, year);
  from = foundation::CDate(1, month, year);
  to = foundation::CDate(foundation::DaysInMonth(month, year), month, year);
  return !from.IsEmpty() && !to.IsEmpty();
}

}  // namespace controls
