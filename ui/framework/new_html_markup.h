#pragma once
// The markup of the rich-text view: its tokens, its 24 fixed tags and five
// numbered tags, and the rules for the automatic web and mail links. Plain
// C++, no toolkit.

#include <string>
#include <string_view>

namespace ui {

// Tag indexes of the view's markup; -1 is a word.
enum ViewTag {
  kViewWord = -1,
  kViewBr = 0,
  kViewStrong,
  kViewStrongEnd,
  kViewRed,
  kViewRedEnd,
  kViewHr,
  kViewYellowLine,
  kViewTab,
  kViewImg,
  kViewBmp,
  kViewH1,
  kViewH1End,
  kViewRTab,
  kViewSmallHr,
  kViewNewline,
  kViewHbmp,
  kViewButton,
  kViewButtonEnd,
  kViewB,
  kViewBEnd,
  kViewBlue,
  kViewBlueEnd,
  kViewGreen,
  kViewGreenEnd,
};
inline constexpr int kViewTagCount = 24;

// Takes the next token from the front of `rest`: a tag candidate from "<" to
// ">" (or to the next blank, which stays), or a word up to the next "<" with
// all its trailing blanks. Returns false when `rest` is empty.
bool NextViewToken(std::string_view& rest, std::string& token);

struct ViewTagMatch {
  int index = kViewWord;
  int number = 0;  // N of the numbered forms (unscaled)
};

// Index and number of `token`; index kViewWord when it is no tag. Fixed
// tags compare without case; "<tab" N and "<rtab" N need N >= 1, "<newline"
// N too, "<img" and "<bmp" a digit or "-" after the prefix.
ViewTagMatch GetViewTagIndex(std::string_view token);

// Kind of an automatic link for `word` (trailing blanks ignored): 1 web
// address ("http://" longer than 6, "https://" longer than 7, "www." longer
// than 4 characters), 2 mail address ("mailto:" longer than 7), else 0.
int AutoLinkKind(std::string_view word);

// The address a web-link word opens: "https://" is put before a word
// starting "www."; only http and https addresses with a host are returned,
// anything else gives "".
std::string SafeWebAddress(std::string_view word);

// The bare mail address of a mail-link word (without "mailto:"), cut at the
// first "?" so that no header or attachment can be smuggled in; "" when it is
// not of the form local@domain without blanks, controls, quotes or brackets.
std::string SafeMailAddress(std::string_view word);

}  // namespace ui
