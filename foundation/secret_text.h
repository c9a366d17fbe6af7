#pragma once
// Every secret kept in stored data (the FinTS PIN, the cloud password, the
// API password and signature of PayPal accounts, the secret key of Stripe
// accounts): AES-256-GCM under the installation's key (installation_key.h)
// with a fresh random nonce per stored value, so two stores of the same
// secret differ and a wrong key or a changed byte fails instead of giving a
// wrong secret.

#include <string>
#include <string_view>

namespace foundation {

// The stored form of `plain`: "gcm1:" followed by the nonce, the cipher text
// and the tag (platform::Aes256GcmSeal) in hexadecimal. `binding` (may be
// empty) is authenticated with it: the value opens only with the same
// binding (for example the record it belongs to). `name` (may be empty)
// says to the user which secret this is, should the key ever be lost
// (NoteProtectedSecret). "" for an empty `plain`, and "" when no key can be
// had or the cipher fails: the caller then stores nothing, neither the
// clear text nor an empty value in its place, and tells the user why
// (ShowSecretNotSealed).
std::string SealSecretText(const std::string& plain, std::string_view binding = {},
                           std::string_view name = {});

// True when a secret can be sealed now: the installation's key can be read,
// or made. A dialog asks before it lets the user leave with a new secret,
// so that what was typed is kept when it cannot be stored.
bool CanSealSecretText();

// String-table id of the message that a secret could not be sealed and so
// nothing was stored; it names the folder of the key file.
inline constexpr unsigned kTextSecretNotSealed = 5713;
// That message, with the folder.
std::string SecretNotSealedText();
// Shows it (a warning).
void ShowSecretNotSealed();

// True when `stored` has the form SealSecretText gives.
bool IsSealedSecretText(const std::string& stored);

// The clear text of a value made by SealSecretText with the same `binding`;
// false with `plain` empty when it cannot be opened (another installation's
// or a lost key, damage, another binding).
bool OpenSecretText(const std::string& stored, std::string& plain, std::string_view binding = {});

// A short identifier of the installation's key: 8 hexadecimal digits of a
// hash of it, which tell nothing of the key itself. Kept beside a sealed
// value, it tells a value of another installation (or a lost key) from one
// that this key sealed but that does not open for another reason (another
// binding, damage). "" when there is no key.
std::string SecretKeyId();

}  // namespace foundation
