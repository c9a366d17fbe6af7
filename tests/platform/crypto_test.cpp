/*
 * Checks SHA-256 and AES-256 in counter mode against known answers, written as hex and compared as
 * hex. The counter mode tests go through RunCtr, which decodes key and counter and hands back the
 * optional result. Each test asserts that a result is there before reading it, since a failed
 * assertion leaves the test. Where no expected bytes are listed, one run is compared with another.
 */
#include "platform/crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Reads two digits at a time; an odd last digit is dropped, and std::stoi throws where a pair does
// not start with a hex digit.
std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Writes lower-case digits, so the expected strings must be lower case too.
std::string ToHex(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The span only points into the text, which must outlive it.
std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Sha256, Fips180Examples) {
  struct Case {
    std::string_view message;
    std::string_view digest;
  };
  // The second message is 56 bytes long: with the padding byte and the eight length bytes it no
  // longer fits one 64-byte block, so it covers padding that spills into a second.
  const Case cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  };
  for (const Case& c : cases) {
    const auto digest = Sha256(AsBytes(c.message));
    ASSERT_TRUE(digest.has_value()) << c.message;
    EXPECT_EQ(ToHex(*digest), c.digest) << c.message;
  }
}

constexpr std::string_view kCtrKey =
    "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// The last byte is ff, so the step to the second block already carries into the byte before it.
constexpr std::string_view kCtrCounter = "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff";
constexpr std::string_view kCtrPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
constexpr std::string_view kCtrCipher =
    "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
    "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6";

// The hex must decode to at least 32 key bytes and 16 counter bytes, because the fixed-size spans
// below take their length from the constants, not from the vectors.
std::optional<std::vector<uint8_t>> RunCtr(std::string_view keyHex, std::string_view ivHex,
                                           std::span<const uint8_t> data) {
  const auto key = FromHex(keyHex);
  const auto iv = FromHex(ivHex);
  return Aes256Ctr(std::span<const uint8_t, kAes256KeySize>(key.data(), kAes256KeySize),
                   std::span<const uint8_t, kAesBlockSize>(iv.data(), kAesBlockSize), data);
}

TEST(Aes256Ctr, Sp80038aEncryptF55) {
  const auto out = RunCtr(kCtrKey, kCtrCounter, FromHex(kCtrPlain));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(ToHex(*out), kCtrCipher);
}

// Counter mode XORs the data with a key stream, so the same call with the same counter turns the
// cipher text back.
TEST(Aes256Ctr, Sp80038aDecryptF56) {
  const auto out = RunCtr(kCtrKey, kCtrCounter, FromHex(kCtrCipher));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(ToHex(*out), kCtrPlain);
}

TEST(Aes256Ctr, PartialBlockIsPrefixOfFullTransform) {
  const auto plain = FromHex(kCtrPlain);
  // The lengths fall on both sides of the 16-byte block edge; for 0 the result must be present but
  // empty.
  for (size_t length : {0u, 1u, 15u, 17u, 63u}) {
    const auto out = RunCtr(kCtrKey, kCtrCounter, std::span(plain.data(), length));
    ASSERT_TRUE(out.has_value()) << length;
    EXPECT_EQ(ToHex(*out), kCtrCipher.substr(0, 2 * length)) << length;
  }
}

// The counter is one 128-bit number: after all ones it wraps to all zeros.
TEST(Aes256Ctr, CounterCarriesThroughAll128Bits) {
  // Zeros as input make the output the bare key stream, and 32 bytes give two blocks, the second
  // made from the counter plus one.
  const std::vector<uint8_t> zeros(32, 0);
  const auto wrapped = RunCtr(kCtrKey, "ffffffffffffffffffffffffffffffff", zeros);
  const auto fromZero = RunCtr(kCtrKey, "00000000000000000000000000000000", zeros);
  ASSERT_TRUE(wrapped.has_value());
  ASSERT_TRUE(fromZero.has_value());
  EXPECT_EQ(ToHex(std::span(*wrapped).subspan(16)), ToHex(std::span(*fromZero).first(16)));
  // The low 64 bits are all ones, so the second block must carry into the high half and match the
  // first block of a run starting there.
  const auto lowCarry = RunCtr(kCtrKey, "0000000000000000ffffffffffffffff", zeros);
  ASSERT_TRUE(lowCarry.has_value());
  const auto nextHigh = RunCtr(kCtrKey, "00000000000000010000000000000000", zeros);
  ASSERT_TRUE(nextHigh.has_value());
  EXPECT_EQ(ToHex(std::span(*lowCarry).subspan(16)), ToHex(std::span(*nextHigh).first(16)));
}

}  // namespace
}  // namespace platform
