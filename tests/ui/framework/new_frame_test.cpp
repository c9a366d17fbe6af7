/*
 * Drives a CNewFrame through page switches, command routing, bar states, menus and shutdown, using
 * fake pages and a fake application that write each command offered to them into one shared log.
 * The fixture installs a resource script with extra dialogs and menus, creates the frame and
 * clears the log; a test then sends commands and compares the joined log or the frame's state.
 * Posted commands and replaced pages take effect only when the event loop runs, so checks on them
 * need a pump first.
 */
#include "ui/framework/new_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <set>

#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "resources/embedded_resources.h"
#include "tests/support/fake_user_interface.h"
#include "ui/framework/dialog_bar.h"
#include "ui/framework/frame_menus.h"
#include "ui/framework/look.h"
#include "ui/framework/main_child_dlg.h"
#include "ui/framework/metro_bar.h"
#include "ui/framework/metro_top_bar.h"

namespace ui {
namespace {

constexpr unsigned kPageTemplate = 31101;
constexpr unsigned kPageMenu = 31150;
constexpr unsigned kCmdPageOwn = 32853;  // a page command below the application's range
constexpr unsigned kCmdAppOwn = 0x8100;  // handled by the application
constexpr unsigned kCmdShared = 53304;   // handled by the page and the main frame
constexpr int kBrokenPage = 9;           // its template does not exist
constexpr int kBarlessPage = 4;          // asks for no Metro bar buttons
constexpr int kMenuPage = 5;             // installs the page menu

// Appended to the embedded script, so the frame finds both its own resources and these. Item 33024
// of menu 31151 is kCmdAppOwn in decimal, which the application disables, and 40101 is the
// navigation id of page 2. Dialog 24606 is needed by frames that keep their left bar.
constexpr const char* kScript = R"(
31101 DIALOGEX 0, 0, 200, 100
STYLE DS_SETFONT | WS_CHILD
FONT 9, "Segoe UI"
BEGIN
    EDITTEXT 1001, 10, 10, 80, 12
END

24606 DIALOGEX 0, 0, 120, 300
STYLE DS_SETFONT | WS_CHILD
FONT 9, "Segoe UI"
BEGIN
    CONTROL "<GROUP>Navigation", 1200, "Button", BS_OWNERDRAW, 4, 10, 112, 200
END

31151 MENU
BEGIN
    POPUP "Buchen"
    BEGIN
        MENUITEM "Kassenbuch", 40101
        MENUITEM "Auswerten", 33024
    END
END

31150 MENU
BEGIN
    POPUP "&Datei"
    BEGIN
        MENUITEM "&Öffnen\tStrg+O", 32804
        MENUITEM SEPARATOR
        MENUITEM "Zurück", 53262
    END
END
)";

// A function-local static is built on first use, so pages and application can share the log
// without depending on initialization order.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Joins in the order of arrival: the entries "page1:33024" and "app:33024" give "page1:33024
// app:33024", and an empty log gives an empty string.
std::string Joined() {
  std::string out;
  for (const std::string& s : Log()) out += (out.empty() ? "" : " ") + s;
  return out;
}

// A page whose number selects its behaviour: bar buttons, menu, navigation id and which commands
// it takes.
class TestPage : public CMainChildDlg {
 public:
  // The tests rely on the button order: index 0 is back, index 1 has command 0, and index 2 is the
  // page's own command.
  TestPage(int number, unsigned templateId) : CMainChildDlg(templateId), number(number) {
    if (number != kBarlessPage) {
      AddBarButton(ui::kCmdBack, 0, 1);
      AddBarButton(0, 0, 0);
      AddBarButton(kCmdPageOwn, 0, 0);
    }
    if (number == kMenuPage) m_nPageMenuId = kPageMenu;
    if (number == 2) m_nNavigationId = 40101;
    ++alive;
  }
  ~TestPage() override { --alive; }
  // Logs before it decides, so a refused command still leaves an entry. Returning true ends the
  // routing; false passes the command on, as the barless page does with kCmdShared.
  bool OnCommand(unsigned id) override {
    Log().push_back("page" + std::to_string(number) + ":" + std::to_string(id));
    return id == kCmdPageOwn || (id == kCmdShared && number != kBarlessPage) || id == 32804;
  }
  // Answers for its own command alone, so the states of others, even of kCmdShared which it may
  // handle, come from further along the route.
  bool OnUpdateCommand(CCmdUI& ui) override {
    if (ui.m_nID != kCmdPageOwn) return false;
    ui.Enable(pageOwnEnabled);
    return true;
  }
  int number;
  bool pageOwnEnabled = true;
  // Counts the pages of all frames, so a test can tell whether a replaced or failed page was
  // really deleted. An exact count holds only if earlier tests left no page behind.
  static int alive;
};
int TestPage::alive = 0;

// Stands in for the application at its place in the routing, after the page, and lets a test
// switch its answers through public fields.
class TestApp : public IFrameApplication {
 public:
  // Logs the id even if it refuses it, which is why refused frame commands such as 53256 show up
  // in the expected logs.
  bool HandleCommand(unsigned id) override {
    Log().push_back("app:" + std::to_string(id));
    // Captured at the moment of the exit, because a look at the flag after the test could not
    // prove that it was set first.
    if (id == kCmdAppExit) restartSeenAtExit = IsRestartRequested();
    return handled.count(id) > 0;
  }
  bool HandleCommandUpdate(CCmdUI& ui) override {
    if (ui.m_nID != kCmdAppOwn) return false;
    ui.Enable(false);
    return true;
  }
  // A null result makes the print page impossible to show, which one test uses to walk back into a
  // dead history entry.
  CMainChildDlg* CreatePrintPage() override {
    return withPrintPage ? new TestPage(kPrintPage, kPageTemplate) : nullptr;
  }
  unsigned ProductNumber() const override { return 4711; }
  bool IsCloudDriveOnline() const override { return online; }
  std::string LanguageFileName() const override { return languageFile; }
  bool ChooseProgramLanguage(QWidget*) override { return true; }
  std::string WebAddress() const override { return "https://www.example.org/"; }

