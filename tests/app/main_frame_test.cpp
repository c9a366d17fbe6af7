// The main frame: pages by command id, the page history, the bars, the
// modes and the state it stores when it closes.
#include "app/main_frame.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "app/core/startup_settings.h"
#include "app/list_fontsize_dlg.h"
#include "app/page_registry.h"
#include "app/pelmo2_app.h"
#include "data/book_file.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/clock.h"
#include "foundation/ini_settings.h"
#include "foundation/program_settings.h"
#include "foundation/trusted_time.h"
#include "tests/app/app_test_support.h"
#include "tests/support/local_http_server.h"
#include "tests/ui/framework/render_helpers.h"
#include "ui/controls/control_library.h"
#include "ui/framework/group_ctrl2.h"
#include "ui/framework/look.h"
#include "ui/framework/page_history.h"
#include "ui/framework/tab_ctrl.h"

namespace app {
namespace {

class MainFrameTest : public test::ProgramStartTest {
 protected:
  void SetUp() override {
    ProgramStartTest::SetUp();
    // The program runs with the control library's controls.
    static const bool installed = (controls::InstallControlLibrary(), true);
    (void)installed;
    foundation::CStammdaten settings;
    settings.PutGlobal("Fullscreen", "0");
    settings.PutLocal("LastChild", "3");
    app_ = std::make_unique<Cpelmo2App>("");
    ASSERT_TRUE(app_->InitInstance());
    frame_ = app_->MainFrame();
  }
  void TearDown() override {
    app_->DestroyMainWindow();
    app_.reset();
    test::Pump();
  }
  int ShownPage() const {
    auto* page = dynamic_cast<CPlaceholderPage*>(frame_->CurrentFramePage());
    return page ? page->PageNumber() : -1;
  }
  void Command(unsigned id) {
    frame_->OnCommand(id);
    test::Pump();
  }

