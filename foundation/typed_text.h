#pragma once
// What the readers of typed numbers and amounts share: the blanks a user
// may type around and inside a number, and unit names in any case.

#include <string>
#include <string_view>

namespace foundation {

// `text` with each blank that does not break a line (U+00A0, U+202F) as a
// plain blank, so a pasted "19 %" or "8 000,00" reads like a typed one.
std::string BlanksAsSpaces(std::string_view text);
// `text` without the blanks and tabs around it.
std::string_view TrimTyped(std::string_view text);
// True when `a` and `b` are the same but for the case of ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace foundation
