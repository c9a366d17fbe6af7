// Text forms of dates: the six date formats, the fixed forms, long dates and
// the month and weekday names.
#include <gtest/gtest.h>

#include "foundation/date.h"
#include "foundation/text_lookup.h"

namespace foundation {
namespace {

// Sets the global date format for one scope and puts the earlier value back on leaving it, so odd
// formats such as 6 or -1 cannot leak into later tests.
class DateFormatGuard {
 public:
  // The initializer list runs before the body, so m_saved takes the old format before the global
  // is overwritten.
  explicit DateFormatGuard(int format) : m_saved(g_nDateFormat) { g_nDateFormat = format; }
  ~DateFormatGuard() { g_nDateFormat = m_saved; }

 private:
  int m_saved;
};

TEST(CDateFormat, SixFormats) {
  struct Case {
    int format;
    const char* full;
    const char* dayMonth;
    const char* longForm;
  };
  // Formats 3 and 4 put the month first, in the long form too. Format 5 leads with the year, and
  // its short form just drops it: "2016-03-05" becomes "03-05".
  const Case cases[] = {
      {0, "05.03.2016", "05.03", "Samstag, 5. März 2016"},
      {1, "05-03-2016", "05-03", "Samstag, 5. März 2016"},
      {2, "05/03/2016", "05/03", "Samstag, 5. März 2016"},
      {3, "03/05/2016", "03/05", "Samstag, März 5, 2016"},
      {4, "03-05-2016", "03-05", "Samstag, März 5, 2016"},
      {5, "2016-03-05", "03-05", "Samstag, 5. März 2016"},
      {6, "05.03.2016", "05.03", "Samstag, 5. März 2016"},  // unknown: as format 0
      {-1, "05.03.2016", "05.03", "Samstag, 5. März 2016"},
  };
  const CDate date(5, 3, 2016);
  for (const Case& c : cases) {
    const DateFormatGuard guard(c.format);
    EXPECT_EQ(date.Format(), c.full) << "format " << c.format;
    EXPECT_EQ(date.FormatDayMonth(), c.dayMonth) << "format " << c.format;
    EXPECT_EQ(date.FormatLong(), c.longForm) << "format " << c.format;
    // The German, ISO and compact forms must not follow the global format, so they are checked
    // again under each case.
    EXPECT_EQ(date.FormatGerman(), "05.03.2016") << "format " << c.format;
    EXPECT_EQ(date.FormatIso(), "2016-03-05") << "format " << c.format;
    EXPECT_EQ(date.FormatCompact(), "20160305") << "format " << c.format;
  }
}

TEST(CDateFormat, EmptyDate) {
  const CDate empty;
  EXPECT_EQ(empty.Format(), "");
  EXPECT_EQ(empty.FormatGerman(), "");
  EXPECT_EQ(empty.FormatDayMonth(), "");
  EXPECT_EQ(empty.FormatLong(), "");
  // The display forms of an empty date are empty, but the ISO and compact forms keep their width
  // and print zeros.
  EXPECT_EQ(empty.FormatIso(), "0000-00-00");
  EXPECT_EQ(empty.FormatCompact(), "00000000");
}

TEST(CDateFormat, UsesValidDay) {
  CDate date;
  // 2015 is no leap year, so 31 February comes out as the 28th.
  date.SetChecked(31, 2, 2015);
  EXPECT_EQ(date.Format(), "28.02.2015");
  EXPECT_EQ(date.FormatCompact(), "20150228");
}

TEST(CDateNames, MonthsAndWeekdays) {
  const char* months[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                          "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(GetMonthNameByIndex(i), months[i]) << i;
    // The name index counts from 0 but the month of a CDate from 1, hence i + 1.
    EXPECT_EQ(CDate(1, i + 1, 2016).GetMonthName(), months[i]) << i;
  }
  const char* weekdays[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                            "Freitag", "Samstag",  "Sonntag"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GetWeekdayName(i), weekdays[i]) << i;

  // An index outside the range, on either side, gives the first name; only the empty date has no
  // month name.
  EXPECT_EQ(GetMonthNameByIndex(12), "Januar");
  EXPECT_EQ(GetMonthNameByIndex(-1), "Januar");
  EXPECT_EQ(GetWeekdayName(7), "Montag");
  EXPECT_EQ(GetWeekdayName(-1), "Montag");
  EXPECT_EQ(CDate().GetMonthName(), "");
}

TEST(CDateNames, FollowTheUserInterfaceLanguage) {
  CLanguageTable& table = GetLanguageTable();
  // The German text is the key in column 0 and g_nLanguage picks the column: 2 finds "March",
  // while 4 finds an empty text.
  table.AppendRow({"März", "maart", "March", "mars", "", "", ""});
  table.AppendRow({"Samstag", "zaterdag", "Saturday", "samedi", "", "", ""});
  table.SetLoaded(1);
  const int savedLanguage = g_nLanguage;
  g_nLanguage = 2;
  {
    const DateFormatGuard guard(3);
    EXPECT_EQ(CDate(5, 3, 2016).FormatLong(), "Saturday, March 5, 2016");
  }
  g_nLanguage = 4;  // no translation: German
  EXPECT_EQ(CDate(5, 3, 2016).GetMonthName(), "März");
  // Language and table are shared by the whole process, so both are put back. A failed EXPECT does
  // not end the test, so these lines still run.
  g_nLanguage = savedLanguage;
  table.Clear();
  table.SetLoaded(0);
}

}  // namespace
}  // namespace foundation
