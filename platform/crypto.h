#pragma once
// The program's crypto primitives on OpenSSL 3: SHA-256 and AES-256 in
// counter mode. Byte in, byte out; encodings and key handling live in
// foundation/. Every call builds and frees its own OpenSSL context, so the
// functions may be used from any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

inline constexpr size_t kSha256Size = 32;
inline constexpr size_t kAes256KeySize = 32;
inline constexpr size_t kAesBlockSize = 16;

using Sha256Digest = std::array<uint8_t, kSha256Size>;

// The SHA-256 digest (FIPS 180-4) of `data`. Empty when OpenSSL fails.
std::optional<Sha256Digest> Sha256(std::span<const uint8_t> data);

// Transforms `data` with AES-256 in counter mode (NIST SP 800-38A): `iv` is
// the first counter block, incremented as a 128-bit big-endian number from
// block to block. Encryption and decryption are the same operation; the
// result has the length of `data`. Empty when OpenSSL fails.
std::optional<std::vector<uint8_t>> Aes256Ctr(std::span<const uint8_t, kAes256KeySize> key,
                                              std::span<const uint8_t, kAesBlockSize> iv,
                                              std::span<const uint8_t> data);

inline constexpr size_t kGcmNonceSize = 12;
inline constexpr size_t kGcmTagSize = 16;

// AES-256-GCM (NIST SP 800-38D) with a fresh random nonce: the result is the
// nonce, the cipher text and the 16-byte tag. `associated` is authenticated
// but not encrypted. Empty when OpenSSL fails.
std::optional<std::vector<uint8_t>> Aes256GcmSeal(std::span<const uint8_t, kAes256KeySize> key,
                                                  std::span<const uint8_t> plain,
                                                  std::span<const uint8_t> associated = {});
// The plain text of a value made by Aes256GcmSeal; empty when the value is
// damaged, too short, or was sealed with another key or associated data.
std::optional<std::vector<uint8_t>> Aes256GcmOpen(std::span<const uint8_t, kAes256KeySize> key,
                                                  std::span<const uint8_t> sealed,
                                                  std::span<const uint8_t> associated = {});

}  // namespace platform
