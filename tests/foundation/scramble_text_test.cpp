/*
 * Checks a reversible scrambling of letters and digits that depends on the position in the text.
 * The flag selects the direction: true scrambles, false restores. Case is lost on the way, while
 * spaces, umlauts and stray bytes stay where they are.
 */
#include "foundation/scramble_text.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace foundation {
namespace {

TEST(ScrambleText, RoundTripsInLowerCaseAndKeepsOtherCharactersInPlace) {
  const struct {
    const char* text;
    const char* back;
  } cases[] = {
      {"", ""},
      {"Konto 4711", "konto 4711"},
      {"DE02 1203 0000 0000 2020 51", "de02 1203 0000 0000 2020 51"},
      {"Müller & Söhne", "müller & söhne"},
      {"abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789",
       "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789"},
  };
  for (const auto& c : cases) {
    const std::string scrambled = ScrambleText(c.text, true);
    EXPECT_EQ(platform::CountCodePoints(scrambled), platform::CountCodePoints(c.text)) << c.text;
    EXPECT_EQ(ScrambleText(scrambled, false), c.back) << c.text;
  }
  const std::string scrambled = ScrambleText("Konto 4711", true);
  EXPECT_EQ(scrambled[5], ' ');
  EXPECT_NE(scrambled.substr(0, 5), "konto");
  EXPECT_NE(scrambled.substr(6), "4711");
}

TEST(ScrambleText, TheSameLetterScramblesDifferentlyByPosition) {
  const std::string scrambled = ScrambleText("aaaa", true);
  // With a substitution that ignored the position, all four characters would be equal.
  EXPECT_NE(scrambled[0], scrambled[1]);
  EXPECT_NE(scrambled[1], scrambled[2]);
  EXPECT_EQ(ScrambleText("AAAA", true), scrambled);
}

TEST(ScrambleText, StrayBytesStay) {
  // The literal is split because "b" is a hex digit and would otherwise become part of the \xFF
  // escape.
  const std::string text =
      "a\xFF"
      "b";
  EXPECT_EQ(ScrambleText(ScrambleText(text, true), false), text);
}

// Book passwords are stored in this form: a change of the alphabet or of the
// plain numbering must fail here, not only in round trips.
TEST(ScrambleText, KnownScrambledForms) {
  // The two "o" become "5" and "y", while "n" also becomes "5": a scrambled character means
  // nothing without its position.
  EXPECT_EQ(ScrambleText("Konto 4711", true), "c55hy m0sm");
  // A character may map to itself, like the "i" here, so only whole words can be expected to
  // differ.
  EXPECT_EQ(ScrambleText("geheim", true), "kxt8if");
  EXPECT_EQ(ScrambleText("kxt8if", false), "geheim");
}

}  // namespace
}  // namespace foundation
