#include "app/update_startup.h"

#include <QApplication>

#include "app/core/app_info.h"
#include "app/core/cloud_state.h"
#include "app/core/http_client.h"
#include "app/core/update_check.h"
#include "app/download_dialog.h"
#include "app/news_dialog.h"
#include "foundation/folders.h"
#include "ui/framework/dialog_results.h"

namespace app {

UpdateProgram CurrentUpdateProgram() {
  UpdateProgram program;
  program.serverAddress = GetHomeWebAddress();
  program.makerAddress = WithoutTrailingSlash(GetMakerWebAddress());
  program.product = static_cast<int>(GetProductNumber());
  program.version = GetVersionNumber();
  return program;
}

bool OnlineStartupServices::RunAutomaticUpdateCheck(const std::string& executableName) {
  const UpdateProgram program = CurrentUpdateProgram();
  return app::RunAutomaticUpdateCheck(
      executableName, foundation::GetProgramDirectory(), program,
      MakeDialogDownloader(QApplication::activeWindow(), program.serverAddress));
}

bool OnlineStartupServices::ShowNewsIfPending() {
  if (GetServerNews().text.empty()) return false;
  UniNewsDlg dialog(QApplication::activeWindow(), static_cast<int>(GetProductNumber()));
  return dialog.DoModal() == ui::kIdOk;
}

bool OnlineStartupServices::IsCloudConnected() const { return GetCloudConnection().m_nActive == 1; }

CloudUsageValues OnlineStartupServices::CloudUsage() const {
  const app::CloudUsage& usage = GetCloudUsage();
  CloudUsageValues values;
  values.usedA = static_cast<int64_t>(usage.m_nUsedA);
  values.limitA = static_cast<int64_t>(usage.m_nLimitA);
  values.usedB = static_cast<int64_t>(usage.m_nUsedB);
  values.limitB = static_cast<int64_t>(usage.m_nLimitB);
  values.usedC = usage.m_nUsedC;
  values.limitC = usage.m_nLimitC;
  return values;
}

void OnlineStartupServices::OpenCloudDrivePage(int page) { app::OpenCloudDrivePage(page); }

void OnlineStartupServices::WriteCloudTableCaches() { GetCloudSettings().WriteTableCaches(); }

void InstallOnlineServices() {
  static OnlineStartupServices services;
  GetCloudSettings().Load();
  GetCloudConnection().m_strUser = GetCloudSettings().m_strUser;
  SetOnlineStartup(&services);
}

}  // namespace app
