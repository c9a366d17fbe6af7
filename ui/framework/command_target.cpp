/*
 * Brings a command id from a control to the nearest handling ancestor, by way of Qt's event queue.
 * The search runs at once, while OnCommand runs later from the event loop, so callers must not
 * expect its effects on return.
 */
#include "ui/framework/command_target.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariant>

namespace ui {
namespace {
constexpr const char* kDlgIdProperty = "taldorDlgCtrlId";
}

int GetDlgCtrlID(const QWidget* control) {
  return control ? control->property(kDlgIdProperty).toInt() : 0;
}

void SetDlgCtrlID(QWidget* control, int id) {
  if (control) control->setProperty(kDlgIdProperty, id);
}

ICommandTarget* FindCommandTarget(QWidget* from) {
  for (QWidget* w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* target = dynamic_cast<ICommandTarget*>(w)) return target;
  }
  return nullptr;
}

void PostCommand(QWidget* target, unsigned id, std::function<void()> handled) {
  if (!target || !dynamic_cast<ICommandTarget*>(target)) return;
  QPointer<QWidget> guard(target);
  QMetaObject::invokeMethod(
      target,
      [guard, id, handled = std::move(handled)] {
        // An empty guard casts to null and skips the call. The lambda owns `handled`, which still
        // runs if OnCommand destroys the target.
        if (auto* handler = dynamic_cast<ICommandTarget*>(guard.data())) handler->OnCommand(id);
        if (handled) handled();
      },
      Qt::QueuedConnection);
}

bool PostCommandToParent(QWidget* from, unsigned id, std::function<void()> handled) {
  ICommandTarget* target = FindCommandTarget(from);
  if (!target) return false;
  // The target was found as a QWidget, so this cross-cast back succeeds.
  PostCommand(dynamic_cast<QWidget*>(target), id, std::move(handled));
  return true;
}

}  // namespace ui
