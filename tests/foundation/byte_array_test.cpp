/*
 * Exercises a growable byte buffer and its conversions to and from plain text, Base64 and
 * hexadecimal digits. Reading from Base64 or hex replaces the former content, while Add and
 * AppendZeros extend it and return the index of the last byte. Both readers are lenient: Base64
 * skips characters outside its alphabets, and hex counts a bad digit as 0. Writing is strict, with
 * one fixed form for the same bytes.
 */
#include "foundation/byte_array.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace foundation {
namespace {

ByteArray FromText(std::string_view text) {
  ByteArray bytes;
  bytes.SetFromText(text);
  return bytes;
}

TEST(ByteArrayBase64, Rfc4648Vectors) {
  // The lengths 0 to 6 cover each remainder by three: one byte over gives "==", two give "=", none
  // gives no padding.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(FromText(plain).ToBase64(), encoded) << plain;
    ByteArray decoded;
    EXPECT_TRUE(decoded.SetFromBase64(encoded)) << encoded;
    EXPECT_EQ(decoded.ToText(), plain) << encoded;
  }
}

TEST(ByteArrayBase64, DecodesLeniently) {
  // Each character carries six bits. "QUJ" holds 18, enough for two bytes, and the spare two bits
  // are dropped. The result is true even for "!!!", so it does not show that the text was Base64.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"QQ", "A"},                  // one byte without padding
      {"Zm9v\r\nYmFy", "foobar"},   // line break inside
      {" Zm 9v Ym Fy ", "foobar"},  // blanks
      {"Zm9vYmE=====", "fooba"},    // surplus padding
      {"Zm9vY", "foo"},             // a single left-over character carries nothing
      {"QUJD", "ABC"},
      {"QUJ", "AB"},  // the same without its last character
      {"!!!", ""},    // nothing of the alphabet
  };
  for (const auto& [encoded, plain] : cases) {
    ByteArray decoded;
    // Old content makes the "!!!" row meaningful: its expected empty text proves that decoding
    // clears the buffer first.
    decoded.SetFromText("stale");
    EXPECT_TRUE(decoded.SetFromBase64(encoded)) << encoded;
    EXPECT_EQ(decoded.ToText(), plain) << encoded;
  }
}

TEST(ByteArrayBase64, ReadsUrlSafeAlphabet) {
  ByteArray bytes;
  bytes.Add(0xFF);
  EXPECT_EQ(bytes.ToBase64(), "/w==");
  // 0xFF splits into the six-bit values 63 and 48. The standard alphabet writes 63 as "/", the
  // URL-safe one as "_"; likewise 62 is "+" or "-". Both are read, with or without padding, but
  // only the standard one is written.
  const std::vector<std::string_view> forms = {"/w==", "_w", "_w==", "/w"};
  for (std::string_view form : forms) {
    ByteArray decoded;
    decoded.SetFromBase64(form);
    ASSERT_EQ(decoded.GetSize(), 1) << form;
    EXPECT_EQ(decoded.GetAt(0), 0xFF) << form;
  }
  ByteArray plus;
  plus.SetFromBase64("-w");
  EXPECT_EQ(plus.GetAt(0), 0xFB) << "-w";
  EXPECT_EQ(plus.ToBase64(), "+w==");
}

TEST(ByteArrayBase64, LongOutputHasNoLineBreaks) {
  ByteArray bytes;
  bytes.AppendZeros(200);
  const std::string encoded = bytes.ToBase64();
  // 200 bytes make 66 full groups of three and one of two, so 67 groups of four characters: 268.
  EXPECT_EQ(encoded.size(), 268u);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
}

TEST(ByteArrayHex, WritesUpperCaseDigits) {
  ByteArray bytes;
  bytes.Add(10);
  bytes.Add(0xAB);
  bytes.Add(0);
  EXPECT_EQ(bytes.ToHex(), "0AAB00");
  EXPECT_EQ(ByteArray().ToHex(), "");
}

TEST(ByteArrayHex, ReadsPairsAndTreatsOtherCharactersAsZero) {
  struct Case {
    std::string_view text;
    std::vector<uint8_t> bytes;
  };
  // The two digits of a pair are judged separately: in "G1" only the high half becomes 0, in "1G"
  // only the low half. The byte itself is kept, so later pairs do not shift.
  const Case cases[] = {
      {"0AAB00", {0x0A, 0xAB, 0x00}},
      {"0aab00", {0x0A, 0xAB, 0x00}},
      {"0A1", {0x0A}},  // the odd last digit is ignored
      {"zz", {0x00}},   // non-hexadecimal pair
      {"G1", {0x01}},
      {"1G", {0x10}},
      {"", {}},
  };
  for (const Case& c : cases) {
    ByteArray bytes;
    bytes.SetFromText("stale");
    bytes.SetFromHex(c.text);
    EXPECT_EQ(std::vector<uint8_t>(bytes.Bytes().begin(), bytes.Bytes().end()), c.bytes) << c.text;
  }
}

TEST(ByteArray, TextKeepsZeroBytes) {
  // The explicit length is needed because building the string from the literal alone would stop at
  // the zero byte.
  const std::string text("a\0b", 3);
  const ByteArray bytes = FromText(text);
  EXPECT_EQ(bytes.GetSize(), 3);
  EXPECT_EQ(bytes.ToText(), text);
}

TEST(ByteArray, AppendZerosReturnsLastIndex) {
  ByteArray bytes;
  // The result is the new size minus one, hence -1 while the buffer is empty. Zero and negative
  // counts append nothing.
  EXPECT_EQ(bytes.AppendZeros(0), -1);
  EXPECT_EQ(bytes.AppendZeros(-3), -1);
  EXPECT_EQ(bytes.AppendZeros(3), 2);
  EXPECT_EQ(bytes.Add(7), 3);
  EXPECT_EQ(bytes.AppendZeros(2), 5);
  EXPECT_EQ(bytes.ToHex(), "000000070000");
}

TEST(ByteArray, BadIndexReadsZero) {
  const ByteArray bytes = FromText("xy");
  // An index outside the buffer reads as 0, the same as a stored zero byte; callers that must tell
  // them apart compare with GetSize first.
  EXPECT_EQ(bytes.GetAt(-1), 0);
  EXPECT_EQ(bytes.GetAt(2), 0);
  EXPECT_EQ(bytes.GetAt(1), 'y');
  EXPECT_EQ(bytes.Find('y'), 1);
  EXPECT_EQ(bytes.Find('z'), -1);
}

}  // namespace
}  // namespace foundation
