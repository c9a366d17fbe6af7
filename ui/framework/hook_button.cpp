/*
 * Tells listed windows that the cursor has left them, by watching the mouse events of the whole
 * application. The tracker, the window pointers and the event filter sit in one shared HookState:
 * registering adds to it and installs the filter, and the filter goes when the tracker is empty.
 * Each watched event runs ExamineMouseMove, which asks the tracker which windows were left and
 * posts them a mouse move. HookButton enters itself in Subclass and takes itself out when
 * destroyed.
 */
#include "ui/framework/hook_button.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "ui/controls/core/mouse_leave_hook.h"
#include "ui/framework/command_target.h"

namespace ui {
namespace {

// The watcher: sees every cursor move of the application's windows.
class MouseLeaveFilter : public QObject {
 public:
  // Leave carries no position, so the cursor is asked for it. The base call returns false, so
  // events go on to their receivers.
  bool eventFilter(QObject* object, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
        HookButton::ExamineMouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
      case QEvent::Enter:
      case QEvent::Leave:
      case QEvent::HoverMove:
        HookButton::ExamineMouseMove(QCursor::pos());
        break;
      default:
        break;
    }
    return QObject::eventFilter(object, event);
  }
};

struct HookState {
  CMouseLeaveTracker tracker;
  // The live windows behind the tracker's ids.
  std::map<CMouseLeaveTracker::WindowId, QPointer<QWidget>> windows;
  std::unique_ptr<MouseLeaveFilter> filter;
};

HookState& State() {
  static HookState state;
  return state;
}

// The address serves as a key and is not dereferenced, so the id of a destroyed window can still
// be removed.
CMouseLeaveTracker::WindowId IdOf(const QWidget* window) {
  return reinterpret_cast<CMouseLeaveTracker::WindowId>(window);
}

void RemoveHookIfEmpty() {
  HookState& s = State();
  if (s.tracker.Count() != 0 || !s.filter) return;
  if (qApp) qApp->removeEventFilter(s.filter.get());
  s.filter.reset();
}

// Drops the entries of windows that no longer exist.
void DropDeadWindows() {
  HookState& s = State();
  for (auto it = s.windows.begin(); it != s.windows.end();) {
    if (it->second.isNull()) {
      // Each call takes out one entry, so the empty loop runs until a window registered several
      // times is gone.
      while (s.tracker.Unregister(it->first)) {
      }
      it = s.windows.erase(it);
    } else {
      ++it;
    }
  }
  RemoveHookIfEmpty();
}

}  // namespace

HookButton::HookButton(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

HookButton::~HookButton() {
  // A destroyed window must not stay behind in the list.
  HookState& s = State();
  while (s.tracker.Unregister(IdOf(this))) {
  }
  s.windows.erase(IdOf(this));
  RemoveHookIfEmpty();
}

bool HookButton::Subclass(int id, QWidget* dialog) {
  QWidget* plain = GetDlgItem(dialog, id);
  if (!plain || plain == this) return plain == this;
  setParent(dialog);
  CopyTemplateState(plain, this);
  stackUnder(plain);
  // The plain control is needed above for its state and its place in the stacking order, so it is
  // deleted after both.
  delete plain;
  if (!IsHooked(this)) RegisterMouseHook(this);
  return true;
}

// Without an application object the entry is still listed, and a later call installs the filter.
void HookButton::RegisterMouseHook(QWidget* window) {
  HookState& s = State();
  if (!s.filter && qApp) {
    s.filter = std::make_unique<MouseLeaveFilter>();
    qApp->installEventFilter(s.filter.get());
  }
  if (!window) return;
  s.tracker.Register(IdOf(window));
  s.windows[IdOf(window)] = window;
}

void HookButton::UnregisterMouseHook(QWidget* window) {
  HookState& s = State();
  if (!window) {
    s.tracker.Clear();
    s.windows.clear();
  } else {
    s.tracker.Unregister(IdOf(window));
    if (s.tracker.CountOf(IdOf(window)) == 0) s.windows.erase(IdOf(window));
  }
  DropDeadWindows();
  RemoveHookIfEmpty();
}

bool HookButton::IsMouseHookActive() {
  // Sweeping first keeps a hook held just by destroyed windows from counting as active.
  DropDeadWindows();
  return State().filter != nullptr;
}

bool HookButton::IsHooked(const QWidget* window) { return HookEntryCount(window) > 0; }

int HookButton::HookEntryCount(const QWidget* window) {
  return window ? State().tracker.CountOf(IdOf(window)) : 0;
}

bool HookButton::IsCursorInside(const QWidget* window) {
  return window && State().tracker.IsInside(IdOf(window));
}

void HookButton::ExamineMouseMove(const QPoint& globalPos) {
  HookState& s = State();
  if (!s.filter) return;
  const auto rectOf = [&s](CMouseLeaveTracker::WindowId id) {
    const auto it = s.windows.find(id);
    if (it == s.windows.end() || it->second.isNull()) return LeaveRect{};
    QWidget* w = it->second;
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    // Right and bottom lie one past the last pixel: a window 100 wide at 50 gives 50 to 150.
    return LeaveRect{origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height()};
  };
  for (CMouseLeaveTracker::WindowId id :
       s.tracker.OnMouseMove(globalPos.x(), globalPos.y(), rectOf)) {
    const auto it = s.windows.find(id);
    if (it == s.windows.end() || it->second.isNull()) continue;
    QWidget* w = it->second;
    const QPoint local = w->mapFromGlobal(globalPos);
    // Posted, not sent, so the handler runs after this loop and cannot change the list under it.
    // Qt owns and deletes the event. With the window at x 200 and the cursor at 190, the local x
    // is -10.
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseMove, QPointF(local), QPointF(globalPos), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier));
  }
}

void HookButton::SetCaptionText(const std::string& text) {
  m_strWindowText = text;
  update();
}

void HookButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawItem(painter);
}

}  // namespace ui
