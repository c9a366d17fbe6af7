/*
 * Checks a dialog bar built from resource templates: which controls it picks out, the button group
 * filled from a menu, command states, layout by height, and the logo. Each test creates a bar on
 * the fixture's frame, which records the commands it receives and answers the update queries. A
 * press only posts its command, so the tests call ScriptedAnswers::RunPostedCommands before they
 * look at what the frame received. The templates must be installed before Create looks for them,
 * which SetUp does.
 */
#include "ui/framework/dialog_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "foundation/resource_dialogs.h"
#include "resources/embedded_resources.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/look.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

constexpr unsigned kNavigationBar = 31301;
constexpr unsigned kPlainBar = 31302;
constexpr unsigned kNavigationMenu = 31303;
constexpr int kIdGroup = 1200;
constexpr int kIdRefresh = 1201;

// The two bar templates differ on purpose: 31301 has two black frames and a "<GROUP>" button
// besides the push button, 31302 has the push button alone. The menu gives two headings with two
// and one commands below them.
constexpr const char* kScript = R"(
31301 DIALOGEX 0, 0, 120, 300
STYLE DS_SETFONT | WS_CHILD
FONT 9, "Segoe UI"
BEGIN
    CONTROL "", 49320, "Static", SS_BLACKFRAME, 0, 20, 120, 1
    CONTROL "", 20480, "Static", SS_BLACKFRAME, 4, 24, 112, 40
    PUSHBUTTON "Aktualisieren", 1201, 8, 30, 60, 14
    CONTROL "<GROUP>Navigation", 1200, "Button", BS_OWNERDRAW, 4, 70, 112, 100
END

31302 DIALOGEX 0, 0, 120, 100
STYLE DS_SETFONT | WS_CHILD
FONT 9, "Segoe UI"
BEGIN
    PUSHBUTTON "Aktualisieren", 1201, 8, 30, 60, 14
END

31303 MENU
BEGIN
    POPUP "Buchen"
    BEGIN
        MENUITEM "Kassenbuch", 40101
        MENUITEM "Bankbuch", 40102
    END
    POPUP "Auswerten"
    BEGIN
        MENUITEM "Journal", 40103
    END
END
)";

// Stands in for the main window. It claims each command and notes its id, so received holds them
// in order of arrival; repeated presses stay in the list until a test clears it.
class Frame : public QWidget, public ICommandTarget, public ICommandUpdater {
 public:
  bool OnCommand(unsigned id) override {
    received.push_back(id);
    return true;
  }
  bool OnUpdateCommand(CCmdUI& cmd) override {
    // The menu command 40102 and the bar's own push button share the one flag, which starts as
    // false, so both are disabled until a test sets it.
    if (cmd.m_nID == 40102 || cmd.m_nID == unsigned(kIdRefresh)) {
      cmd.Enable(bankAllowed);
      return true;
    }
    if (cmd.m_nID == 40101) {
      cmd.SetCheck(1);
      return true;
    }
    // Unclaimed ids, such as the menu's 40103, are left without a state from the frame.
    return false;
  }
  std::vector<unsigned> received;
  bool bankAllowed = false;
};

// Sends press and release straight to the widget, without the event queue. The release names no
// held button, because Qt's buttons() no longer contains the one just let go.
void Press(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

class DialogBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test templates are appended to the embedded script instead of replacing it, so its
    // resources stay available beside them.
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kScript);
    SetOverlayMainWindow(&frame_);
  }
  void TearDown() override {
    // The frame dies with the fixture after this, so the overlay must not keep its pointer.
    SetOverlayMainWindow(nullptr);
    foundation::UseResourceDialogsScript("");
    ResetLookToDefaults();
  }
  Frame frame_;
};

