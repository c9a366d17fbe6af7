/*
 * Computes the calendar's contents and applies clicks to its model. The grid and titles are
 * derived from the shown date, and a hit-area id is turned into a change of date, view or both.
 * Clicking the title moves to a coarser view, while clicking a year or month moves back to a finer
 * one until lowestLevel is reached, where the click counts as a pick.
 */
#include "ui/controls/core/calendar_grid.h"

#include <cstdio>

#include "foundation/text_lookup.h"

namespace controls {

using foundation::CDate;

std::array<CalendarWeekRow, 6> BuildDayGrid(const CDate& shown, const CDate& today) {
  std::array<CalendarWeekRow, 6> rows{};
  CDate running(1, shown.GetMonth(), shown.GetYear());
  if (running.IsEmpty()) return rows;
  // Goes back to the Monday that opens the first row; if the 1st is a Thursday, that is three
  // days.
  running.SubtractDays(running.GetDayOfWeek());
  for (CalendarWeekRow& row : rows) {
    row.week = running.GetWeekNumber();
    for (int c = 0; c < 7; ++c) {
      const bool inMonth =
          running.GetMonth() == shown.GetMonth() && running.GetYear() == shown.GetYear();
      row.days[size_t(c)] = inMonth ? running.GetDay() : 0;
      // Today is marked only within the shown month, since neighbouring days are blank.
      row.isToday[size_t(c)] = inMonth && running == today;
      running.AddDays(1);
    }
  }
  return rows;
}

// Integer division drops the remainder: 2024 / 12 is 168, so the block starts at 2016 and its
// title reads "2016 - 2027".
int YearBlockStart(int year) { return year / 12 * 12; }

std::string CalendarTitle(const CDate& shown, int view) {
  char buffer[64];
  if (view == kCalYearView) {
    const int start = YearBlockStart(shown.GetYear());
    std::snprintf(buffer, sizeof buffer, "%04d - %04d", start, start + 11);
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%04d", shown.GetYear());
  if (view == kCalMonthView) return buffer;
  return shown.GetMonthName() + " " + buffer;
}

std::string CalendarTodayText(const CDate& today) {
  return foundation::ConstructTranslatedString(29198) + ": " + today.Format();
}

namespace {

// The date with `month` and `year`, its day limited to the new month.
CDate WithMonthAndYear(const CDate& date, int month, int year) {
  CDate result;
  int day = date.GetDay();
  // An empty date may have no valid day, so counting starts at 1.
  if (day < 1) day = 1;
  result.Set(day, month, year);
  // If no date results, the old one is kept, so a failed step leaves the model where it was.
  return result.IsEmpty() ? date : result;
}

void StepMonths(CalendarModel& m, int delta) {
  int month = m.date.GetMonth() + delta;
  int year = m.date.GetYear();
  // Wraps across one year boundary only, which suits the steps of -1 and 1 passed here.
  if (month < 1) {
    month = 12;
    --year;
  } else if (month > 12) {
    month = 1;
    ++year;
  }
  m.date = WithMonthAndYear(m.date, month, year);
}

void StepYears(CalendarModel& m, int delta) {
  m.date = WithMonthAndYear(m.date, m.date.GetMonth(), m.date.GetYear() + delta);
}

}  // namespace

CalendarClick ApplyCalendarClick(CalendarModel& m, int id, const CDate& today) {
  if (id == kCalTitle) {
    if (m.view >= kCalYearView) return CalendarClick::kNothing;
    ++m.view;
    return CalendarClick::kRedraw;
  }
  if (id == kCalPrevious || id == kCalNext) {
    const int sign = id == kCalNext ? 1 : -1;
    if (m.view == kCalDayView) {
      StepMonths(m, sign);
    } else if (m.view == kCalMonthView) {
      StepYears(m, sign);
    } else {
      // Twelve years is exactly one block of the year view.
      StepYears(m, 12 * sign);
    }
    return CalendarClick::kRedraw;
  }
  if (id == kCalToday) {
    m.date = today;
    return CalendarClick::kPicked;
  }
  // Ids 1 to 31 are the days themselves; the 0 of a blank cell matches no branch.
  if (id >= 1 && id <= 31) {
    CDate picked;
    if (!picked.Set(id, m.date.GetMonth(), m.date.GetYear())) return CalendarClick::kNothing;
    m.date = picked;
    return CalendarClick::kPicked;
  }
  if (id > kCalWeekBase && id <= kCalWeekBase + 53) {
    const int week = id - kCalWeekBase;
    int year = m.date.GetYear();
    // The first row of January 2023 is week 52 of 2022, so the year goes back by one. The last row
    // of December 2024 is week 1 of 2025, so it goes forward.
    if (m.date.GetMonth() == 1 && week >= 52) --year;
    if (m.date.GetMonth() == 12 && week == 1) ++year;
    // 1 July lies far from the turn of the year, so its calendar week belongs to the wanted year.
    CDate monday(1, 7, year);
    if (monday.IsEmpty() || !monday.SetToWeekStart(week)) return CalendarClick::kNothing;
    m.date = monday;
    return CalendarClick::kPicked;
  }
  if (id > kCalMonthBase && id <= kCalMonthBase + 12) {
    m.date = WithMonthAndYear(m.date, id - kCalMonthBase, m.date.GetYear());
    // The date has already changed here; the level decides only whether the click ends the choice
    // or opens the day view.
    if (m.lowestLevel >= 1) return CalendarClick::kPicked;
    m.view = kCalDayView;
    return CalendarClick::kRedraw;
  }
  if (id >= kCalYearBase && id <= kCalYearBase + 2100) {
    m.date = WithMonthAndYear(m.date, m.date.GetMonth(), id - kCalYearBase);
    if (m.lowestLevel >= 2) return CalendarClick::kPicked;
    m.view = kCalMonthView;
    return CalendarClick::kRedraw;
  }
  return CalendarClick::kNothing;
}

}  // namespace controls
