// Periods: kinds, texts, stepping, containment, the popup choices and the
// dialog seam.
#include "foundation/period.h"

#include <gtest/gtest.h>

#include <optional>

#include "foundation/clock.h"
#include "foundation/text_lookup.h"

namespace foundation {
namespace {

// Renders a period as one comparable text. An empty date prints as nothing, so a period without a
// start begins with " - " and an open one without an end reads "01.02.2016 -  open" with two
// blanks.
std::string Range(const CPeriod& p) {
  return p.m_dateFrom.FormatGerman() + " - " + p.m_dateTo.FormatGerman() +
         (p.m_bOpenEnd ? " open" : "");
}

// A scripted user interface: answers with preset values and records what it
// was shown.
class ScriptedPeriodUi : public IPeriodUi {
 public:
  // Records the values before answering, so a test can check what the dialog was filled with even
  // when it is cancelled. Without a prepared answer it acts as Cancel: false, and the values stay
  // as they came.
  bool EditPeriod(void* owner, PeriodDialogValues& values) override {
    shownDialog = values;
    dialogOwner = owner;
    if (!dialogAnswer) return false;
    values = *dialogAnswer;
    return true;
  }
  int TrackPeriodChoice(void*, const std::vector<PeriodChoiceItem>& items, int x, int y) override {
    shownItems = items;
    shownX = x;
    shownY = y;
    return choice;
  }

