/*
 * Exercises the tab control and the button bar inside a dialog built from a resource script. The
 * fixture adds a small dialog and menu to the embedded script and installs the factory that turns
 * tagged buttons into bars; both must happen before a dialog is created. Tests then paint the
 * control with grab(), which computes the layout, send mouse events to the resulting rectangles
 * and read back the selection and the commands seen by the dialog. Later tests cover the mouse
 * hook list, subclassing by hand and the row height of lists.
 */
#include "ui/framework/tab_ctrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "foundation/resource_dialogs.h"
#include "resources/embedded_resources.h"
#include "ui/framework/button_bar.h"
#include "ui/framework/look.h"
#include "ui/framework/new_dialog.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/skin_controls.h"

namespace ui {
namespace {

// These four numbers must match the ones written out in kScript, since the script is plain text
// and can't use the constants.
constexpr unsigned kBarsDialog = 31201;
constexpr unsigned kZoomMenu = 31202;
constexpr int kIdTabs = 1101;
constexpr int kIdButtons = 1102;

// The bars start as owner-drawn buttons whose captions carry the kind in the leading tag and the
// entries separated by "|".
constexpr const char* kScript = R"(
31201 DIALOGEX 0, 0, 300, 120
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
CAPTION "Leisten"
FONT 9, "Segoe UI"
BEGIN
    CONTROL "<tab>Brutto|Netto|Steuer", 1101, "Button", BS_OWNERDRAW, 0, 0, 300, 20
    CONTROL "<buttonbar>Drucken|<b>Senden|Zoom", 1102, "Button", BS_OWNERDRAW, 0, 30, 300, 16
    PUSHBUTTON "Schliessen", 2, 240, 100, 50, 14
END

31202 MENU
BEGIN
    POPUP "Zoom"
    BEGIN
        MENUITEM "Seitenbreite", 40001
        MENUITEM "Ganze Seite", 40002
    END
END
)";

// Records each command before the base class handles it, so the vector shows the order of arrival,
// including commands the base class acts on.
class BarsDialog : public CNewDialog {
 public:
  BarsDialog() : CNewDialog(kBarsDialog, nullptr) {}
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return CNewDialog::OnCommand(id);
  }
  std::vector<unsigned> commands;
};

void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
  // Qt reports the buttons held after the event: the left button is held on a press but no longer
  // on its release. For a move, neither value names a button.
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                    Qt::NoModifier);
  // sendEvent delivers at once, so a test can check the effect right after the call.
  QApplication::sendEvent(w, &event);
}

void Click(QWidget* w, QPoint at) {
  Mouse(w, QEvent::MouseButtonPress, at);
  Mouse(w, QEvent::MouseButtonRelease, at);
}

QPoint Centre(const BarRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// Script, factory and look are global. SetUp installs the first two before a test creates its
// dialog, and TearDown resets all three so that other tests don't get these bars.
class BarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kScript);
    SetSkinControlFactory(&CreateBarSkinControl);
  }
  void TearDown() override {
    SetSkinControlFactory(nullptr);
    foundation::UseResourceDialogsScript("");
    ResetLookToDefaults();
  }
};

TEST_F(BarsTest, SkinningMakesTheBarsFromTheirCaptions) {
  BarsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* tabs = dynamic_cast<CMyTabCtrl*>(dialog.GetDlgItem(kIdTabs));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->WindowText(), "Brutto|Netto|Steuer");
  EXPECT_EQ(tabs->m_bDeleteOnDestroy, 1);
  EXPECT_TRUE(HookButton::IsHooked(tabs));
  auto* buttons = dynamic_cast<CButtonBar*>(dialog.GetDlgItem(kIdButtons));
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->m_nCount, 3);
  EXPECT_EQ(buttons->WindowText(), "") << "parsed once, then cleared";
  // The "<b>" of the second entry is taken out of its text and kept as a flag for that entry
  // alone.
  EXPECT_EQ(buttons->m_aText[1], "Senden");
  EXPECT_EQ(buttons->m_aBold[1], 1);
  EXPECT_EQ(buttons->m_aBold[0], 0);
  EXPECT_EQ(buttons->m_aBold[2], 0);
  EXPECT_EQ(buttons->m_bFrameOwner, 0);
}

TEST_F(BarsTest, ClickingATabSelectsItAndReachesTheOwner) {
  BarsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  auto* tabs = dynamic_cast<CMyTabCtrl*>(dialog.GetDlgItem(kIdTabs));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->HitTest(30, 10), -1) << "no layout yet";
  // Painting computes the tab rectangles; until then HitTest finds nothing and TabRect has no
  // place to click.
  tabs->grab();
  ASSERT_EQ(tabs->TabCount(), 3);
  EXPECT_EQ(tabs->TabText(1), "Netto");
  EXPECT_EQ(tabs->m_nSelected, 0);

  Click(tabs, Centre(tabs->TabRect(1)));
  EXPECT_EQ(tabs->m_nSelected, 1);
  // The list is not cleared between clicks, so it holds one entry here and two after the next
  // click.
  EXPECT_EQ(dialog.commands, std::vector<unsigned>{unsigned(kIdTabs)});

  Click(tabs, Centre(tabs->TabRect(1)));
  EXPECT_EQ(tabs->m_nSelected, 1) << "the selected tab again";
  EXPECT_EQ(dialog.commands.size(), 2u) << "still a click for the owner";

  Click(tabs, QPoint(2, 2));
  EXPECT_EQ(tabs->m_nSelected, 1) << "beside the tabs";
}

