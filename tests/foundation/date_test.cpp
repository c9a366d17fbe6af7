// Date values: setting with its checks, packed forms, valid days and the
// comparison rules of the empty date.
#include "foundation/date.h"

#include <gtest/gtest.h>

#include "foundation/clock.h"

namespace foundation {
namespace {

// Shows the day as stored, so a test can tell a kept 31 February from one already limited to the
// month's end.
std::string Fields(const CDate& d) {
  return std::to_string(d.GetStoredDay()) + "." + std::to_string(d.GetMonth()) + "." +
         std::to_string(d.GetYear());
}

TEST(CDateSet, TableOfCases) {
  struct Case {
    int day, month, year;
    bool ok;
    const char* stored;  // fields after the call, starting from 7.7.2007
  };
  // A day that is too large is moved to the month's end, while a bad month or year or a day below
  // 1 is refused and keeps the old date. Years 0 to 50 become 2000 to 2050, 51 to 99 become 1951
  // to 1999, and 100 is taken literally. The short year is expanded before the day is limited:
  // 30.2.15 becomes 28.2.2015.
  const Case cases[] = {
      {31, 2, 2016, true, "29.2.2016"}, {31, 2, 2015, true, "28.2.2015"},
      {31, 2, 2100, true, "29.2.2100"}, {29, 2, 1900, true, "29.2.1900"},
      {31, 4, 2016, true, "30.4.2016"}, {45, 1, 2016, true, "31.1.2016"},
      {30, 2, 15, true, "28.2.2015"},   {1, 1, 2101, false, "7.7.2007"},
      {1, 13, 2016, false, "7.7.2007"}, {1, 0, 2016, false, "7.7.2007"},
      {0, 1, 2016, false, "7.7.2007"},  {-3, 1, 2016, false, "7.7.2007"},
      {1, 1, -1, false, "7.7.2007"},    {45, 13, 2016, false, "7.7.2007"},
      {1, 1, 50, true, "1.1.2050"},     {1, 1, 51, true, "1.1.1951"},
      {1, 1, 0, true, "1.1.2000"},      {1, 1, 99, true, "1.1.1999"},
      {1, 1, 100, true, "1.1.100"},     {1, 1, 2100, true, "1.1.2100"},
  };
  for (const Case& c : cases) {
    CDate date(7, 7, 2007);
    EXPECT_EQ(date.Set(c.day, c.month, c.year), c.ok) << c.day << "." << c.month << "." << c.year;
    EXPECT_EQ(Fields(date), c.stored) << c.day << "." << c.month << "." << c.year;
  }
}

TEST(CDateSet, ConstructorWithBadValuesGivesEmptyDate) {
  // Unlike a refused Set on an existing date, there is no earlier value to keep, so the date is
  // empty.
  EXPECT_TRUE(CDate(1, 13, 2016).IsEmpty());
  EXPECT_EQ(Fields(CDate(1, 1, 2101)), "0.0.0");
}

TEST(CDateSetChecked, TakesValuesUnchangedOrClears) {
  struct Case {
    int day, month, year;
    const char* stored;
  };
  // Differs from Set in three ways: days up to 32 are stored even where the month is shorter,
  // short years stay as given (16 is not 2016), and refused values clear the date instead of
  // keeping it.
  const Case cases[] = {
      {32, 1, 2016, "32.1.2016"}, {31, 2, 2016, "31.2.2016"}, {5, 3, 16, "5.3.16"},
      {1, 1, 2999, "1.1.2999"},   {33, 1, 2016, "0.0.0"},     {1, 13, 2016, "0.0.0"},
      {1, 1, 0, "0.0.0"},         {1, 1, 3000, "0.0.0"},      {0, 1, 2016, "0.0.0"},
  };
  for (const Case& c : cases) {
    CDate date(7, 7, 2007);
    date.SetChecked(c.day, c.month, c.year);
    EXPECT_EQ(Fields(date), c.stored) << c.day << "." << c.month << "." << c.year;
  }
}

TEST(CDateSetDay, LimitsToMonthAndIgnoresEmptyDate) {
  CDate date(10, 2, 2015);
  date.SetDay(31);
  EXPECT_EQ(Fields(date), "28.2.2015");
  // The limit works at both ends: 31 becomes 28 in February 2015, and -4 becomes 1.
  date.SetDay(-4);
  EXPECT_EQ(Fields(date), "1.2.2015");
  CDate empty;
  empty.SetDay(5);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(CDatePacked, TableOfCases) {
  struct Case {
    uint32_t packed;
    const char* stored;
  };
  // The day sits in the lowest 8 bits, the month in the next 8 and the year from bit 16 up. Day 32
  // is refused here, although SetChecked takes it.
  const Case cases[] = {
      {0, "0.0.0"},
      {5u | 3u << 8 | 2016u << 16, "5.3.2016"},
      {0u | 5u << 8 | 2016u << 16, "0.5.2016"},  // empty day keeps month and year
      {5u | 13u << 8 | 2016u << 16, "0.0.0"},
      {32u | 1u << 8 | 2016u << 16, "0.0.0"},
      {1u | 1u << 8 | 2101u << 16, "0.0.0"},
      {31u | 2u << 8 | 2015u << 16, "31.2.2015"},  // kept; read as the 28th
      {0xFFFFFFFFu, "0.0.0"},
  };
  for (const Case& c : cases) {
    CDate date(7, 7, 2007);
    // True is returned even for values that clear the date, so the result does not tell whether
    // the value was usable.
    EXPECT_TRUE(date.SetPacked(c.packed)) << c.packed;
    EXPECT_EQ(Fields(date), c.stored) << c.packed;
  }
}

TEST(CDatePacked, RoundTripsWithValidDay) {
  CDate date;
  date.SetPacked(31u | 2u << 8 | 2015u << 16);
  // Packing writes the valid day, so a value with 31 February does not come back bit for bit. A
  // day of 0 does survive the round trip.
  EXPECT_EQ(date.GetPacked(), 28u | 2u << 8 | 2015u << 16);
  date.SetPacked(0u | 5u << 8 | 2016u << 16);
  EXPECT_EQ(date.GetPacked(), 5u << 8 | 2016u << 16);
  EXPECT_EQ(CDate().GetPacked(), 0u);
}

TEST(CDateValidDay, StoredDayBeyondMonthReadsAsLastDay) {
  CDate date;
  date.SetChecked(31, 2, 2016);
  EXPECT_EQ(date.GetStoredDay(), 31);
  EXPECT_EQ(date.GetDay(), 29);
  EXPECT_EQ(date.GetValidDay(), 29);
  // Built as year * 10000 + month * 100 + valid day.
  EXPECT_EQ(date.GetYmdValue(), 20160229);
  const CDate copy(date);  // the copy takes the valid day
  EXPECT_EQ(copy.GetStoredDay(), 29);
  CDate assigned;
  assigned = date;  // assignment is a plain copy
  EXPECT_EQ(assigned.GetStoredDay(), 31);
}

TEST(CDateValidDay, LeapYearsHaveNoCenturyException) {
  // Each fourth year has a 29 February, 1900 and 2100 included. Months outside 1 to 12 count as 30
  // days, and so does the empty date with its month 0.
  EXPECT_EQ(DaysInMonth(2, 1900), 29);
  EXPECT_EQ(DaysInMonth(2, 2100), 29);
  EXPECT_EQ(DaysInMonth(2, 2015), 28);
  EXPECT_EQ(DaysInMonth(13, 2015), 30);
  EXPECT_EQ(DaysInMonth(0, 2015), 30);
  EXPECT_EQ(CDate().GetDaysInMonth(), 30);
}

TEST(CDateQueries, IsValidAndYmd) {
  EXPECT_TRUE(CDate().IsValid());
  EXPECT_TRUE(CDate(5, 3, 2016).IsValid());
  CDate odd;
  // Set would refuse month 13 and keep the old date, so the unchecked setter is needed to get an
  // invalid one.
  odd.SetUnchecked(5, 13, 2016);
  EXPECT_FALSE(odd.IsValid());
  odd.SetUnchecked(5, 3, 2101);
  EXPECT_FALSE(odd.IsValid());
  EXPECT_EQ(CDate().GetYmdValue(), 0);
  odd.SetUnchecked(5, 3, -2016);
  EXPECT_EQ(odd.GetYmdValue(), 0);
}

TEST(CDateCompare, EmptyDateRules) {
  const CDate empty;
  const CDate set(5, 3, 2016);
  EXPECT_TRUE(set > empty);
  EXPECT_FALSE(set < empty);
  // Comparisons with an empty date are not mirrored: a set date is greater than the empty one, yet
  // the empty one is not less. Code that may meet empty dates cannot swap a > b for b < a.
  EXPECT_FALSE(empty < set);
  EXPECT_FALSE(empty > set);
  EXPECT_FALSE(empty < empty);
  EXPECT_TRUE(empty == CDate());
  EXPECT_TRUE(set != empty);
}

TEST(CDateCompare, ByYearMonthAndValidDay) {
  CDate stored31;
  // Keeps the 31 as stored day; February 2015 makes it read as 28.
  stored31.SetChecked(31, 2, 2015);
  struct Case {
    CDate a, b;
    bool less, greater, equal;
    const char* name;
  };
  const Case cases[] = {
      {CDate(5, 3, 2016), CDate(6, 3, 2016), true, false, false, "day"},
      {CDate(5, 4, 2016), CDate(6, 3, 2016), false, true, false, "month"},
      {CDate(5, 3, 2015), CDate(1, 1, 2016), true, false, false, "year"},
      {stored31, CDate(28, 2, 2015), false, false, true, "valid day"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a < c.b, c.less) << c.name;
    EXPECT_EQ(c.a > c.b, c.greater) << c.name;
    EXPECT_EQ(c.a == c.b, c.equal) << c.name;
  }
}

TEST(CDateToday, ComesFromTheClockWithTrustedOffset) {
  const ScopedFixedClock clock(15, 6, 2016);
  CDate today;
  today.SetToday();
  EXPECT_EQ(today, CDate(15, 6, 2016));

  // The offset is in seconds, here exactly one day, so SetToday moves from the 15th to the 16th.
  SetTrustedTimeState(true, 24 * 3600);
  today.SetToday();
  EXPECT_EQ(today, CDate(16, 6, 2016));
  // The parsers' defaults read the clock without the offset.
  EXPECT_EQ(GetClockToday(), CDate(15, 6, 2016));
  // The offset is global and would shift SetToday by a day in tests that run later.
  SetTrustedTimeState(false, 0);
}

}  // namespace
}  // namespace foundation