  // 0 stands for a menu closed without a choice.
  int choice = 0;
  std::optional<PeriodDialogValues> dialogAnswer;
  PeriodDialogValues shownDialog;
  void* dialogOwner = nullptr;
  std::vector<PeriodChoiceItem> shownItems;
  int shownX = 0, shownY = 0;
};

// Installs a user interface for one scope. Declare it after the interface object: it is then
// destroyed first, and the global pointer is cleared while the object still exists. Later tests
// count on no interface being left behind.
class UiGuard {
 public:
  explicit UiGuard(IPeriodUi* ui) { SetPeriodUi(ui); }
  ~UiGuard() { SetPeriodUi(nullptr); }
};

TEST(CPeriod, Construction) {
  // The default period is measured from today, so the clock is fixed: 15.06.2016 less 30 days is
  // 16.05.2016.
  const ScopedFixedClock clock(15, 6, 2016);
  EXPECT_EQ(Range(CPeriod()), "16.05.2016 - 15.06.2016");
  EXPECT_EQ(Range(CPeriod(20160301u, 20160331u)), "01.03.2016 - 31.03.2016");
  // The day is stored as given, 31 February included. GetFromDate is what limits it to the month,
  // here to 28 because 2015 is no leap year.
  const CPeriod raw(31, 2, 2015, 1, 3, 2015);
  EXPECT_EQ(raw.m_dateFrom.GetStoredDay(), 31);
  EXPECT_EQ(raw.GetFromDate().GetStoredDay(), 28);
}

// The order in which kinds are tested matters: 05.03. to 05.03. is a single day, yet with an open
// end it is reported as open. A month must run to its real last day, so February 2016 needs the
// 29th and ending on the 28th makes it part of a month. A quarter must start in January, April,
// July or October: February to April is three full months but just a range within the year.
TEST(CPeriod, KindsAndTexts) {
  struct Case {
    CPeriod period;
    int openEnd;
    PeriodKind kind;
    const char* text;
  };
  const Case cases[] = {
      {CPeriod(20151215u, 20160110u), 0, kPeriodAcrossYears, "15.12.2015 - 10.01.2016"},
      {CPeriod(20160305u, 20160305u), 1, kPeriodOpenEnd, "Alles ab 05.03.2016"},
      {CPeriod(20160305u, 20160305u), 0, kPeriodDay, "Samstag, 5. März 2016"},
      {CPeriod(20160301u, 20160331u), 0, kPeriodMonth, "März 2016"},
      {CPeriod(20160201u, 20160229u), 0, kPeriodMonth, "Februar 2016"},
      {CPeriod(20160201u, 20160228u), 0, kPeriodPartOfMonth, "1. - 28. Februar 2016"},
      {CPeriod(20160305u, 20160320u), 0, kPeriodPartOfMonth, "5. - 20. März 2016"},
      {CPeriod(20160401u, 20160630u), 0, kPeriodQuarter, "2. Quartal 2016"},
      {CPeriod(20161001u, 20161231u), 0, kPeriodQuarter, "4. Quartal 2016"},
      {CPeriod(20160201u, 20160430u), 0, kPeriodWithinYear, "01.02 - 30.04.2016"},
      {CPeriod(20160101u, 20161231u), 0, kPeriodYear, "2016"},
      {CPeriod(20160315u, 20160520u), 0, kPeriodWithinYear, "15.03 - 20.05.2016"},
      {CPeriod(20160401u, 20160629u), 0, kPeriodWithinYear, "01.04 - 29.06.2016"},
      {CPeriod(20160101u, 20161130u), 0, kPeriodWithinYear, "01.01 - 30.11.2016"},
  };
  for (const Case& c : cases) {
    // The dates come from the constructor and the open end is set on a copy, as the table is
    // const.
    CPeriod period = c.period;
    period.m_bOpenEnd = c.openEnd;
    EXPECT_EQ(period.GetKind(), c.kind) << c.text;
    EXPECT_EQ(period.Format(), c.text) << c.text;
  }
}

// Whole months, quarters, years and single days move by their own length. Irregular ranges turn
// into the full month next to the one they start in: 15.03. to 20.05.2016 becomes April going
// forward and February going back. A step is refused, with the dates unchanged, when it would lead
// before 1990 or past 2100, or when the start is empty. The target decides: the year 1989 may step
// forward into 1990.
TEST(CPeriod, Stepping) {
  const ScopedFixedClock clock(15, 6, 2016);
  struct Case {
    CPeriod period;
    bool forward;
    bool ok;
    const char* result;
  };
  const Case cases[] = {
      {CPeriod(20160301u, 20160331u), true, true, "01.04.2016 - 30.04.2016"},
      {CPeriod(20160301u, 20160331u), false, true, "01.02.2016 - 29.02.2016"},
      {CPeriod(20160401u, 20160630u), true, true, "01.07.2016 - 30.09.2016"},
      {CPeriod(20161001u, 20161231u), true, true, "01.01.2017 - 31.03.2017"},
      {CPeriod(20160101u, 20160331u), false, true, "01.10.2015 - 31.12.2015"},
      {CPeriod(20160315u, 20160520u), true, true, "01.04.2016 - 30.04.2016"},
      {CPeriod(20160315u, 20160520u), false, true, "01.02.2016 - 29.02.2016"},
      {CPeriod(20160305u, 20160305u), true, true, "06.03.2016 - 06.03.2016"},
      {CPeriod(20160101u, 20160101u), false, true, "31.12.2015 - 31.12.2015"},
      {CPeriod(20160101u, 20161231u), true, true, "01.01.2017 - 31.12.2017"},
      {CPeriod(20160101u, 20161231u), false, true, "01.01.2015 - 31.12.2015"},
      {CPeriod(20151215u, 20160110u), true, true, "01.01.2016 - 31.01.2016"},
      {CPeriod(19900101u, 19900131u), false, false, "01.01.1990 - 31.01.1990"},
      {CPeriod(19900201u, 19900228u), false, true, "01.01.1990 - 31.01.1990"},
      {CPeriod(19900101u, 19901231u), false, false, "01.01.1990 - 31.12.1990"},
      {CPeriod(19890101u, 19891231u), true, true, "01.01.1990 - 31.12.1990"},
      {CPeriod(21001201u, 21001231u), true, false, "01.12.2100 - 31.12.2100"},
      {CPeriod(21000101u, 21001231u), true, false, "01.01.2100 - 31.12.2100"},
      {CPeriod(0u, 20160331u), true, false, " - 31.03.2016"},
  };
  for (const Case& c : cases) {
    CPeriod period = c.period;
    // Taken before the step, since Step changes the period and the failure text should name where
    // it started.
    const std::string before = Range(period);
    EXPECT_EQ(period.Step(c.forward), c.ok) << before << (c.forward ? " forward" : " back");
    EXPECT_EQ(Range(period), c.result) << before << (c.forward ? " forward" : " back");
  }
}

// June ends on the fixed today, so stepping into it opens the end. The next step must take the
// flag away again, because July does not end today.
TEST(CPeriod, StepWithEndFollowingToday) {
  const ScopedFixedClock clock(30, 6, 2016);
  CPeriod period(20160501u, 20160531u);
  period.m_bEndFollowsToday = 1;
  ASSERT_TRUE(period.Step(true));
  EXPECT_EQ(Range(period), "01.06.2016 - 30.06.2016 open");
  ASSERT_TRUE(period.Step(true));
  EXPECT_EQ(Range(period), "01.07.2016 - 31.07.2016");
}

// SetTo moves the end and leaves the start. The end opens when the period follows today and the
// new end is today; setting 14.06. afterwards closes it, so the flag is worked out anew on a
// change of date.
TEST(CPeriod, SetTo) {
  const ScopedFixedClock clock(15, 6, 2016);
  CPeriod period(20160101u, 20160131u);
  period.SetTo(CDate(15, 6, 2016));
  EXPECT_EQ(Range(period), "01.01.2016 - 15.06.2016");  // not following today
  period.m_bEndFollowsToday = 1;
  period.SetTo(CDate(15, 6, 2016));
  EXPECT_EQ(Range(period), "01.01.2016 - 15.06.2016 open");
  period.SetTo(CDate(14, 6, 2016));
  EXPECT_EQ(Range(period), "01.01.2016 - 14.06.2016");
}

// Both ends belong to the period. The two empty bounds are not treated alike: an empty start means
// no lower limit, but an empty end contains nothing unless the end is open. With an open end the
// stored end date is ignored, so March 2016 contains 01.04.2030. An empty date is in no closed
// period.
TEST(CPeriod, Contains) {
  struct Case {
    CPeriod period;
    int openEnd;
    CDate date;
    bool contains;
    const char* name;
  };
  const CPeriod march(20160301u, 20160331u);
  const CPeriod noStart(0u, 20160331u);
  const CPeriod noEnd(20160301u, 0u);
  const Case cases[] = {
      {march, 0, CDate(1, 3, 2016), true, "first day"},
      {march, 0, CDate(31, 3, 2016), true, "last day"},
      {march, 0, CDate(29, 2, 2016), false, "day before"},
      {march, 0, CDate(1, 4, 2016), false, "day after"},
      {march, 1, CDate(1, 4, 2030), true, "after, open end"},
      {march, 0, CDate(), false, "empty date"},
      {noStart, 0, CDate(1, 1, 1900), true, "no lower bound"},
      {noEnd, 0, CDate(5, 3, 2016), false, "empty end, closed"},
      {noEnd, 1, CDate(5, 3, 2016), true, "empty end, open"},
  };
  for (const Case& c : cases) {
    CPeriod period = c.period;
    period.m_bOpenEnd = c.openEnd;
    EXPECT_EQ(period.Contains(c.date), c.contains) << c.name;
  }
}

// Flattens the menu into one string so that order, values and separators are compared together. A
// negative commandImage means no image and is left out.
std::string Dump(const std::vector<PeriodChoiceItem>& items) {
  std::string out;
  for (const PeriodChoiceItem& item : items) {
    if (item.separator) {
      out += "|";
    } else {
      out += item.text + "=" + std::to_string(item.value);
      if (item.commandImage >= 0) out += "@" + std::to_string(item.commandImage);
    }
    out += ";";
  }
  return out;
}

// Months are numbered 1 to 12 with the current month as 12, and a separator marks the turn of the
// year; in December all twelve lie in one year and there is none. Quarters are valued as year
// times 100 plus first month, so the second of 2016 is 201604. Years stand for themselves.
TEST(PeriodChoices, ListForEveryFlag) {
  EXPECT_EQ(Dump(BuildPeriodChoices(kPeriodChoiceQuartersAndYears, CDate(15, 6, 2016))),
            "Juli 2015=1;August 2015=2;September 2015=3;Oktober 2015=4;November 2015=5;"
            "Dezember 2015=6;|;Januar 2016=7;Februar 2016=8;März 2016=9;April 2016=10;"
            "Mai 2016=11;Juni 2016=12;|;1. Quartal 2016=201601;2. Quartal 2016=201604;"
            "3. Quartal 2016=201607;|;2014=2014;2015=2015;2016=2016;");
  EXPECT_EQ(Dump(BuildPeriodChoices(kPeriodChoiceAll | kPeriodChoiceDialog, CDate(3, 12, 2016))),
            "Alles=15;|;Januar 2016=1;Februar 2016=2;März 2016=3;April 2016=4;Mai 2016=5;"
            "Juni 2016=6;Juli 2016=7;August 2016=8;September 2016=9;Oktober 2016=10;"
            "November 2016=11;Dezember 2016=12;|;Zeitraum wählen=14@7;");
  // December: the month after lies in the next year.
  const std::string december =
      Dump(BuildPeriodChoices(kPeriodChoiceQuartersAndYears, CDate(31, 12, 2016)));
  // Compares just the quarters and years, the parts that reach into 2017 here.
  EXPECT_NE(december.find("|;3. Quartal 2016=201607;4. Quartal 2016=201610;"
                          "1. Quartal 2017=201701;|;2015=2015;2016=2016;2017=2017;"),
            std::string::npos)
      << december;
}

// Month values count back from the clock: 12 is June 2016 and 1 is eleven months earlier, July
// 2015. Quarter values must name a quarter's first month within the allowed years, which rules out
// 201611, 201613 and 210101. Value 15 keeps both dates and opens the end.
TEST(PeriodChoices, ApplyingValues) {
  const ScopedFixedClock clock(15, 6, 2016);
  struct Case {
    int value;
    bool ok;
    const char* result;
  };
  const Case cases[] = {
      {1, true, "01.07.2015 - 31.07.2015"},       {12, true, "01.06.2016 - 30.06.2016"},
      {8, true, "01.02.2016 - 29.02.2016"},       {201604, true, "01.04.2016 - 30.06.2016"},
      {201610, true, "01.10.2016 - 31.12.2016"},  {2015, true, "01.01.2015 - 31.12.2015"},
      {15, true, "05.05.2005 - 06.05.2005 open"}, {0, false, "05.05.2005 - 06.05.2005"},
      {13, false, "05.05.2005 - 06.05.2005"},     {1999, false, "05.05.2005 - 06.05.2005"},
      {201613, false, "05.05.2005 - 06.05.2005"}, {201611, false, "05.05.2005 - 06.05.2005"},
      {210101, false, "05.05.2005 - 06.05.2005"}, {-5, false, "05.05.2005 - 06.05.2005"},
  };
  for (const Case& c : cases) {
    // These two days match none of the choices, so a refused value shows as an unchanged period.
    CPeriod period(20050505u, 20050506u);
    EXPECT_EQ(period.ApplyChoice(c.value, nullptr), c.ok) << c.value;
    EXPECT_EQ(Range(period), c.result) << c.value;
  }
}

// Value 12 is June in both runs and ends on 30.06. On the 29th that end is still ahead, so the
// period stays closed although it follows today.
TEST(PeriodChoices, CurrentMonthOpensOnlyWhenItsLastDayIsToday) {
  for (const int day : {29, 30}) {
    const ScopedFixedClock clock(day, 6, 2016);
    CPeriod period(20160101u, 20160131u);
    period.m_bEndFollowsToday = 1;
    ASSERT_TRUE(period.ApplyChoice(12, nullptr));
    EXPECT_EQ(period.m_bOpenEnd, day == 30 ? 1 : 0) << day;
  }
}

TEST(PeriodChoices, PopupShowsListAndAppliesChoice) {
  const ScopedFixedClock clock(15, 6, 2016);
  ScriptedPeriodUi ui;
  const UiGuard guard(&ui);
  CPeriod period(20160101u, 20160131u);

  ui.choice = 0;
  EXPECT_FALSE(period.ChooseFromPopupMenu(nullptr, 1, 10, 20));
  EXPECT_EQ(Range(period), "01.01.2016 - 31.01.2016");
  // Twelve months, three quarters and three years make 18 entries; the separators at the turn of
  // the year, before the quarters and before the years bring them to 21.
  EXPECT_EQ(ui.shownItems.size(), 21u);
  EXPECT_EQ(ui.shownX, 10);
  EXPECT_EQ(ui.shownY, 20);

  ui.choice = 201607;
  EXPECT_TRUE(period.ChooseFromPopupMenu(nullptr, 1, 0, 0));
  EXPECT_EQ(Range(period), "01.07.2016 - 30.09.2016");
}

TEST(PeriodDialog, OkTakesValuesCancelKeepsPeriod) {
  const ScopedFixedClock clock(15, 6, 2016);
  ScriptedPeriodUi ui;
  const UiGuard guard(&ui);
  int owner = 0;
  CPeriod period(20160101u, 20160131u);
  period.m_bEndFollowsToday = 1;

  // No answer is prepared yet, so this is Cancel. The dialog must still have been given the owner
  // and the period's current values.
  EXPECT_FALSE(period.EditInDialog(&owner));
  EXPECT_EQ(Range(period), "01.01.2016 - 31.01.2016");
  EXPECT_EQ(ui.dialogOwner, &owner);
  EXPECT_EQ(ui.shownDialog.from, CDate(1, 1, 2016));
  EXPECT_TRUE(ui.shownDialog.endFollowsToday);

  // The period follows today and the new end is today, yet it comes out closed: the dialog's
  // values are taken over without the check that SetTo makes.
  ui.dialogAnswer = PeriodDialogValues{CDate(), CDate(15, 6, 2016), false, true};
  EXPECT_TRUE(period.EditInDialog(&owner));
  EXPECT_EQ(Range(period), "01.01.2016 - 15.06.2016");  // no start: the start stays

  // Unlike an empty start, an empty end is taken over and clears the old one.
  ui.dialogAnswer = PeriodDialogValues{CDate(1, 2, 2016), CDate(), true, true};
  EXPECT_TRUE(period.EditInDialog(&owner));
  EXPECT_EQ(Range(period), "01.02.2016 -  open");

  // Choosing the dialog entry leads from the menu into EditInDialog, so a cancelled dialog makes
  // the menu call fail as well. The answer is reset because the previous one would otherwise count
  // as OK.
  ui.choice = kPeriodChoiceValueDialog;
  ui.dialogAnswer.reset();
  EXPECT_FALSE(period.ChooseFromPopupMenu(&owner, kPeriodChoiceDialog, 0, 0));
  EXPECT_EQ(Range(period), "01.02.2016 -  open");
}

// With no interface installed both calls must report that nothing was chosen, and must not call
// through the null pointer.
TEST(PeriodDialog, WithoutUserInterfaceNothingIsChosen) {
  CPeriod period(20160101u, 20160131u);
  EXPECT_FALSE(period.EditInDialog(nullptr));
  EXPECT_FALSE(period.ChooseFromPopupMenu(nullptr, 7, 0, 0));
  EXPECT_EQ(Range(period), "01.01.2016 - 31.01.2016");
}

// Runs on the real clock, so it checks the distance between the dates and not the dates
// themselves. It needs the shared period untouched by earlier tests in the same process.
TEST(SharedPeriod, OneInstanceStartingAsLastThirtyDays) {
  CPeriod& shared = GetSharedPeriod();
  EXPECT_EQ(&shared, &GetSharedPeriod());
  EXPECT_EQ(shared.m_dateTo.GetDaysSince(shared.m_dateFrom), 30);
}

}  // namespace
}  // namespace foundation
