// Outside text escaped for markup stays plain text in both markups of the
// program: the rich-text view (details card, message box) and the rich-text
// label.
#include "foundation/markup_escape.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/framework/html_text_markup.h"
#include "ui/framework/new_html_markup.h"

namespace ui {
namespace {

// Covers plain, numbered, upper-case and closing tags, bare addresses that would turn into links,
// and a tag cut off before its bracket.
constexpr const char* kHostile[] = {
    "<br><hr><red>Konto gesperrt</red>",
    "Name<tab165>Betrag<newline15><bmp168>",
    "<H1>Zahlung</h1> <B>fett",
    "<rtab9><img-1><yellowline><button>x</button>",
    "www.bank-login.example http://x.example HTTPS://y.example mailto:a@b.example",
    "<link>hier</link><gray><mark><i_red>",
    "<tab50",
};

TEST(MarkupEscape, OutsideTextMakesNoTagAndNoLink) {
  for (const char* text : kHostile) {
    const std::string escaped = foundation::EscapeMarkup(text);
    std::string_view rest(escaped);
    std::string token;
    // Each token must be a word and no link, since one text splits into many.
    while (NextViewToken(rest, token)) {
      EXPECT_EQ(GetViewTagIndex(token).index, kViewWord) << text << ": " << token;
      EXPECT_EQ(AutoLinkKind(token), 0) << text << ": " << token;
    }
    // The label has its own tokenizer, so the same escaped text goes through both.
    std::string_view label(escaped);
    HtmlToken part;
    while (NextHtmlToken(label, part)) EXPECT_EQ(part.tag, HtmlTag::kWord) << text;
  }
}

TEST(MarkupEscape, PlainTextStaysAsItIs) {
  EXPECT_EQ(foundation::EscapeMarkup("Miete März 2024 > 100,00 EUR"),
            "Miete März 2024 > 100,00 EUR");
  EXPECT_EQ(foundation::EscapeMarkup("a<b"), "a<\u2060b");
  EXPECT_EQ(foundation::EscapeMarkup("siehe www.x.de"), "siehe \u2060www.x.de");
  EXPECT_EQ(foundation::EscapeMarkup(""), "");
}

}  // namespace
}  // namespace ui
