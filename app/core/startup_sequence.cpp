/*
 * Runs the checks due after the program starts, first the update query and then the cloud space
 * warning, and reaches both services through one replaceable hook object. RunStartupChecks drives
 * the small functions above it and keeps its state in the settings: the next check date and the
 * next warning mark. A started installer cuts the run short, so the cloud part is then skipped.
 */
#include "app/core/startup_sequence.h"

#include "app/core/book_commands.h"

#include <algorithm>

#include "foundation/amounts.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace app {
namespace {

using foundation::kMbIconQuestion;
using foundation::kMbYesNo;
constexpr int kIdYes = 6;
constexpr int kDaysBetweenUpdateChecks = 3;

IOnlineStartup g_defaultOnline;
IOnlineStartup* g_online = &g_defaultOnline;

// Multiplies before dividing so that integer division keeps the percentage: 3 of 4 gives 75, and
// 199 of 200 truncates to 99.
int64_t Percent(int64_t used, int64_t limit) { return limit == 0 ? 0 : used * 100 / limit; }

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  // Searching resumes behind the inserted text, so a replacement that contains `what` is not
  // replaced again.
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

IOnlineStartup& OnlineStartup() { return *g_online; }
void SetOnlineStartup(IOnlineStartup* online) { g_online = online ? online : &g_defaultOnline; }

bool IsUpdateCheckDue(const foundation::CDate& stored, const foundation::CDate& today) {
  return !(stored.GetStoredDay() > 0 && stored > today);
}

int CloudUsagePercent(const CloudUsageValues& usage) {
  const int64_t largest =
      std::max({Percent(usage.usedA, usage.limitA), Percent(usage.usedB, usage.limitB),
                Percent(usage.usedC, usage.limitC)});
  // Clamping happens in 64 bits, before the cast, so a huge ratio cannot wrap in the int.
  return static_cast<int>(std::clamp<int64_t>(largest, 0, 100));
}

// 50 and 59 both give 60, while 60 gives 70. At 100 the mark is 110, which the clamped usage never
// reaches.
int NextCloudWarningMark(int usage) { return (usage / 10 + 1) * 10; }

bool RunStartupChecks(foundation::CUniStammdaten& settings, const foundation::CDate& today,
                      int autoUpdateAllowed, const std::string& executableName) {
  RemoveLeftoverMailContainers();
  int allowed = autoUpdateAllowed;
  // A caller's 0 is final; the user's setting is consulted only when the caller allows the check.
  if (allowed != 0) {
    const std::string value = settings.GetGlobal("AutoUpdateService", "");
    allowed = value.empty() ? 1 : foundation::ParseLeadingInt(value);
  }
  if (allowed != 0 && !executableName.empty()) {
    const foundation::CDate due = settings.GetGlobalDate("updatecheck", foundation::CDate());
    if (IsUpdateCheckDue(due, today)) {
      foundation::CDate next = today;
      next.AddDays(kDaysBetweenUpdateChecks);
      // Stored before the query runs, so the date is already moved on when an installer ends the
      // program, and a failed query also waits for the next date.
      settings.PutGlobalDate("updatecheck", next);
      if (OnlineStartup().RunAutomaticUpdateCheck(executableName)) return false;
    }
  }

  if (OnlineStartup().IsCloudConnected()) {
    const int usage = CloudUsagePercent(OnlineStartup().CloudUsage());
    if (usage >= kCloudWarningThreshold &&
        settings.GetLocalInt("DriveUpgradeMessage", 0) <= usage) {
      // Saved before the question is shown, so either answer silences the warning until usage
      // reaches the new mark.
      settings.PutLocalInt("DriveUpgradeMessage", NextCloudWarningMark(usage));
      std::string text = foundation::ConstructTranslatedString(kIdsCloudDriveFull);
      ReplaceAll(text, "[PROZ]", foundation::FormatNumberWithUnit(usage, "%"));
      if (foundation::UserInterface().ShowMessage(text, kMbYesNo | kMbIconQuestion) == kIdYes) {
        OnlineStartup().OpenCloudDrivePage(3);
      }
    }
  }
  return true;
}

}  // namespace app
