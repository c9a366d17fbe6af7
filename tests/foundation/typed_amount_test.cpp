#include "foundation/typed_amount.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "foundation/amounts.h"
#include "tests/support/typed_amounts.h"

namespace foundation {
namespace {

using taldor::test::TypedAmountCase;

class TypedAmountTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    GetGlobalDecimalSeparator(",");
    GetGlobalCurrency("EUR");
  }
};

TypedAmount::Result ResultOf(const TypedAmountCase& c) {
  if (c.cents) return TypedAmount::kAmount;
  return c.refusal == TypedAmountCase::kBeyondRange ? TypedAmount::kBeyondRange
                                                    : TypedAmount::kNotAmount;
}

// "8.00.0" was stored as 800,00, "1,2,3" as 12,30 and "1,000.50" as 1,00,
// and "30.000.000,00" was cut to 21.474.836,47, all without a word: a text
// is read as meant, or told as no amount or as one beyond the range.
TEST_F(TypedAmountTest, EveryTypedFormIsReadAsMeantOrRefused) {
  for (const TypedAmountCase& c : taldor::test::kTypedAmounts) {
    const TypedAmount read = ReadTypedAmount(c.typed, "EUR");
    EXPECT_EQ(read.result, ResultOf(c)) << c.typed;
    EXPECT_EQ(read.cents, c.cents.value_or(0)) << c.typed;
  }
}

TEST_F(TypedAmountTest, TheEndsOfTheRangeAndTheEmptyField) {
  const struct {
    const char* typed;
    TypedAmount::Result result;
    int32_t cents;
  } cases[] = {
      {"", TypedAmount::kAmount, 0},
      {"   ", TypedAmount::kAmount, 0},
      {"-21.474.836,48", TypedAmount::kAmount, INT32_MIN},
      {"-21.474.836,49", TypedAmount::kBeyondRange, 0},
      {"21474836,47", TypedAmount::kAmount, INT32_MAX},
      {"21474836,48", TypedAmount::kBeyondRange, 0},
      {"-", TypedAmount::kNotAmount, 0},
      {"-0,00", TypedAmount::kAmount, 0},
  };
  for (const auto& c : cases) {
    const TypedAmount read = ReadTypedAmount(c.typed, "EUR");
    EXPECT_EQ(read.result, c.result) << c.typed;
    EXPECT_EQ(read.cents, c.cents) << c.typed;
  }
  EXPECT_EQ(kLargestTypedAmount, INT32_MAX);
}

// With the decimal point the comma groups thousands; a text without a
// point may write its decimals after one comma, as the point with "," does.
TEST_F(TypedAmountTest, TheDecimalPointSwapsTheMarks) {
  GetGlobalDecimalSeparator(".");
  const struct {
    const char* typed;
    std::optional<int32_t> cents;
  } cases[] = {
      {"8,000", 800000},       {"1,234,567.89", 123456789}, {"8.50", 850},
      {"8,50", 850},           {"1,234.56", 123456},        {"50.-", 5000},
      {"8 000.00", 800000},    {"8.000", std::nullopt},     {"1.000,50", std::nullopt},
      {"1,2,3", std::nullopt}, {"8,00,0", std::nullopt},    {"8.", std::nullopt},
  };
  for (const auto& c : cases) {
    const TypedAmount read = ReadTypedAmount(c.typed, "EUR");
    EXPECT_EQ(read.IsAmount(), c.cents.has_value()) << c.typed;
    EXPECT_EQ(read.cents, c.cents.value_or(0)) << c.typed;
  }
}

// Only the field's unit is taken, in any case, before or after the amount;
// the euro's names stand for one another. Another currency is no amount of
// this field's: "8,00 USD" in a euro field is not eight euros.
TEST_F(TypedAmountTest, OnlyTheFieldsUnitIsTaken) {
  const struct {
    const char* typed;
    const char* unit;
    bool amount;
  } cases[] = {
      {"12,50 Fr.", "Fr.", true},         {"12,50 CHF", "CHF", true}, {"chf 12,50", "CHF", true},
      {"8,00 EUR", "\xE2\x82\xAC", true}, {"8,00 Euro", "EUR", true}, {"8,00 USD", "EUR", false},
      {"8,00 EUR", "CHF", false},         {"8,00 EUR", "", false},    {"8,00", "", true},
      {"$ 8,00", "EUR", false},           {"8,00 EURO", "EUR", true}, {"EUR8", "EUR", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadTypedAmount(c.typed, c.unit).IsAmount(), c.amount) << c.typed << " / " << c.unit;
  }
}

TEST_F(TypedAmountTest, EveryAmountShownInAFieldReadsBackAsItself) {
  for (const int32_t cents : {0, 1, -1, 5, 99, -99, 100, 123456, -123456, 800000, 100000000,
                              INT32_MAX, INT32_MIN, INT32_MIN + 1}) {
    for (const char* separator : {",", "."}) {
      GetGlobalDecimalSeparator(separator);
      for (const std::string& shown :
           {FormatAmountGrouped(cents, "EUR"), FormatAmountGrouped(cents, ""),
            FormatAmount(cents, "EUR"), FormatAmountWithCurrency(cents)}) {
        const TypedAmount read = ReadTypedAmount(shown, "EUR");
        EXPECT_TRUE(read.IsAmount()) << shown;
        EXPECT_EQ(read.cents, cents) << shown;
      }
    }
  }
}

TEST_F(TypedAmountTest, ArbitraryBytesNeverBreakTheReader) {
  std::mt19937 random(4711);
  const std::string alphabet = "0123456789,.-+ EURabc\xC3\xA4\xFF\t\xC2\xA0\xE2\x82\xAC";
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const TypedAmount read = ReadTypedAmount(text, "EUR");
    if (!read.IsAmount()) {
      EXPECT_EQ(read.cents, 0) << text;
      continue;
    }
    // What was read is what the field then shows, and that reads the same.
    EXPECT_EQ(ReadTypedAmount(FormatAmountGrouped(read.cents, "EUR"), "EUR").cents, read.cents)
        << text;
  }
}

}  // namespace
}  // namespace foundation
