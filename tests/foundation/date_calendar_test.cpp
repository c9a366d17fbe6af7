// Calendar arithmetic: weekdays, week numbers, adding and subtracting days
// and months.
#include <gtest/gtest.h>

#include <climits>

#include "foundation/date.h"

namespace foundation {
namespace {

// Prints the stored day, not the valid one, without leading zeros. A stored 31 February shows as
// 31.2. here, whereas FormatGerman would show the month's last day.
std::string Fields(const CDate& d) {
  return std::to_string(d.GetStoredDay()) + "." + std::to_string(d.GetMonth()) + "." +
         std::to_string(d.GetYear());
}

TEST(CDateCalendar, DayOfWeek) {
  struct Case {
    CDate date;
    int weekday;
    const char* name;
  };
  // Weekdays run from 0 for Monday to 6 for Sunday. An empty date gives -1 and a year before 1900
  // gives 0, so 0 proves a Monday only from 1900 on.
  const Case cases[] = {
      {CDate(29, 2, 2016), 0, "29.02.2016"},
      {CDate(1, 3, 2016), 1, "01.03.2016"},
      {CDate(1, 1, 2016), 4, "01.01.2016"},
      {CDate(31, 12, 2018), 0, "31.12.2018"},
      {CDate(14, 12, 2026), 0, "14.12.2026"},
      {CDate(1, 1, 2000), 5, "01.01.2000"},
      {CDate(1, 3, 1900), 3, "01.03.1900"},
      {CDate(5, 5, 1850), 0, "before 1900"},
      {CDate(), -1, "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.date.GetDayOfWeek(), c.weekday) << c.name;
}

TEST(CDateCalendar, DayOfWeekStaysInRangeForEveryDayFrom1900) {
  CDate day(1, 1, 1900);
  // 80000 days are about 219 years, so the walk runs past 2100, the last year that Set accepts.
  // The assertions end the test at the first bad day, which avoids thousands of repeated messages.
  for (int i = 0; i < 80000; ++i) {
    const int weekday = day.GetDayOfWeek();
    ASSERT_GE(weekday, 0) << day.FormatGerman();
    ASSERT_LE(weekday, 6) << day.FormatGerman();
    day.AddDays(1);
  }
}

TEST(CDateCalendar, DayOfYear) {
  EXPECT_EQ(CDate(1, 1, 2016).GetDayOfYear(), 1);
  // 31 days of January, 29 of February and 1 make 61.
  EXPECT_EQ(CDate(1, 3, 2016).GetDayOfYear(), 61);
  EXPECT_EQ(CDate(31, 12, 2015).GetDayOfYear(), 365);
  // 366 because the class treats each fourth year as a leap year, 2100 included.
  EXPECT_EQ(CDate(31, 12, 2100).GetDayOfYear(), 366);
}

TEST(CDateCalendar, WeekNumbers) {
  struct Case {
    CDate date;
    int week;
    const char* name;
  };
  // A week belongs to the year that holds its Thursday. Friday 01.01.2016 is therefore in week 53
  // of 2015, and Monday 31.12.2018 in week 1 of 2019. Only the number is returned, so a caller
  // must not pair it with the date's own year unchecked.
  const Case cases[] = {
      {CDate(1, 1, 2016), 53, "01.01.2016 (Friday)"},
      {CDate(3, 1, 2016), 53, "03.01.2016"},
      {CDate(4, 1, 2016), 1, "04.01.2016"},
      {CDate(31, 12, 2018), 1, "31.12.2018"},
      {CDate(30, 12, 2018), 52, "30.12.2018"},
      {CDate(1, 1, 2015), 1, "01.01.2015"},
      {CDate(31, 12, 2015), 53, "31.12.2015"},
      {CDate(28, 12, 2020), 53, "28.12.2020"},
      {CDate(1, 1, 2021), 53, "01.01.2021"},
      {CDate(14, 12, 2026), 51, "14.12.2026"},
      {CDate(), 0, "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.date.GetWeekNumber(), c.week) << c.name;
}

TEST(CDateCalendar, WeeksInYear) {
  struct Case {
    int year, weeks;
  };
  // A year has 53 weeks if 1 January is a Thursday, as in 2015 and 2026, or a Wednesday in a leap
  // year, as in 2020. The short years 15 and 16 expect the counts of 2015 and 2016.
  const Case cases[] = {{2015, 53}, {2016, 52}, {2020, 53}, {2026, 53},
                        {2027, 52}, {2004, 53}, {15, 53},   {16, 52}};
  for (const Case& c : cases) EXPECT_EQ(GetWeeksInYear(c.year), c.weeks) << c.year;
}

TEST(CDateCalendar, SetToWeekStart) {
  struct Case {
    int year, week;
    const char* monday;
  };
  // The Monday of week 1 can lie in the old year: 01.01.2015 is a Thursday, so its week begins
  // three days earlier, on 29.12.2014.
  const Case cases[] = {
      {2016, 1, "04.01.2016"},  {2016, 2, "11.01.2016"}, {2015, 1, "29.12.2014"},
      {2015, 53, "28.12.2015"}, {2019, 1, "31.12.2018"}, {2016, 52, "26.12.2016"},
  };
  for (const Case& c : cases) {
    // The date supplies the year for the week number; a day in June is far from both year ends,
    // where week and calendar year can differ.
    CDate date(15, 6, c.year);
    EXPECT_TRUE(date.SetToWeekStart(c.week)) << c.year << " week " << c.week;
    EXPECT_EQ(date.FormatGerman(), c.monday) << c.year << " week " << c.week;
    EXPECT_EQ(date.GetDayOfWeek(), 0) << c.year << " week " << c.week;
  }
}

TEST(CDateCalendar, SetToWeekStartWithAbsurdWeekStaysSafe) {
  CDate date(15, 6, 2016);
  EXPECT_FALSE(date.SetToWeekStart(INT_MAX));  // far beyond 2100
  // A refused week leaves the date as it was.
  EXPECT_EQ(date.FormatGerman(), "15.06.2016");
  EXPECT_TRUE(date.SetToWeekStart(INT_MIN));  // before week 1: the first week's Monday
  // This is the Monday of the week that contains 01.01.2016, seven days before week 1 of 2016
  // begins on 04.01.2016.
  EXPECT_EQ(date.FormatGerman(), "28.12.2015");
}

TEST(CDateArithmetic, AddAndSubtractDays) {
  struct Case {
    CDate start;
    int days;
    const char* result;
  };
  // The leap day decides several rows: 365 days from 15.06.2016 make a full year, but going back a
  // year takes 366 because 29.02.2016 is crossed. The years 2000 to 2099 have 36525 days, so 36524
  // steps reach the last one.
  const Case cases[] = {
      {CDate(1, 1, 2016), -1, "31.12.2015"},    {CDate(31, 12, 2015), 1, "01.01.2016"},
      {CDate(28, 2, 2016), 1, "29.02.2016"},    {CDate(28, 2, 2015), 1, "01.03.2015"},
      {CDate(15, 6, 2016), 365, "15.06.2017"},  {CDate(15, 6, 2016), -366, "15.06.2015"},
      {CDate(1, 3, 2016), -1, "29.02.2016"},    {CDate(15, 6, 2016), 0, "15.06.2016"},
      {CDate(1, 1, 2000), 36524, "31.12.2099"},
  };
  for (const Case& c : cases) {
    CDate date(c.start);
    date.AddDays(c.days);
    EXPECT_EQ(date.FormatGerman(), c.result) << c.start.FormatGerman() << " + " << c.days;
    // Subtracting the negated count must land on the same day as adding it.
    CDate back(c.start);
    back.SubtractDays(-c.days);
    EXPECT_EQ(back.FormatGerman(), c.result) << c.start.FormatGerman() << " - " << -c.days;
  }
}

TEST(CDateArithmetic, HugeDayCountsDoNotOverflowOrHang) {
  CDate forward(1, 1, 2016);
  forward.AddDays(INT_MAX);
  // INT_MAX days are roughly 5.88 million years, so the bound is loose on purpose and checks only
  // the magnitude. A loop over single days would need two billion steps.
  EXPECT_GT(forward.GetYear(), 5000000);
  EXPECT_GE(forward.GetValidDay(), 1);
  CDate back(1, 1, 2016);
  // INT_MIN has no positive counterpart in int, so this count cannot simply be negated in 32 bits.
  back.AddDays(INT_MIN);
  EXPECT_LT(back.GetYear(), -5000000);
  EXPECT_GE(back.GetValidDay(), 1);
  CDate empty;
  // An empty date has no day to count from and stays empty.
  empty.AddDays(5);
  empty.SubtractDays(5);
  EXPECT_TRUE(empty.IsEmpty());
}

// Dates stored unchecked (a period built from six numbers, a packed value)
// may hold any int; month and year arithmetic works in 64 bits and clamps.
TEST(CDateArithmetic, ExtremeStoredMonthsAndYearsDoNotOverflow) {
  CDate smallMonth;
  smallMonth.SetUnchecked(1, INT_MIN, 2000);
  CDate july;
  july.SetUnchecked(1, 7, 2000);
  // From INT_MIN to 7 there are 2^31 + 7 months, more than an int holds, so the result is limited
  // to INT_MAX.
  EXPECT_EQ(july.GetMonthsBetween(smallMonth), INT_MAX) << "months INT_MIN .. 7";

  CDate moved(smallMonth);
  moved.SubtractMonths(0);
  // Counted from zero, the month is 2000 * 12 + INT_MIN - 1 = -2147459649. Dividing by 12 and
  // rounding down gives the year -178954971 with remainder 3, which is April.
  EXPECT_EQ(Fields(moved), "1.4.-178954971") << "month INT_MIN moved by nothing";

  CDate earliest;
  earliest.SetUnchecked(1, 1, INT_MIN);
  // The first days of January can belong to the last week of the year before, and INT_MIN - 1 does
  // not fit in an int.
  const int week = earliest.GetWeekNumber();
  EXPECT_GE(week, 1) << "1.1.INT_MIN";
  EXPECT_LE(week, 53) << "1.1.INT_MIN";
}

TEST(CDateArithmetic, SubtractDaysStartsFromValidDay) {
  CDate date;
  date.SetChecked(31, 2, 2015);
  // The stored 31 February reads as the 28th, so one day less is the 27th. Counting from the
  // stored 31 would give 30.
  date.SubtractDays(1);
  EXPECT_EQ(date.FormatGerman(), "27.02.2015");
}

TEST(CDateArithmetic, SubtractMonths) {
  struct Case {
    CDate start;
    int months;
    const char* stored;
  };
  // Only month and year move; the stored day is kept even where the new month is shorter, as in
  // 31.2.2016. Going back 13 months from January 2016 gives month -12, which is December 2014. A
  // negative count moves forward.
  const Case cases[] = {
      {CDate(15, 1, 2016), 13, "15.12.2014"}, {CDate(15, 1, 2016), 1, "15.12.2015"},
      {CDate(31, 3, 2016), 1, "31.2.2016"},   {CDate(15, 1, 2016), 12, "15.1.2015"},
      {CDate(15, 1, 2016), 0, "15.1.2016"},   {CDate(15, 11, 2016), -3, "15.2.2017"},
  };
  for (const Case& c : cases) {
    CDate date(c.start);
    date.SubtractMonths(c.months);
    EXPECT_EQ(Fields(date), c.stored) << c.start.FormatGerman() << " - " << c.months;
  }
}

TEST(CDateArithmetic, Subtract) {
  struct Case {
    CDate start;
    int days, months, years;
    const char* stored;
  };
  // Months and years go first, then days are taken from the valid day of the month reached. 15.3.
  // minus 20 days borrows the 29 days of February: 15 + 29 - 20 = 24.
  const Case cases[] = {
      {CDate(31, 3, 2016), 0, 1, 0, "31.2.2016"},   // stored day kept, read as 29
      {CDate(31, 3, 2016), 1, 1, 0, "28.2.2016"},   // valid day 29 minus 1
      {CDate(15, 3, 2016), 20, 0, 0, "24.2.2016"},  // borrows from February
      {CDate(15, 1, 2016), 0, 1, 0, "15.12.2015"},  // month 0 is December before
      {CDate(15, 5, 2016), 0, 17, 0, "15.12.2014"}, {CDate(15, 5, 2016), 0, 0, 2, "15.5.2014"},
      {CDate(15, 5, 2016), 0, 16, 1, "15.1.2014"},  {CDate(15, 5, 2016), 0, -8, 0, "15.1.2017"},
  };
  for (const Case& c : cases) {
    CDate date(c.start);
    date.Subtract(c.days, c.months, c.years);
    EXPECT_EQ(Fields(date), c.stored)
        << c.start.FormatGerman() << " - " << c.days << "d " << c.months << "m " << c.years << "y";
  }
  CDate date(31, 3, 2016);
  date.Subtract(0, 1, 0);
  EXPECT_EQ(date.GetDay(), 29);
}

TEST(CDateArithmetic, DaysSince) {
  struct Case {
    CDate later, earlier;
    int days;
    const char* name;
  };
  // The result is signed, negative when the other date is later. An empty other date gives 0
  // instead of a huge distance.
  const Case cases[] = {
      {CDate(1, 3, 2016), CDate(1, 2, 2016), 29, "February 2016"},
      {CDate(1, 1, 2017), CDate(1, 1, 2016), 366, "year 2016"},
      {CDate(5, 3, 2016), CDate(5, 3, 2016), 0, "same day"},
      {CDate(1, 1, 2016), CDate(31, 12, 2015), 1, "across years"},
      {CDate(1, 1, 2016), CDate(2, 1, 2016), -1, "other is later"},
      {CDate(1, 1, 2016), CDate(), 0, "empty other"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.later.GetDaysSince(c.earlier), c.days) << c.name;
}

TEST(CDateArithmetic, MonthsBetween) {
  struct Case {
    CDate a, b;
    int months;
    const char* name;
  };
  // Counts completed months, whichever date comes first. 15.01.2015 to 14.03.2016 spans 14 month
  // changes but lacks a day, hence 13. Two month ends count as a full month although 28 is less
  // than 31; 30 January is not a month end, so it gives 0.
  const Case cases[] = {
      {CDate(31, 1, 2015), CDate(28, 2, 2015), 1, "both last days"},
      {CDate(30, 1, 2015), CDate(28, 2, 2015), 0, "30.01. to 28.02."},
      {CDate(28, 2, 2015), CDate(30, 1, 2015), 0, "reverse order"},
      {CDate(15, 1, 2015), CDate(15, 3, 2016), 14, "14 months"},
      {CDate(15, 1, 2015), CDate(14, 3, 2016), 13, "a day short"},
      {CDate(5, 3, 2016), CDate(5, 3, 2016), 0, "equal"},
      {CDate(), CDate(5, 3, 2016), 0, "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.GetMonthsBetween(c.b), c.months) << c.name;
}

}  // namespace
}  // namespace foundation
