/*
 * Checks case conversion and caseless comparison of UTF-8 text beyond ASCII.
 */
#include "platform/unicase.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Unicase, FoldsLatin1AndExtendedA) {
  const struct {
    const char* upper;
    const char* lower;
  } cases[] = {
      {"ÄÖÜ", "äöü"}, {"ÉÈÇÑ", "éèçñ"}, {"ŁĄĘŚŹŻ", "łąęśźż"}, {"ČŠŽŘ", "čšžř"},
      {"ŒŸ", "œÿ"},   {"ĹĽŇ", "ĺľň"},   {"ABC XYZ", "abc xyz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToLowerUtf8(c.upper), ToLowerUtf8(c.lower)) << c.upper;
    // "ÿ" is U+00FF but "Ÿ" is U+0178, so one fixed distance between the cases does not fit.
    EXPECT_EQ(ToUpperUtf8(c.lower), c.upper) << c.lower;
    EXPECT_TRUE(EqualsNoCase(c.upper, c.lower)) << c.upper;
  }
  EXPECT_EQ(ToUpperUtf8("ß×÷"), "ß×÷");  // no single upper-case letter; signs stay
}

TEST(Unicase, CompareOrdersAndKeepsStrayBytes) {
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
  EXPECT_EQ(CompareNoCase("", ""), 0);
  // The byte FF does not occur in valid UTF-8; it must pass through unchanged.
  EXPECT_EQ(ToLowerUtf8("A\xFF"), "a\xFF");
}

}  // namespace
}  // namespace platform
