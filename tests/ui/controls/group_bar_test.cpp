/*
 * Checks the group bar from plain row geometry up to the live control. The layout tests describe
 * the rows as a vector of flags, true for a heading, and compare the rectangles, boxes, font sizes
 * and hits worked out from them. The control tests load a small menu script into a CGroupCtrl2
 * under a recording parent, send mouse events and look at its rows, the received commands and
 * single pixels of a rendered image. Commands arrive through the event queue, so it is run before
 * the recorder is read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "foundation/resource_dialogs.h"
#include "tests/ui/framework/render_helpers.h"
#include "ui/controls/core/group_bar_layout.h"
#include "ui/framework/group_ctrl2.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

// In order: 28 for a command row and 34 for a heading, then 20 and 30 for the same two in compact
// mode.
GroupBarHeights Heights() { return GroupBarHeights{28, 34, 20, 30}; }

// The height is 2 above the rows, the rows themselves and 5 below, so a bar without rows needs 7.
TEST(GroupBarLayout, NeededHeightAlwaysUsesTheNormalRows) {
  EXPECT_EQ(GroupBarNeededHeight({}, Heights()), 7);
  EXPECT_EQ(GroupBarNeededHeight({true, false, false, true, false}, Heights()),
            2 + 34 + 28 + 28 + 34 + 28 + 5);
}

// Rows start at 2 and keep a margin of 5 on both sides, so a width of 200 gives 5 to 195. In
// compact mode the heading ends at 2 + 30 = 32 and the commands at 52 and 72.
TEST(GroupBarLayout, RowsFollowEachOtherAndShrinkInCompactMode) {
  const std::vector<bool> headings = {true, false, false};
  const std::vector<GroupBarRect> normal = GroupBarRowRects(headings, 200, false, Heights(), 5);
  ASSERT_EQ(normal.size(), 3u);
  EXPECT_EQ(normal[0], (GroupBarRect{5, 2, 195, 36}));
  EXPECT_EQ(normal[1], (GroupBarRect{5, 36, 195, 64}));
  EXPECT_EQ(normal[2], (GroupBarRect{5, 64, 195, 92}));
  const std::vector<GroupBarRect> compact = GroupBarRowRects(headings, 200, true, Heights(), 5);
  EXPECT_EQ(compact[1], (GroupBarRect{5, 32, 195, 52}));
  EXPECT_EQ(compact[2].bottom, 72);
}

// A box starts 3 pixels above the bottom of its heading row and ends 3 below its last command row:
// 33 to 95 for the first. A heading without commands has -1 as its last command row.
TEST(GroupBarLayout, BoxesCoverEachHeadingsRows) {
  const std::vector<bool> headings = {true, false, false, true, true, false};
  const std::vector<GroupBarRect> rows = GroupBarRowRects(headings, 200, false, Heights(), 5);
  const std::vector<GroupBarBox> boxes = GroupBarBoxes(headings, rows, 200, 28, 3);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].rect, (GroupBarRect{0, 36 - 3, 200, 36 + 2 * 28 + 3}));
  EXPECT_EQ(boxes[0].lastCommandRow, 2);
  // A popup with only separators: the heading row's lower 3 pixels plus 3.
  EXPECT_EQ(boxes[1].rect.top, rows[3].bottom - 3);
  EXPECT_EQ(boxes[1].rect.bottom, rows[3].bottom + 3);
  EXPECT_EQ(boxes[1].lastCommandRow, -1);
  EXPECT_EQ(boxes[2].lastCommandRow, 5);
}

TEST(GroupBarLayout, RowTagsFontSizeHitTestAndGroups) {
  const GroupBarRowText both = ParseGroupBarRowText("<red>Bank<green> <b>x");
  EXPECT_EQ(both.text, "Bank x");
  EXPECT_EQ(both.colorTag, 2) << "green wins over red";
  EXPECT_TRUE(both.bold);
  // Both measures ignore the font size passed to them, so the text is equally wide whatever size
  // is tried. Starting from 90, the first flag adds 10 and the second takes 10 off.
  const auto narrow = [](int) { return 50; };
  const auto wide = [](int) { return 170; };
  EXPECT_EQ(GroupBarRowFontSize(90, false, false, 200, narrow), 90);
  EXPECT_EQ(GroupBarRowFontSize(90, true, false, 200, narrow), 100);
  EXPECT_EQ(GroupBarRowFontSize(90, false, true, 200, narrow), 80);
  EXPECT_EQ(GroupBarRowFontSize(90, false, false, 200, wide), 80) << "170 + 36 reaches 200";
  EXPECT_EQ(GroupBarRowFontSize(90, false, true, 200, wide), 80) << "80 is not made smaller";
  const std::vector<bool> headings = {true, false};
  const std::vector<GroupBarRect> rows = GroupBarRowRects(headings, 100, false, Heights(), 5);
  EXPECT_EQ(GroupBarHitTest(headings, rows, 10, 10), -1) << "heading";
  EXPECT_EQ(GroupBarHitTest(headings, rows, 10, 40), 1);
  EXPECT_EQ(GroupBarHitTest(headings, rows, 2, 40), -1) << "left of the row";
  // With -1 the group is the popup's index plus one, at most 7; a given 0 is used as it is.
  EXPECT_EQ(GroupBarGroupOf(-1, 0), 1);
  EXPECT_EQ(GroupBarGroupOf(-1, 7), 7) << "the eighth popup keeps 7";
  EXPECT_EQ(GroupBarGroupOf(0, 3), 0);
}

constexpr unsigned kMenu = 31777;
// Loading makes four rows of this: the headings Buchen (0) and Leer (3), with Kasse (1) and Bank
// (2) between them. The tests below use these row numbers, so a new entry in front shifts them.
constexpr const char* kScript = R"(
31777 MENU
BEGIN
    POPUP "Buchen"
    BEGIN
        MENUITEM "Kasse", 40101
        MENUITEM "<red>Bank<green>", 40102
        POPUP "Mehr"
        BEGIN
            MENUITEM "Verschachtelt", 40199
        END
    END
    MENUITEM "Oben", 40198
    POPUP "Leer"
    BEGIN
        MENUITEM SEPARATOR
    END
END
)";

// Answers for command 40102 alone, with `bank` as its state; for other commands it returns false
// and doesn't touch `cmd`.
class Updater : public ICommandUpdater {
 public:
  bool OnUpdateCommand(CCmdUI& cmd) override {
    if (cmd.m_nID != 40102) return false;
    cmd.Enable(bank);
    return true;
  }
  bool bank = true;
};

// The script has to be in place before a test calls LoadFromMenu. The control is a Qt child of
// parent_, which deletes it, so the fixture doesn't.
class GroupCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLookToDefaults();
    foundation::UseResourceDialogsScript(kScript);
    parent_.resize(300, 400);
    group_ = new CGroupCtrl2(&parent_);
    group_->setGeometry(0, 0, 200, 10);
    parent_.show();
  }
  void TearDown() override { foundation::UseResourceDialogsScript(""); }
  // Needs a loaded menu, as the row isn't checked against the size of RowRects.
  QPoint CentreOf(int row) const {
    const GroupBarRect r = group_->RowRects()[size_t(row)];
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  test::CommandRecorder parent_;
  CGroupCtrl2* group_ = nullptr;
};

TEST_F(GroupCtrlTest, LoadingSizesTheControlAndPressesPostCommands) {
  ASSERT_TRUE(group_->LoadFromMenu(kMenu, 0));
  ASSERT_EQ(group_->Items().size(), 4u) << "nested popups and top-level commands make no rows";
  EXPECT_EQ(group_->height(), group_->GetNeededHeight());
  EXPECT_EQ(group_->Items()[1].group, 0);
  EXPECT_EQ(group_->GetHotItem(), -1);
  test::SendMouse(group_, QEvent::MouseButtonPress, CentreOf(1));
  // The press has just posted the command; the parent records it when the queue runs.
  QApplication::processEvents();
  EXPECT_EQ(parent_.commands, std::vector<unsigned>{40101});
  EXPECT_EQ(group_->GetHotItem(), 1);
  test::SendMouse(group_, QEvent::MouseButtonPress, CentreOf(0));
  QApplication::processEvents();
  EXPECT_EQ(parent_.commands.size(), 1u) << "a heading is no button";
}

TEST_F(GroupCtrlTest, DisabledRowBecomesHotButIsNotDrawnHotAndPostsNothing) {
  ASSERT_TRUE(group_->LoadFromMenu(kMenu, 0));
  Updater updater;
  updater.bank = false;
  // The result tells whether a row changed: disabling Bank does, the same answer a second time
  // doesn't.
  EXPECT_TRUE(group_->UpdateCmdUI(&updater));
  EXPECT_FALSE(group_->Items()[2].enabled);
  EXPECT_FALSE(group_->UpdateCmdUI(&updater)) << "nothing changed";
  // With the flag off the new answer is ignored and Bank stays disabled. Afterwards `bank` is set
  // back to match the row.
  group_->m_bUpdate = 0;
  updater.bank = true;
  EXPECT_FALSE(group_->UpdateCmdUI(&updater)) << "the update flag is off";
  group_->m_bUpdate = 1;
  updater.bank = false;

  test::SendMouse(group_, QEvent::MouseMove, CentreOf(2));
  EXPECT_EQ(group_->GetHotItem(), 2);
  test::SendMouse(group_, QEvent::MouseButtonPress, CentreOf(2));
  QApplication::processEvents();
  EXPECT_TRUE(parent_.commands.empty());
  QImage image(group_->size(), QImage::Format_RGB32);
  group_->render(&image);
  const GroupBarRect r = group_->RowRects()[2];
  EXPECT_EQ(image.pixel(r.right - 3, r.top + 3), ToQColor(GetHighlightColor(0)).rgb())
      << "a disabled row keeps its group colour";

  test::SendMouse(group_, QEvent::MouseMove, CentreOf(1));
  group_->render(&image);
  const GroupBarRect hot = group_->RowRects()[1];
  EXPECT_EQ(image.pixel(hot.right - 3, hot.top + 3), ToQColor(0xE4C2AB).rgb())
      << "group 0: the neutral hot background";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(group_, &leave);
  EXPECT_EQ(group_->GetHotItem(), 1) << "leaving sends nothing: the hot row stays";
}

// The row clicked to show a page stayed highlighted after another page was
// shown by other means, and the shown page's row was never marked.
TEST_F(GroupCtrlTest, OnlyTheRowOfTheShownPageStaysMarked) {
  ASSERT_TRUE(group_->LoadFromMenu(kMenu, 0));
  const QRgb plain = ToQColor(GetHighlightColor(0)).rgb();
  const QRgb marked = ToQColor(0xE4C2AB).rgb();
  // Renders the bar anew and reads one pixel: near the right edge for the row's background, at the
  // left edge for the shown page's bar.
  auto backOf = [this](int row, bool leftEdge = false) {
    QImage image(group_->size(), QImage::Format_RGB32);
    group_->render(&image);
    const GroupBarRect r = group_->RowRects()[size_t(row)];
    return image.pixel(leftEdge ? r.left + 1 : r.right - 3, r.top + 3);
  };
  test::SendMouse(group_, QEvent::MouseButtonPress, CentreOf(1));
  QApplication::processEvents();
  group_->SetSelectedCommand(40101);  // the clicked row's page is shown
  EXPECT_EQ(backOf(1), marked);
  // The hot row and the shown page's row share one background colour. The selection must therefore
  // also clear the hot row, or the clicked row 1 would still look marked.
  group_->SetSelectedCommand(40102);  // another page, shown without the mouse
  EXPECT_EQ(group_->GetHotItem(), -1);
  EXPECT_EQ(backOf(1), plain) << "the page shown before loses its mark";
  EXPECT_EQ(backOf(2), marked);
  EXPECT_EQ(backOf(2, true), ToQColor(group_->m_crHeading).rgb()) << "the shown page's bar";
  EXPECT_EQ(backOf(1, true), plain);
  group_->SetSelectedCommand(0);
  EXPECT_EQ(backOf(2), plain) << "a page without a row marks none";
}

TEST_F(GroupCtrlTest, ShortBarSwitchesToCompactRows) {
  ASSERT_TRUE(group_->LoadFromMenu(kMenu, -1));
  const int needed = group_->GetNeededHeight();
  const int normalBottom = group_->RowRects().back().bottom;
  // Half the needed height can't hold the normal rows, so with m_bCut set the last row ends
  // higher. The group is 1 here because the menu was loaded with -1 instead of 0.
  group_->m_bCut = true;
  group_->resize(200, needed / 2);
  EXPECT_LT(group_->RowRects().back().bottom, normalBottom);
  EXPECT_EQ(group_->GetNeededHeight(), needed) << "the needed height stays the normal one";
  EXPECT_EQ(group_->Items()[1].group, 1);
}

}  // namespace
}  // namespace ui
