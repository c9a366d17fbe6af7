// The PIN of the FinTS access data at rest: sealed like every stored secret
// (foundation/secret_text.h) and bound to the record's bank code, server
// host, user id and account number, so that a wrong or lost key fails
// instead of giving a garbled PIN, and a changed server address does not
// open it. The identifier of the key that sealed it is kept beside it, so a
// PIN of another installation is told from one stored for other access
// data. Read as well, and re-sealed by the next save: the scrambled form of
// older data, values without the key's identifier, and the earlier sealed
// forms bound to user id and account number only (under a key file of their
// own, or under the installation's key), these only while the record's
// server is the one the bank list gives for its bank code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "banking/fints_access.h"
#include "banking/fints_bank_list.h"
#include "foundation/byte_array.h"
#include "foundation/folders.h"
#include "foundation/secret_text.h"
#include "platform/crypto.h"
#include "platform/secure_memory.h"

namespace onlinebanking {
namespace {

// The stored form's prefix; anything else is not a PIN this code wrote.
constexpr std::string_view kSealedPrefix = "gcm1:";
// Between the sealed text and the identifier of the key that sealed it.
constexpr char kKeyIdMark = '#';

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

// The position of `what` in `text` compared without case (ASCII); npos when
// it is not there.
size_t FindNoCase(std::string_view text, std::string_view what) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (size_t at = 0; at + what.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < what.size() && lower(text[at + i]) == lower(what[i])) ++i;
    if (i == what.size()) return at;
  }
  return std::string::npos;
}

// A character a host name may hold as it is written into a URL: letters,
// digits, ".", "-", "_", ":" with a port, "[" and "]" around an IPv6
// address, and the bytes of a non-ASCII (international) name. Anything else
// ("@", "\\", "?", "#", "%", blanks, control characters) would let the URL
// reader find another host than the one the PIN is bound to.
bool IsHostCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' ||
         c == ':' || c == '[' || c == ']' || byte >= 0x80;
}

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

// A stored PIN taken apart: the sealed text and the identifier of the key
// that sealed it (empty in values written before it was kept).
struct StoredPin {
  std::string_view sealed;
  std::string_view keyId;
};

StoredPin SplitStoredPin(std::string_view cipher) {
  const size_t mark = cipher.find(kKeyIdMark);
  if (!cipher.starts_with(kSealedPrefix) || mark == std::string_view::npos) return {cipher, {}};
  return {cipher.substr(0, mark), cipher.substr(mark + 1)};
}

std::string OpenSealedPin(std::string_view cipher, const std::string& binding) {
  std::string pin;
  foundation::OpenSecretText(std::string(SplitStoredPin(cipher).sealed), pin, binding);
  return pin;
}

// True when `cipher` is the earliest sealed form: "gcm1:" and Base64, which
// needs the separate key file "fints.key". The current form is hexadecimal
// with the key's identifier after "#"; Base64 holds no "#".
bool IsKeyFileForm(std::string_view cipher) {
  if (!cipher.starts_with(kSealedPrefix) || cipher.find(kKeyIdMark) != std::string_view::npos)
    return false;
  return cipher.substr(kSealedPrefix.size()).find_first_not_of("0123456789ABCDEFabcdef") !=
         std::string_view::npos;
}

