#pragma once
// VAT rates as users type them into a VAT field, with what each is read as
// in hundredths: the table every dialog that takes a VAT rate is held to.
// A VAT rate is 0 to 100 %; anything else is refused naming the text, and
// a number beyond that range also naming the range.

#include <optional>

namespace taldor::test {

struct TypedVatRateCase {
  enum Refusal { kNone, kNotNumber, kOutOfRange };
  const char* typed;
  std::optional<int> hundredths;  // none: refused
  Refusal refusal = kNone;
};

inline constexpr TypedVatRateCase kTypedVatRates[] = {
    // Read as typed.
    {"7,5", 750},
    {"7,50 %", 750},
    {"7.5", 750},
    {"19", 1900},
    {"19%", 1900},
    {" 16 ", 1600},
    {"0", 0},
    {"0,01", 1},
    {"100", 10000},
    {"100,00 %", 10000},
    {"+5,5", 550},
    // No rate: refused naming the text.
    {"7,125", std::nullopt, TypedVatRateCase::kNotNumber},
    {"1,2,3", std::nullopt, TypedVatRateCase::kNotNumber},
    {"19.0.0", std::nullopt, TypedVatRateCase::kNotNumber},
    {"12a", std::nullopt, TypedVatRateCase::kNotNumber},
    {"sieben", std::nullopt, TypedVatRateCase::kNotNumber},
    // Beyond what a VAT rate can be: refused naming the text and 0 to 100 %.
    {"150", std::nullopt, TypedVatRateCase::kOutOfRange},
    {"-7", std::nullopt, TypedVatRateCase::kOutOfRange},
    {"100,01", std::nullopt, TypedVatRateCase::kOutOfRange},
    {"-0,01", std::nullopt, TypedVatRateCase::kOutOfRange},
    {"99999999999", std::nullopt, TypedVatRateCase::kOutOfRange},
};

// What the message that refuses `c`'s text says: its start after the text.
inline const char* VatRateRefusalWords(const TypedVatRateCase& c) {
  return c.refusal == TypedVatRateCase::kOutOfRange ? "' liegt außerhalb dessen"
                                                    : "' ist keine Zahl";
}

// The range a refusal of a rate beyond it names.
inline constexpr const char* kVatRateRangeWords = "von 0,00 % bis 100,00 %";

}  // namespace taldor::test
