/*
 * Cuts a text into tokens in three ways: at a fixed separator, at word breaks and tags, or at a
 * separator outside double quotes. `SplitText` yields views into the caller's text, while
 * `CTokenList` stores its own copies. Every split of a list first discards its old tokens, so the
 * text passed in must not be a view of one of them. `GetAt` then reads the tokens by index.
 */
#include "foundation/text_token_list.h"

#include "foundation/text_lookup.h"
#include "platform/codepage.h"

namespace foundation {
namespace {

// Position of `separator` at or after `from` outside double quotes (every
// double quote from `from` on toggles the state), or npos.
size_t FindOutsideQuotes(std::string_view text, size_t from, std::string_view separator) {
  // A field starts outside quotes. If a quote is never closed, no later separator counts and the
  // rest of the text is one field.
  bool inQuotes = false;
  for (size_t pos = from; pos < text.size(); ++pos) {
    if (text[pos] == '"') {
      inQuotes = !inQuotes;
    } else if (!inQuotes && text.substr(pos, separator.size()) == separator) {
      return pos;
    }
  }
  return std::string_view::npos;
}

// Removes repeated quotes as well, not just one pair; a field made only of quotes becomes empty.
std::string_view StripEnds(std::string_view field, char quote) {
  while (!field.empty() && field.front() == quote) field.remove_prefix(1);
  while (!field.empty() && field.back() == quote) field.remove_suffix(1);
  return field;
}

bool IsWordBreak(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '.' || c == ',' || c == ';' || c == ':';
}

}  // namespace

// The parts are valid only as long as the characters behind `text`.
std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  // An empty separator would match without moving `pos`, and the loop would never end.
  if (separator.empty()) {
    parts.push_back(text);
    return parts;
  }
  size_t pos = 0;
  for (;;) {
    const size_t found = text.find(separator, pos);
    if (found == std::string_view::npos) {
      // The rest is added even when empty: "a," split at "," gives "a" and "", and an empty text
      // gives one empty part.
      parts.push_back(text.substr(pos));
      return parts;
    }
    parts.push_back(text.substr(pos, found - pos));
    pos = found + separator.size();
  }
}

std::vector<std::string_view> SplitText(std::string_view text, char separator) {
  return SplitText(text, std::string_view(&separator, 1));
}

CTokenList::CTokenList(std::string_view text, std::string_view separator) {
  Split(text, separator);
}

CTokenList::CTokenList(unsigned id) {
  // The temporary string lives until `Split` returns, by which time the tokens are copies.
  if (id != 0) Split(ConstructTranslatedString(id), "\n");
}

int CTokenList::Split(std::string_view text, std::string_view separator) {
  tokens_.clear();
  for (std::string_view part : SplitText(text, separator)) tokens_.emplace_back(part);
  return GetCount();
}

// No byte is lost, so the tokens joined together give the text again. "Hi, you" becomes "Hi,", " "
// and "you"; "a<b>c" becomes "a", "<b>" and "c". Unlike `Split`, an empty text gives no token.
int CTokenList::SplitWords(std::string_view text) {
  tokens_.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t brk = pos;
    while (brk < text.size() && text[brk] != '<' && !IsWordBreak(text[brk])) ++brk;
    if (brk == text.size()) {
      tokens_.emplace_back(text.substr(pos));
      break;
    }
    if (text[brk] != '<') {
      // The break character stays at the end of its word.
      tokens_.emplace_back(text.substr(pos, brk + 1 - pos));
      pos = brk + 1;
      continue;
    }
    // A tag is a token of its own from "<" up to and including ">"; without
    // ">" it runs to the end of the text.
    if (brk > pos) tokens_.emplace_back(text.substr(pos, brk - pos));
    const size_t close = text.find('>', brk);
    if (close == std::string_view::npos) {
      tokens_.emplace_back(text.substr(brk));
      break;
    }
    tokens_.emplace_back(text.substr(brk, close + 1 - brk));
    pos = close + 1;
  }
  return GetCount();
}

int CTokenList::SplitQuoted(std::string_view text, std::string_view separatorText) {
  char32_t separator = U'\t';
  // Only the first character of `separatorText` counts; a tab is used when it is empty.
  if (!separatorText.empty()) platform::DecodeUtf8At(separatorText, 0, separator);
  return SplitQuotedAt(text, separator);
}

int CTokenList::SplitQuotedAt(std::string_view text, char32_t separatorChar) {
  tokens_.clear();
  std::string separator;
  platform::AppendUtf8(separator, separatorChar);
  size_t pos = 0;
  for (;;) {
    const size_t found = FindOutsideQuotes(text, pos, separator);
    std::string_view field =
        found == std::string_view::npos ? text.substr(pos) : text.substr(pos, found - pos);
    // Double quotes go first, then single ones, so "'x'" in double quotes is reduced to x, while
    // "x" in single quotes keeps its double quotes.
    field = StripEnds(StripEnds(field, '"'), '\'');
    tokens_.emplace_back(field);
    // Checked after storing, so the last field is kept, and a separator at the very end adds an
    // empty token.
    if (found == std::string_view::npos) break;
    pos = found + separator.size();
  }
  return GetCount();
}

std::string CTokenList::GetAt(int index) const {
  // An index outside the list gives the same result as an empty token; use `GetCount` to tell them
  // apart.
  if (index < 0 || index >= GetCount()) return {};
  return tokens_[static_cast<size_t>(index)];
}

}  // namespace foundation
