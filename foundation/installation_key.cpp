#include "foundation/installation_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <thread>

#include "foundation/byte_array.h"
#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/file_replace.h"
#include "platform/password_hash.h"
#include "platform/secure_memory.h"
#include "platform/unicase.h"

namespace foundation {
namespace {

constexpr size_t kKeyHexLength = 64;
constexpr size_t kMaxListBytes = 64 * 1024;
constexpr unsigned kTextKeyLost = 5710;
constexpr unsigned kTextAllSecrets = 5711;
constexpr unsigned kTextKeyRepaired = 5712;
constexpr unsigned kStyleOkCancelExclamation = 0x01 | 0x30;
constexpr unsigned kStyleExclamation = 0x30;
// A process that finds the key file holding only the start of a key (another
// process is writing it) waits this long for the whole key.
constexpr auto kCreationWait = std::chrono::seconds(2);
constexpr auto kCreationPoll = std::chrono::milliseconds(20);
// Only a file this young can still be in the making; an older partial key
// is damage.
constexpr time_t kCreationSeconds = 10;

// Set when the key file was readable by others and made private again;
// ReportInstallationKeyRepair tells the user.
std::atomic<bool> g_keyFileRepaired{false};
constexpr int kReplyOk = 1;

// A name as plain text inside the message's markup (which has no escapes):
// angle brackets become round ones.
std::string Escaped(std::string name) {
  for (char& c : name) {
    if (c == '<') c = '(';
    if (c == '>') c = ')';
  }
  return name;
}

std::mutex& KeyMutex() {
  static std::mutex mutex;
  return mutex;
}

bool IsHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

std::string KeyPath() { return GetRootDirectory() + kInstallationKeyFile; }
std::string ListPath() { return GetRootDirectory() + kProtectedSecretsFile; }

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string ReadFromDescriptor(int fd, size_t limit) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > limit) break;
  }
  platform::SecureClear(buffer, sizeof buffer);
  return text;
}

std::string ReadSmallFile(const std::string& path, size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  std::string text = ReadFromDescriptor(fd, limit);
  ::close(fd);
  return text;
}

enum class KeyFile {
  kKey,      // the key
  kMissing,  // no file
  kPartial,  // a young file with the start of a key: another process writes it
  kDamaged,  // anything else: unreadable, not ours, not a key
};

// Reads the key file. A file that others may read is made private to its
// owner again (noted for ReportInstallationKeyRepair); one that is not the
// user's own regular file, or cannot be made private, is refused (kDamaged).
// One trailing line break (an editor's) is no damage.
KeyFile ReadKeyFile(const std::string& path, std::string& key) {
  platform::SecureClear(key);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? KeyFile::kMissing : KeyFile::kDamaged;
  struct stat info {};
  bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
  if (usable && (info.st_mode & 077) != 0) {
    usable = ::fchmod(fd, 0600) == 0;
    if (usable) g_keyFileRepaired = true;
  }
  std::string text = usable ? ReadFromDescriptor(fd, kKeyHexLength + 2) : std::string();
  ::close(fd);
  if (!usable) return KeyFile::kDamaged;
  const bool lineBreak = text.ends_with("\n");
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (lineBreak) {
    text.pop_back();
  }
  KeyFile state = KeyFile::kDamaged;
  if (text.size() == kKeyHexLength && IsHex(text)) {
    key = text;
    state = KeyFile::kKey;
  } else if (text.size() < kKeyHexLength && !lineBreak && IsHex(text) &&
             std::time(nullptr) - info.st_mtime < kCreationSeconds) {
    state = KeyFile::kPartial;
  }
  platform::SecureClear(text);
  return state;
}

// ReadKeyFile, waiting a little while another process is writing the key.
KeyFile ReadKeyFileWaiting(const std::string& path, std::string& key) {
  const auto until = std::chrono::steady_clock::now() + kCreationWait;
  KeyFile state = ReadKeyFile(path, key);
  while (state == KeyFile::kPartial && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(kCreationPoll);
    state = ReadKeyFile(path, key);
  }
  return state == KeyFile::kPartial ? KeyFile::kDamaged : state;
}

// The key, or "" when the file is missing or holds no key.
std::string ReadKey(const std::string& path) {
  std::string key;
  ReadKeyFileWaiting(path, key);
  return key;
}

