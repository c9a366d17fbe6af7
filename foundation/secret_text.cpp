/*
 * Turns secrets into the text kept in stored data and back, under the one key of the installation.
 * Sealing, opening, the advance check and the key id each fetch the key afresh through KeyBytes
 * and clear their array right after its use. Sealing and the check may create the key; opening and
 * the id need an existing one. Failure shows as an empty string or false.
 */
#include "foundation/secret_text.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/byte_array.h"
#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/crypto.h"
#include "platform/secure_memory.h"

namespace foundation {
namespace {

constexpr char kPrefix[] = "gcm1:";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;

// The installation's key in `key`; every other copy of it is cleared.
bool KeyBytes(bool create, std::array<uint8_t, platform::kAes256KeySize>& key) {
  std::string hex = GetInstallationKeyHex(create);
  // Two hex digits stand for each byte, so a 32-byte key needs exactly 64. Any other length, zero
  // included, counts as no key and leaves `key` as it was.
  const bool found = hex.size() == 2 * platform::kAes256KeySize;
  if (found) {
    ByteArray bytes;
    bytes.SetFromHex(hex);
    std::copy(bytes.Bytes().begin(), bytes.Bytes().end(), key.begin());
    platform::SecureClear(bytes.Items());
  }
  platform::SecureClear(hex);
  return found;
}

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool IsSealedSecretText(const std::string& stored) {
  // A text shorter than the prefix, even an empty one, simply compares unequal. The digits after
  // it are checked only in OpenSecretText.
  return stored.compare(0, kPrefixLength, kPrefix) == 0;
}

std::string SealSecretText(const std::string& plain, std::string_view binding,
                           std::string_view name) {
  if (plain.empty()) return {};
  std::array<uint8_t, platform::kAes256KeySize> key{};
  if (!KeyBytes(true, key)) return {};
  const auto sealed = platform::Aes256GcmSeal(key, Bytes(plain), Bytes(binding));
  platform::SecureClear(key);
  if (!sealed) return {};
  NoteProtectedSecret(name);
  return kPrefix + ByteArray(*sealed).ToHex();
}

bool CanSealSecretText() {
  std::array<uint8_t, platform::kAes256KeySize> key{};
  const bool found = KeyBytes(true, key);
  platform::SecureClear(key);
  return found;
}

std::string SecretNotSealedText() {
  std::string text;
  FormatTranslatedString(text, kTextSecretNotSealed, GetRootDirectory());
  return text;
}

void ShowSecretNotSealed() {
  UserInterface().ShowMessage(SecretNotSealedText(), kMbOk | kMbIconWarning);
}

bool OpenSecretText(const std::string& stored, std::string& plain, std::string_view binding) {
  plain.clear();
  if (!IsSealedSecretText(stored)) return false;
  const std::string body = stored.substr(kPrefixLength);
  // Nonce and tag are there whatever the secret's length, so a shorter body cannot be whole. The
  // checks let only complete digit pairs reach SetFromHex.
  constexpr size_t kMinHex = 2 * (platform::kGcmNonceSize + platform::kGcmTagSize);
  if (body.size() < kMinHex || body.size() % 2 != 0 ||
      body.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
    return false;
  }
  std::array<uint8_t, platform::kAes256KeySize> key{};
  if (!KeyBytes(false, key)) return false;
  ByteArray bytes;
  bytes.SetFromHex(body);
  auto opened = platform::Aes256GcmOpen(key, bytes.Bytes(), Bytes(binding));
  platform::SecureClear(key);
  if (!opened) return false;
  plain.assign(opened->begin(), opened->end());
  platform::SecureClear(*opened);
  return true;
}

std::string SecretKeyId() {
  std::array<uint8_t, platform::kAes256KeySize> key{};
  if (!KeyBytes(false, key)) return {};
  // This label is hashed in front of the key bytes; changing it would change the id, and ids
  // already kept would no longer match.
  std::string material = "Taldor key id\n";
  material.append(reinterpret_cast<const char*>(key.data()), key.size());
  platform::SecureClear(key);
  const auto digest = platform::Sha256(Bytes(material));
  platform::SecureClear(material);
  if (!digest) return {};
  return ByteArray(std::span<const uint8_t>(digest->data(), 4)).ToHex();
}

}  // namespace foundation