TEST_F(BarsTest, HiddenTabIsSkipped) {
  BarsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  auto* tabs = dynamic_cast<CMyTabCtrl*>(dialog.GetDlgItem(kIdTabs));
  ASSERT_NE(tabs, nullptr);
  tabs->grab();
  const BarRect netto = tabs->TabRect(1);
  tabs->m_aTabVisible[1] = 0;
  // Changing the visibility doesn't move anything by itself; the flag makes the next paint compute
  // the rectangles again. The old place of tab 1 is saved above for comparison.
  tabs->m_bLayoutNeeded = 1;
  tabs->grab();
  EXPECT_TRUE(tabs->TabRect(1).IsEmpty());
  EXPECT_EQ(tabs->TabRect(2).left, netto.left) << "the next tab moves into its place";
  Click(tabs, QPoint(netto.left + 1, Centre(netto).y()));
  // The point that belonged to tab 1 now selects index 2: hiding a tab does not renumber the ones
  // after it.
  EXPECT_EQ(tabs->m_nSelected, 2);
}

TEST_F(BarsTest, FlatRightAlignedTabsPaint) {
  BarsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* tabs = dynamic_cast<CMyTabCtrl*>(dialog.GetDlgItem(kIdTabs));
  ASSERT_NE(tabs, nullptr);
  tabs->m_bFlat = 1;
  tabs->m_bHoverTracking = 1;
  tabs->m_nOptions = kTabRightAligned;
  tabs->m_aTabColor[2] = 0x202020;
  tabs->m_bLayoutNeeded = 1;
  const QImage image = tabs->grab().toImage();
  EXPECT_FALSE(image.isNull());
  EXPECT_EQ(tabs->m_bRightAligned, 1);
  // With right alignment the first tab is the one furthest to the right.
  EXPECT_GT(tabs->TabRect(0).left, tabs->TabRect(1).left);
  Mouse(tabs, QEvent::MouseMove, Centre(tabs->TabRect(2)));
  EXPECT_EQ(tabs->m_nHot, 2);
}