  test::FakeUserInterface ui_;
  std::unique_ptr<Cpelmo2App> app_;
  CMainFrame* frame_ = nullptr;
};

// Regression: turning the system clock back moved the program's "today"
// with it, so the daily cash lock could be dodged.
TEST_F(MainFrameTest, WhileTheBookLocksAClockChangeDoesNotMoveToday) {
  foundation::SetTimeServiceUrls({"", ""});
  foundation::SetTrustedTimeState(false, 0);
  // The clock after the user turned it back by three days.
  foundation::ScopedFixedClock clock(10, 5, 2024);
  frame_->OnTimeChange(-3 * 86400);
  EXPECT_FALSE(foundation::IsTrustedTimeActive()) << "without locks the clock counts";

  ASSERT_TRUE(data::GetOptionCache().SetUInt(data::kOptCashLockStart, 20240501));
  frame_->OnTimeChange(-3 * 86400);
  foundation::CDate today;
  today.SetToday();
  EXPECT_EQ(today, foundation::CDate(13, 5, 2024));
  foundation::SetTrustedTimeState(false, 0);
}

// The time service was asked on the user-interface thread after a clock
// change: a server that took the connection and never answered froze the
// window for up to twice its time-out.
TEST_F(MainFrameTest, AStalledTimeServiceLeavesTheWindowResponsive) {
  taldor::test::StalledLocalServer stalled;
  constexpr long kTimeoutMs = 1500;
  foundation::SetTimeServiceUrls({stalled.Url("/getutctime.php"), stalled.Url("/getutctime.php")},
                                 kTimeoutMs);
  ASSERT_TRUE(data::GetOptionCache().SetUInt(data::kOptCashLockStart, 20240501));
  foundation::SetTrustedTimeState(false, 0);
  foundation::ScopedFixedClock clock(10, 5, 2024);
  QElapsedTimer elapsed;
  elapsed.start();
  frame_->OnTimeChange(-3 * 86400);
  EXPECT_LT(elapsed.elapsed(), 500) << "the clock change waited for the service";
  foundation::CDate today;
  today.SetToday();
  EXPECT_EQ(today, foundation::CDate(13, 5, 2024)) << "the time is held before any answer";

  // The event loop runs on while both requests wait for their time-out.
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(20);
  QEventLoop loop;
  QTimer::singleShot(2 * kTimeoutMs + 1000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_GT(ticks, (2 * kTimeoutMs) / 20 / 2);
  today.SetToday();
  EXPECT_EQ(today, foundation::CDate(13, 5, 2024)) << "no answer keeps the held time";
  foundation::SetTimeServiceUrls({"", ""});
  foundation::SetTrustedTimeState(false, 0);
}

TEST_F(MainFrameTest, PageCommandsShowTheirPages) {
  struct Case {
    unsigned command;
    int page;
    bool fileBar;
  } cases[] = {
      {32772, 0, true},  {32800, 1, true},  {32783, 2, true},  {32782, 3, true},
      {32784, 4, true},  {32792, 5, true},  {32791, 6, true},  {32790, 7, true},
      {32897, 8, true},  {32785, 9, true},  {32793, 10, true}, {32920, 11, false},
      {33003, 12, true}, {33012, 13, true}, {33047, 14, true}, {33020, 15, false},
      {33008, 2, true},  // posts the bank page's command
  };
  for (const Case& c : cases) {
    Command(c.command);
    EXPECT_EQ(frame_->CurrentPage(), c.page) << c.command;
    EXPECT_EQ(ShownPage(), c.page) << c.command;
    EXPECT_EQ(frame_->IsFileBarShown(), c.fileBar) << c.command;
    EXPECT_FALSE(frame_->IsNavigationBarShown()) << c.command;
  }
}

TEST_F(MainFrameTest, PageModesAreSetBeforeThePageIsBuilt) {
  struct Case {
    unsigned command;
    int bookings;
    int journal;
  } cases[] = {{32783, 1, -1}, {32782, 0, -1}, {32784, 2, -1},
               {32790, -1, 0}, {32897, -1, 1}, {33012, -1, 2}};
  for (const Case& c : cases) {
    Command(c.command);
    if (c.bookings >= 0) EXPECT_EQ(GetProgramValues().bookingsPageMode, c.bookings) << c.command;
    if (c.journal >= 0) EXPECT_EQ(GetProgramValues().journalPageMode, c.journal) << c.command;
  }
}

TEST_F(MainFrameTest, HistoryGrowsOnlyWithRealSwitchesAndHomeEmptiesIt) {
  const std::vector<int> start = frame_->History().Entries();
  Command(32782);  // page 3 again
  EXPECT_EQ(frame_->History().Entries(), start);
  Command(32790);
  Command(32791);
  ASSERT_GE(frame_->History().Entries().size(), 2u);
  EXPECT_EQ(frame_->History().Entries().back(), 7);
  // Numbers outside the table show nothing and change nothing.
  EXPECT_FALSE(frame_->ShowPage(16, false));
  EXPECT_FALSE(frame_->ShowPage(-1, false));
  EXPECT_EQ(frame_->CurrentPage(), 6);
  EXPECT_EQ(frame_->History().Entries().back(), 7);

  Command(33020);
  EXPECT_EQ(frame_->CurrentPage(), kPageStart);
  // Emptied, then the page left is the only entry.
  EXPECT_EQ(frame_->History().Entries(), std::vector<int>{6});
}

TEST_F(MainFrameTest, RegisteredPagesAreBuiltByTheirBuilder) {
  int built = 0;
  RegisterPageBuilder(5, [&built] {
    ++built;
    return new ui::CMainChildDlg(kDlgPlaceholderPage);
  });
  Command(32792);
  RegisterPageBuilder(5, nullptr);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(frame_->CurrentPage(), 5);
  EXPECT_EQ(ShownPage(), -1);  // not the placeholder
  EXPECT_FALSE(HasPageBuilder(5));
}

TEST_F(MainFrameTest, ModesSwitchTheFileBarAndAreStored) {
  Command(32791);
  ASSERT_TRUE(frame_->IsFileBarShown());
  Command(33026);
  EXPECT_FALSE(frame_->IsFileBarShown());
  EXPECT_EQ(frame_->CurrentPage(), 6);
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("Fullscreen", ""), "1");
  ui::CCmdUI full(33026), split(33025);
  frame_->OnUpdateCommand(full);
  frame_->OnUpdateCommand(split);
  EXPECT_EQ(full.m_nCheck, 1);
  EXPECT_EQ(split.m_nCheck, 0);

  Command(33025);
  EXPECT_TRUE(frame_->IsFileBarShown());
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("Fullscreen", ""), "0");

