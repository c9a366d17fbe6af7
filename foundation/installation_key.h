#pragma once
// The random key of this installation with which stored secrets are
// encrypted (the cloud password, the API credentials of bank accounts): 32
// bytes made once and kept as 64 hexadecimal digits in a file below the
// writable root that only its owner can read (0600).

#include <string>

namespace foundation {

// The key file's name below the writable root.
inline constexpr char kInstallationKeyFile[] = "protected.key";

// The key as 64 hexadecimal digits; made on first use when `create` is set.
// "" when it cannot be read (or made).
std::string GetInstallationKeyHex(bool create);

}  // namespace foundation
