#include "platform/codepage.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(Utf8ToCp1252("Straße €"), "Stra\xDF" "e \x80");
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
      {"a\xFF" "b", 3},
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
  EXPECT_EQ(EncodeStoredText("Zł"), "Zł");                      // does not fit: UTF-8
  // A German text written by the Windows program.
  EXPECT_EQ(DecodeStoredText("Gr\xFC\xDF" "e"), "Grüße");
}

}  // namespace
}  // namespace platform
