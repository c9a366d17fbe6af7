#pragma once
// The markup of the rich-text label: its 34 tags and the tokenizer that cuts
// a text into words and tags. Plain C++, no toolkit.
//
// A word carries at most one trailing blank; a further blank is a word " " of
// its own, so runs of blanks are kept. A "<" that is not closed by ">" before
// the next blank or the end, and a tag the table does not know, are words.

#include <string>
#include <string_view>

namespace ui {

// Tag numbers: 0 is a word, 1..34 the tags in table order.
enum class HtmlTag {
  kWord = 0,
  kBold,
  kBoldEnd,
  kUnderline,
  kUnderlineEnd,
  kLink,
  kLinkEnd,
  kBig,
  kBigEnd,
  kBr,
  kLine,
  kBlue,
  kBlueEnd,
  kRed,
  kRedEnd,
  kH1,
  kH1End,
  kGreen,
  kGreenEnd,
  kIBlue,
  kIGreen,
  kIYellow,
  kIRed,
  kIWhite,
  kRight,
  kGrayLine,
  kIView,
  kIGear,
  kITablet,
  kGray,
  kGrayEnd,
  kMark,
  kMarkEnd,
  kTab,
  kBrHalf,
};
inline constexpr int kHtmlTagCount = 34;

struct HtmlToken {
  HtmlTag tag = HtmlTag::kWord;
  std::string text;  // the word (for tags: the tag as written)
};

// The tag's text as in the table ("<b>" for kBold); "" for kWord.
const char* HtmlTagText(HtmlTag tag);

// Tag of `token` (e.g. "<B>"), compared without case; kWord when unknown.
HtmlTag LookUpHtmlTag(std::string_view token);

// Takes the next token from the front of `rest`. Returns false when `rest`
// is empty.
bool NextHtmlToken(std::string_view& rest, HtmlToken& token);

// `text` with every run from "<" up to and including the next ">" (or the
// end) removed, and each blank that follows a kept blank dropped.
std::string StripMarkup(std::string_view text);

}  // namespace ui
