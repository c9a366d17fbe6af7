#pragma once
// `CUniUpdateDlg` (dialog 24682): switches the automatic update check on or
// off and starts a check by hand; `ShowAutoUpdateDialog` runs it from the
// settings.

#include <string>

#include "app/core/update_flow.h"
#include "ui/framework/new_dialog.h"

namespace app {

inline constexpr unsigned kUpdateDialog = 24682;
inline constexpr int kIdAutoUpdateCheck = 49288;
inline constexpr int kIdCheckNow = 49360;

class CUniUpdateDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniUpdateDlg(QWidget* parent = nullptr);

  void DoDataExchange(ui::CDataExchange* dx) override;
  // "Jetzt prüfen...": check now = 1 and OK without reading the controls,
  // so a change of the check box in the same opening is not taken over.
  bool OnCommand(unsigned id) override;

  int m_nAutoUpdate = 1;
  int m_nCheckNow = 0;
};

// Shows the dialog with "AutoUpdateService" (GLOBAL, empty = on); on OK
// stores a changed check box. With "Jetzt prüfen..." and a non-empty
// `updateFile` runs the manual check and returns its result; after plain OK
// the check box becomes the application information's update allowance.
// False otherwise.
bool ShowAutoUpdateDialog(QWidget* parent, const std::string& updateFile,
                          const UpdateProgram& program);
// The same for this program (executable name and update facts from the
// application information).
bool ShowAutoUpdateDialog(QWidget* parent);

}  // namespace app
