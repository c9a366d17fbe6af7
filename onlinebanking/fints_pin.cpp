// The PIN of the FinTS access data at rest: AES-256-GCM under a key derived
// from a secret of this installation and bound to the record's user id and
// account number, so that a wrong or changed key fails instead of giving a
// garbled PIN; and the scrambled form of older data.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>
#include <string>

#include "foundation/byte_array.h"
#include "platform/crypto.h"
#include "foundation/folders.h"
#include "onlinebanking/fints_access.h"
#include "platform/password_hash.h"

namespace onlinebanking {
namespace {

constexpr size_t kSecretBytes = 32;
constexpr char kSecretFileName[] = "fints.key";

bool IsHexSecret(const std::string& text) {
  if (text.size() != 2 * kSecretBytes) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::string ReadSecretFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[2 * kSecretBytes + 1];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (got <= 0) return {};
  std::string text(buffer, static_cast<size_t>(got));
  return IsHexSecret(text) ? text : std::string();
}

// Writes a fresh secret into a new private file; "" when the file exists
// already (another process was quicker) or cannot be written.
std::string CreateSecretFile(const std::string& path) {
  std::array<uint8_t, kSecretBytes> bytes{};
  if (!platform::RandomBytes(bytes)) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : bytes) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) {
    ::unlink(path.c_str());
    return {};
  }
  return text;
}

// The installation's secret (64 hex digits), made on first use and kept in a
// 0600 file below the writable root; "" when none can be had, in which case
// no PIN is stored at all. It is kept in memory for its root: a changed root
// (TALDOR_HOME) has a secret of its own.
std::string GetInstallationSecret() {
  static std::mutex mutex;
  static std::string secret;
  static std::string secretPath;
  std::lock_guard<std::mutex> lock(mutex);
  const std::string path = foundation::GetRootDirectory() + kSecretFileName;
  if (!secret.empty() && path == secretPath) return secret;
  secretPath = path;
  secret = ReadSecretFile(path);
  if (secret.empty()) secret = CreateSecretFile(path);
  if (secret.empty()) secret = ReadSecretFile(path);
  return secret;
}

// The stored form's prefix; anything else is not a PIN this code wrote.
constexpr std::string_view kSealedPrefix = "gcm1:";

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::optional<platform::Sha256Digest> MakePinKey(const std::string& secret) {
  return platform::Sha256(AsBytes("FinTS-PIN|" + secret));
}

// The record the PIN belongs to, authenticated along with it.
std::string Binding(std::string_view userId, std::string_view accountNumber) {
  return std::string(userId) + '\n' + std::string(accountNumber);
}

// The 62 symbols of the older scrambled PIN form, in their scrambled order.
constexpr std::string_view kPinSymbols =
    "q7Xb2LmZ0vKe9TfR4nWc1HsG8pYd3JuA6kQx5NiEoBtVhSgFjDlCrMaPwUzOyI";

int PinSymbolIndex(char c) {
  for (size_t i = 0; i < 62; ++i) {
    if (kPinSymbols[i] == c) return static_cast<int>(i);
  }
  return -1;
}

std::string ShiftPin(std::string_view text, int direction) {
  std::string out(text);
  int k = 0;
  for (char& c : out) {
    const int index = PinSymbolIndex(c);
    if (index < 0) continue;
    const int shift = (17 + 5 * k) % 62;
    c = kPinSymbols[static_cast<size_t>(((index + direction * shift) % 62 + 62) % 62)];
    ++k;
  }
  return out;
}

}  // namespace

std::string CryptFinTsPin(std::string_view pin, std::string_view userId,
                          std::string_view accountNumber) {
  if (pin.empty()) return {};
  const std::string secret = GetInstallationSecret();
  if (secret.empty()) return {};
  const auto key = MakePinKey(secret);
  if (!key) return {};
  const std::string binding = Binding(userId, accountNumber);
  const auto sealed = platform::Aes256GcmSeal(*key, AsBytes(pin), AsBytes(binding));
  if (!sealed) return {};
  return std::string(kSealedPrefix) + foundation::ByteArray(*sealed).ToBase64();
}

std::string DecryptFinTsPin(std::string_view cipher, std::string_view userId,
                            std::string_view accountNumber) {
  if (!cipher.starts_with(kSealedPrefix)) return {};
  const std::string secret = GetInstallationSecret();
  if (secret.empty()) return {};
  const auto key = MakePinKey(secret);
  if (!key) return {};
  std::vector<uint8_t> sealed;
  foundation::AppendBase64Decoded(cipher.substr(kSealedPrefix.size()), false, sealed);
  const std::string binding = Binding(userId, accountNumber);
  const auto plain = platform::Aes256GcmOpen(*key, sealed, AsBytes(binding));
  if (!plain) return {};
  return std::string(plain->begin(), plain->end());
}

std::string UnscrambleStoredPin(std::string_view scrambled) { return ShiftPin(scrambled, -1); }

std::string ScrambleStoredPin(std::string_view pin) { return ShiftPin(pin, 1); }

}  // namespace onlinebanking
