#pragma once
// Small readers shared by the date and time parsers.

#include <string_view>
#include <vector>

namespace foundation::date_text_pieces {

// Splits `text` at every `separator`; empty pieces are kept, so the result
// always holds at least one piece ("" gives one empty piece).
std::vector<std::string_view> Split(std::string_view text, char separator);

// The leading decimal integer of `text` as atoi reads it (leading blanks, an
// optional sign, then digits); 0 when there are no digits. Saturates
// instead of overflowing.
int ReadInt(std::string_view text);

}  // namespace foundation::date_text_pieces
