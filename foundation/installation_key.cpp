#include "foundation/installation_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "foundation/byte_array.h"
#include "foundation/folders.h"
#include "platform/password_hash.h"

namespace foundation {
namespace {

constexpr size_t kKeyHexLength = 64;

bool IsHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

std::string ReadKey(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  char buffer[kKeyHexLength + 1] = {};
  const ssize_t n = read(fd, buffer, kKeyHexLength);
  close(fd);
  const std::string key(buffer, n > 0 ? static_cast<size_t>(n) : 0);
  return key.size() == kKeyHexLength && IsHex(key) ? key : std::string();
}

}  // namespace

std::string GetInstallationKeyHex(bool create) {
  const std::string path = GetRootDirectory() + kInstallationKeyFile;
  std::string key = ReadKey(path);
  if (!key.empty() || !create) return key;
  std::array<uint8_t, 32> bytes{};
  if (!platform::RandomBytes(bytes)) return {};
  key = ByteArray(bytes).ToHex();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return ReadKey(path);  // another process made it first
  fchmod(fd, 0600);
  const bool written = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
  close(fd);
  if (!written) {
    unlink(path.c_str());
    return {};
  }
  return key;
}

}  // namespace foundation
