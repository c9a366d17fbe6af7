#pragma once
// The checks the program makes once after its main window is shown: the
// automatic update check (at most every three days) and the warning when
// the cloud drive fills up; and the exit's part that belongs to them. The
// update and the cloud drive are reached through IOnlineStartup, which the
// online services install.

#include <cstdint>
#include <string>

#include "foundation/date.h"
#include "foundation/ini_settings.h"

namespace app {

// Used space and limits of the cloud drive in its three measures.
struct CloudUsageValues {
  int64_t usedA = 0, limitA = 0;
  int64_t usedB = 0, limitB = 0;
  int64_t usedC = 0, limitC = 0;
};

class IOnlineStartup {
 public:
  virtual ~IOnlineStartup() = default;
  // Asks the maker's server for an update of `executableName`; true when an
  // installer was started (the program then ends).
  virtual bool RunAutomaticUpdateCheck(const std::string& executableName) { return false; }
  // Shows the news the update query left; true when an installer was
  // started from it.
  virtual bool ShowNewsIfPending() { return false; }
  virtual bool IsCloudConnected() const { return false; }
  virtual CloudUsageValues CloudUsage() const { return {}; }
  // Opens the cloud drive's web page `page` (3 = a bigger drive).
  virtual void OpenCloudDrivePage(int page) {}
  // Writes the cloud drive's table caches at the program's end.
  virtual void WriteCloudTableCaches() {}
};
IOnlineStartup& OnlineStartup();
// Installs `online` (not owned); null restores the default that does
// nothing.
void SetOnlineStartup(IOnlineStartup* online);

inline constexpr unsigned kIdsCloudDriveFull = 29190;
inline constexpr int kCloudWarningThreshold = 50;

// True when the update query is due: the stored date is empty or invalid or
// not after today.
bool IsUpdateCheckDue(const foundation::CDate& stored, const foundation::CDate& today);

// The cloud usage in percent: the largest used × 100 / limit of the three
// pairs (a limit of 0 gives 0), held within 0..100.
int CloudUsagePercent(const CloudUsageValues& usage);

// The usage at which the next warning is due after one at `usage`: the next
// full ten above it.
int NextCloudWarningMark(int usage);

// The automatic update check and the cloud warning, with the settings in
// `settings` and today's date `today`. `autoUpdateAllowed` is the program
// information's allowance. False when the program is to end (an installer
// was started).
bool RunStartupChecks(foundation::CUniStammdaten& settings, const foundation::CDate& today,
                      int autoUpdateAllowed, const std::string& executableName);

}  // namespace app