// The report tabs are dark red, green, grey, blue and purple: their captions
// must be light to be read, a light tab keeps a dark caption.
TEST_F(BarsTest, ColouredTabsDrawTheirCaptionInAColourThatReadsOnThem) {
  BarsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* tabs = dynamic_cast<CMyTabCtrl*>(dialog.GetDlgItem(kIdTabs));
  ASSERT_NE(tabs, nullptr);
  tabs->m_bFlat = 0;
  tabs->m_crGradient = 0;
  tabs->m_aTabColor[0] = 0x1E1E8C;  // dark red (BGR)
  tabs->m_aTabColor[1] = 0x96F0F0;  // light yellow
  // Selecting the third tab keeps the look of a selected tab away from the two that are measured.
  tabs->m_nSelected = 2;
  tabs->m_bLayoutNeeded = 1;
  const QImage image = tabs->grab().toImage();
  const auto count = [&image](const BarRect& r, auto test) {
    int n = 0;
    // The right and bottom edges are exclusive, so neighbouring tabs don't share pixels in the
    // count.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (test(image.pixelColor(x, y))) ++n;
    return n;
  };
  // The limits exclude the tab colours themselves. 0x1E1E8C is red 140, green 30, blue 30, too red
  // to count as dark and not light either; 0x96F0F0 has blue 150, below the 200 needed for light.
  // Enough hits therefore point to the caption.
  const auto light = [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
  const auto dark = [](const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; };
  EXPECT_GT(count(tabs->TabRect(0), light), 5);
  EXPECT_GT(count(tabs->TabRect(1), dark), 5);
}

TEST_F(BarsTest, ButtonBarPostsCommandsOfEnabledButtons) {
  BarsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  auto* bar = dynamic_cast<CButtonBar*>(dialog.GetDlgItem(kIdButtons));
  ASSERT_NE(bar, nullptr);
  bar->m_aCommandId[0] = 40010;
  bar->m_aCommandId[1] = 40011;
  bar->m_aDisabled[1] = 1;
  bar->grab();

  Click(bar, Centre(bar->m_aRect[0]));
  EXPECT_EQ(dialog.commands, std::vector<unsigned>{unsigned(kIdButtons)}) << "the click first";
  // The click reaches the owner at once under the bar's id, but the button's own command is posted
  // and arrives only when the queue runs.
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(dialog.commands, (std::vector<unsigned>{unsigned(kIdButtons), 40010}));

  dialog.commands.clear();
  Click(bar, Centre(bar->m_aRect[1]));
  ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(dialog.commands, std::vector<unsigned>{unsigned(kIdButtons)}) << "disabled";

  dialog.commands.clear();
  Mouse(bar, QEvent::MouseButtonPress, Centre(bar->m_aRect[0]));
  EXPECT_EQ(bar->m_nPressed, 0);
  // A press on one button and a release on another must not fire the first, and must still clear
  // the pressed and hot state.
  Mouse(bar, QEvent::MouseButtonRelease, Centre(bar->m_aRect[2]));
  ScriptedAnswers::RunPostedCommands();
  for (unsigned id : dialog.commands) EXPECT_NE(id, 40010u) << "released outside the button";
  EXPECT_EQ(bar->m_nPressed, -1);
  EXPECT_EQ(bar->m_nHot, -1);
}

TEST_F(BarsTest, MenuButtonOpensItsMenuForTheOwner) {
  BarsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  auto* bar = dynamic_cast<CButtonBar*>(dialog.GetDlgItem(kIdButtons));
  ASSERT_NE(bar, nullptr);
  bar->m_aMenuId[2] = kZoomMenu;
  bar->m_aCommandId[2] = 40012;
  // The menu arrow widens the third button, so the layout has to be computed again after the menu
  // id is set.
  bar->m_bLayoutNeeded = 1;
  bar->grab();
  const int plainWidth = bar->m_aRect[0].Width();
  EXPECT_GT(bar->m_aRect[2].Width(), 16) << "room for the arrow";

  ScriptedAnswers answers;
  // The choice is prepared before the click that opens the menu. "Ganze Seite" is entry 40002 in
  // the script, which is the command expected below.
  answers.ChooseMenuEntry("Ganze Seite");
  Click(bar, Centre(bar->m_aRect[2]));
  ScriptedAnswers::RunPostedCommands();
  EXPECT_TRUE(answers.Problems().empty());
  EXPECT_NE(std::find(dialog.commands.begin(), dialog.commands.end(), 40002u),
            dialog.commands.end());
  EXPECT_EQ(std::find(dialog.commands.begin(), dialog.commands.end(), 40012u),
            dialog.commands.end())
      << "a menu button posts no command of its own";
  EXPECT_EQ(bar->m_aRect[0].Width(), plainWidth);
}

TEST_F(BarsTest, MouseHookListFollowsTheControls) {
  // Starts from an empty list, whatever earlier tests left registered.
  HookButton::UnregisterMouseHook(nullptr);
  EXPECT_FALSE(HookButton::IsMouseHookActive());
  {
    QWidget parent;
    auto* tabs = new CMyTabCtrl(&parent);
    EXPECT_TRUE(HookButton::IsHooked(tabs));
    EXPECT_TRUE(HookButton::IsMouseHookActive());
    HookButton::UnregisterMouseHook(tabs);
    EXPECT_FALSE(HookButton::IsMouseHookActive());
    HookButton::RegisterMouseHook(tabs);
    // Both controls belong to parent and are deleted with it at the end of the block, without an
    // explicit unregister.
    new CButtonBar(&parent);
  }
  EXPECT_FALSE(HookButton::IsMouseHookActive()) << "destroyed controls leave the list";
}

TEST_F(BarsTest, SubclassTakesThePlaceOfTheDialogButton) {
  // Without the factory that SetUp installed, the dialog keeps its ordinary button, which Subclass
  // needs as the control to replace.
  SetSkinControlFactory(nullptr);
  BarsDialog dialog;
  ASSERT_TRUE(dialog.Create());
  QWidget* plain = dialog.GetDlgItem(kIdTabs);
  ASSERT_NE(plain, nullptr);
  const QRect where = plain->geometry();
  auto* tabs = new CMyTabCtrl;
  // No control has this id, so the call fails and leaves tabs usable for the second attempt.
  EXPECT_FALSE(tabs->Subclass(4711, &dialog));
  ASSERT_TRUE(tabs->Subclass(kIdTabs, &dialog));
  EXPECT_EQ(dialog.GetDlgItem(kIdTabs), tabs);
  EXPECT_EQ(tabs->geometry(), where);
  EXPECT_TRUE(HookButton::IsHooked(tabs));
}

TEST_F(BarsTest, ListRowHeightGrowsWithTheListFont) {
  ListFontSizeSetting() = -1;
  const int unset = GetListRowHeight();
  ListFontSizeSetting() = 90;
  EXPECT_EQ(GetListRowHeight(), unset);
  ListFontSizeSetting() = 110;
  EXPECT_GT(GetListRowHeight(), unset);
  ListRowSpacingSetting() = 40;
  EXPECT_GE(GetListRowHeight(), 40);
  // The settings are references to shared values, so the test writes back -1 and 6 by hand.
  ListFontSizeSetting() = -1;
  ListRowSpacingSetting() = 6;
}

}  // namespace
}  // namespace ui
