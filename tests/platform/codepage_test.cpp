#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Codepage, Cp1252RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Codepage, KnownMappings) {
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "€");
  EXPECT_EQ(Cp1252ToUtf8("M\xFCller"), "Müller");
  EXPECT_EQ(Utf8ToCp1252("Straße €"),
            "Stra\xDF"
            "e \x80");
  EXPECT_EQ(Utf8ToCp1252("Zł"), "Z?");  // ł has no Windows-1252 byte
}

TEST(Codepage, InvalidUtf8IsReplacedNotOverread) {
  const struct {
    std::string bytes;
    size_t codePoints;
  } cases[] = {
      {"\xC3", 1},              // cut-off two-byte sequence at the end
      {"\xE2\x82", 2},          // cut-off three-byte sequence
      {"\xC0\xAF", 2},          // overlong
      {"\xED\xA0\x80", 3},      // surrogate
      {"\xF4\x90\x80\x80", 4},  // beyond U+10FFFF
      {"a\xFF"
       "b",
       3},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.bytes;
    EXPECT_EQ(CountCodePoints(c.bytes), c.codePoints) << c.bytes;
    EXPECT_TRUE(IsValidUtf8(Utf16ToUtf8(Utf8ToUtf16(c.bytes)))) << c.bytes;
  }
}

TEST(Codepage, Utf16WithSurrogatesAndLoneHalves) {
  EXPECT_EQ(Utf8ToUtf16("a€😀"), (std::u16string{u'a', 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0x20AC, 0xD83D, 0xDE00}), "a€😀");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D}), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDE00, u'x'}), "\xEF\xBF\xBDx");
}

TEST(Codepage, StoredTextsReadBackAsWritten) {
  const char* texts[] = {"", "Kasse", "Bürobedarf ÄÖÜ ß €", "Zł ąę 😀", "Ã¤ sieht wie UTF-8 aus"};
  for (const char* t : texts) EXPECT_EQ(DecodeStoredText(EncodeStoredText(t)), t) << t;
  EXPECT_EQ(EncodeStoredText("Bürobedarf"), "B\xFCrobedarf");  // Windows-1252 bytes
  EXPECT_EQ(EncodeStoredText("Zł"), "Zł");                     // does not fit: UTF-8
  // A German text written by the Windows program.
  EXPECT_EQ(DecodeStoredText("Gr\xFC\xDF"
                             "e"),
            "Grüße");
}

// True when the bytes are valid UTF-8 with a multi-byte sequence, checked
// one code point at a time.
bool ReadsAsUtf8(std::string_view bytes) {
  bool multiByte = false;
  for (size_t pos = 0; pos < bytes.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8At(bytes, pos, cp);
    if (cp == kReplacementChar && len == 1) return false;
    if (len > 1) multiByte = true;
    pos += len;
  }
  return multiByte;
}

// The stored-text rule spelled out one byte at a time, as the oracle for the
// word-wise conversions.
std::string DecodeOneByOne(std::string_view bytes) {
  if (ReadsAsUtf8(bytes)) return std::string(bytes);
  std::string out;
  for (char c : bytes) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string EncodeOneByOne(std::string_view utf8) {
  if (!FitsCp1252(utf8)) return std::string(utf8);
  const std::string bytes = Utf8ToCp1252(utf8);
  return ReadsAsUtf8(bytes) ? std::string(utf8) : bytes;
}

// Texts of ASCII runs, Windows-1252 bytes and UTF-8 sequences, cut at every
// length, so that each kind of byte meets every place in an eight-byte word.
std::vector<std::string> MixedTexts() {
  const char* fragments[] = {"Buchung ",
                          "a",
                          "\xFC",
                          "\xC3\xBC",
                          "\x80",
                          "\xE2\x82\xAC",
                          "\xF0\x9F\x98\x80",
                          "\xC3",
                          "\xED\xA0\x80",
                          "\x9D",
                          "1234567",
                          "\xC2\x80",
                          "\xFF",
                          "Z\xC5\x82"};
  std::vector<std::string> texts;
  uint32_t seed = 12345;
  for (int n = 0; n < 400; ++n) {
    std::string text;
    const int count = n % 9;
    for (int k = 0; k < count; ++k) {
      seed = seed * 1103515245u + 12345u;
      text += fragments[(seed >> 16) % std::size(fragments)];
    }
    for (size_t cut = 0; cut <= text.size(); ++cut) texts.push_back(text.substr(0, cut));
  }
  // Long texts take the counted path of the conversion.
  std::string longText;
  for (int k = 0; k < 300; ++k) longText += "M\xE4rz \x80 ";
  texts.push_back(longText);
  texts.push_back(longText + "\xC3\xA4");
  texts.push_back(std::string(2000, 'x'));
  return texts;
}

TEST(Codepage, WordWiseConversionsMatchTheRuleForEveryByteMix) {
  std::string reused = "left over from an earlier text";
  for (const std::string& bytes : MixedTexts()) {
    const std::string expected = DecodeOneByOne(bytes);
    EXPECT_EQ(DecodeStoredText(bytes), expected) << testing::PrintToString(bytes);
    DecodeStoredTextInto(bytes, reused);
    EXPECT_EQ(reused, expected) << testing::PrintToString(bytes);
    std::string cp1252 = "old";
    Cp1252ToUtf8Into(bytes, cp1252);
    EXPECT_EQ(cp1252, Cp1252ToUtf8(bytes)) << testing::PrintToString(bytes);
    std::string byByte;
    for (char c : bytes) AppendUtf8(byByte, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    EXPECT_EQ(cp1252, byByte) << testing::PrintToString(bytes);
    EXPECT_EQ(EncodeStoredText(bytes), EncodeOneByOne(bytes)) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace platform
