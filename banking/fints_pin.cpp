// The PIN of the FinTS access data at rest: sealed like every stored secret
// (foundation/secret_text.h) and bound to the record's bank code, server
// host, user id and account number, so that a wrong or lost key fails
// instead of giving a garbled PIN, and a changed server address does not
// open it. Read as well, and re-sealed by the next save: the scrambled form
// of older data, the earlier sealed form under a key file of its own and
// the earlier binding to user id and account number only.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "banking/fints_access.h"
#include "foundation/byte_array.h"
#include "foundation/folders.h"
#include "foundation/secret_text.h"
#include "platform/crypto.h"
#include "platform/file_replace.h"
#include "platform/password_hash.h"
#include "platform/secure_memory.h"

namespace onlinebanking {
namespace {

// The stored form's prefix; anything else is not a PIN this code wrote.
constexpr std::string_view kSealedPrefix = "gcm1:";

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
  std::string text(buffer, got > 0 ? static_cast<size_t>(got) : 0);
  platform::SecureClear(buffer, sizeof buffer);
  if (!IsHexSecret(text)) platform::SecureClear(text);
  return text;
}

std::string LegacySecretPath() { return foundation::GetRootDirectory() + kSecretFileName; }

// The key file of the earlier sealed form; read only, never made.
std::string GetLegacySecret() { return ReadSecretFile(LegacySecretPath()); }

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

// The associated data of the current form.
std::string PinBinding(const FinTsPinOwner& owner) {
  return "FinTS-PIN\n" + std::string(owner.bankCode) + '\n' + FinTsServerHost(owner.serverAddress) +
         '\n' + Binding(owner.userId, owner.accountNumber);
}

// The associated data of the earlier form, which named user and account only.
std::string EarlierPinBinding(const FinTsPinOwner& owner) {
  return "FinTS-PIN\n" + Binding(owner.userId, owner.accountNumber);
}

std::string OpenSealedPin(std::string_view cipher, const std::string& binding) {
  std::string pin;
  foundation::OpenSecretText(std::string(cipher), pin, binding);
  return pin;
}

// The earlier sealed form: "gcm1:" and Base64, under a key derived from the
// separate key file "fints.key"; "" when it is not that form or does not
// open.
std::string OpenKeyFilePin(std::string_view cipher, std::string_view userId,
                           std::string_view accountNumber) {
  if (!NeedsLegacyFinTsKeyFile(cipher)) return {};
  std::string secret = GetLegacySecret();
  if (secret.empty()) return {};
  auto key = MakePinKey(secret);
  platform::SecureClear(secret);
  if (!key) return {};
  std::vector<uint8_t> sealed;
  foundation::AppendBase64Decoded(cipher.substr(kSealedPrefix.size()), false, sealed);
  auto plain = platform::Aes256GcmOpen(*key, sealed, AsBytes(Binding(userId, accountNumber)));
  platform::SecureClear(*key);
  if (!plain) return {};
  std::string pin(plain->begin(), plain->end());
  platform::SecureClear(*plain);
  return pin;
}

// A PIN in one of the earlier sealed forms; "" when it is none of them.
std::string OpenEarlierPin(std::string_view cipher, const FinTsPinOwner& owner) {
  std::string pin = OpenSealedPin(cipher, EarlierPinBinding(owner));
  if (pin.empty()) pin = OpenKeyFilePin(cipher, owner.userId, owner.accountNumber);
  return pin;
}

}  // namespace

std::string FinTsServerHost(std::string_view address) {
  // Host names compare without case.
  std::string rest(address);
  for (char& c : rest) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const std::string prefix : {"https://", "http://"}) {
    for (size_t pos; (pos = rest.find(prefix)) != std::string::npos;)
      rest.erase(pos, prefix.size());
  }
  rest = rest.substr(0, rest.find('/'));
  const size_t first = rest.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return rest.substr(first, rest.find_last_not_of(" \t") - first + 1);
}

std::string CryptFinTsPin(std::string_view pin, const FinTsPinOwner& owner, std::string_view name) {
  return foundation::SealSecretText(std::string(pin), PinBinding(owner), name);
}

std::string DecryptFinTsPin(std::string_view cipher, const FinTsPinOwner& owner) {
  std::string pin = OpenSealedPin(cipher, PinBinding(owner));
  return pin.empty() ? OpenEarlierPin(cipher, owner) : pin;
}

bool IsLegacyFinTsPin(std::string_view cipher, const FinTsPinOwner& owner) {
  if (cipher.empty() || !OpenSealedPin(cipher, PinBinding(owner)).empty()) return false;
  return !OpenEarlierPin(cipher, owner).empty();
}

bool NeedsLegacyFinTsKeyFile(std::string_view cipher) {
  if (!cipher.starts_with(kSealedPrefix)) return false;
  // The current form is hexadecimal; Base64 of a sealed PIN never is.
  return cipher.substr(kSealedPrefix.size()).find_first_not_of("0123456789ABCDEFabcdef") !=
         std::string_view::npos;
}

bool RemoveLegacyFinTsKeyFile() {
  const std::string path = LegacySecretPath();
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  platform::SyncFolder(foundation::GetRootDirectory());
  return true;
}

std::string UnscrambleStoredPin(std::string_view scrambled) { return ShiftPin(scrambled, -1); }

std::string ScrambleStoredPin(std::string_view pin) { return ShiftPin(pin, 1); }

}  // namespace onlinebanking
