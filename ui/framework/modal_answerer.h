#pragma once
// The seam through which tests answer modal dialogs, message boxes and popup
// menus: when an answerer is installed, a dialog that is about to run its
// modal loop, and a popup menu that is about to be tracked, ask it first.
// The program itself never installs one.

#include <string>
#include <vector>

#include "foundation/user_interface.h"

namespace ui {

class CNewDialog;

// One entry of a popup menu as the answerer sees it.
struct MenuEntryShown {
  std::string text;  // "" for a separator
  bool separator = false;
  bool isDefault = false;
  bool enabled = true;  // false for a greyed entry, which cannot be chosen
  bool checked = false;
};

class IModalAnswerer {
 public:
  virtual ~IModalAnswerer() = default;
  // `dialog` is built, initialised and shown, its modal loop not yet run.
  // True when the answerer answered it: `result` is then what the dialog
  // returns. False lets the modal loop run.
  virtual bool AnswerDialog(CNewDialog& dialog, int& result) = 0;
  // A popup menu with `entries` is about to open. True when answered:
  // `chosen` is the index of the chosen entry, -1 when dismissed.
  virtual bool AnswerMenu(const std::vector<MenuEntryShown>& entries, int& chosen) = 0;
  // A file dialog for `request` is about to open. True when answered:
  // `accepted` says whether a file was chosen (then in `request.path`).
  virtual bool AnswerFileDialog(foundation::FileDialogRequest& request, bool& accepted) {
    return false;
  }
};

// The installed answerer (not owned); null when none.
IModalAnswerer* GetModalAnswerer();
void SetModalAnswerer(IModalAnswerer* answerer);

}  // namespace ui
