/*
 * Tests mouse-leave detection in two layers. CMouseLeaveTracker is fed points and a function that
 * gives each window's rectangle, and returns the windows the cursor has just left. HookButton
 * applies the same idea to real widgets: ExamineMouseMove takes a global point and posts a move to
 * the widget that was left, so the tests run processEvents before they look at the result. The
 * hook's list is shared by the process, which is why the widget tests empty it before they
 * register anything.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "ui/controls/core/mouse_leave_hook.h"
#include "ui/framework/hook_button.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

// The right and bottom values are exclusive, so x = 10 belongs to window 2 alone and the two
// windows touch without overlapping. Any id other than 1 gets window 2's rectangle.
LeaveRect RectOfTwo(CMouseLeaveTracker::WindowId id) {
  // Window 1 covers x 0..9, window 2 x 10..19, both y 0..9.
  return id == 1 ? LeaveRect{0, 0, 10, 10} : LeaveRect{10, 0, 20, 10};
}

TEST(MouseLeaveTracker, ReportsTheWindowTheCursorLeftOnce) {
  CMouseLeaveTracker t;
  t.Register(1);
  t.Register(2);
  struct Step {
    int x, y;
    std::vector<CMouseLeaveTracker::WindowId> left;
  } steps[] = {
      {5, 5, {}},                   // into 1
      {5, 5, {}},                   // the same point again: nothing
      {15, 5, {1}},                 // directly from 1 into 2: only 1 hears of it
      {16, 5, {}},                  // moving inside 2
      {50, 50, {2}}, {60, 50, {}},  // outside and not inside before: nothing
  };
  // The steps depend on each other: the tracker remembers who was inside after the previous point,
  // so reordering them changes the expected lists.
  for (const Step& s : steps) {
    EXPECT_EQ(t.OnMouseMove(s.x, s.y, RectOfTwo), s.left) << s.x << "," << s.y;
  }
}

TEST(MouseLeaveTracker, EdgesFollowTheRectangleRules) {
  CMouseLeaveTracker t;
  t.Register(1);
  // (9, 9) is the last point inside window 1, whose rectangle ends at 10. One pixel further right
  // already counts as leaving.
  t.OnMouseMove(9, 9, RectOfTwo);
  EXPECT_TRUE(t.IsInside(1)) << "left and top inclusive";
  EXPECT_EQ(t.OnMouseMove(10, 9, RectOfTwo), std::vector<CMouseLeaveTracker::WindowId>{1})
      << "right exclusive";
}

TEST(MouseLeaveTracker, DuplicateEntriesAndUnregistration) {
  CMouseLeaveTracker t;
  t.Register(1);
  t.Register(1);
  EXPECT_EQ(t.CountOf(1), 2);
  t.OnMouseMove(5, 5, RectOfTwo);
  // An id registered twice is reported twice, once per entry. Unregister then takes away one entry
  // at a time, so the count falls from 2 to 1.
  EXPECT_EQ(t.OnMouseMove(50, 5, RectOfTwo), (std::vector<CMouseLeaveTracker::WindowId>{1, 1}));
  EXPECT_TRUE(t.Unregister(1));
  EXPECT_EQ(t.CountOf(1), 1);
  EXPECT_FALSE(t.Unregister(7));
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
}

// A hover control: it tracks the mouse, as every hooked control does.
class MoveRecorder : public QWidget {
 public:
  explicit MoveRecorder(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
  std::vector<QPoint> moves;

 protected:
  // Stores widget coordinates, which are negative or beyond the size when the posted point lies
  // outside.
  void mouseMoveEvent(QMouseEvent* event) override { moves.push_back(event->position().toPoint()); }
};

TEST(MouseLeaveHook, PostsOneMoveWithTheOutsidePointToTheWindowLeft) {
  // A null window empties the whole list, so entries from an earlier test can't receive moves
  // here.
  HookButton::UnregisterMouseHook(nullptr);
  QWidget top;
  top.setGeometry(100, 100, 300, 200);
  auto* a = new MoveRecorder(&top);
  auto* b = new MoveRecorder(&top);
  a->setGeometry(50, 50, 40, 20);
  top.show();
  b->setGeometry(90, 50, 40, 20);
  HookButton::RegisterMouseHook(a);
  HookButton::RegisterMouseHook(b);
  ASSERT_TRUE(HookButton::IsMouseHookActive());
  // Asked of the widget and not computed from 100 + 50, because a window manager may place the
  // window elsewhere.
  const QPoint aOrigin = a->mapToGlobal(QPoint(0, 0));

  HookButton::ExamineMouseMove(aOrigin + QPoint(5, 5));
  EXPECT_TRUE(HookButton::IsCursorInside(a));
  // a is 40 wide and b starts right at its edge, so x = 45 is 5 pixels into b. The move posted to
  // a keeps a's own coordinates, hence (45, 5).
  HookButton::ExamineMouseMove(aOrigin + QPoint(45, 5));  // into b
  QApplication::processEvents();
  EXPECT_EQ(a->moves, std::vector<QPoint>{QPoint(45, 5)});
  EXPECT_TRUE(b->moves.empty()) << "b gets its moves from the system, not from the hook";
  EXPECT_TRUE(HookButton::IsCursorInside(b));

  // Leaving b to the upper left gives negative coordinates.
  const QPoint bOrigin = b->mapToGlobal(QPoint(0, 0));
  HookButton::ExamineMouseMove(bOrigin + QPoint(-100, -7));
  // After the first of these points b no longer counts as inside, so the second has no window to
  // report.
  HookButton::ExamineMouseMove(bOrigin + QPoint(-100, -7));  // seen twice: nothing more
  QApplication::processEvents();
  EXPECT_EQ(b->moves, std::vector<QPoint>{QPoint(-100, -7)});
  EXPECT_EQ(a->moves.size(), 1u) << "a was not entered again";
  HookButton::UnregisterMouseHook(nullptr);
}

TEST(MouseLeaveHook, TabStripLosesItsHoverWhenTheCursorLeaves) {
  HookButton::UnregisterMouseHook(nullptr);
  QWidget top;
  top.setGeometry(0, 0, 400, 200);
  auto* tabs = new CMyTabCtrl(&top);
  tabs->setGeometry(10, 10, 300, 30);
  tabs->m_bHoverTracking = 1;
  SetWindowCaption(tabs, "Eins|Zwei");
  top.show();
  tabs->LayoutTabs();
  const BarRect first = tabs->TabRect(0);
  const QPoint inside((first.left + first.right) / 2, (first.top + first.bottom) / 2);
  QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(tabs->mapToGlobal(inside)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // Sets the hover and also lets the hook learn that the cursor is inside; without that there
  // would be nothing to leave.
  QApplication::sendEvent(tabs, &move);  // the system's move, seen by the hook as well
  ASSERT_EQ(tabs->m_nHot, 0);
  // The strip is 30 high, so y = 150 in its coordinates is well below it.
  HookButton::ExamineMouseMove(tabs->mapToGlobal(QPoint(inside.x(), 150)));
  QApplication::processEvents();
  EXPECT_EQ(tabs->m_nHot, -1) << "the posted move outside cleared the hover";
}

TEST(MouseLeaveHook, HookLivesWhileAnyEntryRemains) {
  HookButton::UnregisterMouseHook(nullptr);
  EXPECT_FALSE(HookButton::IsMouseHookActive());
  QWidget window;
  HookButton::RegisterMouseHook(&window);
  HookButton::RegisterMouseHook(&window);
  EXPECT_EQ(HookButton::HookEntryCount(&window), 2);
  HookButton::UnregisterMouseHook(&window);
  EXPECT_TRUE(HookButton::IsMouseHookActive()) << "the second entry keeps the hook";
  HookButton::UnregisterMouseHook(&window);
  EXPECT_FALSE(HookButton::IsMouseHookActive());
  HookButton::RegisterMouseHook(&window);
  EXPECT_TRUE(HookButton::IsMouseHookActive()) << "installed again";
  // Registering null must add no entry; otherwise removing the window in the next step would not
  // end the hook.
  HookButton::RegisterMouseHook(nullptr);
  HookButton::UnregisterMouseHook(&window);
  EXPECT_FALSE(HookButton::IsMouseHookActive());
  {
    // The widget is destroyed at the end of the block without an Unregister call, and its entry
    // must go with it.
    QWidget gone;
    HookButton::RegisterMouseHook(&gone);
  }
  EXPECT_FALSE(HookButton::IsMouseHookActive()) << "a destroyed window leaves the list";
}

}  // namespace
}  // namespace ui
