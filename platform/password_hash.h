#pragma once
// Password hashing on OpenSSL 3: PBKDF2-HMAC-SHA256 (RFC 8018), random salt
// bytes and a comparison whose time does not depend on where bytes differ.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Derives `length` bytes from `password` and `salt` with PBKDF2-HMAC-SHA256
// and `iterations` rounds. Empty when OpenSSL fails or an argument is out of
// range (iterations < 1, length 0).
std::vector<uint8_t> Pbkdf2Sha256(std::string_view password, std::span<const uint8_t> salt,
                                  int iterations, size_t length);

// Fills `out` from the system's cryptographic random source. False on
// failure (then `out` must not be used).
bool RandomBytes(std::span<uint8_t> out);

// True when `a` and `b` have the same length and bytes; for equal lengths
// the time taken does not depend on the contents.
bool ConstantTimeEqual(std::span<const uint8_t> a, std::span<const uint8_t> b);

}  // namespace platform
