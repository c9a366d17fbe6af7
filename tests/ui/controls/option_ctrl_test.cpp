/*
 * Tests the option list, a scrolling set of entries with a title, a text and a link, and the
 * three-state check box. The entry store, the placement and the scroll arithmetic are checked as
 * plain functions first. The widget tests then put real controls into a RecordingDialog, which
 * notes the commands that mouse clicks cause. Link commands are posted, so they have to be run
 * before the dialog's list is read.
 */
#include "ui/controls/option_ctrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "foundation/text_lookup.h"
#include "ui/controls/check_box.h"
#include "ui/controls/core/check_box_state.h"
#include "ui/controls/core/option_ctrl_layout.h"
#include "ui/controls/period_dlg.h"
#include "ui/controls/pickers.h"
#include "ui/framework/data_exchange.h"
#include "tests/support/scripted_answers.h"

namespace controls {
namespace {

// A dialog that records the commands it gets.
class RecordingDialog : public ui::CNewDialog {
 public:
  // Uses the period dialog because its template holds the check box kIdPeriodAllUntilToday that
  // the exchange below is bound to.
  RecordingDialog() : ui::CNewDialog(kDlgPeriod, nullptr) {}
  bool OnCommand(unsigned id) override {
    // Recorded before the base class sees it, so the entry is there whether or not the command is
    // handled.
    commands.push_back(id);
    return ui::CNewDialog::OnCommand(id);
  }
  void DoDataExchange(ui::CDataExchange* dx) override {
    DDX_NewCheckBox(dx, kIdPeriodAllUntilToday, state);
  }
  std::vector<unsigned> commands;
  // Starts outside the valid states 0 to 2, to show what the check box makes of such a value when
  // it loads.
  int state = 7;
};

void SendMouse(QWidget* w, QEvent::Type type, const QPoint& at) {
  // On release, Qt's buttons() no longer contains the button just let go, so the held buttons are
  // empty there while the causing button is still the left one.
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

TEST(OptionEntries, FortySlotsAndStringEntries) {
  OptionEntries entries;
  for (int i = 0; i < kOptionEntryCount; ++i) {
    EXPECT_EQ(entries.Add("Titel", "Text", "Link", i, 100 + i), i);
  }
  EXPECT_EQ(entries.Add("Titel", "Text", "Link", 0, 1), -1) << "a 41st entry is refused";
  OptionEntries parsed;
  EXPECT_EQ(parsed.AddFromText("Titel|Beschreibung|Mehr...", 2, 33000), 0);
  EXPECT_EQ(parsed.Slots()[0].link, "Mehr...");
  // The text must have three parts separated by bars; with two, nothing is added and the result is
  // -1.
  EXPECT_EQ(parsed.AddFromText("Titel|nur zwei", 2, 33000), -1);
}

TEST(OptionEntries, EqualPairsKeepRowsLevel) {
  OptionEntries entries;
  for (int i = 0; i < 4; ++i) entries.Add("T", "D", "L", -1, 1);
  auto& s = entries.Slots();
  s[0].height = 50;
  s[1].height = 80;
  s[2].height = 40;
  s[3].height = 30;
  // Entries 0 and 1 share a row and both take the larger height, 80. Entries 2 and 3 share the
  // next with 40, so the content is 80 + 40 = 120 high.
  OptionPlacement p = PlaceOptionEntries(s, true, false, 100);
  EXPECT_EQ(s[0].height, 80);
  EXPECT_EQ(p.top[2], 80);
  EXPECT_EQ(p.top[3], 80);
  EXPECT_TRUE(p.rightColumn[1]);
  EXPECT_EQ(p.contentHeight, 120);
  // The first call wrote the levelled heights back into the slots. In one column entry 3 therefore
  // starts at 80 + 80 + 40 = 200; with the original 50 for entry 0 it would be 170.
  p = PlaceOptionEntries(s, false, true, 500);
  EXPECT_EQ(p.top[3], 80 + 80 + 40);
  EXPECT_FALSE(p.rightColumn[1]);
  EXPECT_EQ(p.contentHeight, 500) << "at least the client height";
}

TEST(OptionEntries, ScrollSteps) {
  struct Case {
    int code, position, thumb, result;
  } cases[] = {{kScrollLineDown, 0, 0, 1},
               {kScrollLineUp, 0, 0, 0},
               {kScrollPageDown, 5, 0, 17},
               {kScrollPageDown, 95, 0, 100},
               {kScrollPageUp, 5, 0, 0},
               {kScrollThumbTrack, 5, 60, 60},
               {kScrollThumbPosition, 5, 160, 100},
               {8, 5, 0, 5}};
  // The range ends at 100 and a page is 12 steps: 5 becomes 17, while 95 stops at 100. Thumb
  // positions are absolute and clamped too, so 160 becomes 100. A code that isn't handled leaves
  // the position alone.
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollOptionList(c.code, c.position, 100, c.thumb), c.result) << c.code;
  }
}

TEST(OptionCtrl, LinkClickPostsTheCommandOfTheReleasedLink) {
  RecordingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* list = new COptionCtrl(&dialog);
  list->m_bOneColumn = true;
  // Only 120 pixels high, so that six entries in one column overflow and there is something to
  // scroll.
  list->setGeometry(0, 0, 400, 120);
  for (int i = 0; i < 6; ++i) {
    list->AddEntry("Eintrag " + std::to_string(i), "Eine Beschreibung des Eintrags.",
                   "Einstellen...", -1, 33100 + i);
  }
  list->EnsureLayout();
  EXPECT_GT(list->LargestScroll(), 0);
  list->Scroll(kScrollPageDown);
  EXPECT_EQ(list->ScrollPosition(), 12);
  // Back to the top before the link rectangles are read, so that both links to be clicked are in
  // view.
  list->Scroll(kScrollThumbTrack, 0);

  const auto& e0 = list->Entries().Slots()[0];
  const auto& e1 = list->Entries().Slots()[1];
  const QPoint first((e0.left + e0.right) / 2, (e0.top + e0.bottom) / 2);
  const QPoint second((e1.left + e1.right) / 2, (e1.top + e1.bottom) / 2);
  SendMouse(list, QEvent::MouseButtonPress, first);
  // Press and release hit different links, and the one under the release decides: entry 1 carries
  // 33100 + 1.
  SendMouse(list, QEvent::MouseButtonRelease, second);
  ui::ScriptedAnswers::RunPostedCommands();
  ASSERT_FALSE(dialog.commands.empty());
  EXPECT_EQ(dialog.commands.back(), 33101u);
}

TEST(CheckBox, StatesCycleAndExchange) {
  EXPECT_EQ(NextCheckBoxState(0, true), 1);
  EXPECT_EQ(NextCheckBoxState(1, true), 2);
  EXPECT_EQ(NextCheckBoxState(2, true), 0);
  EXPECT_EQ(NextCheckBoxState(1, false), 0);
  EXPECT_EQ(CheckBoxPicture(2, true), 8);
  EXPECT_EQ(CheckBoxPicture(1, false), 4);

  // Has to run before the dialog is created, since the controls are chosen while it is being
  // built. After the uninstall below, a new dialog gets the plain check box.
  InstallPickerControls();
  RecordingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* box = dynamic_cast<CNewCheckBox*>(dialog.GetDlgItem(kIdPeriodAllUntilToday));
  ASSERT_NE(box, nullptr);
  box->m_bThreeState = true;
  EXPECT_EQ(box->GetState(), 0) << "a value beyond 2 loads unchecked";
  for (int expected : {1, 2, 0}) {
    ui::ScriptedAnswers::ClickButton(dialog, kIdPeriodAllUntilToday);
    EXPECT_EQ(box->GetState(), expected);
    // Passing true copies from the control into the member; without this call dialog.state would
    // keep its old value.
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.state, expected) << "the owner reads the new state";
  }
  EXPECT_EQ(dialog.commands.back(), unsigned(kIdPeriodAllUntilToday));
  UninstallPickerControls();

  // A dialog skinned with the plain check box leaves the member alone.
  RecordingDialog plain;
  ASSERT_TRUE(plain.Create());
  plain.state = 5;
  ui::ScriptedAnswers::ClickButton(plain, kIdPeriodAllUntilToday);
  ASSERT_TRUE(plain.UpdateData(true));
  EXPECT_EQ(plain.state, 5);
}

}  // namespace
}  // namespace controls
