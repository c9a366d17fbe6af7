/*
 * Checks how typed text becomes a number counted in units of the field's last decimal, or is
 * refused as no number or as one out of range. The tests pass the reader a text, the number of
 * decimals, the unit and the limits, then compare both the result and the value, which must be 0
 * after a refusal. The decimal separator is global to the program, so the fixture puts the comma
 * back before and after each test, and a test may change it freely.
 */
#include "foundation/typed_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>
#include <string>

#include "foundation/amounts.h"
#include "tests/support/typed_numbers.h"

namespace foundation {
namespace {

using taldor::test::TypedNumberCase;

class TypedNumberTest : public testing::Test {
 protected:
  void SetUp() override { GetGlobalDecimalSeparator(","); }
  void TearDown() override { GetGlobalDecimalSeparator(","); }
};

// A case that has hundredths is a number whatever its refusal says; the refusal only matters when
// there is no value.
TypedNumber::Result ResultOf(const TypedNumberCase& c) {
  if (c.hundredths) return TypedNumber::kNumber;
  return c.refusal == TypedNumberCase::kOutOfRange ? TypedNumber::kOutOfRange
                                                   : TypedNumber::kNotNumber;
}

// Two decimals make the value count hundredths: 7,12 % is read as 712, and the limits apply to
// that scaled figure.
TypedNumber ReadPercent(std::string_view text) {
  return ReadTypedNumber(text, 2, "%", INT_MIN, INT_MAX);
}

// A VAT rate typed as "1,2,3" was stored as 1,20 %, "7,125" as 7,12 % and
// "99999999999" as 21474836,47 %, all without a word: a typed percentage is
// read as typed, or told as no number or as one beyond the range, with
// either decimal separator of the program.
TEST_F(TypedNumberTest, EveryTypedPercentIsReadAsTypedOrRefused) {
  // The same table must hold under both separators, so a case cannot depend on which one is set.
  for (const char* separator : {",", "."}) {
    GetGlobalDecimalSeparator(separator);
    for (const TypedNumberCase& c : taldor::test::kTypedPercents) {
      const TypedNumber read = ReadPercent(c.typed);
      EXPECT_EQ(read.result, ResultOf(c)) << c.typed << " / " << separator;
      EXPECT_EQ(read.value, c.hundredths.value_or(0)) << c.typed << " / " << separator;
    }
  }
}

// Print margins and months were read up to the first other character:
// "1,5 mm" became 1 mm, "1 200" 1 and "12a" 12.
TEST_F(TypedNumberTest, WholeNumbersTakeNoDecimalsAndOnlyTheirUnit) {
  const struct {
    const char* typed;
    std::optional<int64_t> value;
    TypedNumber::Result result;
  } cases[] = {
      {"12", 12, TypedNumber::kNumber},
      {"12 mm", 12, TypedNumber::kNumber},
      {"12MM", 12, TypedNumber::kNumber},
      {" -3 mm ", -3, TypedNumber::kNumber},
      {"", 0, TypedNumber::kNumber},
      {"2147483647", INT_MAX, TypedNumber::kNumber},
      {"1,5", std::nullopt, TypedNumber::kNotNumber},
      {"1.000", std::nullopt, TypedNumber::kNotNumber},
      {"12,", std::nullopt, TypedNumber::kNotNumber},
      {"12a", std::nullopt, TypedNumber::kNotNumber},
      {"1 200", std::nullopt, TypedNumber::kNotNumber},
      {"12 %", std::nullopt, TypedNumber::kNotNumber},
      {"mm", std::nullopt, TypedNumber::kNotNumber},
      {"2147483648", std::nullopt, TypedNumber::kOutOfRange},
      {"-2147483649", std::nullopt, TypedNumber::kOutOfRange},
  };
  for (const auto& c : cases) {
    const TypedNumber read = ReadTypedNumber(c.typed, 0, "mm", INT_MIN, INT_MAX);
    EXPECT_EQ(read.result, c.result) << c.typed;
    // A refused text has no expected value, and value_or(0) then demands that the reader left 0
    // behind.
    EXPECT_EQ(read.value, c.value.value_or(0)) << c.typed;
  }
}

// The limits apply after scaling: "-0,01" with two decimals is -1 and falls below 0. Likewise
// "92233720368547758,07" becomes 9223372036854775807, exactly INT64_MAX, while one hundredth more
// must be refused instead of overflowing.
TEST_F(TypedNumberTest, TheRangeIsTheFieldsAndTheNumbersOfSixtyFourBitsHoldToo) {
  EXPECT_EQ(ReadTypedNumber("-0,01", 2, "%", 0, INT_MAX).result, TypedNumber::kOutOfRange);
  EXPECT_EQ(ReadTypedNumber("0", 2, "%", 0, INT_MAX).value, 0);
  EXPECT_EQ(ReadTypedNumber("9223372036854775807", 0, "", INT64_MIN, INT64_MAX).value, INT64_MAX);
  EXPECT_EQ(ReadTypedNumber("-9223372036854775807", 0, "", INT64_MIN, INT64_MAX).value, -INT64_MAX);
  EXPECT_EQ(ReadTypedNumber("9223372036854775808", 0, "", INT64_MIN, INT64_MAX).result,
            TypedNumber::kOutOfRange);
  EXPECT_EQ(ReadTypedNumber("92233720368547758,07", 2, "", INT64_MIN, INT64_MAX).value, INT64_MAX);
  EXPECT_EQ(ReadTypedNumber("92233720368547758,08", 2, "", INT64_MIN, INT64_MAX).result,
            TypedNumber::kOutOfRange);
}

TEST_F(TypedNumberTest, ArbitraryBytesNeverBreakTheReader) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(4711);
  // Characters are drawn byte by byte, so the two-byte UTF-8 sequences in here get torn apart and
  // the reader also meets malformed text.
  const std::string alphabet = "0123456789,.-+ %mMabc\xC3\xA4\xFF\t\xC2\xA0";
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 30);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const TypedNumber read = ReadPercent(text);
    if (!read.IsNumber()) {
      EXPECT_EQ(read.value, 0) << text;
      continue;
    }
    EXPECT_GE(read.value, INT_MIN) << text;
    EXPECT_LE(read.value, INT_MAX) << text;
  }
}

}  // namespace
}  // namespace foundation
