#pragma once
// Answers of the maker's server scripts: lines of a key, "=" and a value
// inside the HTML body of the page the script returns.

#include <functional>
#include <string>

namespace app {

// The part of `text` inside its body: when "<body" occurs, everything from
// the ">" that closes that tag on; then, when "</body>" follows at a position
// above 0, everything before it. Without "<body" the whole text.
std::string ExtractAnswerBody(const std::string& text);

// Calls `onPair` for every line of `body` that holds a "=": the key is the
// text before the first "=", the value the rest of the line (further "="
// included; a CR before the line end is not part of it). Keys are handed
// over as written; callers compare them ignoring case.
void ForEachAnswerPair(
    const std::string& body,
    const std::function<void(const std::string& key, const std::string& value)>& onPair);

// True when `a` and `b` are equal ignoring the case of ASCII letters.
bool SameKey(const std::string& a, const char* b);

}  // namespace app
