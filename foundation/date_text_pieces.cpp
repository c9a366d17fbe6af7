/*
 * Cuts a text into views between separators; the views point into the caller's characters, so they
 * must not outlive them, and a trailing separator yields a last empty piece.
 */
#include "foundation/date_text_pieces.h"

namespace foundation::date_text_pieces {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace foundation::date_text_pieces
