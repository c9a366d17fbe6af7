/*
 * Turns a password into the sealed text kept in the settings and back again. Sealing writes one
 * form, while reading picks among three by the look of the stored text: sealed, counter mode
 * behind a prefix, or, with neither mark, scrambled.
 */
#include "app/core/cloud_secret.h"

#include "foundation/cipher.h"
#include "foundation/installation_key.h"
#include "foundation/secret_text.h"
#include "foundation/text_helpers.h"
#include "foundation/text_scrambler.h"

namespace app {
namespace {

// The older counter-mode form, read only.
constexpr char kPrefix[] = "aes1:";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr char kSecretName[] = "Cloud-Passwort";
constexpr size_t kIvHexLength = 32;

bool IsHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

std::string HexToText(const std::string& hex) {
  std::string text;
  // Two digits make one byte: "41" gives 4 * 16 + 1 = 65, the letter A.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    text += static_cast<char>(foundation::HexDigitValue(hex[i]) * 16 +
                              foundation::HexDigitValue(hex[i + 1]));
  }
  return text;
}

}  // namespace

bool IsProtectedSecret(const std::string& stored) { return foundation::IsSealedSecretText(stored); }

std::string ProtectSecret(const std::string& plain) {
  return foundation::SealSecretText(plain, kSecretName, kSecretName);
}

std::string UnprotectSecret(const std::string& stored) {
  if (stored.empty()) return {};
  if (IsProtectedSecret(stored)) {
    std::string plain;
    foundation::OpenSecretText(stored, plain, kSecretName);
    return plain;
  }
  if (stored.compare(0, kPrefixLength, kPrefix) != 0) {
    std::string plain;
    foundation::UnscrambleString(stored, plain);
    return plain;
  }
  const std::string body = stored.substr(kPrefixLength);
  // The first 32 digits are the start value and the rest is the cipher text, so a body of exactly
  // 32 digits holds nothing to decrypt. Odd lengths and other characters are refused before digits
  // are paired.
  if (body.size() <= kIvHexLength || body.size() % 2 != 0 || !IsHex(body)) return {};
  const std::string key = foundation::GetInstallationKeyHex(false);
  if (key.empty()) return {};
  const std::string plainHex =
      foundation::AesCtrTransformHex(body.substr(kIvHexLength), key, body.substr(0, kIvHexLength));
  return HexToText(plainHex);
}

}  // namespace app
