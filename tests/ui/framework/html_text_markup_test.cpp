/*
 * Checks the splitting of marked-up text into words and tags, the table that maps tags to their
 * texts and back, and the removal of markup. Tokens are pulled one at a time until NextHtmlToken
 * returns false.
 */
#include "ui/framework/html_text_markup.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

// Tokens of `text` as "w:word" or "t:<tag>".
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> out;
  HtmlToken token;
  // Each call takes its token off the front of `text`, which is a local view, so the caller's text
  // stays whole.
  while (NextHtmlToken(text, token)) {
    out.push_back((token.tag == HtmlTag::kWord ? "w:" : "t:") + token.text);
  }
  return out;
}

using V = std::vector<std::string>;

TEST(HtmlTextMarkup, Tokenizer) {
  // A blank stays with the word before it. An unknown tag becomes a word without its closing
  // bracket, and tag names match in either case.
  struct Case {
    const char* text;
    V tokens;
  } cases[] = {
      {"Ein <b>Wort</b>", {"w:Ein ", "t:<b>", "w:Wort", "t:</b>"}},
      {"A  B", {"w:A ", "w: ", "w:B"}},
      {"<B>x</B>", {"t:<B>", "w:x", "t:</B>"}},
      {"<LINK>x</Link>", {"t:<LINK>", "w:x", "t:</Link>"}},
      {"<foo>bar", {"w:<foo", "w:bar"}},
      {"<b x>y", {"w:<b", "w:x>y"}},
      {"text <", {"w:text ", "w:<"}},
      {"<", {"w:<"}},
      {"<b", {"w:<b"}},
      {"a<br.5>b<tab>c", {"w:a", "t:<br.5>", "w:b", "t:<tab>", "w:c"}},
      {"<<b>", {"w:<<b"}},
      {" ", {"w: "}},
      {"", {}},
      {"Grüße <red>rot", {"w:Grüße ", "t:<red>", "w:rot"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(HtmlTextMarkup, AllTagsAreKnownInTableOrder) {
  // Each number must lead to a text that leads back to the same tag; unknown text gives kWord.
  for (int i = 1; i <= kHtmlTagCount; ++i) {
    const auto tag = static_cast<HtmlTag>(i);
    EXPECT_EQ(LookUpHtmlTag(HtmlTagText(tag)), tag) << HtmlTagText(tag);
  }
  EXPECT_STREQ(HtmlTagText(HtmlTag::kBold), "<b>");
  EXPECT_STREQ(HtmlTagText(HtmlTag::kBrHalf), "<br.5>");
  EXPECT_STREQ(HtmlTagText(HtmlTag::kTab), "<tab>");
  EXPECT_EQ(LookUpHtmlTag("<img1>"), HtmlTag::kWord);
}

TEST(HtmlTextMarkup, StripMarkup) {
  // Runs of blanks shrink to one even across tags. An unfinished tag at the end is dropped here,
  // although the tokenizer returns it as a word.
  struct Case {
    const char* text;
    const char* plain;
  } cases[] = {{"<b>Fett</b> und  <red>rot</red>", "Fett und rot"},
               {" vorne", " vorne"},
               {"a <b> <u> b", "a b"},
               {"offen <b", "offen "},
               {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(StripMarkup(c.text), c.plain) << c.text;
}

}  // namespace
}  // namespace ui
