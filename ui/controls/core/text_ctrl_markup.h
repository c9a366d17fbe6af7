#pragma once
// The leading tags of a markup text and how it is laid out: "<big>" (a
// 10-point font), then "<b>" (bold), then "<c>" (centred) or "<r>"
// (right-aligned), each recognised only at the very start of what is left.
// Plain C++.

#include <string>
#include <string_view>

namespace ui {

// Draw-text flags the markup works with.
inline constexpr int kDtLeft = 0x0;
inline constexpr int kDtCenter = 0x1;
inline constexpr int kDtRight = 0x2;
inline constexpr int kDtVCenter = 0x4;
inline constexpr int kDtBottom = 0x8;
inline constexpr int kDtWordBreak = 0x10;
inline constexpr int kDtSingleLine = 0x20;
inline constexpr int kDtNoPrefix = 0x800;

struct MarkupText {
  std::string text;  // without the leading tags
  bool big = false;
  bool bold = false;
  int format = 0;  // "<c>": kDtCenter alone, "<r>": kDtRight alone, else the default
  int indent = 0;  // the left indent, applied only without "<c>" and "<r>"
};
MarkupText ParseMarkupText(std::string_view text, int defaultFormat, int leftIndent);

// The final format of the text: single line when it holds no line feed and
// is not wider than the rectangle, else word-wrapped; never prefix
// processing.
int MarkupDrawFormat(const MarkupText& markup, int textWidth, int rectWidth);

}  // namespace ui
