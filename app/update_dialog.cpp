/*
 * Runs the update settings dialog and acts on how it was closed. The stored setting fills the
 * check box, and OK leads either to a manual check or to a new allowance for the running program.
 * The result is true just when the manual check returns true.
 */
#include "app/update_dialog.h"

#include "app/core/app_info.h"
#include "app/core/update_check.h"
#include "app/download_dialog.h"
#include "app/update_startup.h"
#include "foundation/ini_settings.h"
#include "ui/framework/data_exchange.h"

namespace app {

CUniUpdateDlg::CUniUpdateDlg(QWidget* parent) : CNewDialog(kUpdateDialog, parent) {}

void CUniUpdateDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Check(dx, kIdAutoUpdateCheck, m_nAutoUpdate);
}

bool CUniUpdateDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdCheckNow)) {
    m_nCheckNow = 1;
    EndDialog(ui::kIdOk);
    return true;
  }
  return CNewDialog::OnCommand(id);
}

bool ShowAutoUpdateDialog(QWidget* parent, const std::string& updateFile,
                          const UpdateProgram& program) {
  foundation::CUniStammdaten settings;
  const int stored = ReadAutoUpdateSetting(settings);
  CUniUpdateDlg dialog(parent);
  // The check box knows 0 and 1 alone, so a stored value of 2 would show as 1.
  dialog.m_nAutoUpdate = stored != 0 ? 1 : 0;
  if (dialog.DoModal() != ui::kIdOk) return false;
  // The setting is written when the choice differs from the flag the program
  // runs with (which follows the setting, or an earlier choice of this run).
  if (dialog.m_nAutoUpdate != GetAppInfo().autoUpdateAllowed) {
    settings.PutGlobalInt("AutoUpdateService", dialog.m_nAutoUpdate);
  }
  // This block returns on both paths, so a manual check leaves the allowance in the application
  // information unchanged; plain OK goes on to set it.
  if (dialog.m_nCheckNow == 1) {
    if (updateFile.empty()) return false;
    return RunManualUpdateCheck(updateFile, program,
                                MakeDialogDownloader(parent, program.serverAddress));
  }
  GetAppInfo().autoUpdateAllowed = dialog.m_nAutoUpdate;
  return false;
}

bool ShowAutoUpdateDialog(QWidget* parent) {
  return ShowAutoUpdateDialog(parent, GetAppInfo().executableName, CurrentUpdateProgram());
}

}  // namespace app
