/*
 * Checks the timing and placement helpers of the arrow control, its press-and-hold behaviour, and
 * starting and stopping the animation. The hold test does not wait for a real timer: it calls
 * OnRepeatTimer itself and runs the posted commands before it reads the dialog's count.
 */
#include "ui/controls/spin_ctrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "ui/controls/animate_ctrl.h"
#include "ui/controls/core/spin_ctrl_timing.h"
#include "ui/controls/period_dlg.h"
#include "tests/support/scripted_answers.h"

namespace controls {
namespace {

// Counts commands with id 777, which the hold test gives its spin control, and still hands each
// command to the base class.
class CountingDialog : public ui::CNewDialog {
 public:
  CountingDialog() : ui::CNewDialog(kDlgPeriod, nullptr) {}
  bool OnCommand(unsigned id) override {
    if (id == 777) ++notifications;
    return ui::CNewDialog::OnCommand(id);
  }
  int notifications = 0;
};

// sendEvent delivers at once, so the control has handled the event on return. A release reports no
// button as held, because Qt leaves the button that caused it out of the held ones.
void SendMouse(QWidget* w, QEvent::Type type, const QPoint& at) {
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

TEST(SpinTiming, DelaysAndPlacement) {
  EXPECT_EQ(SpinFirstDelayMs(1), 500);
  EXPECT_EQ(SpinRepeatIntervalMs(31), 28);
  EXPECT_EQ(SpinFirstDelayMs(3), 1000);
  EXPECT_EQ(SpinRepeatIntervalMs(0), 400);
  struct Case {
    // The rows imply a pair of arrows 64 by 32: 100 wide leaves 36, all of it to the left for
    // align 2 and half (18) for align 1; 50 high leaves 18 or 9. A 40 by 20 area is too small, and
    // the position stays at 0, 0 instead of going negative.
    int align, width, height, x, y;
  } cases[] = {{4, 100, 50, 0, 0},  {1, 100, 50, 18, 9}, {2, 100, 50, 36, 0},
               {8, 100, 50, 0, 18}, {10, 40, 20, 0, 0},  {1, 40, 20, 0, 0}};
  for (const Case& c : cases) {
    // Starts at -1 because 0 is an expected result, so an output left unwritten shows up.
    int x = -1, y = -1;
    PlaceSpinArrows(c.align, c.width, c.height, x, y);
    EXPECT_EQ(x, c.x) << c.align;
    EXPECT_EQ(y, c.y) << c.align;
  }
}

TEST(SpinCtrl, HoldingAnArrowRepeatsWhileOnIt) {
  CountingDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* spin = new CNewSpinCtrl(&dialog);
  ui::SetDlgCtrlID(spin, 777);
  spin->setGeometry(0, 0, 64, 32);
  // Renders the control once, so it has been laid out and painted before ArrowRect is read.
  spin->grab();
  const QPoint right = spin->ArrowRect(1).center();
  SendMouse(spin, QEvent::MouseButtonPress, right);
  ui::ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(dialog.notifications, 1) << "one notification at once";
  EXPECT_EQ(spin->m_nHotArrow, 1);
  EXPECT_EQ(spin->RepeatInterval(), 500);
  spin->OnRepeatTimer();
  ui::ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(dialog.notifications, 2);
  EXPECT_EQ(spin->RepeatInterval(), 28);
  // Off both arrows the timer runs on without notifications.
  QMouseEvent away(QEvent::MouseMove, QPointF(200, 200), QPointF(200, 200), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(spin, &away);
  spin->OnRepeatTimer();
  ui::ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(dialog.notifications, 2);
  EXPECT_EQ(spin->m_nHotArrow, -1);
  QMouseEvent back(QEvent::MouseMove, QPointF(spin->ArrowRect(0).center()),
                   QPointF(spin->ArrowRect(0).center()), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(spin, &back);
  spin->OnRepeatTimer();
  ui::ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(dialog.notifications, 3);
  EXPECT_EQ(spin->m_nHotArrow, 0);
  // The release ends the repeat: interval and phase both go back to 0.
  SendMouse(spin, QEvent::MouseButtonRelease, right);
  EXPECT_EQ(spin->RepeatInterval(), 0);
  EXPECT_EQ(spin->m_nPhase, 0);
}

TEST(AnimateCtrl, StopWithoutRunReturnsAndFramesLoop) {
  CMyAnimateCtrl animation;
  // Stop comes before any Start, so a Stop that waited for a running animation would hang here.
  animation.Stop();
  EXPECT_FALSE(animation.IsRunning());
  animation.LoadFrames();
  EXPECT_EQ(animation.FrameCount(), 11);
  EXPECT_EQ(animation.CurrentFrame(), 0);
  ASSERT_TRUE(animation.Start());
  EXPECT_FALSE(animation.Start()) << "already running";
  animation.Stop();
  EXPECT_FALSE(animation.IsRunning());
}

}  // namespace
}  // namespace controls
