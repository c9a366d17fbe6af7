/*
 * Checks the text side of the markup view with tables of inputs and expected results: cutting text
 * into tokens, recognising a token as a tag with an optional number, and deciding which words are
 * links and which address a link yields. The functions under test are called directly, without a
 * widget. Every row uses a non-fatal check that prints its input, so one failing row does not hide
 * the rows after it.
 */
#include "ui/framework/new_html_markup.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

// Collects tokens until NextViewToken returns false. The view is this function's own copy, so
// consuming it from the front leaves the caller's string as it was.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> out;
  std::string token;
  while (NextViewToken(text, token)) out.push_back(token);
  return out;
}

using V = std::vector<std::string>;

// Blanks stay attached to the word before them, but form a token of their own at the start of the
// text or after "<b". A blank also breaks up a would-be tag, so "<b x>" gives three tokens. In
// each row the joined tokens give back the input, so no character is lost.
TEST(ViewMarkup, Tokens) {
  struct Case {
    const char* text;
    V tokens;
  } cases[] = {
      {"Wort   weiter", {"Wort   ", "weiter"}},
      {"a<br>b", {"a", "<br>", "b"}},
      {"<b x>", {"<b", " ", "x>"}},
      {"ende <", {"ende ", "<"}},
      {"<tab20>x", {"<tab20>", "x"}},
      {"  vorne", {"  ", "vorne"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// Tag names match in any letter case. A bare "<tab>" or "<img>" is a plain word, and so is a zero
// for tab, rtab and newline, while "<tabx>" is still a tab with number 0. The oversized
// 99999999999 comes back as 1000000 instead of overflowing.
TEST(ViewMarkup, TagIndexes) {
  struct Case {
    const char* token;
    int index;
    int number;
  } cases[] = {
      {"<br>", kViewBr, 0},
      {"<BR>", kViewBr, 0},
      {"<Strong>", kViewStrong, 0},
      {"</green>", kViewGreenEnd, 0},
      {"<tabx>", kViewTab, 0},
      {"<tab20>", kViewTab, 20},
      {"<TAB45>", kViewTab, 45},
      {"<tab0>", kViewWord, 0},
      {"<tab>", kViewWord, 0},
      {"<img3>", kViewImg, 3},
      {"<img-1>", kViewImg, -1},
      {"<img>", kViewWord, 0},
      {"<bmp24676>", kViewBmp, 24676},
      {"<rtab100>", kViewRTab, 100},
      {"<rtab0>", kViewWord, 0},
      {"<newline8>", kViewNewline, 8},
      {"<newline0>", kViewWord, 0},
      {"<hbmp>", kViewHbmp, 0},
      {"<button>", kViewButton, 0},
      {"<foo>", kViewWord, 0},
      {"text", kViewWord, 0},
      {"<", kViewWord, 0},
      {"<tab99999999999>", kViewTab, 1000000},
  };
  for (const Case& c : cases) {
    const ViewTagMatch match = GetViewTagIndex(c.token);
    EXPECT_EQ(match.index, c.index) << c.token;
    // For a plain word the number is not checked, so callers must look at the index first.
    if (c.index != kViewWord) {
      EXPECT_EQ(match.number, c.number) << c.token;
    }
  }
}

TEST(ViewMarkup, AutomaticLinks) {
  struct Case {
    const char* word;
    int kind;
  } cases[] = {{"www.", 0},         {"www.x", 1},      {"WWW.Example.de ", 1},    {"http://", 1},
               {"http:/", 0},       {"https://", 1},   {"https:/x", 0},           {"mailto:", 0},
               {"mailto:a", 1 + 1}, {"ftp://host", 0}, {"file:///etc/passwd", 0}, {"Beispiel", 0}};
  for (const Case& c : cases) EXPECT_EQ(AutoLinkKind(c.word), c.kind) << c.word;
}

TEST(ViewMarkup, OnlyWebAndMailAddressesAreOpened) {
  struct Case {
    const char* word;
    const char* address;
  } cases[] = {
      {"www.example.com", "https://www.example.com"},
      {"WWW.example.com/pfad?x=1 ", "https://WWW.example.com/pfad?x=1"},
      {"http://example.com", "http://example.com"},
      {"HTTPS://example.com/a", "HTTPS://example.com/a"},
      {"http://", ""},
      {"https:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"/usr/bin/xterm", ""},
      {"http://a\x01"
       "b",
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeWebAddress(c.word), c.address) << c.word;
}

// The "mailto:" prefix is optional and everything from "?" on is cut off. What remains must be one
// address with a single "@" and text on both sides, so a list of two recipients gives an empty
// result.
TEST(ViewMarkup, MailAddresses) {
  struct Case {
    const char* word;
    const char* address;
  } cases[] = {
      {"mailto:info@example.de", "info@example.de"},
      {"info@example.de ", "info@example.de"},
      {"mailto:a@b.de?attach=/etc/passwd", "a@b.de"},
      {"mailto:a@b.de,c@d.de", ""},
      {"mailto:@b.de", ""},
      {"mailto:a@", ""},
      {"mailto:keine-adresse", ""},
      {"mailto:a@b@c", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeMailAddress(c.word), c.address) << c.word;
}

}  // namespace
}  // namespace ui
