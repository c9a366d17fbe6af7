/*
 * Hashes and encrypts texts through platform functions, passing keys, vectors and data between its
 * steps as hexadecimal. CAesKey holds a key and a vector derived from two texts; EncryptText takes
 * stored bytes through the cipher to Base64, and DecryptText runs the same steps backwards. Stored
 * cipher texts depend on each step of the derivation, so a change to one makes them unreadable.
 */
#include "foundation/cipher.h"

#include <algorithm>

#include "foundation/byte_array.h"
#include "platform/codepage.h"
#include "platform/crypto.h"

namespace foundation {

namespace {

constexpr size_t kKeyHexLength = 2 * platform::kAes256KeySize;
constexpr size_t kIvHexLength = 2 * platform::kAesBlockSize;

// The bytes the Windows program hashed for a text: its Windows-1252 form
// where every character fits, else (characters it could not hold) UTF-8.
std::string KeyMaterialBytes(std::string_view text) {
  // One character that does not fit switches the whole text to UTF-8. The choice changes the
  // digest: "é" is the byte E9 here, but C3 A9 in UTF-8.
  return platform::FitsCp1252(text) ? platform::Utf8ToCp1252(text) : std::string(text);
}

}  // namespace

std::string AesCtrTransformHex(std::string_view data, std::string_view key, std::string_view iv) {
  // Exactly 64 characters give the 32 bytes that the fixed-size key span below reads without a
  // check of its own; cutting and filling do the same for the vector.
  if (key.size() != kKeyHexLength) return {};
  ByteArray keyBytes;
  keyBytes.SetFromHex(key);
  ByteArray ivBytes;
  ivBytes.SetFromHex(iv.substr(0, kIvHexLength));
  ivBytes.AppendZeros(static_cast<int>(platform::kAesBlockSize) - ivBytes.GetSize());
  ByteArray input;
  input.SetFromHex(data);

  const auto output = platform::Aes256Ctr(std::span<const uint8_t, platform::kAes256KeySize>(
                                              keyBytes.Bytes().data(), platform::kAes256KeySize),
                                          std::span<const uint8_t, platform::kAesBlockSize>(
                                              ivBytes.Bytes().data(), platform::kAesBlockSize),
                                          input.Bytes());
  if (!output) return {};
  return ByteArray(*output).ToHex();
}

std::string Sha256Hex(std::string_view text) {
  const std::string bytes = KeyMaterialBytes(text);
  const auto digest =
      platform::Sha256(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!digest) return {};
  return ByteArray(*digest).ToHex();
}

std::string MakeAesKeyFromText(std::string_view text) {
  if (text.empty()) return {};
  const std::string source = KeyMaterialBytes(text);
  ByteArray shifted;
  for (size_t i = 0; i < source.size(); ++i) {
    // The sum is cut to one byte, so it wraps at 256: "AAA" becomes 65, 66, 67, and a byte 255 at
    // position 1 becomes 0.
    shifted.Add(static_cast<unsigned char>(static_cast<unsigned char>(source[i]) + i));
  }
  ByteArray key;
  // Base64 is plain ASCII, so Sha256Hex hashes these characters unchanged; the raw shifted bytes
  // could be altered by its code page conversion.
  key.SetFromHex(Sha256Hex(shifted.ToBase64()));
  constexpr int kKeySize = static_cast<int>(platform::kAes256KeySize);
  if (key.GetSize() < kKeySize) key.AppendZeros(kKeySize - key.GetSize());
  return ByteArray(key.Bytes().first(platform::kAes256KeySize)).ToHex();
}

CAesKey::CAesKey(std::string_view text1, std::string_view text2) { DeriveFromTexts(text1, text2); }

void CAesKey::DeriveFromTexts(std::string_view text1, std::string_view text2) {
  key_.clear();
  iv_.clear();
  if (!text1.empty()) key_ = MakeAesKeyFromText(text1);
  if (!text2.empty()) iv_ = Sha256Hex(text2).substr(0, kIvHexLength);
}

std::string CAesKey::EncryptText(std::string_view plain) const {
  if (key_.empty() || iv_.empty() || plain.empty()) return std::string(plain);
  ByteArray bytes;
  bytes.SetFromText(platform::EncodeStoredText(plain));
  // The transformed text is complete before SetFromHex clears the array, so `bytes` can be both
  // source and target.
  bytes.SetFromHex(AesCtrTransformHex(bytes.ToHex(), key_, iv_));
  // Counter mode keeps the length, without padding: four bytes stay four and give eight Base64
  // characters.
  return bytes.ToBase64();
}

std::string CAesKey::DecryptText(std::string_view cipher) const {
  if (key_.empty() || iv_.empty()) return std::string(cipher);
  ByteArray bytes;
  bytes.SetFromBase64(cipher);
  bytes.SetFromHex(AesCtrTransformHex(bytes.ToHex(), key_, iv_));
  return platform::DecodeStoredText(bytes.ToText());
}

}  // namespace foundation
