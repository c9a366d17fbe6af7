#pragma once
// Amounts as users type them into a money field or the search, with what
// each is read as (decimal comma, "." or a blank groups thousands, the
// field's unit "EUR"): the table every money field's exchange and the
// amount search are held to.

#include <optional>

namespace taldor::test {

struct TypedAmountCase {
  enum Refusal { kNone, kNotAmount, kBeyondRange };
  const char* typed;
  std::optional<int> cents;  // none: refused
  Refusal refusal = kNone;
};

inline constexpr TypedAmountCase kTypedAmounts[] = {
    // Read as meant.
    {"8.000,00", 800000},
    {"8.000", 800000},
    {"8000", 800000},
    {"1.234.567,89", 123456789},
    {"8 000,00", 800000},
    {",50", 50},
    {"8.50", 850},
    {"-8.000,00", -800000},
    {"8.000,00 EUR", 800000},
    {"50,-", 5000},
    {"1.000,-", 100000},
    {"-50,-", -5000},
    {"21.474.836,47", 2147483647},
    {"1.234,56", 123456},
    {"8000,00", 800000},
    {"-1.234,56", -123456},
    {"1 234,56", 123456},
    {"12,5", 1250},
    {"1.000.000", 100000000},
    {"1 000 000,5", 100000050},
    {" 8.000,00 ", 800000},
    {"+8,00", 800},
    {"-,50", -50},
    {"8.000,-", 800000},
    {"0,00", 0},
    {"EUR 8,00", 800},
    {"-8 000,00", -800000},
    {"- 12,50", -1250},
    {"8.500", 850000},
    {"12.345", 1234500},
    {"8.5", 850},
    {".50", 50},
    {"1 234.50", 123450},
    {"8,00EUR", 800},
    {"12,50 eur", 1250},
    {"\xE2\x82\xAC 12,50", 1250},
    {"12,50 Euro", 1250},
    {"1\xC2\xA0"
     "234,56",
     123456},
    {"007,50", 750},
    // No amount: refused naming the text.
    {"8.00.0", std::nullopt, TypedAmountCase::kNotAmount},
    {"1,2,3", std::nullopt, TypedAmountCase::kNotAmount},
    {"1.2000,00", std::nullopt, TypedAmountCase::kNotAmount},
    {"1,000.50", std::nullopt, TypedAmountCase::kNotAmount},
    {"1,234.56", std::nullopt, TypedAmountCase::kNotAmount},
    {"abc", std::nullopt, TypedAmountCase::kNotAmount},
    {"8,", std::nullopt, TypedAmountCase::kNotAmount},
    {"8,000", std::nullopt, TypedAmountCase::kNotAmount},
    {"8,505", std::nullopt, TypedAmountCase::kNotAmount},
    {"0.125", std::nullopt, TypedAmountCase::kNotAmount},
    {"1.234.56", std::nullopt, TypedAmountCase::kNotAmount},
    {"8.0000", std::nullopt, TypedAmountCase::kNotAmount},
    {"12,50-", std::nullopt, TypedAmountCase::kNotAmount},
    {"12 34,50", std::nullopt, TypedAmountCase::kNotAmount},
    {"1.234 567,00", std::nullopt, TypedAmountCase::kNotAmount},
    {"USD 8,00", std::nullopt, TypedAmountCase::kNotAmount},
    {"8,00 EUR EUR", std::nullopt, TypedAmountCase::kNotAmount},
    {"12 abc 3", std::nullopt, TypedAmountCase::kNotAmount},
    {"--5", std::nullopt, TypedAmountCase::kNotAmount},
    {",-", std::nullopt, TypedAmountCase::kNotAmount},
    {"EUR", std::nullopt, TypedAmountCase::kNotAmount},
    // Beyond what a record holds: refused naming the text and the largest
    // amount a field takes.
    {"30.000.000,00", std::nullopt, TypedAmountCase::kBeyondRange},
    {"100000000", std::nullopt, TypedAmountCase::kBeyondRange},
    {"-30.000.000", std::nullopt, TypedAmountCase::kBeyondRange},
    {"21.474.836,48", std::nullopt, TypedAmountCase::kBeyondRange},
    {"99999999999999999999999,99", std::nullopt, TypedAmountCase::kBeyondRange},
};

// The start of the message that refuses `c`'s text.
inline const char* RefusalWords(const TypedAmountCase& c) {
  return c.refusal == TypedAmountCase::kBeyondRange ? "' ist größer als jeder Betrag"
                                                    : "' ist kein Betrag";
}

}  // namespace taldor::test
