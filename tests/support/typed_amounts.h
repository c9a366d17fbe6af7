#pragma once
// Amounts as users type them into a money field, with what the booking
// dialog's amount field reads from each (decimal comma, "." groups
// thousands): the table every money field's exchange is held to.

#include <optional>

namespace taldor::test {

struct TypedAmount {
  const char* typed;
  std::optional<int> cents;  // none: refused as not one amount
};

inline constexpr TypedAmount kTypedAmounts[] = {
    {"8.000,00", 800000},   {"1.234,56", 123456}, {"8000,00", 800000}, {"8.000", 800000},
    {"-1.234,56", -123456}, {"1 234,56", 123456}, {"12,5", 1250},      {"abc", std::nullopt},
};

}  // namespace taldor::test
