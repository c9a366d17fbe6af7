// Calendar arithmetic of CDate: adding and subtracting days and months,
// weekdays, days of the year and calendar weeks.
#include <algorithm>
#include <climits>

#include "foundation/date.h"

namespace foundation {
namespace {

// Under the program's leap-year rule every run of 48 months holds exactly
// one 29 February, so four years are always this many days.
constexpr int64_t kDaysInFourYears = 4 * 365 + 1;

// Rounds toward minus infinity, where plain division rounds toward zero: -1 by 12 gives -1, not 0.
// DayNumber and MoveMonths rely on this for years below zero.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from a fixed origin to (day, month, year), counted with the program's
// leap-year rule; months outside 1..12 count as January.
int64_t DayNumber(int64_t day, int month, int64_t year) {
  // Counts the leap years from year 0 up to the one before `year`: year 4 gives 1 (year 0), year 5
  // gives 2 (years 0 and 4). A 29 February in `year` itself comes in through DaysInMonth below.
  const int64_t leapYearsBefore = FloorDiv(year + 3, 4);
  int64_t number = year * 365 + leapYearsBefore;
  const int clampedMonth = (month >= 1 && month <= 12) ? month : 1;
  for (int m = 1; m < clampedMonth; ++m) number += DaysInMonth(m, static_cast<int>(year));
  return number + day;
}

int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

int GetWeeksInYear(int year) {
  year = WidenShortYear(year);
  CDate first;
  first.SetUnchecked(1, 1, year);
  const int weekday = first.GetDayOfWeek();
  // A year has 53 weeks when it starts on a Thursday, or on a Wednesday in a leap year, as 2020
  // does.
  if (weekday == 3) return 53;
  if (weekday == 2 && year % 4 == 0) return 53;
  return 52;
}

int CDate::GetDayOfWeek() const {
  if (IsEmpty()) return -1;
  if (m_year < 1900) return 0;
  // Days before each month in a common year, modulo 7: February 31 % 7 = 3, April 90 % 7 = 6.
  static constexpr int kMonthTerm[12] = {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
  const int monthIndex = (m_month >= 1 && m_month <= 12) ? m_month - 1 : 0;
  const int64_t yearsSince = static_cast<int64_t>(m_year) - 1900;
  // yearsSince / 4 already counts this year's own 29 February, which dates in January and February
  // have not reached yet.
  const int correction = (yearsSince % 4 == 0 && m_month <= 2) ? 1 : 0;
  const int64_t sum =
      yearsSince - 1 + yearsSince / 4 + kMonthTerm[monthIndex] + GetValidDay() - correction;
  // 7 March 2016 sums to 115 + 29 + 3 + 7 = 154, remainder 0, a Monday. 1 January 1900 sums to -1,
  // so the remainder is shifted by 7 to stay within 0..6.
  return static_cast<int>(((sum % 7) + 7) % 7);
}

int CDate::GetDayOfYear() const {
  if (IsEmpty()) return 0;
  int days = GetValidDay();
  for (int m = 1; m < m_month && m <= 12; ++m) days += DaysInMonth(m, m_year);
  return days;
}

int CDate::GetWeekNumber() const {
  if (IsEmpty()) return 0;
  CDate sunday(*this);
  sunday.AddDays(6 - GetDayOfWeek());
  // A week whose Sunday falls in the next year is numbered from there: 30 December 2019 takes the
  // number of 5 January 2020, week 1.
  if (sunday.m_year > m_year) return sunday.GetWeekNumber();

  CDate firstSunday;
  firstSunday.SetUnchecked(1, 1, m_year);
  const int firstWeekday = firstSunday.GetDayOfWeek();
  firstSunday.AddDays(6 - firstWeekday);

  int week = (sunday.GetDayOfYear() - firstSunday.GetDayOfYear()) / 7;
  if (firstWeekday < 4) ++week;
  // The days before week 1 belong to the last week of the previous year: 1 January 2021, a Friday,
  // gives week 53 of 2020.
  if (week == 0) return GetWeeksInYear(m_year > INT_MIN ? m_year - 1 : m_year);
  return week;
}

int CDate::GetDaysSince(const CDate& other) const {
  if (IsEmpty() || other.IsEmpty()) return 0;
  return ClampToInt(DayNumber(GetValidDay(), m_month, m_year) -
                    DayNumber(other.GetValidDay(), other.m_month, other.m_year));
}

int CDate::GetMonthsBetween(const CDate& other) const {
  if (IsEmpty() || other.IsEmpty()) return 0;
  const bool thisIsEarlier = !(other < *this);
  const CDate& earlier = thisIsEarlier ? *this : other;
  const CDate& later = thisIsEarlier ? other : *this;
  int64_t months = (static_cast<int64_t>(later.m_year) - earlier.m_year) * 12 +
                   (static_cast<int64_t>(later.m_month) - earlier.m_month);
  const int earlierDay = earlier.GetValidDay();
  const int laterDay = later.GetValidDay();
  if (laterDay < earlierDay) {
    // 31 January to 28 February 2015 counts as one month because both are last days; 30 January to
    // 28 February counts as none.
    const bool bothLastDays =
        earlierDay == earlier.GetDaysInMonth() && laterDay == later.GetDaysInMonth();
    if (!bothLastDays) --months;
  }
  return ClampToInt(months);
}

bool CDate::SetToWeekStart(int week) {
  CDate day;
  if (!day.Set(1, 1, m_year)) return false;
  int first = day.GetWeekNumber();
  // 1 January may still lie in the previous year's last week; it then counts as week 0. For week
  // 10 of 2016, 1 January plus 70 days is Friday 11 March, and going back 4 days gives Monday 7
  // March.
  if (first >= 52) first = 0;
  if (first < week) day.AddDays64(7 * (static_cast<int64_t>(week) - first));
  day.SubtractDays(day.GetDayOfWeek());
  return Set(day.m_day, day.m_month, day.m_year);
}

void CDate::AddDays(int n) {
  if (n < 0) {
    // Widened before negating, since -INT_MIN does not fit an int.
    SubtractDays64(-static_cast<int64_t>(n));
  } else {
    AddDays64(n);
  }
}

void CDate::SubtractDays(int n) {
  if (n < 0) {
    AddDays64(-static_cast<int64_t>(n));
  } else {
    SubtractDays64(n);
  }
}

void CDate::AddDays64(int64_t n) {
  if (IsEmpty() || n < 0) return;
  int64_t day = static_cast<int64_t>(m_day) + n;
  int64_t year = m_year;
  int month = (m_month >= 1 && m_month <= 12) ? m_month : 1;
  if (day > kDaysInFourYears + 31) {
    // Whole four-year cycles are skipped at once to keep the loop below short. Taking 31 off first
    // leaves the day at 31 or more: day 10001 skips 6 cycles and goes on with 1235.
    const int64_t cycles = (day - 31) / kDaysInFourYears;
    day -= cycles * kDaysInFourYears;
    year += 4 * cycles;
  }
  while (day > DaysInMonth(month, static_cast<int>(year))) {
    day -= DaysInMonth(month, static_cast<int>(year));
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  m_day = static_cast<int32_t>(day);
  m_month = month;
  m_year = ClampToInt(year);
}

void CDate::SubtractDays64(int64_t n) {
  if (IsEmpty() || n < 0) return;
  int64_t day = static_cast<int64_t>(GetValidDay()) - n;
  int64_t year = m_year;
  int month = (m_month >= 1 && m_month <= 12) ? m_month : 1;
  if (day < -kDaysInFourYears) {
    const int64_t cycles = (-day) / kDaysInFourYears;
    day += cycles * kDaysInFourYears;
    year -= 4 * cycles;
  }
  // Day 0 is the last day of the month before: 1 March 2016 less one day becomes 0 + 29, 29
  // February.
  while (day < 1) {
    if (--month < 1) {
      month = 12;
      --year;
    }
    day += DaysInMonth(month, static_cast<int>(year));
  }
  m_day = static_cast<int32_t>(day);
  m_month = month;
  m_year = ClampToInt(year);
}

void CDate::MoveMonths(int64_t delta) {
  // Months counted from January of year 0, so a move across a year's end needs no special case:
  // January 2016 less one is 24191, year 2015 and month 12.
  const int64_t index =
      static_cast<int64_t>(m_year) * 12 + (static_cast<int64_t>(m_month) - 1) + delta;
  m_year = ClampToInt(FloorDiv(index, 12));
  m_month = static_cast<int>(index - FloorDiv(index, 12) * 12) + 1;
}

void CDate::Subtract(int days, int months, int years) {
  if (IsEmpty()) return;
  // Months go first, so the days are taken from the valid day of the month reached: 31 March 2016
  // less one month and one day is 28 February.
  MoveMonths(-(static_cast<int64_t>(years) * 12 + months));
  if (days < 1) return;
  SubtractDays64(days);
  SetDay(m_day);
}

void CDate::SubtractMonths(int n) {
  if (IsEmpty()) return;
  MoveMonths(-static_cast<int64_t>(n));
}

}  // namespace foundation
