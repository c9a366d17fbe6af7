/*
 * Turns cent amounts into text and texts back into cents, and checks both directions. Formatting
 * depends on two process-wide settings, the decimal separator and the currency, which the
 * GetGlobal functions read and, when given a text, also replace. The fixture puts both back around
 * its tests, while the parsing tests need no settings and run without it. One test joins the two
 * halves by reading formatted amounts back. The last test handles imported columns in two steps:
 * the cells of a column decide the decimal mark, then each cell is parsed with that mark.
 */
#include "foundation/amounts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "foundation/amounts_parse.h"

namespace foundation {
namespace {

// Every test starts with the separator "," and the currency "EUR".
class Amounts : public testing::Test {
 protected:
  // The settings outlive a test, so they are reset on both sides: before, to start from known
  // values, and after, so that a "." or an emptied currency does not reach tests outside this
  // fixture.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    GetGlobalDecimalSeparator(",");
    GetGlobalCurrency("EUR");
  }
};

TEST_F(Amounts, GlobalSeparatorAndCurrency) {
  EXPECT_EQ(GetGlobalDecimalSeparator(), ",");
  EXPECT_EQ(GetGlobalDecimalSeparator(""), ",");  // an empty text keeps it
  EXPECT_EQ(GetGlobalDecimalSeparator("."), ".");
  // Null only reads: the "." set just before stays, and in the same way the currency below stays
  // empty once it has been cleared.
  EXPECT_EQ(GetGlobalDecimalSeparator(nullptr), ".");
  EXPECT_EQ(GetGlobalCurrency(), "EUR");
  EXPECT_EQ(GetGlobalCurrency("CHF"), "CHF");
  EXPECT_EQ(GetGlobalCurrency(""), "");  // an empty text clears it
  EXPECT_EQ(GetGlobalCurrency(nullptr), "");
}

TEST_F(Amounts, FormatAmount) {
  // The sign cannot come from the whole part: -5 / 100 is 0, yet the text must be "-0,05".
  // INT64_MIN has no positive counterpart in int64_t, so simply negating the amount would
  // overflow. An empty unit adds no blank after the digits.
  const struct {
    int64_t cents;
    const char* unit;
    const char* text;
  } cases[] = {
      {0, "", "0,00"},
      {5, "", "0,05"},
      {-5, "", "-0,05"},
      {250, "", "2,50"},
      {-999, "EUR", "-9,99 EUR"},
      {1000000, "", "10000,00"},
      {-1, "", "-0,01"},
      {100, "", "1,00"},
      {-1000, "", "-10,00"},
      {INT32_MIN, "", "-21474836,48"},
      {INT64_MIN, "", "-92233720368547758,08"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAmount(c.cents, c.unit), c.text) << c.cents;
}

TEST_F(Amounts, FormatAmountWithCurrencyPointCompactAndRed) {
  EXPECT_EQ(FormatAmountWithCurrency(1234), "12,34 EUR");
  EXPECT_EQ(FormatAmountWithCurrency(-5), "-0,05 EUR");
  EXPECT_EQ(FormatAmountWithCurrency(-99), "-0,99 EUR");
  // With the currency cleared the blank before it remains, unlike FormatAmount, which ends at the
  // digits when its unit is empty.
  GetGlobalCurrency("");
  EXPECT_EQ(FormatAmountWithCurrency(-99), "-0,99 ");

  // The point form ignores the global "," while the red form follows it. The "<red>" prefix
  // depends on the sign alone, so zero goes without it.
  const struct {
    int64_t cents;
    const char* point;
    const char* red;
  } cases[] = {
      {123456, "1234.56", "1234,56"},
      {-5, "-0.05", "<red>-0,05"},
      {0, "0.00", "0,00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAmountWithPoint(c.cents), c.point) << c.cents;
    EXPECT_EQ(FormatAmountRedIfNegative(c.cents), c.red) << c.cents;
  }

  // The decimals disappear only when they are both zero: -500 becomes "-5", but -550 keeps two
  // digits as "-5,50", not "-5,5".
  const struct {
    int64_t cents;
    const char* unit;
    const char* text;
  } compact[] = {
      {-500, "EUR", "-5 EUR"},
      {-550, "EUR", "-5,50 EUR"},
      {500, "", "5"},
      {-1200, "", "-12"},
      {0, "", "0"},
      {1, "", "0,01"},
  };
  for (const auto& c : compact) EXPECT_EQ(FormatAmountCompact(c.cents, c.unit), c.text) << c.cents;
}

TEST_F(Amounts, FormatAmountGrouped) {
  // The grouping mark is the counterpart of the decimal separator: "," groups with "." and the
  // other way round. For -1234567 the whole part is 12345, grouped from the right to "12.345",
  // then ",67". The sign is no digit of a group, and 99999 is the last amount without a grouping
  // mark.
  const struct {
    const char* separator;
    int64_t cents;
    const char* unit;
    const char* text;
  } cases[] = {
      {",", 123456789, "", "1.234.567,89"},
      {",", -1234567, "EUR", "-12.345,67 EUR"},
      {",", -5, "", "-0,05"},
      {",", 99999, "", "999,99"},
      {",", 100000, "", "1.000,00"},
      {",", -100, "", "-1,00"},
      {",", 0, "", "0,00"},
      {",", 100000000, "", "1.000.000,00"},
      {",", INT32_MIN, "", "-21.474.836,48"},
      {".", 123456789, "", "1,234,567.89"},
      {".", 1234567, "", "12,345.67"},
  };
  for (const auto& c : cases) {
    GetGlobalDecimalSeparator(c.separator);
    EXPECT_EQ(FormatAmountGrouped(c.cents, c.unit), c.text) << c.cents;
  }
  // The last rows of the table leave "." behind, and the texts below expect ",".
  GetGlobalDecimalSeparator(",");
  EXPECT_EQ(FormatAmountGroupedWithCurrency(123456), "1.234,56 EUR");
  EXPECT_EQ(FormatAmountGroupedRedIfNegative(-100, "EUR"), "<red>-1,00 EUR");
  EXPECT_EQ(FormatAmountGroupedRedIfNegative(100, "EUR"), "1,00 EUR");
}

TEST_F(Amounts, NumbersWithUnitsAndSigns) {
  EXPECT_EQ(FormatNumberWithUnit(5, "EUR"), "5 EUR");
  EXPECT_EQ(FormatNumberWithUnit(-12, ""), "-12");
  // The plus sign appears for positive numbers only; zero has no sign, and INT64_MIN must again be
  // written without negating it.
  const struct {
    int64_t number;
    const char* unit;
    const char* text;
  } cases[] = {
      {3, "", "+3"},
      {-3, "", "-3"},
      {0, "", "0"},
      {3, "Tage", "+3 Tage"},
      {INT64_MIN, "", "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSignedNumber(c.number, c.unit), c.text) << c.number;
  EXPECT_EQ(FormatInteger(-7), "-7");
  EXPECT_EQ(FormatInteger(INT_MAX), "2147483647");
}

// The send dialog read "(0 MB)" for small packs.
TEST_F(Amounts, FormatPackSize) {
  const uint64_t mb = 1024 * 1024;
  // Below 1 MB the size is rounded up to whole KB, so a single byte is "1 KB" and mb - 1 still
  // reads "1024 KB". From 1 MB on the hundredths are cut and trailing zeros of the decimals
  // dropped: 1.50 reads "1,5", while the zero in "10 MB" belongs to the whole part and stays.
  const struct {
    const char* separator;
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {",", 0, "0 KB"},
      {",", 1, "1 KB"},
      {",", 1023, "1 KB"},
      {",", 1025, "2 KB"},
      {",", mb - 1, "1024 KB"},
      {",", mb, "1 MB"},
      {",", mb + mb / 2, "1,5 MB"},
      {",", 2 * mb, "2 MB"},
      {",", 10 * mb, "10 MB"},
      {",", mb + mb / 4, "1,25 MB"},
      {",", mb + 1024, "1 MB"},  // 1.0009 MB: the hundredths are truncated
      {".", 10 * mb, "10 MB"},
      {".", mb + mb / 2, "1.5 MB"},
      {",", uint64_t{5} << 40, "5242880 MB"},  // beyond 4 TB
  };
  for (const auto& c : cases) {
    GetGlobalDecimalSeparator(c.separator);
    EXPECT_EQ(FormatPackSize(c.bytes), c.text) << c.bytes;
  }
}

TEST(ParseAmountCents, Cases) {
  // A minus counts only ahead of the digits: "- 5" is -500, "12,50-" stays 1250, and in "1-2" the
  // number ends at the minus. Texts without a number, such as "EUR", succeed with 0, so success
  // does not tell that an amount was found.
  const struct {
    const char* text;
    int32_t cents;
  } cases[] = {
      {",5", 50},
      {"1.", 100},
      {"-,75", -75},
      {"1.234", 123},  // a single separator is the decimal separator
      {"1.234,56", 123456},
      {"1,234.56", 123456},
      {"1.234.567,89", 123456789},
      {"1,234,567.89", 123456789},
      {"12", 1200},
      {"-0,5", -50},
      {"12,50 EUR", 1250},
      {"EUR 12,50", 1250},
      {"", 0},
      {"EUR", 0},
      {"12,50-", 1250},
      {"1,999", 199},  // further decimals are ignored, not rounded
      {"-12,34", -1234},
      {"- 5", -500},
      {"1-2", 100},
      {"--5", 0},
      {".5,3", 30},
      {"21474836,47", INT32_MAX},
      {"-21474836,48", INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseAmountCents(c.text), c.cents) << c.text;
    // Starts at -1 because 0 is an expected result here; an output left unwritten would otherwise
    // go unnoticed.
    int32_t cents = -1;
    EXPECT_TRUE(TryParseAmountCents(c.text, cents)) << c.text;
    EXPECT_EQ(cents, c.cents) << c.text;
  }
}

TEST(ParseAmountCents, AmountsBeyond32BitsAreRefused) {
  // The first two lie one cent outside the range, whose ends are 2147483647 and -2147483648 cents.
  // "21474837" fits 32 bits until it is multiplied by 100. 9223372036854775807 fits 64 bits but
  // not times 100, and the last text exceeds 64 bits while its digits are still being gathered.
  const char* texts[] = {
      "21474836,48",
      "-21474836,49",
      "21474837",
      "99999999999999999999999999",
      "-99999999999999999999999999,99",
      "1.000.000.000,00",
      "9223372036854775807",
      "92233720368547758070",
  };
  for (const char* text : texts) {
    int32_t cents = -1;
    EXPECT_FALSE(TryParseAmountCents(text, cents)) << text;
    // A refusal overwrites the output with 0. ParseAmountCents returns that same 0, so only the
    // Try form can tell a refused text from a zero amount.
    EXPECT_EQ(cents, 0) << text;
    EXPECT_EQ(ParseAmountCents(text), 0) << text;
  }
}

TEST_F(Amounts, FormattedAmountsReadBack) {
  const int32_t amounts[] = {0, 1, -1, 99, -99, 100, 123456789, -123456789, INT32_MAX, INT32_MIN};
  // The parser is given no separator. Reading back works with either one because the formatted
  // text always carries two decimals, so its last mark is the decimal mark, as in "1.234.567,89
  // EUR".
  for (const char* separator : {",", "."}) {
    GetGlobalDecimalSeparator(separator);
    for (int32_t cents : amounts) {
      EXPECT_EQ(ParseAmountCents(FormatAmount(cents)), cents) << cents << separator;
      EXPECT_EQ(ParseAmountCents(FormatAmountGroupedWithCurrency(cents)), cents)
          << cents << separator;
    }
  }
}

// Fault guarded: a lone "." was read as the decimal point in a file that
// writes its decimals with "," ("1.250" became 1,25 instead of 1.250,00).
// The column's cells decide the mark; a cell with both marks decides alone.
TEST(ImportedAmounts, TheColumnDecidesTheDecimalMark) {
  const std::vector<std::string_view> commaColumn = {"-45", "-9,9", "1.250", "1.250,5"};
  const std::vector<std::string_view> pointColumn = {"1,250.00", "12.5", "-3"};
  ASSERT_EQ(DecideDecimalMark(commaColumn), DecimalMark::kComma);
  ASSERT_EQ(DecideDecimalMark(pointColumn), DecimalMark::kPoint);
  // Nothing decides here: "-45" and "12" hold no mark, and "1.250" can be read both ways. In the
  // comma column above, "-9,9" and "1.250,5" settle it.
  EXPECT_EQ(DecideDecimalMark({"-45", "1.250", "12"}), DecimalMark::kUnknown);
  // A known mark turns the other one into a grouping mark when three digits follow: "0.125" is 125
  // whole units under kComma, but 0.125 under kPoint, cut to 12 cents. Without a decision "0,125"
  // also gives 12, since a lone 0 does not start a thousands group.
  const struct {
    const char* text;
    DecimalMark mark;
    int32_t cents;
  } cases[] = {
      {"1.250", DecimalMark::kComma, 125000},
      {"1.250,5", DecimalMark::kComma, 125050},
      {"-9,9", DecimalMark::kComma, -990},
      {"-45", DecimalMark::kComma, -4500},
      {"1.234.567", DecimalMark::kComma, 123456700},
      {"1,250.00", DecimalMark::kPoint, 125000},
      {"12.5", DecimalMark::kPoint, 1250},
      {"1,250", DecimalMark::kPoint, 125000},
      {"-0.99", DecimalMark::kPoint, -99},
      {"0.125", DecimalMark::kComma, 12500},
      {"0.125", DecimalMark::kPoint, 12},
      // One or two decimals are decimals whatever the column says.
      {"12.5", DecimalMark::kComma, 1250},
      // A cell with both marks tells its own.
      {"1.250,00", DecimalMark::kPoint, 125000},
      // Without a decision of the column: one or two decimals are decimals,
      // three digits after a group are thousands.
      {"1.250", DecimalMark::kUnknown, 125000},
      {"1,250", DecimalMark::kUnknown, 125000},
      {"-1.250-", DecimalMark::kUnknown, -125000},
      {"-250.000", DecimalMark::kUnknown, -25000000},   // the sign is no digit of the group
      {"1.234.567", DecimalMark::kUnknown, 123456700},  // a mark written twice groups
      {"0,125", DecimalMark::kUnknown, 12},
      {"12,50 EUR", DecimalMark::kUnknown, 1250},
      {"-9,9", DecimalMark::kUnknown, -990},
      {"12.5", DecimalMark::kUnknown, 1250},
  };
  for (const auto& c : cases) {
    int32_t cents = -1;
    EXPECT_TRUE(TryParseImportedAmount(c.text, c.mark, cents)) << c.text;
    EXPECT_EQ(cents, c.cents) << c.text << " with mark '" << static_cast<char>(c.mark) << "'";
  }
  int32_t cents = -1;
  // All dots group here, so the value is 99999999999 whole units, far beyond 32 bits in cents; it
  // is refused and the output set to 0.
  EXPECT_FALSE(TryParseImportedAmount("99.999.999.999", DecimalMark::kComma, cents));
  EXPECT_EQ(cents, 0);
}

}  // namespace
}  // namespace foundation
