#pragma once
// The small scrambler for texts that some record fields store: letters and
// digits are shifted through a fixed alphabet by their position, so the text
// is not readable at a glance. It is no encryption.

#include <string>

namespace foundation {

// Lower-cases A-Z, then scrambles (`scramble` true) or unscrambles (false)
// each letter a-z and digit 0-9 by its character position; every other
// character stays where it is. The result has as many characters as `text`.
// Upper case does not survive a round trip.
std::string ScrambleText(const std::string& text, bool scramble);

}  // namespace foundation
