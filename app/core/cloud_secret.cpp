#include "app/core/cloud_secret.h"

#include <array>
#include <cstdint>
#include <span>

#include "foundation/cipher.h"
#include "foundation/installation_key.h"
#include "foundation/text_helpers.h"
#include "foundation/text_scrambler.h"
#include "platform/password_hash.h"

namespace app {
namespace {

constexpr char kPrefix[] = "aes1:";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kIvHexLength = 32;

std::string ToHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

bool IsHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

std::string HexToText(const std::string& hex) {
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    text += static_cast<char>(foundation::HexDigitValue(hex[i]) * 16 +
                              foundation::HexDigitValue(hex[i + 1]));
  }
  return text;
}

}  // namespace

bool IsProtectedSecret(const std::string& stored) {
  return stored.compare(0, kPrefixLength, kPrefix) == 0;
}

std::string ProtectSecret(const std::string& plain) {
  if (plain.empty()) return {};
  const std::string key = foundation::GetInstallationKeyHex(true);
  std::array<uint8_t, 16> iv{};
  if (key.empty() || !platform::RandomBytes(iv)) return {};
  const std::string ivHex = ToHex(iv);
  const std::string cipher = foundation::AesCtrTransformHex(
      ToHex({reinterpret_cast<const uint8_t*>(plain.data()), plain.size()}), key, ivHex);
  if (cipher.empty()) return {};
  return kPrefix + ivHex + cipher;
}

std::string UnprotectSecret(const std::string& stored) {
  if (stored.empty()) return {};
  if (!IsProtectedSecret(stored)) {
    std::string plain;
    foundation::UnscrambleString(stored, plain);
    return plain;
  }
  const std::string body = stored.substr(kPrefixLength);
  if (body.size() <= kIvHexLength || body.size() % 2 != 0 || !IsHex(body)) return {};
  const std::string key = foundation::GetInstallationKeyHex(false);
  if (key.empty()) return {};
  const std::string plainHex =
      foundation::AesCtrTransformHex(body.substr(kIvHexLength), key, body.substr(0, kIvHexLength));
  return HexToText(plainHex);
}

}  // namespace app
