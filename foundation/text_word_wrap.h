#pragma once
// Word wrap for fixed line lengths (print engine, message texts).

#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Replaces `lines` by the lines of `text` wrapped to `maxLength` visible
// characters (code points) and returns their number. A blank, "-", "," or
// "+" ends a word and stays at the end of its line; a line feed ends a line;
// carriage returns are dropped; a word longer than a line is cut into pieces
// of maxLength characters. With `copyTags` a "<...>" tag is copied into the
// lines without being counted; otherwise "<" and ">" are plain characters.
// A maxLength below 1, or a text without line feed that fits, gives the text
// itself as the single line.
int WrapTextToLines(std::string_view text, int maxLength, std::vector<std::string>& lines,
                    bool copyTags);

}  // namespace foundation
