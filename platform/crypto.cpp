/*
 * Wraps OpenSSL's EVP interface for hashing, counter-mode encryption and authenticated sealing.
 * Each function creates a context, feeds it the input, finishes it and returns the bytes, or
 * nullopt as soon as a step fails. A sealed value is laid out as nonce, cipher text, tag;
 * Aes256GcmSeal writes that layout and Aes256GcmOpen takes it apart by the same sizes, so the two
 * must change together.
 */
#include "platform/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/secure_memory.h"

namespace platform {
namespace {

// Deleter for unique_ptr, so that every early return frees the context too.
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// OpenSSL takes lengths as int; longer inputs are fed in slices of this size.
constexpr size_t kMaxSlice = 1u << 30;
static_assert(kMaxSlice <= INT_MAX);

}  // namespace

std::optional<Sha256Digest> Sha256(std::span<const uint8_t> data) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  // The digest update takes a size_t length, so the input needs no slicing here.
  if (EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1) return std::nullopt;
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != kSha256Size) {
    return std::nullopt;
  }
  return digest;
}

std::optional<std::vector<uint8_t>> Aes256Ctr(std::span<const uint8_t, kAes256KeySize> key,
                                              std::span<const uint8_t, kAesBlockSize> iv,
                                              std::span<const uint8_t> data) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, key.data(), iv.data()) != 1) {
    return std::nullopt;
  }
  std::vector<uint8_t> out(data.size());
  size_t done = 0;
  // The context carries the counter from one slice to the next, so 3 GiB go through as three
  // slices with the same result as one pass. Empty data skips the loop and gives an empty vector.
  while (done < data.size()) {
    const size_t slice = std::min(kMaxSlice, data.size() - done);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data() + done, &written, data.data() + done,
                          static_cast<int>(slice)) != 1 ||
        static_cast<size_t>(written) != slice) {
      return std::nullopt;
    }
    done += slice;
  }
  // Counter mode is a stream cipher: the final call adds nothing.
  int tail = 0;
  uint8_t scratch[kAesBlockSize];
  if (EVP_EncryptFinal_ex(ctx.get(), scratch, &tail) != 1 || tail != 0) return std::nullopt;
  return out;
}

// Sizes the result up front and lets OpenSSL write into its parts: 5 plain bytes give 12 + 5 + 16
// = 33, with the nonce at 0, the cipher text at 12 and the tag at 17.
std::optional<std::vector<uint8_t>> Aes256GcmSeal(std::span<const uint8_t, kAes256KeySize> key,
                                                  std::span<const uint8_t> plain,
                                                  std::span<const uint8_t> associated) {
  if (plain.size() > kMaxSlice || associated.size() > kMaxSlice) return std::nullopt;
  std::vector<uint8_t> out(kGcmNonceSize + plain.size() + kGcmTagSize);
  // GCM must not use a nonce twice under one key, so no value is sealed when the random source
  // fails.
  if (RAND_bytes(out.data(), static_cast<int>(kGcmNonceSize)) != 1) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  int written = 0;
  // The order matters: cipher first, then the nonce length, then key and nonce, then the
  // associated data (marked by the null output pointer), and the text last.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceSize, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), out.data()) != 1 ||
      (!associated.empty() &&
       EVP_EncryptUpdate(ctx.get(), nullptr, &written, associated.data(),
                         static_cast<int>(associated.size())) != 1) ||
      EVP_EncryptUpdate(ctx.get(), out.data() + kGcmNonceSize, &written, plain.data(),
                        static_cast<int>(plain.size())) != 1 ||
      static_cast<size_t>(written) != plain.size()) {
    return std::nullopt;
  }
  int tail = 0;
  uint8_t scratch[kAesBlockSize];
  // The tag exists only once the final call has succeeded, so it is fetched after it.
  if (EVP_EncryptFinal_ex(ctx.get(), scratch, &tail) != 1 || tail != 0 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize,
                          out.data() + kGcmNonceSize + plain.size()) != 1) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<uint8_t>> Aes256GcmOpen(std::span<const uint8_t, kAes256KeySize> key,
                                                  std::span<const uint8_t> sealed,
                                                  std::span<const uint8_t> associated) {
  // This check also keeps the subtraction below from wrapping; exactly 28 bytes is a sealed empty
  // text.
  if (sealed.size() < kGcmNonceSize + kGcmTagSize || sealed.size() > kMaxSlice ||
      associated.size() > kMaxSlice) {
    return std::nullopt;
  }
  const size_t length = sealed.size() - kGcmNonceSize - kGcmTagSize;
  std::vector<uint8_t> out(length);
  // The control call that sets the tag takes a non-const pointer, so the tag is copied out of the
  // read-only input.
  std::vector<uint8_t> tag(sealed.end() - kGcmTagSize, sealed.end());
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  int written = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceSize, nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), sealed.data()) != 1 ||
      (!associated.empty() &&
       EVP_DecryptUpdate(ctx.get(), nullptr, &written, associated.data(),
                         static_cast<int>(associated.size())) != 1) ||
      EVP_DecryptUpdate(ctx.get(), out.data(), &written, sealed.data() + kGcmNonceSize,
                        static_cast<int>(length)) != 1 ||
      static_cast<size_t>(written) != length ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) != 1) {
    SecureClear(out);
    return std::nullopt;
  }
  int tail = 0;
  uint8_t scratch[kAesBlockSize];
  // The tag is compared in this call; until it succeeds, the bytes in `out` are unverified and
  // must not reach the caller.
  if (EVP_DecryptFinal_ex(ctx.get(), scratch, &tail) != 1) {
    // Decrypted but not authentic: nothing of it may linger.
    SecureClear(out);
    return std::nullopt;
  }
  return out;
}

}  // namespace platform
