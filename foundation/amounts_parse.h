#pragma once
// Reading an amount typed or imported as text back into cents.

#include <cstdint>
#include <string_view>

namespace foundation {

// Reads an amount from `text`. Only digits, ",", "." and "-" are looked at.
// A single separator is the decimal separator; with both, the later one is
// ("1.234,56" and "1,234.56" are 123456), and the other one groups
// thousands. At most two decimals are read, without rounding; one decimal
// counts as tenths (",5" is 50). A minus counts only before the whole part.
// Returns false, with `cents` = 0, when the amount does not fit into 32 bits.
bool TryParseAmountCents(std::string_view text, int32_t& cents);

// TryParseAmountCents; an amount that does not fit into 32 bits is refused
// and gives 0, like a text without digits.
int32_t ParseAmountCents(std::string_view text);

}  // namespace foundation
