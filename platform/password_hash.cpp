/*
 * Wraps OpenSSL's key derivation, random source and comparison behind spans and vectors. The
 * functions share no state: salt, iteration count and length come from the caller, who must pass
 * the same ones again to derive the same bytes.
 */
#include "platform/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>

namespace platform {

std::vector<uint8_t> Pbkdf2Sha256(std::string_view password, std::span<const uint8_t> salt,
                                  int iterations, size_t length) {
  // OpenSSL takes these sizes as int, so larger ones are refused before the casts below could
  // change them.
  if (iterations < 1 || length == 0 || length > INT_MAX || password.size() > INT_MAX ||
      salt.size() > INT_MAX)
    return {};
  std::vector<uint8_t> out(length);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(length), out.data()) != 1)
    return {};
  return out;
}

bool RandomBytes(std::span<uint8_t> out) {
  if (out.size() > INT_MAX) return false;
  return RAND_bytes(out.data(), static_cast<int>(out.size())) == 1;
}

bool ConstantTimeEqual(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  if (a.size() != b.size()) return false;
  // Two empty spans are equal without a call, since their data pointers may be null.
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace platform