  std::set<unsigned> handled{kCmdAppOwn, kCmdAppExit, 32920};
  bool withPrintPage = true;
  bool online = false;
  bool restartSeenAtExit = false;
  std::string languageFile;
};

class TestFrame : public CNewFrame {
 public:
  // Must be set before Create(). It keeps the left bar out of most tests; those about that bar use
  // CNewFrame directly.
  explicit TestFrame(IFrameApplication* app) : CNewFrame(app) { m_nLeftBarSwitch = 0; }
  CMainChildDlg* CreatePage(int page) override {
    // Page 9 yields an object whose dialog cannot be built, while other numbers above 5 yield no
    // object, two separate ways to fail. Since 9 is also above 5, this check has to come first.
    if (page == kBrokenPage) return new TestPage(page, 31999);
    if (page > 5) return nullptr;
    return new TestPage(page, kPageTemplate);
  }
};

class NewFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script must be in place before Create(), which loads from it. The log and the restart
    // flag are global, so leftovers of an earlier test are cleared here too.
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kScript);
    Log().clear();
    SetRestartRequested(false);
    frame = std::make_unique<TestFrame>(&app);
    ASSERT_TRUE(frame->Create());
    frame->resize(800, 600);
  }
  void TearDown() override {
    // The frame goes first and the pump then finishes pending page deletions, while the script and
    // the look are still those the frame was built with. The remaining calls reset state that
    // outlives the fixture.
    frame.reset();
    Pump();
    SetFrameworkManualCommand(kCmdManual);
    SetRestartRequested(false);
    foundation::UseResourceDialogsScript("");
    ResetLookToDefaults();
  }
  // The cast holds because the fixture's frame gets its pages from TestFrame and TestApp, which
  // create nothing but TestPage. Without a page the result is null.
  TestPage* Page() const { return static_cast<TestPage*>(frame->CurrentFramePage()); }
  // Starts from a fresh CCmdUI, so whatever differs from its defaults was set by the routing. The
  // return value is dropped; a test that needs it calls the frame itself.
  CCmdUI Update(unsigned id) {
    CCmdUI ui(id);
    frame->OnUpdateCommand(ui);
    return ui;
  }
  // Runs posted commands and the deferred deletion of replaced pages.
  static void Pump() {
    // Several rounds, because a command that runs may post another. Outside a running event loop
    // processEvents() leaves deferred deletions alone, hence the explicit second call.
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  TestApp app;
  // Declared after the application it points to, so it is also destroyed before it.
  std::unique_ptr<TestFrame> frame;
};

