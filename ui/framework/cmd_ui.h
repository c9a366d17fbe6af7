#pragma once
// Command states. An idle pass asks a command target, for each command a
// control or menu item shows, whether the command is enabled, checked or has
// a new text; a target that knows the command answers through CCmdUI.

#include <string>

class QWidget;

namespace ui {

// The state of one command as its target answers it.
class CCmdUI {
 public:
  explicit CCmdUI(unsigned id) : m_nID(id) {}

  void Enable(bool on = true) {
    m_bEnabled = on;
    m_bEnableSet = m_bHandled = true;
    if (on) m_strReason.clear();
  }
  // Disables the command and says why (shown as its tool tip in bars and
  // menus).
  void Disable(const std::string& reason) {
    Enable(false);
    m_strReason = reason;
  }
  // 0 unchecked, 1 checked, 2 indeterminate.
  void SetCheck(int check = 1) {
    m_nCheck = check;
    m_bCheckSet = m_bHandled = true;
  }
  void SetText(const std::string& text) {
    m_strText = text;
    m_bTextSet = m_bHandled = true;
  }

  unsigned m_nID;
  bool m_bEnabled = true;
  int m_nCheck = 0;
  std::string m_strText;
  std::string m_strReason;  // why a disabled command is disabled ("" = not said)
  bool m_bEnableSet = false;
  bool m_bCheckSet = false;
  bool m_bTextSet = false;
  bool m_bHandled = false;
};

// A window that answers command-state questions.
class ICommandUpdater {
 public:
  virtual ~ICommandUpdater() = default;
  // Fills `cmd` for the command `cmd.m_nID`; returns true when the target
  // knows the command (a target may know a command without changing state).
  virtual bool OnUpdateCommand(CCmdUI& cmd) = 0;
};

// Asks `target` for the state of every direct child of `dialog` that has a
// positive dialog id and applies what it answers (enabled, checked, text).
// Controls the target does not know keep their state. Returns the number of
// controls whose state changed.
int UpdateDialogControls(QWidget* dialog, ICommandUpdater* target);

}  // namespace ui
