#pragma once
// Percentages as users type them into a percent field (its unit "%"), with
// what each is read as in hundredths, whichever of "," and "." is the
// program's decimal separator: the table the number reader and every
// percent field's exchange are held to.

#include <climits>
#include <optional>

namespace taldor::test {

struct TypedNumberCase {
  enum Refusal { kNone, kNotNumber, kOutOfRange };
  const char* typed;
  std::optional<int> hundredths;  // none: refused
  Refusal refusal = kNone;
};

inline constexpr TypedNumberCase kTypedPercents[] = {
    // Read as typed.
    {"19", 1900},
    {"19,5", 1950},
    {"19,50", 1950},
    {"19.50 %", 1950},
    {"19,00 %", 1900},
    {"19%", 1900},
    {"7.25", 725},
    {"0,07", 7},
    {"7,", 700},
    {",5", 50},
    {".5", 50},
    {"-0,25", -25},
    {"+2,5", 250},
    {"- 3", -300},
    {" 7 ", 700},
    {"\t19,5 %\t", 1950},
    {"19\xC2\xA0%", 1900},
    {"007,50", 750},
    {"0", 0},
    {"", 0},
    {"100", 10000},
    {"21474836,47", INT_MAX},
    {"-21474836,48", INT_MIN},
    // No number: refused naming the text.
    {"1,2,3", std::nullopt, TypedNumberCase::kNotNumber},
    {"19.0.0", std::nullopt, TypedNumberCase::kNotNumber},
    {"1.9,5", std::nullopt, TypedNumberCase::kNotNumber},
    {"19,,5", std::nullopt, TypedNumberCase::kNotNumber},
    {"7,125", std::nullopt, TypedNumberCase::kNotNumber},
    {"0,075", std::nullopt, TypedNumberCase::kNotNumber},
    {"1.000", std::nullopt, TypedNumberCase::kNotNumber},
    {"19a", std::nullopt, TypedNumberCase::kNotNumber},
    {"abc", std::nullopt, TypedNumberCase::kNotNumber},
    {"1 9", std::nullopt, TypedNumberCase::kNotNumber},
    {"19-", std::nullopt, TypedNumberCase::kNotNumber},
    {"--5", std::nullopt, TypedNumberCase::kNotNumber},
    {"+-5", std::nullopt, TypedNumberCase::kNotNumber},
    {"%", std::nullopt, TypedNumberCase::kNotNumber},
    {",", std::nullopt, TypedNumberCase::kNotNumber},
    {"-", std::nullopt, TypedNumberCase::kNotNumber},
    {"% 19", std::nullopt, TypedNumberCase::kNotNumber},
    {"19 % %", std::nullopt, TypedNumberCase::kNotNumber},
    {"19 km", std::nullopt, TypedNumberCase::kNotNumber},
    {"1e3", std::nullopt, TypedNumberCase::kNotNumber},
    // Beyond what a field holds: refused naming the text and the range.
    {"21474836,48", std::nullopt, TypedNumberCase::kOutOfRange},
    {"-21474836,49", std::nullopt, TypedNumberCase::kOutOfRange},
    {"99999999999999999999", std::nullopt, TypedNumberCase::kOutOfRange},
    {"-99999999999999999999999,99", std::nullopt, TypedNumberCase::kOutOfRange},
};

// The start of the message that refuses `c`'s text.
inline const char* NumberRefusalWords(const TypedNumberCase& c) {
  return c.refusal == TypedNumberCase::kOutOfRange ? "' liegt außerhalb dessen"
                                                   : "' ist keine Zahl";
}

}  // namespace taldor::test
