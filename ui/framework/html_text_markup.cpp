/*
 * Cuts label text into words and tags and, separately, reduces it to plain text. NextHtmlToken
 * consumes the front of the caller's view and asks LookUpHtmlTag about each closed tag;
 * StripMarkup scans by itself and knows no tag names.
 */
#include "ui/framework/html_text_markup.h"

#include <array>

#include "platform/unicase.h"

namespace ui {
namespace {

// The order must match HtmlTag: entry i is the tag numbered i + 1, and both lookups rely on it.
constexpr std::array<const char*, kHtmlTagCount> kTags = {
    "<b>",    "</b>",     "<u>",     "</u>",       "<link>",  "</link>",  "<big>",
    "</big>", "<br>",     "<line>",  "<blue>",     "</blue>", "<red>",    "</red>",
    "<h1>",   "</h1>",    "<green>", "</green>",   "<iblue>", "<igreen>", "<iyellow>",
    "<ired>", "<iwhite>", "<right>", "<grayline>", "<iview>", "<igear>",  "<itablet>",
    "<gray>", "</gray>",  "<mark>",  "</mark>",    "<tab>",   "<br.5>",
};

}  // namespace

const char* HtmlTagText(HtmlTag tag) {
  const int index = static_cast<int>(tag);
  return index >= 1 && index <= kHtmlTagCount ? kTags[static_cast<size_t>(index - 1)] : "";
}

HtmlTag LookUpHtmlTag(std::string_view token) {
  for (size_t i = 0; i < kTags.size(); ++i) {
    if (platform::EqualsNoCase(token, kTags[i])) return static_cast<HtmlTag>(i + 1);
  }
  return HtmlTag::kWord;
}

// Each successful call takes at least one character, so a loop over it ends. Two blanks between a
// and b give "a ", " " and "b".
bool NextHtmlToken(std::string_view& rest, HtmlToken& token) {
  if (rest.empty()) return false;
  token = HtmlToken{};
  size_t end = rest.find_first_of("< ");
  if (end == std::string_view::npos) end = rest.size();
  token.text.assign(rest.substr(0, end));
  rest.remove_prefix(end);
  if (!rest.empty() && rest.front() == ' ') {
    token.text += ' ';
    rest.remove_prefix(1);
  }
  if (!token.text.empty()) return true;

  // The rest begins with "<".
  end = rest.find_first_of("> ", 1);
  // A blank before the ">" means this is no tag: "x < y" gives "x ", "<" and "y".
  if (end != std::string_view::npos && rest[end] == '>') {
    token.text.assign(rest.substr(0, end + 1));
    rest.remove_prefix(end + 1);
    token.tag = LookUpHtmlTag(token.text);
    if (token.tag == HtmlTag::kWord) token.text.pop_back();  // shown without its ">"
    return true;
  }
  if (end == std::string_view::npos) end = rest.size();
  token.text.assign(rest.substr(0, end));
  rest.remove_prefix(end);
  if (!rest.empty()) rest.remove_prefix(1);  // the blank is dropped
  return true;
}

// A tag leaves nothing in its place, so words parted only by a br run together. An unclosed "<"
// drops the rest, whereas the tokenizer shows it as a word.
std::string StripMarkup(std::string_view text) {
  std::string out;
  bool lastBlank = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close == std::string_view::npos) break;
      i = close;
      // lastBlank is kept across the tag, so blanks on both sides of it become one.
      continue;
    }
    if (text[i] == ' ') {
      if (lastBlank) continue;
      lastBlank = true;
    } else {
      lastBlank = false;
    }
    out += text[i];
  }
  return out;
}

}  // namespace ui
