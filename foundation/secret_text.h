#pragma once
// Secrets kept in stored data (the API password and signature of PayPal
// accounts, the secret key of Stripe accounts): AES-256-GCM under the
// installation's key (installation_key.h) with a fresh random nonce per
// stored value, so a wrong key or a changed byte fails instead of giving a
// wrong secret.

#include <string>

namespace foundation {

// The stored form of `plain`: "gcm1:" followed by the nonce, the cipher text
// and the tag (platform::Aes256GcmSeal) in hexadecimal. "" for an empty `plain`, and "" when no key can
// be made or the cipher fails (nothing is stored rather than the clear text).
std::string SealSecretText(const std::string& plain);

// True when `stored` has the form SealSecretText gives.
bool IsSealedSecretText(const std::string& stored);

// The clear text of a value made by SealSecretText; false with `plain`
// empty when it cannot be opened (another installation's key, damage).
bool OpenSecretText(const std::string& stored, std::string& plain);

}  // namespace foundation
