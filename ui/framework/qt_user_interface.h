#pragma once
// The Qt side of the core's user-interface interfaces: messages through the
// program's message box, file dialogs, the choice from a list, the clipboard, opening documents and
// links with the desktop, and the period popup and dialog. Installed at
// start-up (InstallQtUserInterface).

#include <string>
#include <vector>

#include "foundation/period.h"
#include "foundation/user_interface.h"

namespace ui {

class QtUserInterface final : public foundation::IUserInterface, public foundation::IPeriodUi {
 public:
  int ShowMessage(const std::string& text, unsigned flags) override;
  void ShowFileError(const std::string& path, int errorNumber) override;
  bool ShowFileDialog(foundation::FileDialogRequest& request) override;
  int ChooseFromList(const std::string& text, const std::vector<std::string>& entries) override;
  bool CopyTextToClipboard(const std::string& text) override;
  bool OpenWithDesktop(const std::string& pathOrUrl) override;

  bool EditPeriod(void* owner, foundation::PeriodDialogValues& values) override;
  int TrackPeriodChoice(void* owner, const std::vector<foundation::PeriodChoiceItem>& items, int x,
                        int y) override;
};

// Runs the period dialog of the control library for `owner` with `values`;
// true on OK with the edited values.
using PeriodDialogRunner = bool (*)(void* owner, foundation::PeriodDialogValues& values);
// Installs the period dialog (null: the dialog counts as dismissed).
void SetPeriodDialogRunner(PeriodDialogRunner runner);

// The filter of a file dialog ("desc|pattern|...||") in Qt's form
// ("desc (pattern);;..."); patterns separated by ";" are joined by blanks.
std::string ToQtFileFilter(const std::string& filter);

// Installs one program-wide QtUserInterface as the user interface and the
// period interface, the receipt-program options dialog and the flat link
// menus of the rich-text labels.
void InstallQtUserInterface();

}  // namespace ui
