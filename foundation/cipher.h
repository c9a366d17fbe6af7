#pragma once
// Hexadecimal wrappers over SHA-256 and AES-256 in counter mode, and the key
// material (`CAesKey`) with which a short secret such as a PIN is kept
// encrypted as Base64 in stored data.
//
// Texts that are hashed or encrypted are taken as the bytes the program has
// always stored for them: Windows-1252 when every character has a byte
// there, UTF-8 otherwise (platform/codepage.h). Digests and cipher texts of
// such texts therefore stay those of the earlier Windows program.

#include <string>
#include <string_view>

namespace foundation {

// `data` transformed with AES-256 in counter mode, as upper-case hexadecimal.
// `data`, `key` and `iv` are read as ByteArray::SetFromHex reads them; the iv
// is cut or filled with zero bytes to 16 bytes. Encrypting and decrypting are
// the same call. The empty text when `key` is not exactly 64 characters long
// or the cipher fails.
std::string AesCtrTransformHex(std::string_view data, std::string_view key, std::string_view iv);

// The SHA-256 digest of `text` as 64 upper-case hexadecimal digits; the
// empty text when hashing fails.
std::string Sha256Hex(std::string_view text);

// A 256-bit key derived from `text`, as 64 upper-case hexadecimal digits:
// each byte shifted by its position, the bytes in Base64, the SHA-256 of that
// text. The empty text for an empty `text`.
std::string MakeAesKeyFromText(std::string_view text);

// AES-256 key and initialisation vector, both kept as upper-case hexadecimal
// texts and both empty until derived.
class CAesKey {
 public:
  CAesKey() = default;
  // Derives both parts with DeriveFromTexts.
  CAesKey(std::string_view text1, std::string_view text2);

  // Clears key and vector; the key becomes MakeAesKeyFromText(text1) when
  // text1 is not empty, the vector the first 32 digits of Sha256Hex(text2)
  // when text2 is not empty.
  void DeriveFromTexts(std::string_view text1, std::string_view text2);

  // The Base64 text of `plain` encrypted; `plain` itself when the key, the
  // vector or `plain` is empty; the empty text when the cipher fails.
  std::string EncryptText(std::string_view plain) const;
  // The plain text of a Base64 text made by EncryptText with the same key
  // material; `cipher` itself when the key or the vector is empty.
  std::string DecryptText(std::string_view cipher) const;

  const std::string& GetKey() const { return key_; }
  const std::string& GetIv() const { return iv_; }

 private:
  std::string key_;
  std::string iv_;
};

}  // namespace foundation