TEST_F(DialogBarTest, TemplateRolesAreFound) {
  auto* bar = new CNewDialogBar;
  ASSERT_TRUE(bar->Create(&frame_, kNavigationBar, 59397));
  EXPECT_EQ(GetDlgCtrlID(bar), 59397);
  EXPECT_EQ(bar->m_nGroupCtrlId, kIdGroup);
  EXPECT_TRUE(bar->m_wndGroup.HasWindow());
  EXPECT_EQ(bar->GetDlgItem(kIdGroup), &bar->m_wndGroup);
  EXPECT_EQ(GetWindowCaption(&bar->m_wndGroup), "");
  EXPECT_EQ(bar->m_wndGroup.m_crBackground, bar->m_crPlainBack);
  ASSERT_EQ(bar->m_aFrameBoxes.size(), 1u);
  // isVisibleTo asks whether the control would show if the bar did. A plain isVisible would be
  // false here anyway, as the frame is never shown.
  EXPECT_FALSE(bar->GetDlgItem(kIdBarFrameBox)->isVisibleTo(bar));
  EXPECT_GT(bar->m_nTopBandHeight, 0);
  EXPECT_FALSE(bar->GetDlgItem(kIdBarTopBand)->isVisibleTo(bar));
  EXPECT_FALSE(CNewDialogBar().Create(&frame_, 4711, 1)) << "missing template";
}

TEST_F(DialogBarTest, WithoutGroupButtonThereIsNoGroup) {
  auto* bar = new CNewDialogBar;
  ASSERT_TRUE(bar->Create(&frame_, kPlainBar, 1));
  EXPECT_EQ(bar->m_nGroupCtrlId, 0);
  // The load fails for want of a group, yet the menu id is kept on the bar.
  EXPECT_FALSE(bar->LoadGroupMenu(kNavigationMenu, -1));
  EXPECT_EQ(bar->m_nGroupMenuId, kNavigationMenu);
}

TEST_F(DialogBarTest, GroupFromTheMenuPostsCommandsAndTakesStates) {
  auto* bar = new CNewDialogBar;
  ASSERT_TRUE(bar->Create(&frame_, kNavigationBar, 1));
  frame_.show();
  ASSERT_TRUE(bar->LoadGroupMenu(kNavigationMenu, -1));
  const std::vector<GroupItem>& items = bar->m_wndGroup.Items();
  // Headings count as items: Buchen is 0, its commands 1 and 2, Auswerten 3 and Journal 4.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, "Buchen");
  EXPECT_EQ(items[2].command, 40102u);
  EXPECT_EQ(items[4].group, 2);

  // The result tells whether a state changed: the first pass disables 40102 and checks 40101, the
  // second finds both already so.
  EXPECT_TRUE(bar->m_wndGroup.UpdateCmdUI(&frame_));
  EXPECT_FALSE(bar->m_wndGroup.Items()[2].enabled);
  EXPECT_TRUE(bar->m_wndGroup.Items()[1].checked);
  EXPECT_FALSE(bar->m_wndGroup.UpdateCmdUI(&frame_)) << "nothing changed the second time";

  // The bar is made tall so that the group has room for its items before they are probed and
  // pressed.
  bar->resize(bar->width(), 1000);
  CGroupCtrl2& group = bar->m_wndGroup;
  // Probes downwards for the first row that belongs to the item and steps two pixels into it. If
  // no row matches, y stays 0 and the point is near the group's top.
  auto centreOf = [&group](int index) {
    int y = 0;
    for (int probe = 0; probe < group.height(); ++probe) {
      if (group.HitTest(5, probe) == index) {
        y = probe;
        break;
      }
    }
    return QPoint(20, y + 2);
  };
  Press(&group, centreOf(1));
  Press(&group, centreOf(2));
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(frame_.received, std::vector<unsigned>{40101}) << "the disabled one posts nothing";
  EXPECT_EQ(group.HitTest(5, 6), -1) << "a heading is no button";
}

