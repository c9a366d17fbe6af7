#pragma once
// Amount and number texts. Amounts are signed counts of cents (int32 in
// records, int64 in sums; every function here takes int64). The formats use
// the program-wide decimal separator and currency, which the open book sets.
// Both are owned by the user-interface thread and not locked.

#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

// The program-wide decimal separator (initially ","). A non-empty argument
// replaces it first; null or "" leaves it. Returns a copy of the value.
std::string GetGlobalDecimalSeparator(const char* newSeparator = nullptr);

// The program-wide currency (initially "EUR"). Any non-null argument, also
// "", replaces it first. Returns a copy of the value.
std::string GetGlobalCurrency(const char* newCurrency = nullptr);

// Cents with the decimal separator before the last two digits and at least
// one digit before it ("0,05", "-0,05", "10000,00"); a non-empty unit follows
// after a blank ("-9,99 EUR"). No grouping.
std::string FormatAmount(int64_t cents, std::string_view unit = {});

// FormatAmount, a blank and the program-wide currency; with an empty currency
// the text ends in the blank ("-0,99 ").
std::string FormatAmountWithCurrency(int64_t cents);

// FormatAmount without unit and always with "." ("1234.56"), for exports.
std::string FormatAmountWithPoint(int64_t cents);

// Whole units without decimals when the cents are a multiple of 100
// ("-5 EUR"), otherwise FormatAmount ("5,50 EUR").
std::string FormatAmountCompact(int64_t cents, std::string_view unit = {});

// FormatAmount without unit; a negative amount gets the "<red>" markup.
std::string FormatAmountRedIfNegative(int64_t cents);

// Thousands grouped with "." (or "," when the decimal separator is not ","):
// "1.234.567,89", "-12.345,67 EUR", "-0,05".
std::string FormatAmountGrouped(int64_t cents, std::string_view unit = {});

// FormatAmountGrouped with the program-wide currency as unit.
std::string FormatAmountGroupedWithCurrency(int64_t cents);

// FormatAmountGrouped; a negative amount gets the "<red>" markup.
std::string FormatAmountGroupedRedIfNegative(int64_t cents, std::string_view unit = {});

// "<number> <unit>", or the bare number when the unit is empty.
std::string FormatNumberWithUnit(int64_t number, std::string_view unit = {});

// The number with an explicit sign ("+3", "-3", "0"), then a blank and the
// unit when the unit is not empty.
std::string FormatSignedNumber(int64_t number, std::string_view unit = {});

// The decimal text of `value`.
std::string FormatInteger(int value);

// The size of a pack: from one megabyte on in megabytes with up to two
// decimals, trailing zeros and a bare separator removed ("1,5 MB", "10 MB");
// below in whole kilobytes, rounded up ("0 KB", "1 KB", "640 KB").
std::string FormatPackSize(uint64_t bytes);

}  // namespace foundation
