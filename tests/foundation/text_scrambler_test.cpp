/*
 * Checks that scrambling a text and unscrambling it gives the text back, and that the scrambled
 * form keeps its fixed shape. That form is two characters for the start value followed by two for
 * each byte, all digits or lower-case letters. Because the start value travels with the text,
 * UnscrambleString needs no further argument. Round trips alone would still pass if both
 * directions changed together, so the last test pins exact results.
 */
#include "foundation/text_scrambler.h"

#include <gtest/gtest.h>

#include <string>

namespace foundation {
namespace {

bool OnlyDigitsAndLowerCase(const std::string& text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

std::string Unscrambled(const std::string& scrambled) {
  // Filled beforehand to show that UnscrambleString replaces the content instead of appending to
  // it.
  std::string out = "old";
  UnscrambleString(scrambled, out);
  return out;
}

TEST(ScrambleString, EmptyTextGivesTheStartValueOnly) {
  for (int start : {0, 1, 7, 48}) {
    const std::string scrambled = ScrambleString("", start);
    EXPECT_EQ(scrambled.size(), 2u) << start;
    EXPECT_TRUE(OnlyDigitsAndLowerCase(scrambled)) << start;
    EXPECT_EQ(Unscrambled(scrambled), "") << start;
  }
}

TEST(ScrambleString, EveryByteRoundTripsForEveryStartValue) {
  for (int start = 0; start <= 48; ++start) {
    // Starts at 1 because a zero byte ends the text. ASSERT stops at the first failure, which
    // would otherwise repeat over thousands of combinations.
    for (int byte = 1; byte <= 255; ++byte) {
      const std::string text(1, static_cast<char>(byte));
      const std::string scrambled = ScrambleString(text, start);
      ASSERT_EQ(scrambled.size(), 4u);
      ASSERT_TRUE(OnlyDigitsAndLowerCase(scrambled)) << start << " " << byte;
      ASSERT_EQ(Unscrambled(scrambled), text) << start << " " << byte;
    }
  }
}

TEST(ScrambleString, LongTextsWhoseRunningValuePassesTwoHundred) {
  std::string all;
  for (int byte = 1; byte <= 255; ++byte) all += static_cast<char>(byte);
  const std::string texts[] = {
      std::string(300, 'x') + all + all,  // the running value climbs past 300
      all + all + all + all,
      std::string(400, 'a') + all,  // "a" lowers the running value again
      "Kennwort: Grüße 😀",
  };
  for (const auto& text : texts) {
    for (int start : {0, 1, 5, 6, 48, 99}) {
      const std::string scrambled = ScrambleString(text, start);
      // Two characters for the start value and two per byte: the 300 x and two runs of 255 bytes
      // make 810 bytes and so 1622 characters.
      EXPECT_EQ(scrambled.size(), 2 + 2 * text.size());
      EXPECT_TRUE(OnlyDigitsAndLowerCase(scrambled));
      EXPECT_EQ(Unscrambled(scrambled), text) << start;
    }
  }
}

TEST(ScrambleString, FixedStartValueGivesTheSameResultEachTime) {
  EXPECT_EQ(ScrambleString("Passwort", 17), ScrambleString("Passwort", 17));
  EXPECT_NE(ScrambleString("Passwort", 17), ScrambleString("Passwort", 18));
  EXPECT_EQ(ScrambleString("Passwort", 17).substr(0, 2).size(), 2u);
}

TEST(ScrambleString, RandomStartValuesUsuallyDiffer) {
  const std::string text = "geheimer Benutzer";
  std::string first = ScrambleString(text);
  bool differed = false;
  // Two random start values may be equal by chance, so one match proves nothing. Up to 20 tries
  // are made, ending at the first that differs.
  for (int i = 0; i < 20 && !differed; ++i) {
    const std::string other = ScrambleString(text);
    EXPECT_EQ(Unscrambled(other), text);
    differed = other != first;
  }
  EXPECT_TRUE(differed);
  EXPECT_EQ(Unscrambled(first), text);
}

TEST(ScrambleString, StopsAtAZeroByteAndTakesOnlyTwoDigitStartValues) {
  // The explicit length 5 carries the zero byte into the string; built from the literal alone, it
  // would already end at "ab".
  EXPECT_EQ(Unscrambled(ScrambleString(std::string("ab\0cd", 5), 3)), "ab");
  // A start value outside two digits does not lengthen the prefix: "abc" still gives 2 + 2 * 3 = 8
  // characters and can be read back.
  for (int start : {-1, 100, 1000}) {
    const std::string scrambled = ScrambleString("abc", start);
    EXPECT_EQ(scrambled.size(), 8u) << start;
    EXPECT_EQ(Unscrambled(scrambled), "abc") << start;
  }
}

// Only the size is checked: two characters yield at most one byte, so "zzz" may give one and "a"
// none.
TEST(UnscrambleString, DamagedInputNeverFails) {
  const std::string inputs[] = {"",
                                "a",
                                "zz",
                                "zzz",
                                "ÄÖÜ!!",
                                "0123456789",
                                "%%%%%%%%",
                                std::string(1000, 'z'),
                                std::string("\0\0\0\0", 4)};
  for (const auto& input : inputs) {
    std::string out;
    UnscrambleString(input, out);
    EXPECT_LE(out.size(), input.size() / 2) << input;
  }
}

// Stored account fields depend on these exact bytes: a change of the
// alphabet or of the running value must fail here, not only in round trips.
TEST(ScrambleString, KnownScrambledForms) {
  EXPECT_EQ(ScrambleString("PIN 1234", 7), "qwde49jrelvc8s58hl");
  EXPECT_EQ(ScrambleString("Geheim", 48), "x44evj88a8lhzs");
  // Bytes above 127 are negative where char is signed, so this result guards the conversion to an
  // unsigned value.
  EXPECT_EQ(ScrambleString("\xFF\xFE", 1), "qmmxx9");
  EXPECT_EQ(Unscrambled("x44evj88a8lhzs"), "Geheim");
}

}  // namespace
}  // namespace foundation