TEST_F(DialogBarTest, BarButtonsAndTheirStatesGoThroughTheFrame) {
  auto* bar = new CNewDialogBar;
  ASSERT_TRUE(bar->Create(&frame_, kNavigationBar, 1));
  frame_.show();
  bar->OnUpdateCmdUI(&frame_);
  EXPECT_FALSE(bar->GetDlgItem(kIdRefresh)->isEnabled());
  frame_.bankAllowed = true;
  bar->OnUpdateCmdUI(&frame_);
  ASSERT_TRUE(bar->GetDlgItem(kIdRefresh)->isEnabled());
  ScriptedAnswers::RunPostedCommands();
  // Commands posted before the press are run and dropped, so that the list below holds the
  // button's own command alone.
  frame_.received.clear();
  Press(bar->GetDlgItem(kIdRefresh), QPoint(5, 5));
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(frame_.received, std::vector<unsigned>{unsigned(kIdRefresh)});
}

TEST_F(DialogBarTest, GroupHeightIsCutAboveTheBottomBand) {
  auto* bar = new CNewDialogBar;
  ASSERT_TRUE(bar->Create(&frame_, kNavigationBar, 1));
  ASSERT_TRUE(bar->LoadGroupMenu(kNavigationMenu, -1));
  const int needed = bar->m_wndGroup.GetContentHeight();
  const int top = bar->m_rcGroup.top();
  frame_.show();
  // The group may use what lies between its top and the 70 scaled pixels of the bottom band. Here
  // 50 pixels are to spare, so it keeps its full height.
  bar->resize(bar->width(), top + needed + ScaleForHighDpi(70) + 50);
  EXPECT_EQ(bar->m_wndGroup.height(), needed);
  EXPECT_FALSE(bar->m_wndGroup.m_bCut);
  // Now exactly half the needed height remains above the band, and the group is cut to it while
  // its left edge and width stay.
  bar->resize(bar->width(), top + ScaleForHighDpi(70) + needed / 2);
  EXPECT_EQ(bar->m_wndGroup.height(), needed / 2);
  EXPECT_TRUE(bar->m_wndGroup.m_bCut);
  EXPECT_EQ(bar->m_wndGroup.geometry().left(), bar->m_rcGroup.left());
  EXPECT_EQ(bar->m_wndGroup.width(), bar->m_rcGroup.width());
  bar->m_bBottomBand = false;
  bar->resize(bar->width(), top + needed);
  EXPECT_FALSE(bar->m_wndGroup.m_bCut) << "without the band the room is enough";
}

TEST_F(DialogBarTest, LogoIsSqueezedAndActsAsAButton) {
  auto* bar = new CNewDialogBar;
  ASSERT_TRUE(bar->Create(&frame_, kPlainBar, 1));
  QImage logo(100, 40, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  bar->m_bmpLogo.SetImage(logo);
  bar->m_bLogoLoaded = true;
  bar->resize(110, 300);
  bar->show();
  // grab() paints the bar at its new size, and the logo rectangle is read only after that.
  bar->grab();
  EXPECT_EQ(bar->m_rcLogo.width(), 110 - ScaleForHighDpi(30));
  // QRect::bottom() is the last row inside the rectangle, hence the added 1.
  EXPECT_EQ(bar->m_rcLogo.bottom() + 1, 300 - bar->m_nLogoBottomMargin);

  Press(bar, QPoint(bar->m_rcLogo.left() - 3, bar->m_rcLogo.center().y()));
  ScriptedAnswers::RunPostedCommands();
  EXPECT_TRUE(frame_.received.empty()) << "beside the logo";
  Press(bar, bar->m_rcLogo.center());
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(frame_.received, std::vector<unsigned>{ui::kCmdHomePage});
  SetUiResourceId(11, 40200);
  Press(bar, bar->m_rcLogo.center());
  ScriptedAnswers::RunPostedCommands();
  // The list was not cleared, so it still begins with the command from before the id was set.
  EXPECT_EQ(frame_.received, (std::vector<unsigned>{ui::kCmdHomePage, 40200}));
}

}  // namespace
}  // namespace ui
