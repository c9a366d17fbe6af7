#pragma once
// The narrow interface through which the core (foundation/, data/) asks the
// user something or shows a message. The Qt layer installs its implementation
// at start-up; tests install a scripted fake that answers and records.

#include <string>

namespace foundation {

class IUserInterface {
 public:
  virtual ~IUserInterface() = default;

  // Shows a text with markup in the program's message box. `flags` are the
  // message-box flags of platform/ (buttons, icon, default button). Returns
  // the code of the button chosen (1 OK, 2 Cancel, 6 Yes, 7 No, ...).
  virtual int ShowMessage(const std::string& text, unsigned flags) = 0;

  // Shows the file-error message for `path` with the system's error text
  // for `errorNumber` (an errno value).
  virtual void ShowFileError(const std::string& path, int errorNumber) = 0;
};

// The installed implementation; never null (a silent default that answers
// every question with its first button until one is installed).
IUserInterface& UserInterface();

// Installs `ui` (not owned; must outlive its use). Null restores the default.
void SetUserInterface(IUserInterface* ui);

}  // namespace foundation
