#include "ui/framework/data_exchange_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>

#include "foundation/amounts.h"
#include "foundation/clock.h"
#include "foundation/text_lookup.h"
#include "foundation/typed_amount.h"

namespace ui {
namespace {

class DataExchangeTextTest : public ::testing::Test {
 protected:
  void SetUp() override { foundation::GetGlobalDecimalSeparator(","); }
  void TearDown() override { foundation::GetGlobalDecimalSeparator(","); }
};

// What a percent or decimal field reads from a text: the hundredths, or
// none when the text is refused.
std::optional<int> Read(const foundation::TypedNumber& read) {
  if (!read.IsNumber()) return std::nullopt;
  return static_cast<int>(read.value);
}

TEST_F(DataExchangeTextTest, HundredthsTextHasThreeDigitsAndABlank) {
  const struct {
    int value;
    const char* comma;
    const char* point;
  } cases[] = {
      {1900, "19,00 ", "19.00 "}, {5, "0,05 ", "0.05 "},
      {-50, "-0,50 ", "-0.50 "},  {0, "0,00 ", "0.00 "},
      {-5, "-0,05 ", "-0.05 "},   {-1900, "-19,00 ", "-19.00 "},
      {100, "1,00 ", "1.00 "},    {123456, "1234,56 ", "1234.56 "},
  };
  for (const auto& c : cases) {
    foundation::GetGlobalDecimalSeparator(",");
    EXPECT_EQ(FormatHundredthsText(c.value), c.comma) << c.value;
    foundation::GetGlobalDecimalSeparator(".");
    EXPECT_EQ(FormatHundredthsText(c.value), c.point) << c.value;
  }
}

TEST_F(DataExchangeTextTest, EveryPercentAFieldShowsReadsBackAsItself) {
  for (const int value : {0, 1, -1, 5, 50, 99, -99, 700, 1900, 1950, -1900, INT_MAX, INT_MIN}) {
    for (const char* separator : {",", "."}) {
      foundation::GetGlobalDecimalSeparator(separator);
      EXPECT_EQ(Read(ParsePercentField(PercentText(value))), value) << PercentText(value);
      EXPECT_EQ(Read(ParseOptionalPercentField(OptionalPercentText(value))), value < 0 ? -1 : value)
          << OptionalPercentText(value);
      EXPECT_EQ(Read(ParseDecimalField(DecimalWithUnitText(value, "km"), "km")), value);
    }
  }
}

TEST_F(DataExchangeTextTest, PercentFieldShowsTheValueWithPercentSign) {
  EXPECT_EQ(PercentText(1900), "19,00 %");
  foundation::GetGlobalDecimalSeparator(".");
  EXPECT_EQ(PercentText(1900), "19.00 %");
}

// "0,075" was read as 0,07 %, "abc" as 0 % and "1,2,3" as 1,20 % without a
// word: a third decimal, a letter or a second mark is no percentage.
TEST_F(DataExchangeTextTest, PercentRules) {
  const struct {
    const char* input;
    std::optional<int> expected;
  } cases[] = {
      {"19", 1900},
      {"19,5", 1950},
      {"19.50 %", 1950},
      {",5", 50},
      {"-0,25", -25},
      {"7", 700},
      {"7,", 700},
      {"0,075", std::nullopt},
      {"", 0},
      {"abc", std::nullopt},
      {"19,00 %", 1900},
      {"-3", -300},
      {"-3,5", -350},
      {"+2,5", 250},
      {"1,2,3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(ParsePercentField(c.input)), c.expected) << c.input;
}

// "1,5.25" with the decimal point was read as 1,25 %: two marks are no
// percentage, whichever separator the program uses.
TEST_F(DataExchangeTextTest, PercentRulesTakeEitherMarkAsTheDecimalOne) {
  foundation::GetGlobalDecimalSeparator(".");
  EXPECT_EQ(Read(ParsePercentField("19,5")), 1950);
  EXPECT_EQ(Read(ParsePercentField("19.5")), 1950);
  EXPECT_EQ(Read(ParsePercentField("1,5.25")), std::nullopt);
}

// "1.234,56" in a decimal field was read as 1,23 and "1,2,3" as 1,20.
TEST_F(DataExchangeTextTest, DecimalRules) {
  const struct {
    const char* input;
    std::optional<int> expected;
  } cases[] = {
      {"19", 1900},
      {"19,5", 1950},
      {"19.50 km", 1950},
      {",5", 50},
      {"-0,25", -25},
      {"1.234,56", std::nullopt},
      {"1,2,3", std::nullopt},
      {"12.5 km", 1250},
      {"12.5km", 1250},
      {"12.5 %", std::nullopt},
      {"", 0},
      {"-0,05", -5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(ParseDecimalField(c.input, "km")), c.expected) << c.input;
  }
}

// The amount rows of the money fields' exchange, read by the one reader of
// typed money that every money field and the search share.
TEST_F(DataExchangeTextTest, AmountRules) {
  const struct {
    const char* input;
    int expected;
  } cases[] = {
      {"1.234,56", 123456}, {"12,50 EUR", 1250},  {"-1.234,5", -123450},
      {"1234", 123400},     {"0,99", 99},         {"", 0},
      {"12.50", 1250},      {"1 234,56", 123456},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(foundation::ReadTypedAmount(c.input, "EUR").cents, c.expected) << c.input;
  }
}

// "8.000" in an amount field was read as 8,00 and "1.000.000" as 1.000,00:
// a whole number grouped in threes by the mark that is not the decimal
// separator is read whole. A third decimal ("0.125", "8,000") or a group of
// other than three digits ("8.0000", "1.234.56") is no amount: it was cut
// or joined into another figure before.
TEST_F(DataExchangeTextTest, AmountsGroupedInThreesWithoutDecimalsAreReadWhole) {
  const struct {
    const char* input;
    std::optional<int> expected;
  } cases[] = {
      {"8.000", 800000},        {"-8.000", -800000},        {"1.000.000", 100000000},
      {"8.000 EUR", 800000},    {"0.125", std::nullopt},    {"8.5", 850},
      {"8.0000", std::nullopt}, {"1.234.56", std::nullopt}, {"8,000", std::nullopt},
      {"12.345", 1234500},
  };
  const auto read = [](const char* input) -> std::optional<int> {
    const foundation::TypedAmount amount = foundation::ReadTypedAmount(input, "EUR");
    if (!amount.IsAmount()) return std::nullopt;
    return amount.cents;
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.input), c.expected) << c.input;
  foundation::GetGlobalDecimalSeparator(".");
  EXPECT_EQ(read("8,000"), 800000);
  EXPECT_EQ(read("8.000"), std::nullopt);
  EXPECT_EQ(read("1,234.56"), 123456);
}

TEST_F(DataExchangeTextTest, OneAmountTexts) {
  // What users write into a money field, each one amount.
  for (const char* valid : {"1.234,56",
                            "1234,56",
                            "1.234",
                            "-1.234,56",
                            "+12,50",
                            "1 234,56",
                            "1 234 567,89",
                            "12,5",
                            ",50",
                            "12.50",
                            "8.000,00 EUR",
                            "EUR 8.000,00",
                            "\xE2\x82\xAC 12,50",
                            "12,50 \xE2\x82\xAC",
                            "12,50EUR",
                            "",
                            "  12,50  ",
                            "-0,01",
                            "0",
                            "1.234.567,89",
                            "- 12,50"}) {
    EXPECT_TRUE(foundation::ReadTypedAmount(valid, "EUR").IsAmount()) << valid;
  }
  // "1,234.56", an English amount, was taken as one and read as 1.234,56;
  // "1,000.50" went to 1,00 the same way: a comma before a point is no
  // amount with the decimal comma.
  for (const char* refused : {"abc", "EUR", "-", "12,50-", "12 abc 3", "1 2", "12-3", "1x2", "--5",
                              "12 34,50", "1,234.56"}) {
    EXPECT_FALSE(foundation::ReadTypedAmount(refused, "EUR").IsAmount()) << refused;
  }
  EXPECT_TRUE(foundation::ReadTypedAmount("12,50 Fr.", "Fr.").IsAmount()) << "a unit with a mark";
}

// A percentage beyond the int range was cut to 21474836,47 % without a
// word; it is told as beyond the range.
TEST_F(DataExchangeTextTest, OverlongNumbersAreBeyondTheRangeInsteadOfCut) {
  EXPECT_EQ(ParsePercentField("99999999999999999999").result, foundation::TypedNumber::kOutOfRange);
  EXPECT_EQ(ParsePercentField("-99999999999999999999").result,
            foundation::TypedNumber::kOutOfRange);
  EXPECT_EQ(ParseWholeNumberField("99999999999", "", INT_MIN, INT_MAX).result,
            foundation::TypedNumber::kOutOfRange);
  EXPECT_EQ(ReadLeadingInt("  -42abc"), -42);
  EXPECT_EQ(ReadLeadingInt("+"), 0);
}

// An empty optional percentage is none (-1); a negative one, which would
// read as none, is beyond its range.
TEST_F(DataExchangeTextTest, OptionalPercent) {
  EXPECT_EQ(Read(ParseOptionalPercentField("")), -1);
  EXPECT_EQ(Read(ParseOptionalPercentField("  ")), -1);
  EXPECT_EQ(OptionalPercentText(-1), "");
  EXPECT_EQ(OptionalPercentText(700), "7,00 %");
  EXPECT_EQ(Read(ParseOptionalPercentField("7,00 %")), 700);
  EXPECT_EQ(Read(ParseOptionalPercentField("0")), 0);
  EXPECT_EQ(ParseOptionalPercentField("-0,01").result, foundation::TypedNumber::kOutOfRange);
  EXPECT_EQ(ParseOptionalPercentField("7,5,0").result, foundation::TypedNumber::kNotNumber);
}

TEST_F(DataExchangeTextTest, PositiveIntAndUnits) {
  EXPECT_EQ(PositiveIntText(0), "");
  EXPECT_EQ(PositiveIntText(-3), "");
  EXPECT_EQ(PositiveIntText(12), "12");
  EXPECT_EQ(ReadLeadingInt(""), 0);
  EXPECT_EQ(IntWithUnitText(14, "Tage"), "14 Tage");
  EXPECT_EQ(ReadLeadingInt("14 Tage"), 14);
  EXPECT_EQ(LongWithUnitText(5000000000LL, "Byte"), "5000000000 Byte");
  EXPECT_EQ(DecimalWithUnitText(1250, "km"), "12,50 km");
}

TEST_F(DataExchangeTextTest, AmountWithGroupingAndUnit) {
  EXPECT_EQ(AmountText(123456, "EUR"), "1.234,56 EUR");
  EXPECT_EQ(AmountText(-5, ""), "-0,05");
}

TEST_F(DataExchangeTextTest, AmountAndCurrency) {
  const struct {
    const char* input;
    int cents;
    const char* currency;
  } cases[] = {
      {"12,50 USD", 1250, "USD"},      {"12,50", 1250, "EUR"},
      {"  12,50   CHF ", 1250, "CHF"}, {"", 0, "EUR"},
      {"1.234,56 GBP", 123456, "GBP"}, {"1 234,56 USD", 123456, "USD"},
      {"USD 8.000", 800000, "USD"},
  };
  for (const auto& c : cases) {
    std::string currency;
    const foundation::TypedAmount read = ParseAmountAndCurrencyField(c.input, "EUR", currency);
    EXPECT_TRUE(read.IsAmount()) << c.input;
    EXPECT_EQ(read.cents, c.cents) << c.input;
    EXPECT_EQ(currency, c.currency) << c.input;
  }
  std::string currency;
  EXPECT_FALSE(ParseAmountAndCurrencyField("abc EUR", "EUR", currency).IsAmount());
  // The default currency written onto the amount is the field's unit; another
  // currency written onto it is not its amount.
  EXPECT_EQ(ParseAmountAndCurrencyField("12,50EUR", "EUR", currency).cents, 1250);
  EXPECT_FALSE(ParseAmountAndCurrencyField("12,50USD", "EUR", currency).IsAmount());
  EXPECT_EQ(ParseAmountAndCurrencyField("30.000.000,00 USD", "EUR", currency).result,
            foundation::TypedAmount::kBeyondRange);
  EXPECT_EQ(AmountAndCurrencyText(1250, "", "EUR"), "12,50 EUR");
  EXPECT_EQ(AmountAndCurrencyText(1250, "USD", "EUR"), "12,50 USD");
}

TEST_F(DataExchangeTextTest, DateField) {
  EXPECT_TRUE(ParseDateField("").IsEmpty());
  EXPECT_TRUE(ParseDateField("kein Datum").IsEmpty());
  const foundation::CDate date = ParseDateField("07.03.2016");
  EXPECT_EQ(date.GetStoredDay(), 7);
  EXPECT_EQ(date.GetMonth(), 3);
  EXPECT_EQ(date.GetYear(), 2016);
  EXPECT_EQ(DateFieldText(date), "07.03.2016");
  EXPECT_EQ(DateFieldText(foundation::CDate()), "");
  EXPECT_TRUE(ParseDateField(std::string(200, '1')).IsEmpty());
}

// A typed date that names no day ("31.13.2026") read as the empty date, as
// a blank field does, so that OK called it missing. The forms a date field
// takes (short ones completed from today, a day beyond the month's end its
// last day) still read as before; every other text is told apart.
TEST_F(DataExchangeTextTest, DateFieldsReadTheFormsTheyTakeAndTellTheOthers) {
  foundation::ScopedFixedClock clock(15, 3, 2025);
  struct Case {
    const char* typed;
    const char* read;  // "dd.mm.yyyy", "" for the empty date; none: names no date
  };
  const Case cases[] = {
      {"07.03.2016", "07.03.2016"},
      {"7.3.16", "07.03.2016"},
      {"5.3.", "05.03.2025"},
      {"5.3", "05.03.2025"},
      {"5", "05.03.2025"},
      {"0503", "05.03.2025"},
      {"050316", "05.03.2016"},
      {"05032016", "05.03.2016"},
      {"5.3.50", "05.03.1950"},
      {"5.3.215", "05.03.2015"},
      {"2016-03-05", "05.03.2016"},
      {"1.12-31.01.2016", "01.12.2015"},
      {"31.2.2015", "28.02.2015"},
      {" 07.03.2016 ", "07.03.2016"},
      {"", ""},
      {"   ", ""},
      {"31.13.2026", nullptr},
      {"32.01.2026", "31.01.2026"},
      {"0.1.2026", nullptr},
      {"1.2.3000", nullptr},
      {"kein Datum", nullptr},
      {"12345", nullptr},
      {"12-05-2016", nullptr},
      {"2016-13-05", nullptr},
  };
  for (const Case& c : cases) {
    foundation::CDate date(9, 9, 2009);
    const bool read = ReadDateField(c.typed, date);
    EXPECT_EQ(read, c.read != nullptr) << c.typed;
    EXPECT_EQ(date.IsEmpty() ? std::string() : date.FormatGerman(), c.read ? c.read : "09.09.2009")
        << c.typed << ": a text that names no date leaves the date";
  }
  foundation::CDate date(9, 9, 2009);
  EXPECT_FALSE(ReadDateField(std::string(200, '1'), date));
}

// A date field read each piece by its leading digits: "12.03.2o26" was
// stored as 12.03.2002, "1 2.03.2026" as 01.03.2026, "12.03/2026" as
// 12.03. of this year and "12.03.2026.7" as 12.03.2026, without a word. A
// typed date is read only when each of its numbers is read whole; the
// forms of every date format still read as before.
TEST_F(DataExchangeTextTest, ADateIsReadOnlyWhenEachOfItsNumbersIsReadWhole) {
  foundation::ScopedFixedClock clock(15, 3, 2025);
  struct Case {
    int format;  // the program's date format
    const char* typed;
    const char* read;  // "dd.mm.yyyy"; none: names no date
  };
  const Case cases[] = {
      {0, "12.03.2o26", nullptr},
      {0, "1a.02.2026", nullptr},
      {0, "12.3x.2026", nullptr},
      {0, "1 2.03.2026", nullptr},
      {0, "12.0 3.2026", nullptr},
      {0, "12.03/2026", nullptr},
      {0, "12.03,2026", nullptr},
      {0, "12.03.2026.7", nullptr},
      {0, "12.03.2026 10:30", nullptr},
      {0, ".12.03.2026", nullptr},
      {0, "1.12-31.01-2016", nullptr},
      {0, "1.12.2015-31.01.2016.5", nullptr},
      {0, "12. 03. 2026", "12.03.2026"},
      {0, "12 .03 .2026", "12.03.2026"},
      {0, "12.03.2026.", "12.03.2026"},
      {0, "\t12.03.2026 ", "12.03.2026"},
      {0, "1.12.2015-31.01.2016", "01.12.2015"},
      {0, "15.12-10.01.2016", "15.12.2015"},
      {0, "2026-03-12", "12.03.2026"},
      {1, "12-03-2026", "12.03.2026"},
      {1, "12-03-2o26", nullptr},
      {1, "12-03.2026", nullptr},
      {2, "12/03/2026", "12.03.2026"},
      {2, "12/3", "12.03.2025"},
      {2, "12/03/2026x", nullptr},
      {2, "12/03.2026", nullptr},
      {3, "03/12/2026", "12.03.2026"},
      {3, "03/1 2/2026", nullptr},
      {5, "2026-03-12", "12.03.2026"},
      {5, "2026-03-12-1", nullptr},
  };
  const int before = foundation::g_nDateFormat;
  for (const Case& c : cases) {
    foundation::g_nDateFormat = c.format;
    foundation::CDate date(9, 9, 2009);
    const bool read = ReadDateField(c.typed, date);
    EXPECT_EQ(read, c.read != nullptr) << c.format << ": " << c.typed;
    EXPECT_EQ(date.FormatGerman(), c.read ? c.read : "09.09.2009")
        << c.format << ": " << c.typed << ": a text that names no date leaves the date";
  }
  foundation::g_nDateFormat = before;
}

TEST_F(DataExchangeTextTest, ComboItemsByDataAndNumber) {
  const std::vector<uint32_t> data = {0x105, 0x2FF, 0x200, 0};
  EXPECT_EQ(FindComboItemByData(data, 1), 0);
  EXPECT_EQ(FindComboItemByData(data, 2), 1);
  EXPECT_EQ(FindComboItemByData(data, 0), 3);
  EXPECT_EQ(FindComboItemByData(data, 7), -1);
  const std::vector<std::string> texts = {"7 Tage", "19 %", "<b>19</b>", "19"};
  EXPECT_EQ(FindBitmapComboItemByNumber(texts, 19), 1);
  EXPECT_EQ(FindBitmapComboItemByNumber(texts, 7), 0);
  EXPECT_EQ(FindBitmapComboItemByNumber(texts, 8), -1);
}

TEST_F(DataExchangeTextTest, ArbitraryBytesNeverBreakTheReaders) {
  std::mt19937 random(4711);
  const std::string alphabet = "0123456789,.-+ %EURabc\xC3\xA4\xFF\t";
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const int percent = static_cast<int>(ParsePercentField(text).value);
    const int decimal = static_cast<int>(ParseDecimalField(text, "km").value);
    const int amount = foundation::ReadTypedAmount(text, "EUR").cents;
    std::string currency;
    ParseAmountAndCurrencyField(text, "EUR", currency);
    (void)ParseDateField(text);
    // A value read back from its own text is the value.
    EXPECT_EQ(Read(ParsePercentField(PercentText(percent))), percent) << text;
    EXPECT_EQ(Read(ParseDecimalField(DecimalWithUnitText(decimal, "km"), "km")), decimal) << text;
    EXPECT_EQ(foundation::ReadTypedAmount(AmountText(amount, "EUR"), "EUR").cents, amount) << text;
  }
}

}  // namespace
}  // namespace ui
