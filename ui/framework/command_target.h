#pragma once
// Commands between windows. A page, dialog or frame that handles command ids
// implements ICommandTarget; a control "posts" a command to the nearest
// ancestor that does, as a queued call, so the command arrives after the
// current event like a posted window message.

#include <QWidget>
#include <functional>

namespace ui {

class ICommandTarget {
 public:
  virtual ~ICommandTarget() = default;
  // Handles command `id`; returns true when it was handled.
  virtual bool OnCommand(unsigned id) = 0;
};

// The dialog item id of a control (0 when none was set).
int GetDlgCtrlID(const QWidget* control);
void SetDlgCtrlID(QWidget* control, int id);

// The nearest of `from`'s ancestors (not `from` itself) that implements
// ICommandTarget; null when none does.
ICommandTarget* FindCommandTarget(QWidget* from);

// Queues command `id` for `target` (a widget implementing ICommandTarget);
// dropped when the target is destroyed before the queue runs. `handled`
// (when given) runs when the target has handled the command, with every
// message and dialog the command opened closed again.
void PostCommand(QWidget* target, unsigned id, std::function<void()> handled = {});

// Queues command `id` for the nearest command target above `from`; false
// when there is none.
bool PostCommandToParent(QWidget* from, unsigned id, std::function<void()> handled = {});

}  // namespace ui