TEST_F(NewFrameTest, PageHandlesItsCommandsBeforeTheFrames) {
  ASSERT_TRUE(frame->ShowPage(1, false));
  struct Case {
    unsigned id;
    const char* log;
  } cases[] = {
      // Handled by the page and by the main frame: only the page runs it.
      {kCmdShared, "page1:53304"},
      // The application's range: the application after the page, before the frames.
      {kCmdAppOwn, "page1:33024 app:33024"},
      // Below 0x8000 nobody but the page knows it.
      {kCmdPageOwn, "page1:32853"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, otherwise the entries of the previous command would be joined in
    // front.
    Log().clear();
    EXPECT_TRUE(frame->OnCommand(c.id)) << c.id;
    EXPECT_EQ(Joined(), c.log) << c.id;
  }
  Pump();
  // The frame is not shown here, so isVisible() would be false in either case; isVisibleTo() tells
  // whether the bar would appear along with its frame.
  EXPECT_FALSE(frame->StatusBar()->isVisibleTo(frame.get()));  // the frame's toggle did not run
}

TEST_F(NewFrameTest, CommandStatesFollowTheRouting) {
  ASSERT_TRUE(frame->ShowPage(1, false));
  // The application answers an update of its range the page leaves alone.
  CCmdUI app = Update(kCmdAppOwn);
  // m_bEnableSet shows that somebody answered, which the enabled state alone would not prove.
  EXPECT_TRUE(app.m_bEnableSet);
  EXPECT_FALSE(app.m_bEnabled);
  // The page answers its own command.
  Page()->pageOwnEnabled = false;
  EXPECT_FALSE(Update(kCmdPageOwn).m_bEnabled);
  // The child frame always enables 53250.
  CCmdUI execute = Update(kCmdExecute);
  EXPECT_TRUE(execute.m_bEnableSet);
  EXPECT_TRUE(execute.m_bEnabled);
  // Nobody knows 1234.
  CCmdUI unknown(1234);
  EXPECT_FALSE(frame->OnUpdateCommand(unknown));
}

TEST_F(NewFrameTest, PageSwitchesAndBack) {
  EXPECT_FALSE(Update(ui::kCmdBack).m_bEnabled);  // empty history: back is disabled
  Log().clear();
  frame->OnCommand(ui::kCmdBack);  // and does nothing
  EXPECT_EQ(frame->CurrentPage(), 0);

  ASSERT_TRUE(frame->ShowPage(1, false));
  ASSERT_TRUE(frame->ShowPage(3, false));
  // Each switch stores the page being left: 0 when page 1 comes, then 1 when page 3 comes.
  EXPECT_EQ(frame->History().Entries(), (std::vector<int>{0, 1}));
  EXPECT_TRUE(Update(ui::kCmdBack).m_bEnabled);

  frame->OnCommand(ui::kCmdBack);
  EXPECT_EQ(frame->CurrentPage(), 1);
  EXPECT_EQ(Page()->number, 1);
  // Going back takes the last entry and stores nothing itself, so two steps lead from 3 over 1 to
  // 0 and leave the history empty.
  frame->OnCommand(ui::kCmdBack);
  EXPECT_EQ(frame->CurrentPage(), 0);
  EXPECT_TRUE(frame->History().Entries().empty());
  EXPECT_FALSE(Update(ui::kCmdBack).m_bEnabled);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Taldor"));
}

TEST_F(NewFrameTest, ShowingTheSamePageBuildsItAgainWithoutHistory) {
  ASSERT_TRUE(frame->ShowPage(2, false));
  TestPage* first = Page();
  ASSERT_TRUE(frame->ShowPage(2, false));
  // The old page is still alive at this point, its deletion being deferred, so the new one cannot
  // have received the same address.
  EXPECT_NE(Page(), first);
  EXPECT_EQ(frame->History().Entries(), (std::vector<int>{0}));
  Pump();  // the old page is deleted once the event loop runs
  EXPECT_EQ(TestPage::alive, 1);
}

TEST_F(NewFrameTest, PageThatCannotBeCreatedLeavesEverything) {
  ASSERT_TRUE(frame->ShowPage(2, false));
  TestPage* shown = Page();
  EXPECT_FALSE(frame->ShowPage(kBrokenPage, false));
  EXPECT_FALSE(frame->ShowPage(7, false));  // no such page at all
  EXPECT_EQ(Page(), shown);
  EXPECT_EQ(frame->CurrentPage(), 2);
  EXPECT_EQ(frame->History().Entries(), (std::vector<int>{0}));
  Pump();
  // The object made for the broken page is counted as well, so 1 means that it was deleted and the
  // shown page kept.
  EXPECT_EQ(TestPage::alive, 1);
}

TEST_F(NewFrameTest, PrintPageAndBack) {
  ASSERT_TRUE(frame->ShowPage(1, false));
  ASSERT_TRUE(frame->ShowPrintPage());
  EXPECT_EQ(frame->CurrentPage(), kPrintPage);
  ASSERT_TRUE(frame->ShowPrintPage());  // the print page itself goes on no history
  ASSERT_TRUE(frame->ShowPage(2, false));
  // Leaving the print page stores it like any other; only showing it again while it is current
  // adds nothing.
  EXPECT_EQ(frame->History().Entries(), (std::vector<int>{0, 1, kPrintPage}));
  frame->OnCommand(ui::kCmdBack);
  EXPECT_EQ(frame->CurrentPage(), kPrintPage);

  // A frame that cannot show page 101 drops the entry and shows nothing.
  app.withPrintPage = false;
  // Leaving 101 makes the history 0, 1, 101. Back then takes 101, gets no page for it and stays on
  // 3, with 0 and 1 left.
  ASSERT_TRUE(frame->ShowPage(3, false));
  frame->OnCommand(ui::kCmdBack);
  EXPECT_EQ(frame->CurrentPage(), 3);
  EXPECT_EQ(frame->History().Entries(), (std::vector<int>{0, 1}));
}

TEST_F(NewFrameTest, MetroBarFollowsThePagesButtons) {
  ASSERT_TRUE(frame->ShowPage(1, false));
  CMetroBarCtrl* bar = frame->MetroBarControl();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(frame->IsMetroBarShown());
  // The button with command 0 counts too, so the page's own command sits at index 2.
  ASSERT_EQ(bar->Model().Buttons().size(), 3u);
  EXPECT_EQ(bar->Model().Buttons()[0].command, ui::kCmdBack);
  EXPECT_EQ(bar->Model().Buttons()[0].text, "");  // text-less

  ASSERT_TRUE(frame->ShowPage(kBarlessPage, false));
  EXPECT_FALSE(frame->IsMetroBarShown());
  ASSERT_TRUE(frame->ShowPage(2, false));
  EXPECT_TRUE(frame->IsMetroBarShown());

  // The idle pass takes the states of the bar's commands from the routing.
  Page()->pageOwnEnabled = false;
  // Called by hand, as no event loop is running here that could become idle.
  frame->OnIdle();
  EXPECT_EQ(bar->Model().Buttons()[2].enabled, 0);
  EXPECT_EQ(bar->Model().Buttons()[0].enabled, 1);  // history holds pages 0 and 1
}

TEST_F(NewFrameTest, BarClickReachesThePage) {
  // The button rectangles used below come from the layout, so the frame is shown and pumped before
  // they are read.
  frame->show();
  ASSERT_TRUE(frame->ShowPage(1, false));
  CMetroBarCtrl* bar = frame->MetroBarControl();
  Pump();
  const BarRect r = bar->Model().Buttons()[2].rect;
  const QPointF p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QMouseEvent press(QEvent::MouseButtonPress, p, bar->mapToGlobal(p), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, p, bar->mapToGlobal(p), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  Log().clear();
  // The click needs both events on the same button. The release carries no held button, as Qt
  // reports it once the left one is up.
  QApplication::sendEvent(bar, &press);
  QApplication::sendEvent(bar, &release);
  EXPECT_EQ(Joined(), "");  // posted, not yet run
  Pump();
  EXPECT_EQ(Joined(), "page1:32853");
}

TEST_F(NewFrameTest, BarTogglesAndTheirChecks) {
  ASSERT_TRUE(frame->ShowPage(1, false));
  // Page 1 would take the status bar command itself but does not answer its update, so the check
  // mark still comes from the frame.
  EXPECT_EQ(Update(kCmdToggleStatusBar).m_nCheck, 0);
  EXPECT_EQ(Update(kCmdToggleToolBar).m_nCheck, 1);
  frame->OnCommand(kCmdToggleToolBar);
  Pump();
  EXPECT_EQ(Update(kCmdToggleToolBar).m_nCheck, 0);
  frame->OnCommand(kCmdToggleToolBar);
  Pump();
  EXPECT_EQ(Update(kCmdToggleToolBar).m_nCheck, 1);
  ASSERT_TRUE(frame->ShowPage(kBarlessPage, false));  // this page leaves 53304 to the frame
  frame->OnCommand(kCmdToggleStatusBar);
  Pump();
  EXPECT_TRUE(frame->StatusBar()->isVisibleTo(frame.get()));
  EXPECT_EQ(Update(kCmdToggleStatusBar).m_nCheck, 1);
}

TEST_F(NewFrameTest, FrameWithoutTopBarLeavesItsToggleToTheRouting) {
  TestFrame bare(&app);
  // Must be set before Create(). With no top bar there is nothing to toggle, so the update goes
  // unanswered instead of reporting an unchecked state.
  bare.m_nMetroBarSwitch = 0;
  ASSERT_TRUE(bare.Create());
  CCmdUI ui(kCmdToggleToolBar);
  EXPECT_FALSE(bare.OnUpdateCommand(ui));
  EXPECT_EQ(bare.MetroBarControl(), nullptr);
}

TEST_F(NewFrameTest, CloseRequestNeedsTheProductNumber) {
  Log().clear();
  // The result is 1 for a wrong number as well, so only the posted exit command tells a refusal
  // from an acceptance.
  EXPECT_EQ(frame->OnCloseRequest(1), 1);
  Pump();
  EXPECT_EQ(Joined(), "");
  EXPECT_EQ(frame->OnCloseRequest(4711), 1);
  Pump();
  EXPECT_EQ(Joined(), "app:57665");
}

TEST_F(NewFrameTest, RestartIsRequestedBeforeTheExit) {
  Log().clear();
  frame->OnCommand(kCmdRestart);
  // The flag is set within the command itself, while the exit is only posted and runs in the pump.
  EXPECT_TRUE(IsRestartRequested());
  Pump();
  // The application sees 53333 first and refuses it; the frame then handles it and posts the exit,
  // 57665.
  EXPECT_EQ(Joined(), "app:53333 app:57665");
  EXPECT_TRUE(app.restartSeenAtExit);
}

TEST_F(NewFrameTest, ExitAndAboutArePosted) {
  Log().clear();
  frame->OnCommand(ui::kCmdExit);
  Pump();
  EXPECT_EQ(Joined(), "app:53256 app:57665");
}

TEST_F(NewFrameTest, OnlinePaneFollowsTheCloudDrive) {
  QLabel* pane = frame->StatusPane(1);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->text(), QStringLiteral("  Online  "));
  // The pane's enabled state is refreshed by the idle pass, so each change of the application's
  // answer is followed by one.
  frame->OnIdle();
  EXPECT_FALSE(pane->isEnabled());
  app.online = true;
  frame->OnIdle();
  EXPECT_TRUE(pane->isEnabled());
}

TEST_F(NewFrameTest, PromptsAreTheFirstLine) {
  EXPECT_EQ(frame->GetMessageString(ui::kCmdBack), "Zurück");
  EXPECT_EQ(frame->GetMessageString(kCmdToggleStatusBar), "Blendet die Statusleiste ein oder aus.");
  EXPECT_EQ(frame->GetMessageString(kCmdOnlinePane), "  Online  ");
  // An id without a text gives an empty string.
  EXPECT_EQ(frame->GetMessageString(4), "");
}

TEST_F(NewFrameTest, PromptsInAnotherLanguage) {
  // A row is found by the whole German text, including the part after the line feed, and the
  // prompt is cut only after the lookup. The column index equals the language number: 0 is German,
  // 2 holds "Back".
  foundation::GetLanguageTable().AppendRow({"Zurück\nZurück", "", "Back\nBack", "", "", "", ""});
  foundation::GetLanguageTable().AppendRow({"Sprache wählen\nSprache", "", "", "", "", "", ""});
  foundation::GetLanguageTable().SetLoaded(1);
  foundation::g_nLanguage = 2;
  EXPECT_EQ(frame->GetMessageString(ui::kCmdBack), "Back");
  EXPECT_EQ(frame->GetMessageString(kCmdChooseLanguage), "Sprache wählen");  // no translation
  foundation::g_nLanguage = 0;
  EXPECT_EQ(frame->GetMessageString(ui::kCmdBack), "Zurück");
  // The table and the language are global and TearDown() does not touch them, so the test restores
  // them itself.
  foundation::GetLanguageTable().Clear();
  foundation::GetLanguageTable().SetLoaded(0);
}

TEST_F(NewFrameTest, ManualOpensTheFileOrPostsTheConfiguredCommand) {
  taldor::test::FakeUserInterface ui;
  frame->OnCommand(kCmdManual);
  ASSERT_EQ(ui.opened.size(), 1u);
  EXPECT_TRUE(ui.opened[0].ends_with("handbuch/index.htm")) << ui.opened[0];
  frame->OnCommand(ui::kCmdHomePage);
  ASSERT_EQ(ui.opened.size(), 2u);
  EXPECT_EQ(ui.opened[1], "https://www.example.org/");
  foundation::SetUserInterface(nullptr);

  // With another command configured, no file is opened: the application refuses 53258, the frame
  // posts 32920, and the pump brings that to the application.
  SetFrameworkManualCommand(32920);
  Log().clear();
  frame->OnCommand(kCmdManual);
  Pump();
  EXPECT_EQ(Joined(), "app:53258 app:32920");
}

TEST_F(NewFrameTest, LanguageChoiceRebuildsTheCurrentPage) {
  ASSERT_TRUE(frame->ShowPage(2, false));
  TestPage* before = Page();
  frame->OnCommand(kCmdChooseLanguage);  // no language file: nothing happens
  Pump();
  EXPECT_EQ(Page(), before);
  app.languageFile = "taldor_com.lng";
  frame->OnCommand(kCmdChooseLanguage);
  Pump();
  EXPECT_NE(Page(), before);
  EXPECT_EQ(Page()->number, 2);
  // The rebuild is no page switch, so the history still holds just the 0 stored by the first
  // ShowPage().
  EXPECT_EQ(frame->History().Entries(), (std::vector<int>{0}));
}

TEST_F(NewFrameTest, PageMenuIsInstalledAndRoutesItsItems) {
  ASSERT_TRUE(frame->ShowPage(kMenuPage, false));
  auto* bar = qobject_cast<QMenuBar*>(frame->menuWidget());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("&Datei"));
  EXPECT_EQ(GetMenuItemText(bar, 32804), "&Öffnen\tStrg+O");
  QMenu* file = bar->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  // Asks the frame for the state of each item. The separator takes index 1, which puts the back
  // item at index 2.
  UpdateMenuItems(file, *frame);
  QAction* back = file->actions()[2];
  EXPECT_TRUE(back->isEnabled());  // the history holds page 0
  back->setEnabled(true);
  Log().clear();
  // A menu item runs its command at once, unlike a bar click, so the log can be read without a
  // pump.
  file->actions()[0]->trigger();
  EXPECT_EQ(Joined(), "page5:32804");

  ASSERT_TRUE(frame->ShowPage(1, false));  // a page without menu removes it
  auto* after = qobject_cast<QMenuBar*>(frame->menuWidget());
  // Either no menu bar or one without entries will do.
  EXPECT_TRUE(!after || after->actions().isEmpty());
}

