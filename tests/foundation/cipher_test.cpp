/*
 * Pins down the SHA-256 hash, AES-256 in counter mode on hexadecimal texts, and the key object
 * built on such material. CAesKey derives a key from its first text and a starting vector from its
 * second, then encrypts texts to Base64 and back. Most expected values are fixed strings: a change
 * to the derivation, the character encoding or the output form would make texts encrypted earlier
 * unreadable, and these tests would show it.
 */
#include "foundation/cipher.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace foundation {
namespace {

constexpr std::string_view kNistKey =
    "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
constexpr std::string_view kNistCounter = "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff";
constexpr std::string_view kNistPlain =
    "6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51"
    "30C81C46A35CE411E5FBC1191A0A52EFF69F2445DF4F9B17AD2B417BE66C3710";
constexpr std::string_view kNistCipher =
    "601EC313775789A5B7A7F504BBF3D228F443E3CA4D62B59ACA84E990CACAF5C5"
    "2B0930DAA23DE94CE87017BA2D84988DDFC9C58DB67AADA613C2DD08457941A6";

TEST(AesCtrTransformHex, NistCtrAes256BothDirections) {
  // Counter mode combines the data with a key stream, so the same call encrypts and decrypts. The
  // 64 bytes span four blocks, and as the counter ends in "feff", the step to the second block
  // already carries into the next byte ("ff00").
  EXPECT_EQ(AesCtrTransformHex(kNistPlain, kNistKey, kNistCounter), kNistCipher);
  EXPECT_EQ(AesCtrTransformHex(kNistCipher, kNistKey, kNistCounter), kNistPlain);
}

TEST(AesCtrTransformHex, KeyMustHaveSixtyFourDigits) {
  // Keys of 63, 65 and 0 digits give an empty result; they are neither padded nor cut to length.
  EXPECT_EQ(AesCtrTransformHex(kNistPlain, kNistKey.substr(0, 63), kNistCounter), "");
  EXPECT_EQ(AesCtrTransformHex(kNistPlain, std::string(kNistKey) + "0", kNistCounter), "");
  EXPECT_EQ(AesCtrTransformHex(kNistPlain, "", kNistCounter), "");
}

TEST(AesCtrTransformHex, OutputHasInputLength) {
  // 30 and 34 digits are 15 and 17 bytes, one either side of the 16-byte block. No padding is
  // added, so a shorter input gives the matching start of the full cipher text.
  for (size_t digits : {0u, 2u, 30u, 34u}) {
    EXPECT_EQ(AesCtrTransformHex(kNistPlain.substr(0, digits), kNistKey, kNistCounter),
              kNistCipher.substr(0, digits))
        << digits;
  }
}

TEST(Sha256Hex, Fips180ExamplesInUpperCase) {
  EXPECT_EQ(Sha256Hex("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  // These 56 bytes no longer leave room for SHA-256's end mark and length in one 64-byte block, so
  // a second block is hashed.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1");
}

TEST(Sha256Hex, HashesWindows1252BytesWhereTheTextFits) {
  // "Grüße" as the five Windows-1252 bytes, the euro sign as byte 0x80, and
  // a character without a Windows-1252 byte as its UTF-8 bytes.
  EXPECT_EQ(Sha256Hex("Grüße"), "FFE1279F72B07BB67A4F98840EC659BFEF3610810A3C54FACED3A14C45B1CDF7");
  EXPECT_EQ(Sha256Hex("€"), "76BE8B528D0075F7AAE98D6FA57A6D3C83AE480A8469E668D7B0AF968995AC71");
  EXPECT_EQ(Sha256Hex("Ω"), "E3C622E5FD53065D82B70802B06F30AEE09E564E033A7D13C773FA67D5FCF1E8");
}

TEST(MakeAesKeyFromText, ShiftsBytesEncodesAndHashes) {
  // "abc" shifted by position is "ace", in Base64 "YWNl", whose SHA-256 is the key.
  EXPECT_EQ(MakeAesKeyFromText("abc"), Sha256Hex("YWNl"));
  // The check above compares two library results, so an error common to both would pass; the
  // literal fixes the value itself.
  EXPECT_EQ(MakeAesKeyFromText("abc"),
            "F81DE1971A9F7D7B532FA84DCEBEC01647E1A72EEF67C70E1DAA86D661534B96");
  EXPECT_EQ(MakeAesKeyFromText("Müller"),
            "8AD644004F858AFC11D42734CB12BC1549F02B8BE986E102EBF58E00AF01CF81");
  EXPECT_EQ(MakeAesKeyFromText(""), "");
}

TEST(CAesKey, DerivesKeyAndVector) {
  const CAesKey key("user42", "DE123");
  EXPECT_EQ(key.GetKey(), "0EB03B03F1821386C8AFC709B7E2BD12B84D709E47FEAB1C5053182E8E152F51");
  // The vector has 32 digits, the 16 bytes of one AES block, while the key has 64.
  EXPECT_EQ(key.GetIv(), "94B67CDE0B721EA03BC7C6DBE7F6ADDA");
  const CAesKey onlyKey("user42", "");
  EXPECT_EQ(onlyKey.GetKey(), key.GetKey());
  EXPECT_EQ(onlyKey.GetIv(), "");
  CAesKey rederived("user42", "DE123");
  // Deriving again from an empty text must clear the key already held, not keep it.
  rederived.DeriveFromTexts("", "DE123");
  EXPECT_EQ(rederived.GetKey(), "");
  EXPECT_EQ(rederived.GetIv(), key.GetIv());
}

TEST(CAesKey, EncryptsWindows1252BytesOfThePin) {
  // Reference: the Windows-1252 bytes of "4711ä" under the derived key and
  // vector with AES-256-CTR, in Base64.
  const CAesKey key("user42", "DE123");
  // Five Windows-1252 bytes need one "=" in Base64; as UTF-8 the "ä" would take two bytes and
  // change the result.
  EXPECT_EQ(key.EncryptText("4711ä"), "lXB8kQg=");
  EXPECT_EQ(key.DecryptText("lXB8kQg="), "4711ä");
}

TEST(CAesKey, RoundTripsEveryText) {
  const CAesKey key("user42", "DE123");
  // "Ã¤" is the tricky one: its Windows-1252 bytes C3 A4 are also the UTF-8 form of "ä", so
  // decrypting must not mistake one for the other. Characters without a Windows-1252 byte, an
  // embedded zero and a text of several blocks must survive too.
  const std::string texts[] = {
      "1", "12345", "Grüße €", "Ω and 😀", "Ã¤", std::string("a\0b", 3), std::string(100, 'x')};
  for (const std::string& text : texts) {
    const std::string cipher = key.EncryptText(text);
    EXPECT_NE(cipher, text) << text;
    EXPECT_EQ(key.DecryptText(cipher), text) << text;
  }
}

TEST(CAesKey, MissingMaterialLeavesTextsAlone) {
  const CAesKey full("user42", "DE123");
  EXPECT_EQ(full.EncryptText(""), "");
  EXPECT_EQ(full.DecryptText(""), "");
  const CAesKey noKey("", "DE123");
  const CAesKey noIv("user42", "");
  const CAesKey none;
  // Key and vector are needed together: if either is empty, both directions return the text
  // unchanged.
  for (const CAesKey* key : {&noKey, &noIv, &none}) {
    EXPECT_EQ(key->EncryptText("4711"), "4711");
    EXPECT_EQ(key->DecryptText("lXB8kQg="), "lXB8kQg=");
  }
}

}  // namespace
}  // namespace foundation
