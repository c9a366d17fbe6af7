#pragma once
// A reversible scrambling of stored protected texts (protected record fields,
// stored connection settings) into digits and lower-case letters. It only
// keeps a text from being readable at a glance; it is no encryption.

#include <string>
#include <string_view>

namespace foundation {

// The scrambled form of the bytes of `text` (up to its first zero byte):
// 2 + 2 * length characters from the scramble alphabet. `start` 1..99 is
// the running start value; 0 (or any value outside 0..99) lets the function
// draw one from 0..48 at random.
std::string ScrambleString(std::string_view text, int start = 0);

// Writes the bytes that ScrambleString scrambled into `out`. Damaged input
// (foreign characters, odd length) gives some text, never a fault.
void UnscrambleString(std::string_view scrambled, std::string& out);

}  // namespace foundation
