/*
 * Checks text conversion, number parsing, file name, IBAN and URL functions against fixed inputs
 * and results. Mostly a test walks a table of cases and streams the input after the check, so a
 * failing row names itself. Nothing is set up or torn down, as the functions are called on
 * literals. The byte strings are UTF-8, also where a function name says Ansi.
 */
#include "foundation/text_helpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace foundation {
namespace {

TEST(TextConversions, RoundTripThroughUtf16) {
  const char* texts[] = {"", "Kasse", "Grüße aus Köln €", "Zł ąę 😀"};
  for (const char* t : texts) {
    // ł and 😀 have no place in a Western single-byte code page, so this round trip works only
    // while the Ansi side carries UTF-8.
    EXPECT_EQ(ConvertWideToAnsi(ConvertAnsiToWide(t)), t) << t;
    EXPECT_EQ(ConvertWideToUtf8(ConvertUtf8ToWide(t)), t) << t;
    EXPECT_EQ(ConvertUtf8ToAnsi(ConvertAnsiToUtf8(t)), t) << t;
  }
  // 😀 is U+1F600, above 0xFFFF, so it takes a surrogate pair: 0xF600 splits into 0x3D and 0x200,
  // giving 0xD83D and 0xDE00.
  EXPECT_EQ(ConvertAnsiToWide("aä€😀"), (std::u16string{u'a', 0xE4, 0x20AC, 0xD83D, 0xDE00}));
}

TEST(TextConversions, MalformedInputBecomesReplacementCharacters) {
  // One replacement character (EF BF BD) stands for each bad byte, so the cut-off "\xE2\x82" gives
  // two. The "b" is a separate literal because "\xFFb" would be read as one longer hex escape.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC3", "\xEF\xBF\xBD"},  // cut-off sequence at the end
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertAnsiToUtf8(c.in), c.out) << c.in;
    EXPECT_EQ(ConvertUtf8ToAnsi(c.in), c.out) << c.in;
  }
  EXPECT_EQ(ConvertWideToAnsi(std::u16string{u'x', 0xD800}), "x\xEF\xBF\xBD");
}

// Umlauts become one letter and ß a single s. Dropping "&" leaves both spaces around it, and the
// dot goes too, so an extension has to be added afterwards.
TEST(MakeAsciiFileName, ReplacesUmlautsAndDropsTheRest) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Müller & Söhne GmbH.tdr", "Muller  Sohne GmbHtdr"},
      {"ÄÖÜäöüßéè", "AOUaousee"},
      {"a_b-c 9", "a_b-c 9"},
      {"/..\\:*?", ""},
      {"Zł€\xFF", "Z"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeAsciiFileName(c.in), c.out) << c.in;
}

// A minus is not read as a sign, leading zeros are skipped ("0815" gives 815), and text after the
// number is allowed. "12 34" gives 12, not 34.
TEST(ParseTrailingNumber, ReadsTheNumberAtTheEnd) {
  const struct {
    const char* in;
    int out;
  } cases[] = {
      {"Beleg 17", 17},
      {"R-2024-0815", 815},
      {"-12", 12},
      {"12 34", 12},
      {"", 0},
      {"ohne Ziffern", 0},
      {"17 Stück", 17},
      {"Nr. 12345678901234", 2147483647},  // ten digits after the cut saturate
      {"x 99999999999", 2147483647},
      {"A1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTrailingNumber(c.in), c.out) << c.in;
}

// The sign must touch the digits, so "- 5" gives 0. The smallest int is written as -2147483647 - 1
// because 2147483648 does not fit an int.
TEST(ReadLeadingInt, ReadsLikeAtoiAndSaturates) {
  const struct {
    const char* in;
    int out;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"12x", 12},
      {" \t\n\r 7", 7},
      {"+7", 7},
      {"-0", 0},
      {"-12.5", -12},
      {"- 5", 0},
      {"--5", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-99999999999999999999", -2147483647 - 1},
      {"99999999999999999999", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadLeadingInt(c.in), c.out) << c.in;
}

// Empty text counts as digits only, so a caller that needs a number must test for empty itself.
TEST(IsDigitsOnly, Cases) {
  const struct {
    const char* in;
    bool out;
  } cases[] = {{"", true}, {"0123456789", true}, {"12a", false}, {" 1", false}, {"-1", false}};
  for (const auto& c : cases) EXPECT_EQ(IsDigitsOnly(c.in), c.out) << c.in;
}

TEST(MakeLinkMarkup, WrapsTheText) {
  EXPECT_EQ(MakeLinkMarkup("Beleg öffnen"), "<link>Beleg öffnen</link>");
}

// Blanks are removed before grouping, so text that is already grouped comes out unchanged.
TEST(FormatIbanGroups, GroupsOfFour) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"DE89370400440532013000", "DE89 3704 0044 0532 0130 00"},
      {"DE89 3704 0044 0532 0130 00", "DE89 3704 0044 0532 0130 00"},
      {" DE 89 ", "DE89"},
      {"ABCDE", "ABCD E"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatIbanGroups(c.in), c.out) << c.in;
}

// Hex digits are lower case, a blank becomes %20 rather than "+", and "-" and "~" are encoded as
// well.
TEST(UrlEncode, KeepsSafeCharactersAndEncodesUtf8Bytes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a b", "a%20b"}, {"https://x.de/a_b", "https://x.de/a_b"},
      {"ä", "%c3%a4"},  {"1+1=2&x", "1%2b1%3d2%26x"},
      {"~-", "%7e%2d"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

// An incomplete or non-hex sequence stays as it is, and "+" is not turned into a blank.
TEST(UrlDecode, DecodesPercentSequences) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"%4", "%4"},
      {"a%20b", "a b"},
      {"a+b", "a+b"},
      {"%c3%a4", "ä"},
      {"%e4", "ä"},  // a Windows-1252 byte from an older peer
      {"%C3%A4", "ä"},
      {"%zz1", "%zz1"},
      {"100%", "100%"},
      {"%41%", "A%"},
      {"ACK=Success&L_ERRORCODE0=10002", "ACK=Success&L_ERRORCODE0=10002"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlDecode(c.in), c.out) << c.in;
}

TEST(UrlDecode, InvertsUrlEncode) {
  const char* texts[] = {"", "Müller & Söhne", "a/b:c_d.e", "50 % Rabatt", "Zł 😀"};
  for (const char* t : texts) EXPECT_EQ(UrlDecode(UrlEncode(t)), t) << t;
}

}  // namespace
}  // namespace foundation
