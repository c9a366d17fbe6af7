/*
 * Splits the view's markup into tokens, tells which are tags, and recognises and checks addresses.
 * NextViewToken is called until the text is used up, and GetViewTagIndex then classifies each
 * token. AutoLinkKind marks words as links during layout by their start alone, while the two Safe
 * functions do the strict check and return an empty string for anything they refuse. There is no
 * shared state, and tags and prefixes are compared without regard to case.
 */
#include "ui/framework/new_html_markup.h"

#include <array>
#include <cctype>

#include "platform/unicase.h"

namespace ui {
namespace {

// The position in this table is returned as the tag's index, so the order must match the kView
// constants. Entries with an "x" hold the places of tags that carry a number, which are matched by
// prefix.
constexpr std::array<const char*, kViewTagCount> kViewTags = {
    "<br>",         "<strong>",  "</strong>",  "<red>",   "</red>",   "<hr>",
    "<yellowline>", "<tabx>",    "<imgx>",     "<bmpx>",  "<h1>",     "</h1>",
    "<rtabx>",      "<smallhr>", "<newlinex>", "<hbmp>",  "<button>", "</button>",
    "<b>",          "</b>",      "<blue>",     "</blue>", "<green>",  "</green>",
};

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  // The length is checked first because substr would silently return a shorter piece.
  return text.size() >= prefix.size() &&
         platform::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The decimal number at the front of `text` (optional "-"), as atoi reads it;
// saturates instead of overflowing.
int LeadingNumber(std::string_view text) {
  // Reading stops at the first character that is no digit: "40>" gives 40, "-3>" gives -3, and
  // text without digits gives 0.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Capped in every step, so the product stays near ten million at most, however many digits
    // follow.
    value = std::min<long long>(value * 10 + (text[i] - '0'), 1'000'000);
  }
  return static_cast<int>(negative ? -value : value);
}

std::string_view TrimBlanks(std::string_view word) {
  while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
  return word;
}

}  // namespace

// Cuts the next token off `rest`; a word keeps the blanks after it. "<b>Hi  you<br>" yields "<b>",
// "Hi  ", "you" and "<br>". Each call takes at least one character, so a loop over it ends.
bool NextViewToken(std::string_view& rest, std::string& token) {
  if (rest.empty()) return false;
  if (rest.front() == '<') {
    // A tag also ends at a blank, which stays in `rest`. In "a < b" the "<" thus becomes a token
    // of its own and is shown as text.
    const size_t end = rest.find_first_of("> ");
    const size_t take = end == std::string_view::npos ? rest.size()
                        : rest[end] == '>'            ? end + 1
                                                      : end;
    token.assign(rest.substr(0, take));
    rest.remove_prefix(take);
    return true;
  }
  size_t end = rest.find_first_of("< ");
  if (end != std::string_view::npos && rest[end] == ' ') {
    end = rest.find_first_not_of(' ', end);
    if (end == std::string_view::npos) end = rest.size();
  } else if (end == std::string_view::npos) {
    end = rest.size();
  }
  token.assign(rest.substr(0, end));
  rest.remove_prefix(end);
  return true;
}

// Tries the exact names first, then the tags with a number. Whatever fits neither gets the same
// result as a plain word, so an unknown tag appears in the view as written.
ViewTagMatch GetViewTagIndex(std::string_view token) {
  if (token.empty() || token.front() != '<') return {};
  for (size_t i = 0; i < kViewTags.size(); ++i) {
    if (platform::EqualsNoCase(token, kViewTags[i])) return {static_cast<int>(i), 0};
  }
  auto digitOrMinus = [](std::string_view t) {
    // The cast is needed because isdigit is undefined for negative values, which bytes of UTF-8
    // text can be. Image and bitmap tags need a digit here because 0 is a valid number for them.
    return !t.empty() && (std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '-');
  };
  if (StartsNoCase(token, "<tab")) {
    const int n = LeadingNumber(token.substr(4));
    // "<tab40>" gives 40, while "<tab0>" is no tab stop and falls through to plain text.
    if (n >= 1) return {kViewTab, n};
  }
  if (StartsNoCase(token, "<img") && digitOrMinus(token.substr(4))) {
    return {kViewImg, LeadingNumber(token.substr(4))};
  }
  if (StartsNoCase(token, "<bmp") && digitOrMinus(token.substr(4))) {
    return {kViewBmp, LeadingNumber(token.substr(4))};
  }
  if (StartsNoCase(token, "<rtab")) {
    const int n = LeadingNumber(token.substr(5));
    if (n >= 1) return {kViewRTab, n};
  }
  if (StartsNoCase(token, "<newline")) {
    const int n = LeadingNumber(token.substr(8));
    if (n >= 1) return {kViewNewline, n};
  }
  return {};
}

int AutoLinkKind(std::string_view word) {
  word = TrimBlanks(word);
  if ((word.size() > 6 && StartsNoCase(word, "http://")) ||
      (word.size() > 4 && StartsNoCase(word, "www.")) ||
      (word.size() > 7 && StartsNoCase(word, "https://"))) {
    return 1;
  }
  if (word.size() > 7 && StartsNoCase(word, "mailto:")) return 2;
  return 0;
}

std::string SafeWebAddress(std::string_view word) {
  word = TrimBlanks(word);
  std::string address(word);
  // A word without a scheme is opened with https.
  if (StartsNoCase(word, "www.")) address = "https://" + address;
  size_t hostStart;
  if (StartsNoCase(address, "http://")) {
    hostStart = 7;
  } else if (StartsNoCase(address, "https://")) {
    hostStart = 8;
  } else {
    return {};
  }
  for (unsigned char c : address) {
    // Refuses blanks and control characters anywhere in the address; bytes from 0x80 up pass, so
    // UTF-8 letters are kept.
    if (c <= 0x20 || c == 0x7F) return {};
  }
  // The host part ends at the first "/", "?" or "#", so an address with three slashes after the
  // scheme has an empty host and is refused.
  const size_t hostEnd = address.find_first_of("/?#", hostStart);
  const std::string_view host = std::string_view(address).substr(
      hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  if (host.empty()) return {};
  return address;
}

std::string SafeMailAddress(std::string_view word) {
  word = TrimBlanks(word);
  if (StartsNoCase(word, "mailto:")) word.remove_prefix(7);
  const size_t query = word.find('?');
  // Everything from "?" on is dropped, so markup cannot preset a subject, a body or more
  // recipients.
  if (query != std::string_view::npos) word = word.substr(0, query);
  const size_t at = word.find('@');
  // Requires exactly one "@" with something on both sides.
  if (at == 0 || at == std::string_view::npos || at + 1 >= word.size() ||
      word.find('@', at + 1) != std::string_view::npos) {
    return {};
  }
  for (unsigned char c : word) {
    // Commas and semicolons could separate several recipients, so refusing them keeps the result
    // to a single address; quotes, brackets and the other listed signs are refused as well.
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '(' || c == ')' ||
        c == ',' || c == ';' || c == ':' || c == '\\' || c == '[' || c == ']' || c == '&') {
      return {};
    }
  }
  return std::string(word);
}

}  // namespace ui
