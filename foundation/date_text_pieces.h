#pragma once
// Small readers shared by the date and time parsers.

#include <string_view>
#include <vector>

namespace foundation::date_text_pieces {

// Splits `text` at every `separator`; empty pieces are kept, so the result
// always holds at least one piece ("" gives one empty piece).
std::vector<std::string_view> Split(std::string_view text, char separator);

}  // namespace foundation::date_text_pieces
