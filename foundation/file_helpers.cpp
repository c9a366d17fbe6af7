/*
 * Cuts paths, chooses unused file names, searches folders, reads files as Base64 and keeps the
 * computer's name. The path functions share SeparatorIndex, so they agree on where the folder
 * ends. Both searches run through ForEachMatchingFile, and MakeUniqueFileName in turn uses such a
 * search to learn which names are taken. Failures are reported through plain results such as "",
 * false or an empty list. The only state kept between calls is the computer name, which is guarded
 * by a mutex.
 */
#include "foundation/file_helpers.h"

#include "foundation/byte_array.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <new>
#include <random>

#include "foundation/folders.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/unicase.h"

namespace foundation {
namespace {

// Index of the separator that cuts a path into folder and name: the last
// "/" or "\", else the last ":"; npos when there is none.
size_t SeparatorIndex(const std::string& path) {
  size_t at = path.find_last_of("/\\");
  // A colon counts only when the path has no slash at all: "C:a.txt" is cut after the colon, but
  // "C:x/a.txt" after the slash.
  if (at == std::string::npos) at = path.rfind(':');
  return at;
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Splits a search pattern into its folder (ending in "/", "./" when none)
// and its name pattern.
void SplitPattern(const std::string& pattern, std::string& folder, std::string& namePattern) {
  const std::string slashed = platform::ToSlashes(pattern);
  const size_t slash = slashed.rfind('/');
  if (slash == std::string::npos) {
    folder = "./";
    namePattern = slashed;
  } else {
    // Keeping the slash lets an entry's name be appended directly, and gives "/" instead of an
    // empty folder for a pattern right under the root.
    folder = slashed.substr(0, slash + 1);
    namePattern = slashed.substr(slash + 1);
  }
}

bool MatchesPattern(const std::string& namePattern, const std::string& name) {
  // fnmatch would demand a real dot for "*.*" and miss a name like "README", so this pattern is
  // handled before it.
  if (namePattern == "*.*" || namePattern == "*") return true;
  // Case is ignored, so "*.PDF" finds "a.pdf", and a backslash in the pattern is an ordinary
  // character.
  return fnmatch(namePattern.c_str(), name.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0;
}

// Calls `visit(name, size)` for every regular file in the folder of the
// pattern that matches it.
template <typename Visit>
void ForEachMatchingFile(const std::string& pattern, Visit visit) {
  std::string folder, namePattern;
  SplitPattern(pattern, folder, namePattern);
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened counts as one without files; callers cannot tell the two apart.
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is visited too. An entry that
    // disappears after readdir returned it is skipped. The visiting order is that of readdir,
    // which is not sorted.
    if (stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (MatchesPattern(namePattern, name)) visit(name, static_cast<uint64_t>(st.st_size));
  }
  closedir(dir);
}

// Guards g_computerName, which is read and written only while this is held; callers receive a
// copy.
std::mutex g_computerMutex;
std::string g_computerName;

}  // namespace

std::string GetFileNameFromPath(const std::string& path) {
  const size_t at = SeparatorIndex(path);
  // A path such as "/data/" comes back whole from this function and from GetFolderFromPath, so
  // joining the two results does not always rebuild the path.
  if (at == std::string::npos || at + 1 == path.size()) return path;
  return path.substr(at + 1);
}

std::string GetFolderFromPath(const std::string& path) {
  const size_t at = SeparatorIndex(path);
  if (at == std::string::npos || at + 1 == path.size()) return path;
  return path.substr(0, at + 1);
}

std::string GetFileExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  return name.substr(dot + 1);
}

void AppendBackslashIfMissing(std::string& path) {
  if (!path.empty() && !EndsWithSeparator(path)) path += '/';
}

std::string GetPathWithBackslash(const std::string& path) {
  std::string copy = path;
  AppendBackslashIfMissing(copy);
  return copy;
}

std::string ReplaceExtensionWithTdrx(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A dot at the very start does not begin an extension: ".abc" becomes ".abc.tdrx", while "a.pdf"
  // becomes "a.tdrx".
  if (dot == std::string::npos || dot == 0) return path + ".tdrx";
  return path.substr(0, dot) + ".tdrx";
}

std::string MakeUniqueFileName(const std::string& folder, const std::string& name) {
  std::string base = name;
  std::string extension;
  const size_t dot = name.rfind('.');
  // A dot at either end of the name does not separate an extension, so the whole name stays the
  // base: ".abc" leads to ".abc.tmp", just as "scan" leads to "scan.tmp".
  if (dot != std::string::npos && dot != 0 && dot + 1 != name.size()) {
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
  }
  if (extension.empty()) extension = "tmp";

  std::vector<std::string> present;
  // The folder is listed once and each candidate is compared with that list. The name is only
  // chosen here; no file is created to reserve it.
  FindFilesByPattern(GetPathWithBackslash(folder.empty() ? "./" : folder) + "*.*", present);
  const auto taken = [&](const std::string& candidate) {
    for (const std::string& existing : present) {
      if (platform::EqualsNoCase(existing, candidate)) return true;
    }
    return false;
  };

  std::string candidate = base + "." + extension;
  // With "scan.pdf" present the next candidates are "scan2.pdf" and "scan3.pdf". The loop can also
  // end because the numbers run out, with a candidate that is still taken, so it has to be tested
  // once more afterwards.
  for (int number = 2; taken(candidate) && number < 99999; ++number) {
    candidate = base + std::to_string(number) + "." + extension;
  }
  if (!taken(candidate)) return candidate;
  // Every numbered name is in use: fall back to random suffixes.
  std::random_device device;
  std::mt19937_64 random(device());
  do {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "_%08llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFull));
    candidate = base + suffix + "." + extension;
  } while (taken(candidate));
  return candidate;
}

std::string MakeUniquePath(const std::string& path) {
  const size_t at = SeparatorIndex(path);
  if (at == std::string::npos || at + 1 == path.size()) return path;
  const std::string folder = path.substr(0, at + 1);
  return folder + MakeUniqueFileName(folder, path.substr(at + 1));
}

bool FindFilesByPattern(const std::string& pattern, std::vector<std::string>& names) {
  // Names are added behind those already in the list, unlike FindFilesWithSizes, which clears its
  // lists first.
  ForEachMatchingFile(pattern, [&](const std::string& name, uint64_t) { names.push_back(name); });
  return true;
}

void FindFilesWithSizes(const std::string& pattern, std::vector<std::string>& names,
                        std::vector<uint32_t>& sizes) {
  names.clear();
  sizes.clear();
  ForEachMatchingFile(pattern, [&](const std::string& name, uint64_t size) {
    names.push_back(name);
    // Sizes wrap at 4 GiB: a file of 5 GiB is listed with 1 GiB.
    sizes.push_back(static_cast<uint32_t>(size & 0xFFFFFFFFu));
  });
}

bool TryDeleteFile(const std::string& path) {
  return !path.empty() && unlink(platform::ToSlashes(path).c_str()) == 0;
}

void DeleteProtocolFile() { TryDeleteFile(GetRootDirectory() + "protokoll.txt"); }

std::string FindProgramFolder() {
  const std::string exe = platform::ExecutablePath();
  // When the reported executable path does not exist, a file of the same name is looked for in the
  // program directory and then in the root directory; the first hit decides.
  if (platform::FileExists(exe)) return GetFolderFromPath(exe);
  const std::string name = GetFileNameFromPath(exe);
  if (name.empty()) return {};
  for (const std::string& folder : {GetProgramDirectory(), GetRootDirectory()}) {
    const std::string candidate = GetPathWithBackslash(folder) + name;
    if (platform::FileExists(candidate)) return GetFolderFromPath(candidate);
  }
  return {};
}

std::string EncodeBase64(const std::string& bytes) {
  ByteArray array;
  array.SetFromText(bytes);
  return array.ToBase64();
}

std::string ReadFileAsBase64(const std::string& path) {
  const int fd = open(platform::ToSlashes(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  // The type and size are taken from the open descriptor, so they describe the very file that is
  // read, even if the path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {};
  }
  // A file's length is a 32-bit count: a larger file cannot be read whole
  // and gives nothing rather than a part of it.
  if (st.st_size > static_cast<off_t>(kMaxBase64FileSize)) {
    close(fd);
    return {};
  }
  try {
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      // read may deliver fewer bytes than asked for, so it is repeated from the current offset,
      // also after an interrupting signal. If the file ends early, the count stays short and the
      // result is "" rather than partial data.
      const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
    if (done < bytes.size()) return {};
    return EncodeBase64(bytes);
  } catch (const std::bad_alloc&) {
    close(fd);
    return {};
  }
}

std::string GetComputerNameText() {
  std::lock_guard lock(g_computerMutex);
  // A failed lookup leaves the cache empty, so the next call tries again.
  if (g_computerName.empty()) {
    char host[256] = {};
    // The last byte is held back so that the zero-filled buffer stays terminated even for a host
    // name that fills it.
    if (gethostname(host, sizeof host - 1) == 0) {
      std::string name = host;
      name = name.substr(0, name.find('.'));
      name = platform::ToUpperUtf8(name);
      // The limit counts code points, not bytes, which avoids cutting a UTF-8 character in half.
      // It is applied after upper-casing, since that can change the byte length.
      name.resize(platform::OffsetOfCodePoint(name, 15));
      g_computerName = name;
    }
  }
  return g_computerName;
}

void SetComputerNameText(const std::string& name) {
  std::lock_guard lock(g_computerMutex);
  // The name is stored as given, without the upper-casing or the 15-character limit; an empty name
  // makes the next GetComputerNameText ask the system again.
  g_computerName = name;
}

}  // namespace foundation
