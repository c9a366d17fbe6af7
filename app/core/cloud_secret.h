#pragma once
// Protected storage for secrets the settings keep (the cloud password): the
// text is encrypted with AES-256 in counter mode under a random key made
// once per installation and kept in a file only its owner can read (0600)
// below the writable root, with a fresh random counter start for every
// stored value. The settings file thus never holds the secret in clear.

#include <string>

#include "foundation/installation_key.h"

namespace app {

// The key file's name below the writable root.
inline constexpr const char* kProtectedKeyFile = foundation::kInstallationKeyFile;

// The stored form of `plain`: "aes1:" followed by the counter start and
// the cipher text in hexadecimal. "" for an empty `plain`, and "" when no
// key can be made or read (nothing is stored rather than the clear text).
std::string ProtectSecret(const std::string& plain);

// The clear text of a value made by ProtectSecret; "" when it cannot be
// read (another installation's key, damaged text). A value without the
// "aes1:" prefix is taken as the scrambled form earlier versions stored.
std::string UnprotectSecret(const std::string& stored);

// True when `stored` has the encrypted form.
bool IsProtectedSecret(const std::string& stored);

}  // namespace app
