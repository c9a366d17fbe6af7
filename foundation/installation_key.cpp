#include "foundation/installation_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "foundation/byte_array.h"
#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/password_hash.h"

namespace foundation {
namespace {

constexpr size_t kKeyHexLength = 64;
constexpr size_t kMaxListBytes = 64 * 1024;
constexpr unsigned kTextKeyLost = 5710;
constexpr unsigned kTextAllSecrets = 5711;
constexpr unsigned kStyleOkCancelExclamation = 0x01 | 0x30;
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

std::string ReadSmallFile(const std::string& path, size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > limit) break;
  }
  ::close(fd);
  return text;
}

// The key, or "" when the file is missing or does not hold exactly 64
// hexadecimal digits.
std::string ReadKey(const std::string& path) {
  const std::string key = ReadSmallFile(path, kKeyHexLength + 1);
  return key.size() == kKeyHexLength && IsHex(key) ? key : std::string();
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

}  // namespace

std::string GetInstallationKeyHex(bool create) {
  std::lock_guard lock(KeyMutex());
  const std::string path = KeyPath();
  std::string key = ReadKey(path);
  if (!key.empty() || !create) return key;
  // A damaged key file, or a missing one while secrets were stored under
  // it, is not replaced here: CheckInstallationKey tells the user first.
  if (Exists(path) || !ReadList().empty()) return {};
  std::array<uint8_t, 32> bytes{};
  if (!platform::RandomBytes(bytes)) return {};
  key = ByteArray(bytes).ToHex();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return ReadKey(path);  // another process made it first
  ::fchmod(fd, 0600);
  const bool written =
      ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    ::unlink(path.c_str());
    return {};
  }
  return key;
}

InstallationKeyState CheckInstallationKey(std::vector<std::string>& lostSecrets) {
  std::lock_guard lock(KeyMutex());
  lostSecrets.clear();
  const std::string path = KeyPath();
  if (!ReadKey(path).empty()) return InstallationKeyState::kUsable;
  lostSecrets = ReadList();
  if (Exists(path) || !lostSecrets.empty()) return InstallationKeyState::kLost;
  return InstallationKeyState::kUsable;
}

bool ReplaceLostInstallationKey() {
  std::lock_guard lock(KeyMutex());
  const std::string path = KeyPath();
  if (!ReadKey(path).empty()) return true;
  bool ok = ::unlink(path.c_str()) == 0 || errno == ENOENT;
  ok = (::unlink(ListPath().c_str()) == 0 || errno == ENOENT) && ok;
  return ok;
}

bool ReportLostInstallationKey() {
  std::vector<std::string> lost;
  if (CheckInstallationKey(lost) != InstallationKeyState::kLost) return true;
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
  const std::string line = std::string(name) + "\n";
  [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace foundation
