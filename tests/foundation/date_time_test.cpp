// Times of day and timestamps: setting, text forms, ISO parsing and the
// conversions between UTC and local time.
#include "foundation/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/clock.h"
#include "foundation/text_lookup.h"

namespace foundation {
namespace {

// Prints the raw fields without any check, so that invalid values such as month 13 or hour -1 show
// up in a comparison. Six ints of at most 11 characters, five separators and the terminator need
// 72 bytes, so the buffer is large enough.
std::string Text(const CDateTime& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", v.m_year, v.m_month,
                v.m_day, v.m_hour, v.m_minute, v.m_second);
  return buffer;
}

// Numbers are not padded: 9:05 gives "9:5", and the no-time value gives "-1:0".
std::string Text(const CTimeOfDay& t) {
  return std::to_string(t.GetHour()) + ":" + std::to_string(t.GetMinute());
}

// Sets the process's time zone for one test and restores it afterwards.
class TimeZoneGuard {
 public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. The C
  // library takes up the new zone with tzset.
  explicit TimeZoneGuard(const char* zone) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZoneGuard() {
    // A variable that was not set has to be removed again, because an empty TZ is not the same as
    // none.
    if (m_had) {
      setenv("TZ", m_old.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool m_had = false;
  std::string m_old;
};

TEST(CTimeOfDay, SetAcceptsTimesAndNoTime) {
  struct Case {
    int hour, minute;
    bool ok;
    const char* result;  // starting from 10:20
  };
  // Hour -1 stands for "no time" and is accepted only with minute 0, so -1:5 is refused. A refused
  // call leaves the earlier 10:20 in place.
  const Case cases[] = {
      {9, 30, true, "9:30"},   {0, 0, true, "0:0"},     {23, 59, true, "23:59"},
      {-1, 0, true, "-1:0"},   {-1, 5, false, "10:20"}, {24, 0, false, "10:20"},
      {5, 60, false, "10:20"}, {5, -1, false, "10:20"}, {-2, 0, false, "10:20"},
  };
  for (const Case& c : cases) {
    CTimeOfDay time;
    ASSERT_TRUE(time.Set(10, 20));
    EXPECT_EQ(time.Set(c.hour, c.minute), c.ok) << c.hour << ":" << c.minute;
    EXPECT_EQ(Text(time), c.result) << c.hour << ":" << c.minute;
  }
}

TEST(CTimeOfDay, AssignmentTakesOnlyTimesOrNoTime) {
  CTimeOfDay target;
  target.Set(10, 20);
  CTimeOfDay noTime;
  // A default-constructed time is "no time", and assigning it must replace the 10:20 already
  // there.
  target = noTime;
  EXPECT_TRUE(target.IsNoTime());
  CTimeOfDay now;
  {
    const ScopedFixedClock clock(1);
    // The trusted offset is global; switching it off leaves SetNow with the fixed clock alone.
    SetTrustedTimeState(false, 0);
    now.SetNow();
  }
  target = now;
  EXPECT_EQ(Text(target), Text(now));
}

TEST(CTimeOfDay, Ordering) {
  // A time that was never set sorts before every real one. The order is strict: a time is not less
  // than itself.
  CTimeOfDay none, early, late;
  early.Set(9, 5);
  late.Set(9, 30);
  EXPECT_TRUE(none < early);
  EXPECT_TRUE(late > early);
  EXPECT_FALSE(early > late);
  EXPECT_FALSE(early < early);
}

TEST(CTimeOfDay, ParseText) {
  struct Case {
    const char* text;
    bool ok;
    const char* result;  // starting from 10:20
  };
  // Without a separator the last two of three or four digits are the minutes: "930" is 9:30, and
  // "960" fails because minute 60 does not exist. After a separator the number is taken as it
  // stands, so "9.5" is 9:05 and not half past nine. Letters count as 0, an empty text means no
  // time, and a number too large for an hour is refused.
  const Case cases[] = {
      {"930", true, "9:30"},     {"1745", true, "17:45"},   {"9", true, "9:0"},
      {"9.5", true, "9:5"},      {"17:45", true, "17:45"},  {"", true, "-1:0"},
      {"-1:0", true, "-1:0"},    {"24:00", false, "10:20"}, {"960", false, "10:20"},
      {"12345", false, "10:20"}, {"9:", true, "9:0"},       {":", true, "0:0"},
      {"ab", true, "0:0"},       {"-1", false, "10:20"},    {"99999999999:1", false, "10:20"},
  };
  for (const Case& c : cases) {
    CTimeOfDay time;
    time.Set(10, 20);
    EXPECT_EQ(time.ParseText(c.text), c.ok) << "«" << c.text << "»";
    EXPECT_EQ(Text(time), c.result) << "«" << c.text << "»";
  }
}

TEST(CTimeOfDay, Formats) {
  const int savedLanguage = g_nLanguage;
  CTimeOfDay time;
  time.Set(9, 5);
  EXPECT_EQ(time.Format(), "09:05 Uhr");
  EXPECT_EQ(time.FormatShort(), "09:05");
  // Language 3 has its own short form, with an "h" and no leading zero for the hour.
  g_nLanguage = 3;
  EXPECT_EQ(time.FormatShort(), "9h05");
  g_nLanguage = savedLanguage;
  const CTimeOfDay none;
  EXPECT_EQ(none.Format(), "");
  EXPECT_EQ(none.FormatShort(), "");
}

TEST(CTimeOfDay, SetNowUsesClockAndTrustedOffset) {
  // With the zone fixed to UTC, the expected 12:30 does not depend on the machine's own zone.
  const TimeZoneGuard zone("UTC");
  const ScopedFixedClock clock(1465993800);  // 2016-06-15 12:30:00 UTC
  CTimeOfDay time;
  time.SetNow();
  EXPECT_EQ(Text(time), "12:30");
  // The trusted offset is in seconds and is added to the clock: 12:30 plus 3600 gives 13:30.
  SetTrustedTimeState(true, 3600);
  time.SetNow();
  EXPECT_EQ(Text(time), "13:30");
  SetTrustedTimeState(false, 0);
}

TEST(CDateTime, ParseIso) {
  struct Case {
    const char* text;
    const char* result;
  };
  // Missing time parts count as zero, but the date must be complete. A year such as 1599, hour 24
  // or a stray "-1" after the day empties the whole value.
  const Case cases[] = {
      {"2016-05-12 07:08", "2016-05-12 07:08:00"},
      {"2016-05-12", "2016-05-12 00:00:00"},
      {"2016-05-12 07:08:09", "2016-05-12 07:08:09"},
      {"2016-05-12 07", "2016-05-12 07:00:00"},
      {"1599-01-01 00:00:00", "0000-00-00 00:00:00"},
      {"2016-05-12 24:00:00", "0000-00-00 00:00:00"},
      {"2016-05", "0000-00-00 00:00:00"},
      {"2016-05-12-1", "0000-00-00 00:00:00"},
      {"", "0000-00-00 00:00:00"},
      {"<html>", "0000-00-00 00:00:00"},
  };
  for (const Case& c : cases) {
    CDateTime value;
    // Fills the value first, to show that a refused text clears it. CTimeOfDay::ParseText differs
    // here: it keeps the old time.
    value.ParseIso("2000-01-01 01:01:01");
    value.ParseIso(c.text);
    EXPECT_EQ(Text(value), c.result) << "«" << c.text << "»";
  }
}

TEST(CDateTime, ValidityAndAssignment) {
  CDateTime value;
  EXPECT_TRUE(value.IsValid());
  // Day and hour sit in the low byte, month and minute from bit 8, year and second from bit 16.
  value.SetPacked(12u | 5u << 8 | 2016u << 16, 7u | 8u << 8 | 9u << 16);
  EXPECT_EQ(Text(value), "2016-05-12 07:08:09");
  EXPECT_TRUE(value.IsValid());
  CDateTime bad;
  // SetPacked stores month 13 as given; only IsValid reports it.
  bad.SetPacked(12u | 13u << 8 | 2016u << 16, 0);
  EXPECT_FALSE(bad.IsValid());
  CDateTime copy;
  copy = value;
  EXPECT_EQ(Text(copy), "2016-05-12 07:08:09");
  // Assigning an invalid value empties the target instead of copying the bad fields.
  copy = bad;
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(value.GetDate().FormatGerman(), "12.05.2016");
  EXPECT_TRUE(bad.GetDate().IsEmpty());
}

TEST(CDateTime, UtcToLocalFollowsTheZoneRules) {
  const TimeZoneGuard zone("Europe/Berlin");
  struct Case {
    const char* utc;
    const char* local;
  };
  // Berlin is one hour ahead of UTC in winter and two in summer. On 27 March 2016 the local clock
  // jumps from 01:59:59 to 03:00:00, so one second of UTC moves it by an hour and a second.
  const Case cases[] = {
      {"2016-05-12 07:08:09", "2016-05-12 09:08:09"},  // summer time
      {"2016-01-12 23:30:00", "2016-01-13 00:30:00"},  // winter time, next day
      {"2016-03-27 00:59:59", "2016-03-27 01:59:59"},
      {"2016-03-27 01:00:00", "2016-03-27 03:00:00"},  // the change to summer time
  };
  for (const Case& c : cases) {
    CDateTime value;
    value.ParseIso(c.utc);
    EXPECT_TRUE(value.UtcToLocal()) << c.utc;
    EXPECT_EQ(Text(value), c.local) << c.utc;
  }
  CDateTime empty;
  EXPECT_FALSE(empty.UtcToLocal());
  CDateTime bad;
  bad.SetPacked(12u | 13u << 8 | 2016u << 16, 0);
  EXPECT_FALSE(bad.UtcToLocal());
  // A failed conversion leaves the fields as they were.
  EXPECT_EQ(Text(bad), "2016-13-12 00:00:00");
}

TEST(CDateTime, LocalClockValueAndSetFromTime) {
  const TimeZoneGuard zone("Europe/Berlin");
  CDateTime value;
  value.ParseIso("2016-05-12 09:08:09");
  int64_t seconds = 0;
  ASSERT_TRUE(value.GetLocalClockValue(seconds));
  EXPECT_EQ(seconds, 1463036889);  // 07:08:09 UTC
  CDateTime back;
  back.SetFromTime(seconds);
  EXPECT_EQ(Text(back), "2016-05-12 09:08:09");
  // The same seconds, now split without the zone: 07:08:09 instead of 09:08:09.
  back.SetFromUtcTime(seconds);
  EXPECT_EQ(Text(back), "2016-05-12 07:08:09");
  // The year of this count does not fit the calendar fields; the result is an empty date with -1
  // in each time field.
  back.SetFromTime(INT64_MAX);
  EXPECT_EQ(Text(back), "0000-00-00 -1:-1:-1");
  EXPECT_FALSE(CDateTime().GetLocalClockValue(seconds));
}

TEST(CDateTime, SubtractTwoDays) {
  struct Case {
    int day, month, year, hour, minute, second;
    const char* result;
  };
  // Time parts below zero are carried into the date as well. For -25 hours, 12 May less two days
  // is 10 May 00:00, and 25 hours earlier is 8 May 23:00. From 1 March 2016 the way back passes 29
  // February and ends on the 28th.
  const Case cases[] = {
      {12, 5, 2016, 7, 8, 9, "2016-05-10 07:08:09"},
      {1, 3, 2016, 0, 0, 0, "2016-02-28 00:00:00"},
      {1, 1, 2016, 10, 0, 0, "2015-12-30 10:00:00"},
      {12, 5, 2016, 0, 0, -1, "2016-05-09 23:59:59"},   // borrows a day
      {12, 5, 2016, -25, 0, 0, "2016-05-08 23:00:00"},  // borrows two days
      {12, 5, 2016, 1, -61, 0, "2016-05-09 23:59:00"},
  };
  for (const Case& c : cases) {
    CDateTime value;
    // The fields are written directly, because ParseIso would refuse times outside the range.
    value.m_day = c.day;
    value.m_month = c.month;
    value.m_year = c.year;
    value.m_hour = c.hour;
    value.m_minute = c.minute;
    value.m_second = c.second;
    value.SubtractTwoDays();
    EXPECT_EQ(Text(value), c.result) << c.result;
  }
  CDateTime empty;
  empty.SubtractTwoDays();
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
}  // namespace foundation
