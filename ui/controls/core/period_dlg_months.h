#pragma once
// The month menu of the period dialog: the last twelve months up to today's,
// oldest first, with a separator before the first month of each new year,
// and the period a chosen month stands for.

#include <string>
#include <vector>

#include "foundation/date.h"

namespace controls {

inline constexpr unsigned kCmdFirstPeriodMonth = 53267;  // the oldest month
inline constexpr unsigned kCmdLastPeriodMonth = 53278;   // today's month

struct PeriodMonthItem {
  std::string text;      // "<month name> yyyy"; empty for a separator
  unsigned command = 0;  // 0 for a separator
};

// The menu items for `today`.
std::vector<PeriodMonthItem> BuildPeriodMonthItems(const foundation::CDate& today);

// First and last day of the month of `command` (53267 + k: 11 - k months
// before today's month). False for another command.
bool PeriodOfMonthCommand(unsigned command, const foundation::CDate& today, foundation::CDate& from,
                          foundation::CDate& to);

}  // namespace controls