TEST_F(NewFrameTest, DestroyRemovesThePage) {
  ASSERT_TRUE(frame->ShowPage(1, false));
  frame->OnDestroy();
  EXPECT_EQ(frame->CurrentFramePage(), nullptr);
  EXPECT_EQ(frame->CurrentPage(), 0);
  EXPECT_EQ(frame->MetroTopBar(), nullptr);
  Pump();
  // OnDestroy() only detaches the page; the object itself disappears when the pump runs the
  // deferred deletion.
  EXPECT_EQ(TestPage::alive, 0);
}

TEST_F(NewFrameTest, LeftBarWithoutItsDialogFailsTheCreation) {
  // Going back to the embedded script alone removes dialog 24606, and a CNewFrame with its left
  // bar on cannot be created without it. The fixture's frame already exists and is not affected.
  foundation::UseResourceDialogsScript(resources::EmbeddedResourceScript());
  CNewFrame plain(&app);
  EXPECT_FALSE(plain.Create());
}

TEST_F(NewFrameTest, NavigationBarFollowsThePages) {
  CNewFrame withBar(&app);
  ASSERT_TRUE(withBar.Create());
  CNewDialogBar* nav = withBar.NavigationBar();
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(nav->LoadGroupMenu(31151, -1));
  EXPECT_EQ(withBar.GetChildFrame()->GetNavigationBar(), nav);
  // A page with a navigation id selects its entry; one without leaves it.
  withBar.GetChildFrame()->SetPage(new TestPage(2, kPageTemplate), "");
  // Page 2 carries navigation id 40101 and page 1 carries none, so the second switch below must
  // keep the selection. Both pages go straight to the child frame, because a plain CNewFrame does
  // not build test pages.
  EXPECT_EQ(nav->m_wndGroup.GetSelectedCommand(), 40101u);
  withBar.GetChildFrame()->SetPage(new TestPage(1, kPageTemplate), "");
  EXPECT_EQ(nav->m_wndGroup.GetSelectedCommand(), 40101u);
  // The idle pass asks the routing for the states of the bar's buttons.
  withBar.OnIdle();
  for (const GroupItem& item : nav->m_wndGroup.Items()) {
    if (item.command == kCmdAppOwn) {
      EXPECT_FALSE(item.enabled);
    }
    // Neither the page nor the application answers for 40101, and an entry without an answer must
    // stay enabled.
    if (item.command == 40101) {
      EXPECT_TRUE(item.enabled);
    }
  }
}

TEST_F(NewFrameTest, FocusMovesIntoTheNewPage) {
  frame->show();
  // Qt reports a focus widget only for an active window, so the frame has to be shown and
  // activated first.
  frame->activateWindow();
  ASSERT_TRUE(frame->ShowPage(1, false));
  Page()->setFocus();
  Pump();
  ASSERT_TRUE(frame->ShowPage(2, false));
  frame->GetChildFrame()->setFocus();
  Pump();
  QWidget* focus = QApplication::focusWidget();
  // The page template contains an edit field, so the focus may rest on that child as well as on
  // the page.
  EXPECT_TRUE(focus == Page() || Page()->isAncestorOf(focus));
}

}  // namespace
}  // namespace ui
