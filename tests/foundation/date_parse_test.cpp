// Parsing typed and stored dates: every accepted input form with both
// two-digit-year rules, the chosen-order parser and the fixed parsers.
#include <gtest/gtest.h>

#include <string>

#include "foundation/clock.h"
#include "foundation/date.h"
#include "foundation/text_lookup.h"

namespace foundation {
namespace {

// Switches the global date format for one scope and puts the former value back on destruction,
// also when a failed assertion leaves the test early. The initializer saves the old value before
// the body overwrites it.
class DateFormatGuard {
 public:
  explicit DateFormatGuard(int format) : m_saved(g_nDateFormat) { g_nDateFormat = format; }
  ~DateFormatGuard() { g_nDateFormat = m_saved; }

 private:
  int m_saved;
};

// The date's fields after parsing `text` into 07.07.2007, or "unchanged".
struct ParseCase {
  const char* text;
  bool ok;
  const char* result;  // dd.mm.yyyy, "" for the empty date
};

// Must match the date that CheckCases starts from. No accepted row yields this day, so finding it
// afterwards means the parser left the date alone.
constexpr const char* kStart = "07.07.2007";

// Each row gets a fresh date, so no result leaks into the next. The parser comes in as a callable
// because the tests differ only in the method they call. The first check runs it and changes the
// date, so the text comparison has to come second.
template <typename Parse>
void CheckCases(const ParseCase* begin, const ParseCase* end, Parse parse, const char* name) {
  for (const ParseCase* c = begin; c != end; ++c) {
    CDate date(7, 7, 2007);
    EXPECT_EQ(parse(date, c->text), c->ok) << name << " «" << c->text << "»";
    EXPECT_EQ(date.FormatGerman(), c->result) << name << " «" << c->text << "»";
  }
}

TEST(CDateParseText, EveryInputFormInFormatZero) {
  // Missing parts are filled from this day. "5" becomes 05.06.2016, and "31" becomes 30.06.2016
  // because June has only 30 days.
  const ScopedFixedClock clock(20, 6, 2016);
  const DateFormatGuard guard(0);
  // Digits alone are read by their count: up to 2, 4, 6 or 8 are accepted, 5 and 7 refused. The
  // year 50 means 2050 in the digit form but 1950 in the dotted form, so the two rules must not be
  // merged. Dotted three-digit years such as 190 and 215 give 1990 and 2015, while 150 and 300
  // fall back to the clock's year. A period such as 1.12-31.01.2016 takes its start year from the
  // end and steps back to 2015, since December cannot precede January within 2016.
  const ParseCase cases[] = {
      // day alone, ddmm, ddmmyy, ddmmyyyy
      {"5", true, "05.06.2016"},
      {"31", true, "30.06.2016"},
      {"0503", true, "05.03.2016"},
      {"050316", true, "05.03.2016"},
      {"05032016", true, "05.03.2016"},
      {"010150", true, "01.01.2050"},  // short years of the other forms: 0..50 -> 2000s
      {"010151", true, "01.01.1951"},
      {"010100", true, "01.01.2000"},
      {"12345", false, kStart},
      {"1234567", false, kStart},
      {"", false, kStart},
      {"0", false, kStart},
      {"3213", false, kStart},
      {"05031799", false, kStart},
      {"ab", false, kStart},
      // dotted: 1..49 -> 2000s, 50..99 -> 1900s, 0 -> this year
      {"5.3.", true, "05.03.2016"},
      {"5.3", true, "05.03.2016"},
      {"5.", false, kStart},  // an empty month piece reads as 0
      {"5.3.0", true, "05.03.2016"},
      {"5.3.1", true, "05.03.2001"},
      {"5.3.49", true, "05.03.2049"},
      {"5.3.50", true, "05.03.1950"},
      {"5.3.99", true, "05.03.1999"},
      {"5.3.215", true, "05.03.2015"},
      {"5.3.190", true, "05.03.1990"},
      {"5.3.299", true, "05.03.2099"},
      {"5.3.150", true, "05.03.2016"},
      {"5.3.300", true, "05.03.2016"},
      {"5.3.2016", true, "05.03.2016"},
      {"5.3.1492", true, "05.03.1492"},
      {"31.2.2015", true, "28.02.2015"},
      {"5.3.2101", false, kStart},
      {"5.13.2016", false, kStart},
      {"0.3.2016", false, kStart},
      {"5.März.2016", false, kStart},
      {".", false, kStart},
      {"...", false, kStart},
      // period typed as start-end: its start
      {"1.12-31.01.2016", true, "01.12.2015"},
      {"15.12-10.01.2016", true, "15.12.2015"},
      {"15.11-10.01.2016", true, "15.11.2016"},
      {"1.12.-31.01.2016", true, "01.12.2000"},
      {"1.12.2015-31.01.2016", true, "01.12.2015"},
      {"1.12.15-31.01.16", true, "01.12.2015"},
      {"1.12.51-31.01.52", true, "01.12.1951"},
      {"1.12.1799-31.01.2016", false, kStart},
      {"1.13.2015-31.01.2016", false, kStart},
      // ISO
      {"2016-03-05", true, "05.03.2016"},
      {"2016-02-31", true, "29.02.2016"},
      {"2016-13-05", false, kStart},  // nothing set: not reported as parsed
      {"12-05-2016", false, kStart},
      {"0000-00-00", false, ""},  // the ISO reader clears the date
  };
  CheckCases(
      std::begin(cases), std::end(cases), [](CDate& d, const char* t) { return d.ParseText(t); },
      "ParseText");
}

TEST(CDateParseText, OnlyTheFirst78CharactersCount) {
  const ScopedFixedClock clock(20, 6, 2016);
  const DateFormatGuard guard(0);
  CDate date(7, 7, 2007);
  // Read whole, this would be a period from 15.12.2015; the cut drops the end.
  EXPECT_TRUE(date.ParseText("15.12" + std::string(73, ' ') + "-10.01.2016"));
  // 5 characters and 73 blanks fill the 78 exactly, so the cut falls just before the hyphen. What
  // is left is a plain "15.12", whose year comes from the clock.
  EXPECT_EQ(date.FormatGerman(), "15.12.2016");
  // 5 + 62 + 11 characters are again 78, so the whole period is still read and its end supplies
  // the year.
  EXPECT_TRUE(date.ParseText("15.12" + std::string(62, ' ') + "-10.01.2016"));
  EXPECT_EQ(date.FormatGerman(), "15.12.2015");
}

// The reader tells a typed day it moved back to the month's last day, so
// that a date check needs no second reading of the text.
TEST(CDateParseText, TellsWhenItClampedTheTypedDay) {
  // Today is a 31st so that the row "2" in format 3, a month alone, borrows a day that February
  // lacks. The day is moved back, yet not reported.
  const ScopedFixedClock clock(31, 7, 2026);
  const struct {
    int format;
    const char* text;
    bool clamped;
  } cases[] = {
      {0, "31.02.2026", true},
      {0, "28.02.2026", false},
      {0, "32.01.", true},
      {0, "3102", true},
      {0, "2026-04-31", true},
      {0, "2026-04-30", false},
      {0, "31.12-10.01.2016", false},
      {0, "31.11-10.01.2016", true},
      {3, "02/30/2024", true},
      {3, "02/29/2024", false},
      {3, "2", false},  // the day of today (31) is not the user's
      {5, "2025/02/29", true},
      {5, "2024/02/29", false},
  };
  for (const auto& c : cases) {
    const DateFormatGuard guard(c.format);
    CDate date;
    // Starts with the opposite of the expected value, so the parser has to write the flag in both
    // cases; leaving it untouched would fail.
    bool clamped = !c.clamped;
    EXPECT_TRUE(date.ParseText(c.text, &clamped)) << c.text;
    EXPECT_EQ(clamped, c.clamped) << c.text;
  }
}

TEST(CDateParseText, OtherFormatsUseTheChosenOrder) {
  const ScopedFixedClock clock(20, 6, 2016);
  const DateFormatGuard guard(3);
  CDate date(7, 7, 2007);
  // Format 3 puts the month first, so this is 5 March and not 3 May.
  EXPECT_TRUE(date.ParseText("3/5/2016"));
  EXPECT_EQ(date.FormatGerman(), "05.03.2016");
}

TEST(CDateParseByDateFormat, TableByFormat) {
  const ScopedFixedClock clock(20, 6, 2016);
  struct Case {
    int format;
    const char* text;
    bool ok;
    const char* result;
  };
  // Formats 0 to 2 read the day first, 3 and 4 the month, 5 the year. Parts missing at the end
  // come from the clock: "3" in format 3 is March with day 20, and "2016" in format 5 becomes
  // 20.06.2016. Short years up to 50 belong to the 2000s. Unlike ParseText, this parser refuses
  // the three-digit year 150. A time after the date is ignored, and format 0 also takes the ISO
  // form.
  const Case cases[] = {
      {3, "3/5/2016", true, "05.03.2016"},   {3, "3/5", true, "05.03.2016"},
      {3, "3", true, "20.03.2016"},          {4, "3-5-16", true, "05.03.2016"},
      {5, "2016-3", true, "20.03.2016"},     {5, "2016-3-5", true, "05.03.2016"},
      {5, "2016", true, "20.06.2016"},       {1, "05.03.2016 10:30", true, "05.03.2016"},
      {1, "05-03-2016", true, "05.03.2016"}, {1, "5-3", true, "05.03.2016"},
      {2, "5/3/0", true, "05.03.2016"},  // year 0: this year
      {2, "5/3/51", true, "05.03.1951"},     {2, "5/3/50", true, "05.03.2050"},
      {0, "5,3,2016", true, "05.03.2016"},   {0, "5.3.1799", false, kStart},
      {0, "5.3.150", false, kStart},         {0, "", false, kStart},
      {0, "2016-03-05", true, "05.03.2016"}, {0, "2016-13-05", false, kStart},
      {3, "13/5/2016", false, kStart},       {3, "/", false, kStart},
  };
  for (const Case& c : cases) {
    // Created per row, so the format is restored before the next row sets its own.
    const DateFormatGuard guard(c.format);
    CDate date(7, 7, 2007);
    EXPECT_EQ(date.ParseByDateFormat(c.text), c.ok) << c.format << " «" << c.text << "»";
    EXPECT_EQ(date.FormatGerman(), c.result) << c.format << " «" << c.text << "»";
  }
}

TEST(CDateParseDayMonthYear, MissingPartsFromToday) {
  const ScopedFixedClock clock(20, 6, 2016);
  // A missing part and an empty one differ: "5.3" takes the clock's year, while the final dot in
  // "5.3." adds an empty year that reads as 0 and becomes 2000.
  const ParseCase cases[] = {
      {"5.3.2016", true, "05.03.2016"}, {"5.3", true, "05.03.2016"},
      {"5", true, "05.06.2016"},        {"5.3.", true, "05.03.2000"},  // empty year reads as 0
      {"5.3.16", true, "05.03.2016"},   {"5.3.51", true, "05.03.1951"},
      {"5.3.150", false, kStart},       {"", false, kStart},
  };
  CheckCases(
      std::begin(cases), std::end(cases),
      [](CDate& d, const char* t) { return d.ParseDayMonthYear(t); }, "ParseDayMonthYear");
}

TEST(CDateParseMonthDayYear, SeparatorsAndDefaults) {
  const ScopedFixedClock clock(20, 6, 2016);
  // The four separators are interchangeable. A month alone takes day and year from the clock, so
  // "3" gives 20.03.2016.
  const ParseCase cases[] = {
      {"3/5/2016", true, "05.03.2016"},
      {"3-5-2016", true, "05.03.2016"},
      {"3,5,2016", true, "05.03.2016"},
      {"3.5.2016", true, "05.03.2016"},
      {"3/5", true, "05.03.2016"},
      {"3", true, "20.03.2016"},
      {"12/31/99", true, "31.12.1999"},
      {"13/5/2016", false, kStart},
      {"", false, kStart},
  };
  CheckCases(
      std::begin(cases), std::end(cases),
      [](CDate& d, const char* t) { return d.ParseMonthDayYear(t); }, "ParseMonthDayYear");
}

TEST(CDateParseIso, SetsClearsOrKeeps) {
  // No clock is fixed because missing parts are not filled in: "2016-03" clears the date. Month 13
  // is treated differently by form: the eight-digit text clears the date, the one with hyphens
  // leaves it unchanged.
  const ParseCase cases[] = {
      {"20160305", true, "05.03.2016"},
      {"19000101", true, ""},  // year below 1901 clears
      {"20161305", true, ""},
      {"2016-03-05", true, "05.03.2016"},
      {"2016-3-5", true, "05.03.2016"},
      {"16-3-5", true, "05.03.2016"},
      {"2016-13-05", true, kStart},  // a failing Set keeps the date
      {"2016-03", true, ""},
      {"0-3-5", true, ""},
      {"", true, ""},
      {"abcdefgh", true, ""},
  };
  CheckCases(
      std::begin(cases), std::end(cases),
      [](CDate& d, const char* t) {
        // The outcome is judged by the date alone. The constant true only satisfies the ok column,
        // which is true in each row.
        d.ParseIso(t);
        return true;
      },
      "ParseIso");
}

TEST(CDateParseSqlText, DataRowForms) {
  // The hyphenated form needs two digits for month and day, so "2016-03-5" clears the date
  // although ParseIso accepts such a text. A month of 13 clears it as well, where ParseIso would
  // keep the old date. A time after the day is ignored.
  const ParseCase cases[] = {
      {"20160305", true, "05.03.2016"},
      {"2016-03-05", true, "05.03.2016"},
      {"2016-03-05 10:11:12", true, "05.03.2016"},
      {"2016-03-32", true, ""},
      {"2016-13-05", true, ""},
      {"2016-03-5", true, ""},
      {"", true, ""},
  };
  CheckCases(
      std::begin(cases), std::end(cases),
      [](CDate& d, const char* t) {
        d.ParseSqlText(t);
        return true;
      },
      "ParseSqlText");
  CDate date;
  date.ParseSqlText("20160232");  // stored as given, read as the last day
  EXPECT_EQ(date.GetStoredDay(), 32);
  EXPECT_EQ(date.FormatGerman(), "29.02.2016");
}

TEST(CDateParse, MalformedTextNeverCrashes) {
  const ScopedFixedClock clock(20, 6, 2016);
  // Covers numbers far beyond the int range, separators without digits, invalid UTF-8, blanks and
  // signs. The length 4 passed with "5\0.3" keeps the zero character inside the string; without it
  // the text would end after the 5.
  const std::string texts[] = {
      std::string(1000, '9'),
      std::string(1000, '.'),
      std::string(1000, '-'),
      "-",
      "--",
      ".-.",
      "99999999999999999999.3.2016",
      "5.3.-99999999999999999999",
      std::string("5\0.3", 4),
      "\xff\xfe.\x80",
      " 5 . 3 . 16 ",
      "+5.+3.+16",
      "-5.-3.-16",
  };
  // Runs one past format 5, the highest used in the tables above.
  for (int format = 0; format <= 6; ++format) {
    const DateFormatGuard guard(format);
    for (const std::string& text : texts) {
      CDate date(7, 7, 2007);
      // The parsers work on one date in turn, so each starts from what the one before left.
      // Accepting or refusing is both fine here; only an invalid date at the end fails.
      date.ParseText(text);
      date.ParseByDateFormat(text);
      date.ParseDayMonthYear(text);
      date.ParseMonthDayYear(text);
      date.ParseIso(text);
      date.ParseSqlText(text);
      EXPECT_TRUE(date.IsValid()) << format << " «" << text << "»";
    }
  }
}

}  // namespace
}  // namespace foundation
