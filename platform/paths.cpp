/*
 * Finds the program's folders and creates them with restricted permissions. ComputeWritableRoot
 * chooses a root from the environment and has EnsureFolder create it; EnsurePrivateFolder uses the
 * same function and then corrects the mode. Failures come back as false or an empty string, and
 * nothing is cached.
 */
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

std::string WithSlash(std::string folder) {
  // An empty text stays empty, so an unknown folder does not turn into the root "/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string ComputeWritableRoot() {
  std::string root = Env("TALDOR_HOME");
  if (root.empty()) {
    const std::string xdg = Env("XDG_DATA_HOME");
    // XDG base directories must be absolute; a relative value is ignored.
    if (!xdg.empty() && xdg.front() == '/') {
      root = WithSlash(xdg) + "taldor";
    } else {
      const std::string home = Env("HOME");
      if (!home.empty()) root = WithSlash(home) + ".local/share/taldor";
    }
  }
  if (root.empty()) return CurrentFolder();
  // Backslashes are converted first, so that a trailing one counts as the closing slash and no
  // second one is added.
  root = WithSlash(ToSlashes(root));
  EnsureFolder(root, 0700);
  return root;
}

std::string ExecutablePath() {
  char buffer[PATH_MAX + 1];
  const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return {};
  // readlink writes no terminating null, so the length has to come from its return value.
  return std::string(buffer, static_cast<size_t>(n));
}

std::string ExecutableFolder() {
  const std::string exe = ExecutablePath();
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return exe.substr(0, slash + 1);
}

bool EnsureFolder(const std::string& folder, mode_t mode) {
  if (folder.empty()) return false;
  std::string path = ToSlashes(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (FolderExists(path)) return true;
  // Create the parents first, one level at a time.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    // The search starts at index 1 to skip the root slash. "/a/b/c" gives the parents "/a" and
    // "/a/b"; the last level is made after the loop.
    const std::string parent = path.substr(0, pos);
    // EEXIST is accepted because another process may create the folder between the test and mkdir.
    if (!FolderExists(parent) && mkdir(parent.c_str(), mode) != 0 && errno != EEXIST) {
      return false;
    }
  }
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return false;
  // EEXIST is also reported when a file has this name, so the last word is whether a folder is
  // there.
  return FolderExists(path);
}

bool MakeFilePrivate(const std::string& path) { return chmod(path.c_str(), 0600) == 0; }

bool EnsurePrivateFolder(const std::string& folder) {
  if (!EnsureFolder(folder, 0700)) return false;
  struct stat st {};
  // EnsureFolder leaves the mode of an existing folder alone, and the umask can take bits from a
  // new one, so the real mode is read and corrected here.
  if (stat(folder.c_str(), &st) != 0) return false;
  if ((st.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentFolder() {
  char buffer[PATH_MAX + 1];
  if (!getcwd(buffer, sizeof buffer)) return {};
  return WithSlash(buffer);
}

std::string ToSlashes(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace platform