std::vector<std::string> ReadList() {
  std::vector<std::string> names;
  const std::string text = ReadSmallFile(ListPath(), kMaxListBytes);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the key file holding `key`. It is written whole under a private
// temporary name and linked into place, so no other process ever reads half
// a key; a process that loses the race reads the winner's key into `key`.
// False (key empty) when it could not be made or read.
bool CreateKeyFile(const std::string& path, std::string& key) {
  platform::ReplacingFile temporary;
  if (!temporary.Begin(path)) return false;
  if (!WriteAll(temporary.Descriptor(), key) || ::fsync(temporary.Descriptor()) != 0) {
    platform::SecureClear(key);
    return false;
  }
  const bool linked = ::link(temporary.TempPath().c_str(), path.c_str()) == 0;
  const int linkError = errno;
  temporary.Abandon();
  if (linked) {
    platform::SyncFolder(GetRootDirectory());
    return true;
  }
  int fd = -1;
  if (linkError != EEXIST) {
    // A file system without hard links: made in place; a process that loses
    // the race waits while the winner writes it.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  if (fd < 0) {
    platform::SecureClear(key);
    return (linkError == EEXIST || errno == EEXIST) &&
           ReadKeyFileWaiting(path, key) == KeyFile::kKey;
  }
  const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, key) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    ::unlink(path.c_str());
    platform::SecureClear(key);
    return false;
  }
  platform::SyncFolder(GetRootDirectory());
  return true;
}

}  // namespace

std::string GetInstallationKeyHex(bool create) {
  std::lock_guard lock(KeyMutex());
  const std::string path = KeyPath();
  std::string key;
  const KeyFile state = ReadKeyFileWaiting(path, key);
  if (state == KeyFile::kKey || !create) return key;
  // A damaged key file, or a missing one while secrets were stored under
  // it, is not replaced here: CheckInstallationKey tells the user first.
  if (state != KeyFile::kMissing || !ReadList().empty()) return {};
  std::array<uint8_t, 32> bytes{};
  if (!platform::RandomBytes(bytes)) return {};
  key = ByteArray(bytes).ToHex();
  platform::SecureClear(bytes);
  if (!CreateKeyFile(path, key)) platform::SecureClear(key);
  return key;
}

InstallationKeyState CheckInstallationKey(std::vector<std::string>& lostSecrets) {
  std::lock_guard lock(KeyMutex());
  lostSecrets.clear();
  const std::string path = KeyPath();
  std::string key = ReadKey(path);
  const bool usable = !key.empty();
  platform::SecureClear(key);
  if (usable) return InstallationKeyState::kUsable;
  lostSecrets = ReadList();
  if (Exists(path) || !lostSecrets.empty()) return InstallationKeyState::kLost;
  return InstallationKeyState::kUsable;
}

bool ReplaceLostInstallationKey() {
  std::lock_guard lock(KeyMutex());
  const std::string path = KeyPath();
  std::string key = ReadKey(path);
  const bool usable = !key.empty();
  platform::SecureClear(key);
  if (usable) return true;
  bool ok = ::unlink(path.c_str()) == 0 || errno == ENOENT;
  ok = (::unlink(ListPath().c_str()) == 0 || errno == ENOENT) && ok;
  platform::SyncFolder(GetRootDirectory());
  return ok;
}

void ReportInstallationKeyRepair() {
  if (!g_keyFileRepaired.exchange(false)) return;
  UserInterface().ShowMessage(ConstructTranslatedString(kTextKeyRepaired), kStyleExclamation);
}

bool ReportLostInstallationKey() {
  std::vector<std::string> lost;
  const InstallationKeyState state = CheckInstallationKey(lost);
  ReportInstallationKeyRepair();
  if (state != InstallationKeyState::kLost) return true;
  std::string list;
  for (const std::string& name : lost) list += "<br>- " + Escaped(name);
  if (lost.empty()) list = "<br>" + ConstructTranslatedString(kTextAllSecrets);
  std::string text;
  FormatTranslatedString(text, kTextKeyLost, list);
  if (UserInterface().ShowMessage(text, kStyleOkCancelExclamation) != kReplyOk) return false;
  return ReplaceLostInstallationKey();
}

void NoteProtectedSecret(std::string_view name) {
  if (name.empty() || name.find('\n') != std::string_view::npos) return;
  std::lock_guard lock(KeyMutex());
  for (const std::string& known : ReadList()) {
    if (known == name) return;
  }
  const int fd =
      ::open(ListPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  // On the disk before the secret it names is stored anywhere.
  const bool written = WriteAll(fd, std::string(name) + "\n") && ::fsync(fd) == 0;
  ::close(fd);
  if (written) platform::SyncFolder(GetRootDirectory());
}

bool ForgetProtectedSecret(std::string_view name) {
  std::lock_guard lock(KeyMutex());
  std::vector<std::string> names = ReadList();
  // Names differ only in case when the bank reports an account's label in
  // capitals and the user named it otherwise: every spelling goes.
  const auto gone = std::remove_if(names.begin(), names.end(), [&](const std::string& known) {
    return platform::EqualsNoCase(known, name);
  });
  if (gone == names.end()) return true;
  names.erase(gone, names.end());
  std::string text;
  for (const std::string& known : names) text += known + "\n";
  platform::ReplacingFile list;
  return list.Begin(ListPath()) && WriteAll(list.Descriptor(), text) && list.Commit();
}

}  // namespace foundation