// The earliest sealed form under a key derived from "fints.key"; "" when it
// is not that form or does not open.
std::string OpenKeyFilePin(std::string_view cipher, std::string_view userId,
                           std::string_view accountNumber) {
  if (!IsKeyFileForm(cipher)) return {};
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

// A PIN in one of the earlier sealed forms, which name user and account
// only, whatever server the record names; "" when it is none of them. A
// value that carries a key identifier is never one of them.
std::string OpenEarlierPin(std::string_view cipher, const FinTsPinOwner& owner) {
  if (!SplitStoredPin(cipher).keyId.empty()) return {};
  std::string pin = OpenSealedPin(cipher, EarlierPinBinding(owner));
  if (pin.empty()) pin = OpenKeyFilePin(cipher, owner.userId, owner.accountNumber);
  return pin;
}

// True when the record's server is the one the bank list beside the program
// gives for its bank code. Only then may a PIN of an earlier form, which
// does not name its server, go to it: anyone who can write the book could
// otherwise put an old copy's value back beside a server of their own.
bool ServerIsTheListedOne(const FinTsPinOwner& owner) {
  const std::string host = FinTsServerHost(owner.serverAddress);
  banking::CBankListEntry entry;
  return !host.empty() &&
         banking::FindFinTsInstitute(foundation::GetProgramFilePath(banking::kFinTsBankListFile),
                                     std::string(owner.bankCode), entry) &&
         FinTsServerHost(entry.serverAddress) == host;
}

}  // namespace

FinTsServerAddress ParseFinTsServerAddress(std::string_view address) {
  std::string rest(address);
  // Scheme names compare without case: "HTTPS://" is removed like "https://".
  for (const std::string_view scheme : {"https://", "http://"}) {
    for (size_t pos; (pos = FindNoCase(rest, scheme)) != std::string::npos;)
      rest.erase(pos, scheme.size());
  }
  const size_t first = rest.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  rest = rest.substr(first, rest.find_last_not_of(" \t") - first + 1);
  const size_t slash = rest.find('/');
  FinTsServerAddress parsed;
  parsed.host = rest.substr(0, slash);
  if (slash != std::string::npos) parsed.path = rest.substr(slash + 1);
  for (char& c : parsed.host) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!IsHostCharacter(c)) return {};
  }
  return parsed;
}

std::string FinTsServerHost(std::string_view address) {
  return ParseFinTsServerAddress(address).host;
}

std::string CryptFinTsPin(std::string_view pin, const FinTsPinOwner& owner, std::string_view name) {
  std::string sealed = foundation::SealSecretText(std::string(pin), PinBinding(owner), name);
  const std::string keyId = foundation::SecretKeyId();
  if (!sealed.empty() && !keyId.empty()) sealed += kKeyIdMark + keyId;
  return sealed;
}

std::string DecryptFinTsPin(std::string_view cipher, const FinTsPinOwner& owner) {
  std::string pin = OpenSealedPin(cipher, PinBinding(owner));
  if (pin.empty() && SplitStoredPin(cipher).keyId.empty() && ServerIsTheListedOne(owner))
    pin = OpenEarlierPin(cipher, owner);
  return pin;
}

bool IsLegacyFinTsPin(std::string_view cipher, const FinTsPinOwner& owner) {
  if (cipher.empty()) return false;
  if (!OpenSealedPin(cipher, PinBinding(owner)).empty())
    return SplitStoredPin(cipher).keyId.empty();
  // A value with the key's identifier is never an earlier form; the bank
  // list is read only for one without.
  return SplitStoredPin(cipher).keyId.empty() && ServerIsTheListedOne(owner) &&
         !OpenEarlierPin(cipher, owner).empty();
}

bool IsFinTsPinForOtherAccess(std::string_view cipher, const FinTsPinOwner& owner) {
  if (cipher.empty() || !DecryptFinTsPin(cipher, owner).empty()) return false;
  const std::string_view keyId = SplitStoredPin(cipher).keyId;
  if (!keyId.empty()) return keyId == foundation::SecretKeyId();
  // Without an identifier only an earlier form tells: it opens here, but
  // not for this server.
  return !OpenEarlierPin(cipher, owner).empty();
}

bool KeepLegacyFinTsKeyFilePrivate() {
  const std::string path = LegacySecretPath();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat info {};
  const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
                  ((info.st_mode & 077) == 0 || ::fchmod(fd, 0600) == 0);
  ::close(fd);
  return ok;
}

std::string UnscrambleStoredPin(std::string_view scrambled) { return ShiftPin(scrambled, -1); }

std::string ScrambleStoredPin(std::string_view pin) { return ShiftPin(pin, 1); }

}  // namespace onlinebanking
