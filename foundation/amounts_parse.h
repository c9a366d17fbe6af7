#pragma once
// Reading an amount typed or imported as text back into cents.

#include <cstdint>
#include <string_view>
#include <vector>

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

// The decimal mark of a column of imported amounts (a bank's or payment
// service's file): "," or ".", or unknown while its cells do not tell.
enum class DecimalMark : char { kUnknown = 0, kComma = ',', kPoint = '.' };

// What one amount text tells of its decimal mark: with both marks the later
// one; one mark written twice or more groups thousands ("1.234.567"), so the
// other is the decimal mark; one mark written once is the decimal mark
// unless exactly three digits follow it and one to three digits (not a
// lone 0) stand before it ("1.250" may be either). kUnknown without a mark
// or for that ambiguous form.
DecimalMark DecimalMarkOf(std::string_view text);

// The decimal mark of a column from all its cells: the mark most of its
// cells tell (DecimalMarkOf); kUnknown when none tells or both equally.
DecimalMark DecideDecimalMark(const std::vector<std::string_view>& cells);

// Reads an imported amount of a column that writes its decimals with
// `mark`; the other mark groups thousands. The cell's own form decides
// where it can: both marks, one mark written twice, one or two digits after
// a single mark (decimals) or a group of three ("1.250" and "1,250" are
// 1250,00: an amount has at most two decimals). `mark` decides the rest
// ("0,125", "12."); kUnknown takes a single mark as decimal. Further rules
// and the result as TryParseAmountCents.
bool TryParseImportedAmount(std::string_view text, DecimalMark mark, int32_t& cents);

}  // namespace foundation
