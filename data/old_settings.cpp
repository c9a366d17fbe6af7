/*
 * Finds the install folders of earlier program generations in the registry and opens their
 * settings files from there. The folder getters share one mutex-guarded cache, the settings
 * classes build their file names from those getters, and a helper collects the recent files from
 * such an object.
 */
#include "data/old_settings.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "foundation/file_helpers.h"
#include "platform/registry.h"

namespace data {
namespace {

// The values index both kRegistryKeys and g_paths, so a new generation needs its key at the same
// position, ahead of kGenerationCount.
enum Generation { kUnnumbered, kVersion4, kVersion5, kVersion6, kVersion7, kGenerationCount };

constexpr std::array<const char*, kGenerationCount> kRegistryKeys = {
    "HKEY_CURRENT_USER/Software/Morvane/Taldor/Taldor",
    "HKEY_CURRENT_USER/Software/Morvane/Taldor4/Taldor4",
    "HKEY_CURRENT_USER/Software/Morvane/Taldor5/Taldor5",
    "HKEY_CURRENT_USER/Software/Morvane/Taldor6/Taldor6",
    "HKEY_CURRENT_USER/Software/Morvane/Taldor7/Taldor7",
};

std::mutex g_mutex;
std::array<std::string, kGenerationCount> g_paths;

std::string InstallPath(Generation generation) {
  std::lock_guard lock(g_mutex);
  std::string& cached = g_paths[generation];
  // An empty entry means "not found yet", so a missing folder is looked up again on the next call.
  // The lock is held during the registry read, and the path is returned as a copy that a later
  // reset cannot change.
  if (cached.empty()) {
    cached = foundation::GetPathWithBackslash(
        platform::ReadRegistryString(kRegistryKeys[generation], "Path"));
  }
  return cached;
}

}  // namespace

std::string GetInstallPathOfVersion4() { return InstallPath(kVersion4); }
std::string GetInstallPathOfVersion5() { return InstallPath(kVersion5); }
std::string GetInstallPathOfVersion6() { return InstallPath(kVersion6); }
std::string GetInstallPathOfVersion7() { return InstallPath(kVersion7); }
std::string GetInstallPathOfUnnumberedVersion() { return InstallPath(kUnnumbered); }

void ResetOldInstallPaths() {
  std::lock_guard lock(g_mutex);
  for (std::string& path : g_paths) path.clear();
}

// The file name is appended directly and relies on the folder's trailing separator. The path is
// fixed at construction; resetting the cache later does not affect the object.
CStammdaten4::CStammdaten4() : CUniStammdaten(GetInstallPathOfVersion4() + "daten/data.ini") {}
CStammdaten5::CStammdaten5() : CUniStammdaten(GetInstallPathOfVersion5() + "daten/data.ini") {}
CStammdaten6::CStammdaten6() : CUniStammdaten(GetInstallPathOfVersion6() + "daten/data.ini") {}
CStammdaten7::CStammdaten7() : CUniStammdaten(GetInstallPathOfVersion7() + "daten/data.ini") {}
CGlobalStammdaten1::CGlobalStammdaten1()
    : CUniStammdaten(GetInstallPathOfUnnumberedVersion() + "daten/global.ini") {}

void ReadRecentFilesFromSettings(const foundation::CUniStammdaten& settings,
                                 std::vector<std::string>& files) {
  files.clear();
  for (int n = 1; n <= 5; ++n) {
    std::string file = settings.GetLocal("LastFile" + std::to_string(n), "");
    // Duplicates are found by exact comparison, and the first one keeps its place: "a", "", "b",
    // "a", "c" gives a, b, c.
    if (file.empty() || std::find(files.begin(), files.end(), file) != files.end()) continue;
    files.push_back(std::move(file));
  }
}

}  // namespace data
