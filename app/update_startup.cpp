/*
 * Connects the start-up sequence with the update server, the news dialog and the cloud objects. An
 * automatic check starts on a worker thread, which fetches the answer and queues the rest to the
 * application's thread; there the answer is finished, pending news are shown and the callback
 * runs. InstallOnlineServices has to run before the sequence asks for these services.
 */
#include "app/update_startup.h"

#include <QApplication>
#include <QMetaObject>
#include <thread>

#include "app/core/app_info.h"
#include "app/core/cloud_state.h"
#include "app/core/http_client.h"
#include "app/core/update_check.h"
#include "app/download_dialog.h"
#include "app/news_dialog.h"
#include "foundation/folders.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/new_frame.h"

namespace app {
namespace {

// The first main frame among the top-level widgets gets the exit command; without one, nothing is
// posted.
void PostExitToMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* frame = dynamic_cast<ui::CNewFrame*>(widget)) {
      ui::PostCommand(frame, ui::kCmdAppExit);
      return;
    }
  }
}

}  // namespace

UpdateProgram CurrentUpdateProgram() {
  UpdateProgram program;
  program.serverAddress = GetHomeWebAddress();
  program.makerAddress = WithoutTrailingSlash(GetMakerWebAddress());
  program.product = static_cast<int>(GetProductNumber());
  program.version = GetVersionNumber();
  return program;
}

bool OnlineStartupServices::RunAutomaticUpdateCheck(const std::string& executableName) {
  // From a folder that does not qualify, no server is asked and `m_answered` does not run.
  if (!MayCheckForUpdatesFrom(foundation::GetProgramDirectory())) return false;
  const UpdateProgram program = CurrentUpdateProgram();
  // The server is asked on a worker of its own (detached: a server that
  // never answers must not hold the program's end either); the answer is
  // taken on the user-interface thread, so the window never waits for it.
  std::thread([this, program, executableName] {
    UpdateQueryResult result = FetchUpdateAnswer(program);
    QCoreApplication* app = QCoreApplication::instance();
    // Once the application object is gone there is no thread to take the answer, so it is dropped.
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [this, program, executableName, result = std::move(result)] {
          FinishAutomaticUpdateCheck(
              result, executableName, program,
              MakeDialogDownloader(QApplication::activeWindow(), program.serverAddress));
          // The news came with this answer; "Installieren" ends the program.
          if (ShowNewsIfPending()) PostExitToMainWindow();
          if (m_answered) m_answered();
        },
        Qt::QueuedConnection);
  }).detach();
  return false;
}

bool OnlineStartupServices::ShowNewsIfPending() {
  if (GetServerNews().text.empty() || m_bNewsShown) return false;
  // Set before the dialog opens, because its modal event loop can deliver a further answer that
  // would otherwise open a second one.
  m_bNewsShown = true;
  UniNewsDlg dialog(QApplication::activeWindow(), static_cast<int>(GetProductNumber()));
  return dialog.DoModal() == ui::kIdOk;
}

bool OnlineStartupServices::IsCloudConnected() const { return GetCloudConnection().m_nActive == 1; }

CloudUsageValues OnlineStartupServices::CloudUsage() const {
  // The `app::` is needed here, as the plain name would find this member function instead of the
  // type.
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

// Without `app::` the call would find this method itself and recurse without end.
void OnlineStartupServices::OpenCloudDrivePage(int page) { app::OpenCloudDrivePage(page); }

void OnlineStartupServices::WriteCloudTableCaches() { GetCloudSettings().WriteTableCaches(); }

void InstallOnlineServices() {
  // Static, because SetOnlineStartup receives its address and a running update check keeps using
  // it.
  static OnlineStartupServices services;
  GetCloudSettings().Load();
  // The user name is copied after Load, which must have read the settings first.
  GetCloudConnection().m_strUser = GetCloudSettings().m_strUser;
  SetOnlineStartup(&services);
}

}  // namespace app
