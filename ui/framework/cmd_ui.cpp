/*
 * Carries command states from a target into the child controls of a dialog, taking a control's
 * dialog id as the command id. A state is written only where it differs, and a control with
 * several changes counts once.
 */
#include "ui/framework/cmd_ui.h"

#include <QAbstractButton>
#include <QWidget>

#include "ui/framework/command_target.h"
#include "ui/framework/template_controls.h"

namespace ui {

int UpdateDialogControls(QWidget* dialog, ICommandUpdater* target) {
  if (!dialog || !target) return 0;
  int changed = 0;
  for (QObject* object : dialog->children()) {
    auto* control = qobject_cast<QWidget*>(object);
    if (!control || control->isWindow()) continue;
    const int id = GetDlgCtrlID(control);
    if (id <= 0) continue;
    CCmdUI cmd(static_cast<unsigned>(id));
    // A target may know a command yet set nothing, which leaves the control alone.
    if (!target->OnUpdateCommand(cmd) || !cmd.m_bHandled) continue;
    bool any = false;
    if (cmd.m_bEnableSet && control->isEnabled() != cmd.m_bEnabled) {
      control->setEnabled(cmd.m_bEnabled);
      any = true;
    }
    if (cmd.m_bCheckSet) {
      if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Indeterminate (2) shows as checked, because the button is given only two states here.
        const bool checked = cmd.m_nCheck != 0;
        if (!button->isCheckable()) button->setCheckable(true);
        if (button->isChecked() != checked) {
          button->setChecked(checked);
          any = true;
        }
      }
    }
    if (cmd.m_bTextSet && GetWindowCaption(control) != cmd.m_strText) {
      SetWindowCaption(control, cmd.m_strText);
      any = true;
    }
    if (any) ++changed;
  }
  return changed;
}

}  // namespace ui
