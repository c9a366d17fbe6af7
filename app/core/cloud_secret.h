#pragma once
// Protected storage for secrets the settings keep (the cloud password):
// sealed like every stored secret (foundation/secret_text.h: AES-256-GCM
// under the installation's key, a fresh nonce per stored value). The
// settings file thus never holds the secret in clear, and a wrong or lost
// key fails instead of giving a wrong password.

#include <string>

#include "foundation/installation_key.h"

namespace app {

// The key file's name below the writable root.
inline constexpr const char* kProtectedKeyFile = foundation::kInstallationKeyFile;

// The stored form of `plain` ("gcm1:" ...). "" for an empty `plain`, and ""
// when no key can be had: the caller then stores nothing (neither the
// clear text nor an empty value) and says why.
std::string ProtectSecret(const std::string& plain);

// The clear text of a value made by ProtectSecret; "" when it cannot be
// read (another installation's or a lost key, damaged text). Older forms
// are read as well: "aes1:" (counter mode without authentication) and,
// without a prefix, the scrambled form of earlier versions.
std::string UnprotectSecret(const std::string& stored);

// True when `stored` has the current sealed form.
bool IsProtectedSecret(const std::string& stored);

}  // namespace app
