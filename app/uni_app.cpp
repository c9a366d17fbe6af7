#include "app/uni_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "app/core/app_info.h"
#include "app/core/startup_sequence.h"
#include "app/look_settings.h"
#include "app/page_registry.h"
#include "foundation/date.h"
#include "foundation/folders.h"
#include "foundation/ini_settings.h"
#include "foundation/language_file.h"
#include "foundation/program_settings.h"
#include "platform/registry.h"
#include "ui/framework/look.h"

namespace app {

CUniApp::CUniApp() = default;
CUniApp::~CUniApp() = default;

bool CUniApp::InitInstance() {
  const CAppInfo& info = GetAppInfo();
  m_strCloudLogin = GetCloudLoginAddress();
  ui::SetUiStyle(0, info.dialogStyle);
  if (!info.languageFileName.empty()) foundation::LoadLanguageSettings(info.languageFileName);
  // The profile keeps the program's folder (the folder of its read-only
  // data, which on this system is where the executable lies).
  const std::string key = BuildRegistryKeyPath(foundation::kProductKey);
  if (platform::ReadRegistryString(key, "Path").empty()) {
    platform::WriteRegistryString(key, "Path", foundation::GetProgramDirectory());
  }
  RegisterFrameworkCommandImages();
  return true;
}

bool CUniApp::RunStartupSequence() {
  RegisterMetroCommandImages();
  foundation::CUniStammdaten settings;
  foundation::CDate today;
  today.SetToday();
  const CAppInfo& info = GetAppInfo();
  return RunStartupChecks(settings, today, info.autoUpdateAllowed, info.executableName);
}

int CUniApp::ExitInstance() {
  OnlineStartup().WriteCloudTableCaches();
  if (ui::IsRestartRequested()) RestartProgram();
  return 0;
}

void CUniApp::OnIdle() {
  if (m_pMainWnd && m_pMainWnd->GetChildFrame()) m_pMainWnd->OnIdle();
}

void CUniApp::RestartProgram() {
  const QString program = QCoreApplication::applicationFilePath();
  if (!program.isEmpty()) QProcess::startDetached(program, {}, QDir::currentPath());
}

void CUniApp::DestroyMainWindow() { m_pMainWnd.reset(); }

ui::CMainChildDlg* CUniApp::CreateOptionsPage() { return BuildRegisteredPage(ui::kOptionsPage); }
ui::CMainChildDlg* CUniApp::CreatePrintPage() { return BuildRegisteredPage(ui::kPrintPage); }

unsigned CUniApp::ProductNumber() const { return GetProductNumber(); }
bool CUniApp::IsCloudDriveOnline() const { return OnlineStartup().IsCloudConnected(); }
std::string CUniApp::LanguageFileName() const { return GetAppInfo().languageFileName; }
std::string CUniApp::WebAddress() const { return GetMakerWebAddress(); }

}  // namespace app
