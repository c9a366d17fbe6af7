#pragma once
// CTokenList: a text cut into tokens by one of four splitters. A new split
// replaces the tokens of the previous one. The splitters never fail; every
// text, also an empty one, gives a defined list.

#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The parts of `text` between the occurrences of `separator` (plain,
// case-sensitive search), as views into `text`. Adjacent separators give
// empty parts and n occurrences give n + 1 parts, so the empty text gives
// one empty part; an empty separator makes the whole text the one part.
std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator);
std::vector<std::string_view> SplitText(std::string_view text, char separator);

class CTokenList {
 public:
  CTokenList() = default;
  // Splits `text` at once with Split (text, separator).
  CTokenList(std::string_view text, std::string_view separator);
  // The lines of the translated string-table text `id` (split at "\n"), for
  // multi-line texts held in one entry. Id 0 gives an empty list; a missing
  // id gives one empty line.
  explicit CTokenList(unsigned id);

  // Splits at every occurrence of `separator` (plain, case-sensitive).
  // Adjacent separators give empty tokens; an empty text gives one empty
  // token; an empty separator makes the whole text the one token.
  int Split(std::string_view text, std::string_view separator);

  // Tokens for word wrapping: each token keeps its break character (blank,
  // tab, line feed, ".", ",", ";", ":"); a tag "<...>" is a token of its own.
  // An empty text gives no tokens.
  int SplitWords(std::string_view text);

  // SplitQuotedAt with the first character of `separatorText`, or with a tab
  // when it is empty.
  int SplitQuoted(std::string_view text, std::string_view separatorText);

  // Splits a CSV line at `separator` outside double quotes; each field then
  // loses the double quotes and after them the apostrophes at its two ends.
  int SplitQuotedAt(std::string_view text, char32_t separator);

  // A copy of token `index`, or an empty text when the index is out of range.
  std::string GetAt(int index) const;

  int GetCount() const { return static_cast<int>(tokens_.size()); }
  const std::vector<std::string>& Tokens() const { return tokens_; }

 private:
  std::vector<std::string> tokens_;
};

}  // namespace foundation
