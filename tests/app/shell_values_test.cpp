// Settings the start-up reads and the small decisions and texts of the
// start-up and the main window.
#include <gtest/gtest.h>

#include "app/core/app_info.h"
#include "app/core/shell_texts.h"
#include "app/core/startup_sequence.h"
#include "app/core/startup_settings.h"
#include "foundation/user_interface.h"
#include "tests/support/fake_user_interface.h"

namespace app {
namespace {

// Checks the functions that turn stored settings into start-up decisions and build the short texts
// of the main window, mostly as tables of inputs with the expected result. The start-up checks run
// against FakeOnline, which stands in for the online service while it exists, and, for the
// warnings, a fake user interface that answers and records messages. In those tests the order of
// calls matters, because each run acts on the date or mark an earlier run stored.
TEST(StartupSettings, EmptyGivesTheDefaultOtherTextsTheirNumber) {
  struct Case {
    const char* value;  // nullptr: missing
    int homeColor;
    int lastChild;
  } cases[] = {
      {nullptr, 1, 3}, {"", 1, 3}, {"0", 0, 0}, {"14", 14, 14}, {"abc", 0, 0}, {"7x", 7, 7},
  };
  for (const Case& c : cases) {
    foundation::CStammdaten settings;
    // One text feeds both settings. A missing value deletes HomeColor but leaves LastChild as an
    // empty text, and both must fall back to 1 and 3, whereas text without a number, such as
    // "abc", counts as 0.
    if (c.value) {
      settings.PutGlobal("HomeColor", c.value);
      settings.PutLocal("LastChild", c.value);
    } else {
      settings.DeleteGlobal("HomeColor");
      settings.PutLocal("LastChild", "");
    }
    const StartupSettings read = ReadStartupSettings(settings);
    EXPECT_EQ(read.homeColor, c.homeColor) << (c.value ? c.value : "missing");
    EXPECT_EQ(read.lastChild, c.lastChild) << (c.value ? c.value : "missing");
  }
  const StartupSettings defaults = ReadStartupSettings(foundation::CStammdaten());
  EXPECT_EQ(defaults.fullscreen, 1);
  EXPECT_EQ(defaults.showHelp, 1);
  EXPECT_EQ(defaults.takeoverDone, 0);
  EXPECT_EQ(defaults.fontSize, 100);
}

TEST(StartupSettings, FirstPageAndRememberedPages) {
  struct Case {
    int lastChild, fullscreen, first;
  } cases[] = {
      {3, 0, 3},   {11, 0, 11}, {12, 0, 11}, {14, 0, 14},
      {-1, 0, 11}, {0, 0, 0},   {3, 1, 15},  {14, 1, 15},
  };
  // Without full screen, 12 and -1 lead to page 11 while the other rows keep their page. With full
  // screen on, page 15 comes first for both 3 and 14.
  for (const Case& c : cases) {
    EXPECT_EQ(FirstPageFor(c.lastChild, c.fullscreen), c.first)
        << c.lastChild << " fullscreen " << c.fullscreen;
  }
  // Runs past both ends, so -1, 15 and 16 are covered too.
  for (int page = -1; page <= 16; ++page) {
    const bool remembered =
        page >= 0 && page <= 14 && page != 4 && page != 8 && page != 12 && page != 13;
    EXPECT_EQ(IsPageRemembered(page), remembered) << page;
  }
  EXPECT_EQ(ListRowSpacingFor(100), 11);
  EXPECT_EQ(ListRowSpacingFor(110), 11);
  EXPECT_EQ(ListRowSpacingFor(90), 7);
  EXPECT_TRUE(IsFileBarShownFor(3, 0));
  EXPECT_FALSE(IsFileBarShownFor(11, 0));
  EXPECT_FALSE(IsFileBarShownFor(15, 0));
  EXPECT_FALSE(IsFileBarShownFor(3, 1));
}

TEST(StartupSettings, MonthPeriodEndsOnTheMonthsLastDay) {
  struct Case {
    int day, month, year, lastDay;
  } cases[] = {{15, 2, 2024, 29}, {1, 2, 2023, 28}, {30, 4, 2026, 30}, {31, 12, 2026, 31}};
  for (const Case& c : cases) {
    foundation::CDate today;
    today.Set(c.day, c.month, c.year);
    foundation::CPeriod period;
    // Both flags start set, so the zeros expected below show that SetMonthPeriod cleared them.
    period.m_bOpenEnd = 1;
    period.m_bEndFollowsToday = 1;
    SetMonthPeriod(period, today);
    EXPECT_EQ(period.m_dateFrom.GetDay(), 1) << c.month;
    EXPECT_EQ(period.m_dateTo.GetDay(), c.lastDay) << c.month << "/" << c.year;
    EXPECT_EQ(period.m_dateTo.GetMonth(), c.month) << c.month;
    EXPECT_EQ(period.m_bOpenEnd, 0);
    EXPECT_EQ(period.m_bEndFollowsToday, 0);
  }
}

TEST(AppInfo, VersionNumberText) {
  struct Case {
    int number;
    const char* text;
  } cases[] = {{920, "9.20"}, {1000, "10.00"}, {7, "0.07"}, {5, "0.05"}, {0, "0.00"}};
  for (const Case& c : cases) EXPECT_EQ(FormatVersionNumber(c.number), c.text) << c.number;
}

TEST(AppInfo, ProgramValuesComeFromTheStringTable) {
  FillProgramAppInfo(GetAppInfo());
  EXPECT_EQ(GetVersionNumber(), 920);
  EXPECT_EQ(GetProductNumber(), 12u);
  EXPECT_EQ(BuildRegistryKeyPath("Taldor9"), "HKEY_CURRENT_USER/Software/Morvane/Taldor9/Taldor9");
  ResetAppInfo();
  EXPECT_EQ(GetAppInfo().languageFileName, "lang_mylib.ini");
}

TEST(StartupSequence, UpdateCheckIsDueUnlessTheStoredDateLiesAhead) {
  foundation::CDate today;
  today.Set(10, 3, 2026);
  struct Case {
    int day, month, year;
    bool due;
  } cases[] = {{11, 3, 2026, false}, {10, 3, 2026, true}, {9, 3, 2026, true}, {0, 0, 0, true}};
  for (const Case& c : cases) {
    foundation::CDate stored;
    // A day of 0 leaves the date empty, and an empty date counts as due.
    if (c.day) stored.Set(c.day, c.month, c.year);
    EXPECT_EQ(IsUpdateCheckDue(stored, today), c.due) << c.day << "." << c.month;
  }
}

TEST(StartupSequence, CloudUsageAndWarningMarks) {
  struct Case {
    CloudUsageValues usage;
    int percent;
  } cases[] = {
      {{57, 100, 0, 0, 0, 0}, 57},  {{0, 0, 0, 0, 0, 0}, 0},
      {{10, 100, 3, 4, 1, 10}, 75}, {{5000000000LL, 4000000000LL, 0, 0, 0, 0}, 100},
      {{-5, 100, 0, 0, 0, 0}, 0},
  };
  // The values form pairs of amount and limit, and the fullest pair decides: 10/100, 3/4 and 1/10
  // give 75. A limit of 0 gives 0 percent, and the result is kept within 0 and 100, so
  // 5000000000/4000000000 gives 100 rather than 125.
  for (const Case& c : cases) {
    EXPECT_EQ(CloudUsagePercent(c.usage), c.percent) << c.usage.usedA << "/" << c.usage.limitA;
  }
  // The next mark lies strictly above the value, so 60 gives 70. After 100 it is 110, which the
  // capped percentage can't reach, so no warning follows.
  EXPECT_EQ(NextCloudWarningMark(57), 60);
  EXPECT_EQ(NextCloudWarningMark(60), 70);
  EXPECT_EQ(NextCloudWarningMark(100), 110);
}

// Registers itself for its lifetime, so it must be alive for each RunStartupChecks call that
// should reach it. Only one may exist at a time, because the destructor leaves no service
// registered.
class FakeOnline : public IOnlineStartup {
 public:
  FakeOnline() { SetOnlineStartup(this); }
  ~FakeOnline() override { SetOnlineStartup(nullptr); }
  bool RunAutomaticUpdateCheck(const std::string& name) override {
    ++queries;
    return installerStarted;
  }
  bool IsCloudConnected() const override { return true; }
  // A limit of 100 with the other pairs empty makes used the percentage itself.
  CloudUsageValues CloudUsage() const override { return {used, 100, 0, 0, 0, 0}; }
  void OpenCloudDrivePage(int page) override { opened = page; }
  int queries = 0;
  bool installerStarted = false;
  int64_t used = 0;
  int opened = 0;
};

TEST(StartupSequence, UpdateCheckMovesTheDueDateOnByThreeDays) {
  FakeOnline online;
  foundation::CUniStammdaten settings;
  foundation::CDate today;
  today.Set(10, 3, 2026);
  ASSERT_TRUE(RunStartupChecks(settings, today, 1, "Taldor9.exe"));
  EXPECT_EQ(online.queries, 1);
  EXPECT_EQ(settings.GetGlobal("updatecheck", ""), "13.03.2026");
  // Not again before the stored day.
  ASSERT_TRUE(RunStartupChecks(settings, today, 1, "Taldor9.exe"));
  EXPECT_EQ(online.queries, 1);
  // Switched off by the setting, or by the program information.
  settings.PutGlobalDate("updatecheck", foundation::CDate());
  // With the date emptied the check would be due again, so an unchanged count can only come from
  // the switch.
  settings.PutGlobal("AutoUpdateService", "0");
  ASSERT_TRUE(RunStartupChecks(settings, today, 1, "Taldor9.exe"));
  settings.PutGlobal("AutoUpdateService", "");
  ASSERT_TRUE(RunStartupChecks(settings, today, 0, "Taldor9.exe"));
  EXPECT_EQ(online.queries, 1);
  // A started installer ends the start.
  online.installerStarted = true;
  // Still due, because the two held-back runs stored no new date.
  EXPECT_FALSE(RunStartupChecks(settings, today, 1, "Taldor9.exe"));
  EXPECT_EQ(online.queries, 2);
}

TEST(StartupSequence, CloudWarningAtEachNewTen) {
  FakeOnline online;
  taldor::test::FakeUserInterface answers;
  answers.answer = 6;  // Yes
  foundation::CUniStammdaten settings;
  foundation::CDate today;
  today.Set(10, 3, 2026);
  struct Step {
    int64_t used;
    bool warns;
    int mark;
  } steps[] = {{40, false, 0}, {57, true, 60},   {59, false, 60},
               {60, true, 70}, {100, true, 110}, {100, false, 110}};
  // The steps share one stored mark, so their order counts. 57 warns and stores 60, 59 stays below
  // it, 60 reaches it and stores 70, and the second 100 stays below 110.
  for (const Step& s : steps) {
    online.used = s.used;
    const size_t before = answers.messages.size();
    ASSERT_TRUE(RunStartupChecks(settings, today, 0, ""));
    EXPECT_EQ(answers.messages.size() > before, s.warns) << s.used;
    EXPECT_EQ(settings.GetLocalInt("DriveUpgradeMessage", 0), s.mark) << s.used;
  }
  ASSERT_FALSE(answers.messages.empty());
  EXPECT_NE(answers.messages[0].first.find("57 %"), std::string::npos) << answers.messages[0].first;
  EXPECT_EQ(answers.messages[0].first.find("[PROZ]"), std::string::npos) << answers.messages[0].first;
  EXPECT_EQ(online.opened, 3);
}

TEST(ShellTexts, BookNameWindowTitleAndLabels) {
  struct Case {
    const char* path;
    const char* barName;
  } cases[] = {
      {"/b/123456789012345678", "123456789012345678"},
      {"/b/1234567890123456789", "1234567890123456..."},
      {"/b/Übersicht-Bücher-2026.tdr", "Übersicht-Bücher..."},
      {"", ""},
  };
  // Up to 18 characters stay whole; longer names keep 16 and get three dots. Characters are
  // counted, not bytes, so each umlaut counts once although UTF-8 needs two bytes for it.
  for (const Case& c : cases) EXPECT_EQ(BookNameForFileBar(c.path), c.barName) << c.path;
  EXPECT_EQ(WindowTitleForBook("/home/a/Firma.tdr", "Taldor9"), "Firma.tdr");
  EXPECT_EQ(WindowTitleForBook("", "Taldor9"), "Taldor9");
  EXPECT_EQ(NavigationLabel("Bankbuchungen\nBank"), "Bank");
  EXPECT_EQ(NavigationLabel("Kasse"), "Kasse");
  EXPECT_EQ(NavigationLabel("a\nb\nc"), "b");
  EXPECT_EQ(MailContainerPath("/b/Firma.tdr"), "/b/Firma.tdrx");
  EXPECT_EQ(MailContainerPath("Firma"), "Firma.tdrx");
  // A name that is nothing but .tdr counts as having no extension, so the whole ending is appended
  // instead of one x.
  EXPECT_EQ(MailContainerPath(".tdr"), ".tdr.tdrx");
  EXPECT_EQ(MailContainerPath("a."), "a..tdrx");
  EXPECT_EQ(FontSizeBox(80), 0);
  EXPECT_EQ(FontSizeBox(110), 3);
  EXPECT_EQ(FontSizeBox(95), -1);
  EXPECT_EQ(FontSizeBox(120), -1);
}

}  // namespace
}  // namespace app
