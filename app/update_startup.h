#pragma once
// The online services as the start-up sequence reaches them: the automatic
// update check, the pending news, the cloud drive's state and web page and
// its table caches at exit.

#include "app/core/startup_sequence.h"
#include "app/core/update_flow.h"

namespace app {

class OnlineStartupServices : public IOnlineStartup {
 public:
  bool RunAutomaticUpdateCheck(const std::string& executableName) override;
  // Shows the news dialog when the last update answer brought a text.
  bool ShowNewsIfPending() override;
  bool IsCloudConnected() const override;
  CloudUsageValues CloudUsage() const override;
  void OpenCloudDrivePage(int page) override;
  void WriteCloudTableCaches() override;
};

// The program's update facts from the application information.
UpdateProgram CurrentUpdateProgram();

// Reads the cloud settings and installs the online services for the
// start-up sequence (once, at program start).
void InstallOnlineServices();

}  // namespace app
