/*
 * Turns file names into full paths below two cached folders: a writable root for data, tmp and
 * backup files, and a program folder that falls back to the root when it is unknown. The data, tmp
 * and backup paths have their folder created on each call, so no separate set-up step is needed.
 * One non-recursive mutex guards both caches, so GetRootDirectory must not be called while it is
 * held. Work folders made below tmp are removed one by one by their users or swept up later by
 * age, and both ways go through the same containment check.
 */
#include "foundation/folders.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace foundation {
namespace {

// The folders are read from worker threads too (the takeover worker writes
// settings), so the caches are guarded.
std::mutex g_mutex;
std::string g_root;
std::string g_rootSource;  // the TALDOR_HOME value g_root was made from
std::string g_program;

std::string WithSlash(std::string folder) {
  folder = platform::ToSlashes(folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string SubFolder(const char* name) { return GetRootDirectory() + name + "/"; }

}  // namespace

std::string GetRootDirectory() {
  std::lock_guard lock(g_mutex);
  // The root follows TALDOR_HOME when it is changed while the program runs
  // (each test gets its own); otherwise it is computed once.
  const char* env = std::getenv("TALDOR_HOME");
  const std::string source = env ? env : "";
  // An unset TALDOR_HOME and an empty one both count as "", so changing between the two does not
  // compute the root again.
  if (g_root.empty() || source != g_rootSource) {
    g_root = platform::ComputeWritableRoot();
    g_rootSource = source;
  }
  return g_root;
}

std::string GetProgramDirectory() {
  {
    // The inner block releases the mutex before the fallback below, because GetRootDirectory locks
    // the same mutex and would otherwise deadlock.
    std::lock_guard lock(g_mutex);
    if (g_program.empty()) g_program = platform::ExecutableFolder();
    if (!g_program.empty()) return g_program;
  }
  return GetRootDirectory();
}

std::string GetProgramFilePath(const std::string& fileName) {
  return GetProgramDirectory() + fileName;
}

std::string GetDataFilePath(const std::string& fileName) {
  const std::string folder = SubFolder("daten");
  platform::EnsureFolder(folder);
  return folder + fileName;
}

std::string GetTmpFilePath(const std::string& fileName) {
  const std::string folder = SubFolder("tmp");
  platform::EnsurePrivateFolder(folder);
  return folder + fileName;
}

std::string MakeTmpWorkFolder(const std::string& prefix) {
  // mkdtemp replaces the six X in place, so the text must be writable and afterwards holds the
  // real folder name.
  std::string pattern = GetTmpFilePath(prefix + "XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern + "/";
}

void RemoveTmpFolder(const std::string& folder) {
  const std::string tmp = GetTmpFilePath("");
  // The size test protects the tmp folder itself: with "/r/tmp/" as tmp, "/r/tmp/" is refused and
  // "/r/tmp/ab/" passes.
  if (folder.size() <= tmp.size() || folder.compare(0, tmp.size(), tmp) != 0) return;
  // A path such as "/r/tmp/../daten/" passes the prefix test but leads out of tmp, so ".." is
  // refused anywhere, even inside a name like "a..b".
  if (folder.find("..") != std::string::npos) return;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

void RemoveOldTmpFolders(const std::string& prefix, long ageSeconds) {
  const std::string tmp = GetTmpFilePath("");
  std::error_code error;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& entry : std::filesystem::directory_iterator(tmp, error)) {
    const std::string name = entry.path().filename().string();
    // Six is the length of mkdtemp's random part. The exact length keeps longer prefixes apart:
    // "ab" matches "abX1y2Z3" but not "abcX1y2Z3".
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    // is_directory follows links, so a link to a folder has to be ruled out separately.
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    const auto changed = entry.last_write_time(error);
    // A folder whose time cannot be read is kept, since its age is unknown.
    if (error || now - changed < std::chrono::seconds(ageSeconds)) continue;
    RemoveTmpFolder(tmp + name);
  }
}

std::string GetDefaultBackupFolder() {
  const std::string folder = SubFolder("backup");
  platform::EnsureFolder(folder);
  return folder;
}

void SetRootDirectory(const std::string& folder) {
  std::string root = WithSlash(folder);
  if (!root.empty()) platform::EnsureFolder(root, 0700);
  // The registry file lives in the root as well.
  platform::SetRegistryFilePath(root.empty() ? std::string() : root + "registry.ini");
  std::lock_guard lock(g_mutex);
  g_root = std::move(root);
}

void SetProgramDirectory(const std::string& folder) {
  std::lock_guard lock(g_mutex);
  g_program = WithSlash(folder);
}

std::string FormatFileErrorText(const std::string& fileName, int errorNumber) {
  char buffer[256];
  // This relies on the GNU strerror_r, which returns the text and may leave the buffer unused; the
  // POSIX form returns an int.
  const std::string systemText = strerror_r(errorNumber, buffer, sizeof buffer);
  std::string text;
  if (!FormatTranslatedString(text, 29022, systemText, fileName)) {
    text = systemText + "<br><br>" + fileName;
  }
  return text;
}

// Call this directly after the failed operation, as other library calls in between may change
// errno.
void ShowFileError(const std::string& fileName) { ShowFileError(fileName, errno); }

void ShowFileError(const std::string& fileName, int errorNumber) {
  UserInterface().ShowFileError(fileName, errorNumber);
}

}  // namespace foundation