  // "Ganzer Bildschirm" switches to the other mode each time.
  Command(33016);
  EXPECT_FALSE(frame_->IsFileBarShown());
  Command(33016);
  EXPECT_TRUE(frame_->IsFileBarShown());
}

TEST_F(MainFrameTest, ClosingStoresTheRememberedPageAndTheHelpFlag) {
  struct Case {
    unsigned command;
    const char* stored;
  } cases[] = {{33047, "14"}, {32897, "3"}, {33020, "3"}, {32791, "6"}};
  for (const Case& c : cases) {
    foundation::CStammdaten().PutLocal("LastChild", "3");
    Command(c.command);
    ui::SetShowHelpPanel(0);
    app_->DestroyMainWindow();
    EXPECT_EQ(foundation::CStammdaten().GetLocal("LastChild", ""), c.stored) << c.command;
    EXPECT_EQ(foundation::CStammdaten().GetLocal("ShowHelp", ""), "0") << c.command;
    ui::SetShowHelpPanel(1);
    test::Pump();
    app_ = std::make_unique<Cpelmo2App>("");
    foundation::CStammdaten().PutLocal("LastChild", "3");
    ASSERT_TRUE(app_->InitInstance());
    frame_ = app_->MainFrame();
  }
}

TEST_F(MainFrameTest, NavigationBarLabelsAndFileBarName) {
  EXPECT_EQ(frame_->NavigationBar()->TabText(),
            "Kasse|Bank|Banking|Journal|Kontensummen|Berichte|Statistik|Einstellungen|Handbuch");
  EXPECT_EQ(frame_->FileBar()->BookNameText(), "<h1><blue><link>meinbuch.tdr</link>");
  EXPECT_FALSE(frame_->FileBar()->IsLogoShown());
}

TEST_F(MainFrameTest, BarsPassTheirCommandsToTheFrame) {
  // A button of the file bar's group list.
  frame_->FileBar()->OnCommand(32790);
  test::Pump();
  EXPECT_EQ(frame_->CurrentPage(), 7);
  // A chosen tab of the navigation bar posts its command.
  auto* tabs =
      dynamic_cast<ui::CMyTabCtrl*>(frame_->NavigationBar()->GetDlgItem(kIdNavigationTabs));
  ASSERT_NE(tabs, nullptr);
  tabs->m_nSelected = 1;
  frame_->NavigationBar()->OnCommand(kIdNavigationTabs);
  test::Pump();
  EXPECT_EQ(frame_->CurrentPage(), 2);
  // A tab beyond the command list is ignored.
  tabs->m_nSelected = 9;
  frame_->NavigationBar()->OnCommand(kIdNavigationTabs);
  test::Pump();
  EXPECT_EQ(frame_->CurrentPage(), 2);
}

// In split mode the file bar kept the row of the page shown before
// highlighted: the row clicked last stayed hot whatever page came next.
TEST_F(MainFrameTest, FileBarMarksOnlyTheRowOfTheShownPage) {
  ui::CGroupCtrl2& rows = frame_->FileBar()->m_wndGroup;
  ASSERT_TRUE(frame_->IsFileBarShown());
  const std::vector<ui::GroupBarRect> rects = rows.RowRects();
  size_t journal = 0;
  while (journal < rows.Items().size() && rows.Items()[journal].command != 32790) ++journal;
  ASSERT_LT(journal, rects.size());
  const ui::GroupBarRect& r = rects[journal];
  ui::test::SendMouse(&rows, QEvent::MouseButtonPress,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  test::Pump();
  ASSERT_EQ(frame_->CurrentPage(), 7);
  EXPECT_EQ(rows.GetSelectedCommand(), 32790u);
  // Pages shown by keys, menus or tiles; the bank accounts have no row, so
  // none is marked.
  for (unsigned command : {32783u, 32782u, 32791u, 33047u}) {
    Command(command);
    EXPECT_EQ(rows.GetSelectedCommand(), command);
    EXPECT_EQ(rows.GetHotItem(), -1) << command << ": the row clicked before is no longer hot";
  }
  Command(ui::kCmdBack);
  EXPECT_EQ(frame_->CurrentPage(), 6);
  EXPECT_EQ(rows.GetSelectedCommand(), 32791u);
}

TEST_F(MainFrameTest, RecentFileCommandsWithoutAnEntryDoNothing) {
  const std::string book = data::GetCurrentBookFilePath();
  Command(32808);  // only one recent book
  EXPECT_EQ(data::GetCurrentBookFilePath(), book);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(MainFrameTest, PageKeysComeFromTheAcceleratorTable) {
  std::vector<std::string> keys;
  for (const QShortcut* shortcut : frame_->findChildren<QShortcut*>()) {
    keys.push_back(shortcut->key().toString().toStdString());
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"Ctrl+F", "Ctrl+P", "F1", "F2"}));
}

TEST_F(MainFrameTest, OptionsPageComesFromItsRegisteredBuilder) {
  EXPECT_FALSE(frame_->ShowPage(ui::kOptionsPage, false));
  RegisterPageBuilder(ui::kOptionsPage, [] { return new CPlaceholderPage(1); });
  EXPECT_TRUE(frame_->ShowPage(ui::kOptionsPage, false));
  RegisterPageBuilder(ui::kOptionsPage, nullptr);
  EXPECT_EQ(frame_->CurrentPage(), ui::kOptionsPage);
}

TEST(ListFontsizeDlg, BoxesBehaveAsOneGroup) {
  CListFontsizeDlg dialog;
  dialog.m_nSize = 100;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.m_nSize, 100);
  EXPECT_EQ(std::vector<int>(dialog.m_aChecked, dialog.m_aChecked + 4),
            (std::vector<int>{0, 0, 1, 0}));
  dialog.OnCommand(1210);
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_nSize, 80);
  EXPECT_EQ(std::vector<int>(dialog.m_aChecked, dialog.m_aChecked + 4),
            (std::vector<int>{1, 0, 0, 0}));
  dialog.OnCommand(1216);
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_nSize, 110);
}

}  // namespace
}  // namespace app
