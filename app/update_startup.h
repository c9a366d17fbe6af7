#pragma once
// The online services as the start-up sequence reaches them: the automatic
// update check, the pending news, the cloud drive's state and web page and
// its table caches at exit.

#include <functional>

#include "app/core/startup_sequence.h"
#include "app/core/update_flow.h"

namespace app {

class OnlineStartupServices : public IOnlineStartup {
 public:
  // Asks the server in the background and returns at once (false: no
  // installer was started); the answer is taken on the user-interface
  // thread (FinishAutomaticUpdateCheck), then its news are shown and
  // `m_answered` runs. The object must outlive the answer (the program's
  // services live for the whole run).
  bool RunAutomaticUpdateCheck(const std::string& executableName) override;
  // Shows the news dialog when the last update answer brought a text, once
  // per run.
  bool ShowNewsIfPending() override;
  bool IsCloudConnected() const override;
  CloudUsageValues CloudUsage() const override;
  void OpenCloudDrivePage(int page) override;
  void WriteCloudTableCaches() override;

  // Told when a background update answer (or its absence) was taken.
  std::function<void()> m_answered;

 private:
  bool m_bNewsShown = false;
};

// The program's update facts from the application information.
UpdateProgram CurrentUpdateProgram();

// Reads the cloud settings and installs the online services for the
// start-up sequence (once, at program start).
void InstallOnlineServices();

}  // namespace app
