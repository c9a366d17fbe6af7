#pragma once
// What the calendar control shows and what a click on it does, without Qt:
// the day grid of a month with its calendar weeks, the month and year
// blocks, the titles, and the state change of a click on a hit area. The
// control paints from these values and hit-tests with the ids below.

#include <array>
#include <string>

#include "foundation/date.h"

namespace controls {

// Hit-area ids, the same numbers in all views.
inline constexpr int kCalTitle = 32;
inline constexpr int kCalPrevious = 33;
inline constexpr int kCalNext = 34;
inline constexpr int kCalToday = 35;
inline constexpr int kCalWeekBase = 40;    // 40 + calendar week
inline constexpr int kCalMonthBase = 100;  // 100 + month (101..112)
inline constexpr int kCalYearBase = 1000;  // 1000 + year

enum CalendarView : int { kCalDayView = 0, kCalMonthView = 1, kCalYearView = 2 };

// One row of the day grid: its calendar week and the seven days (Monday
// first); a day of a neighbouring month is 0.
struct CalendarWeekRow {
  int week = 0;
  std::array<int, 7> days{};
  std::array<bool, 7> isToday{};
};

// The six rows of the day view of `shown`'s month; the first row starts on
// the Monday on or before the 1st.
std::array<CalendarWeekRow, 6> BuildDayGrid(const foundation::CDate& shown,
                                            const foundation::CDate& today);

// First year of the twelve-year block that holds `year`.
int YearBlockStart(int year);

// Title of the view: "<month name> yyyy", "yyyy" or "yyyy - yyyy".
std::string CalendarTitle(const foundation::CDate& shown, int view);

// "Heute: <today in the date format>".
std::string CalendarTodayText(const foundation::CDate& today);

// The state the control keeps between clicks.
struct CalendarModel {
  foundation::CDate date;  // shown date, and the picked date after a pick
  int view = kCalDayView;
  int lowestLevel = 0;  // 0..2: the finest view the user can reach
};

enum class CalendarClick { kNothing, kRedraw, kPicked };

// Applies a click on hit area `id` (a released press on the same area).
// Navigation and view changes return kRedraw; a pick sets the date and
// returns kPicked. A week number picks the Monday of that week; in January
// weeks 52 and 53 belong to the previous year, in December week 1 to the
// next one, so the Monday is the one of the row that was clicked.
CalendarClick ApplyCalendarClick(CalendarModel& model, int id, const foundation::CDate& today);

}  // namespace controls
