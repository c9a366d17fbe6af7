#pragma once
// The deciding part of the owner-drawn buttons: the caption tags they read
// and the colours they paint with. Plain C++.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/colorref.h"

namespace ui {

using platform::COLORREF;

// The caption of a push button: "<left>", then "<big>", then "<b>", each
// recognised only at the very start of what is left, and cut off.
struct PushButtonCaption {
  std::string text;
  bool left = false;
  bool big = false;
  bool bold = false;
};
PushButtonCaption ParsePushButtonCaption(std::string_view caption);

// Fill and text colour of a push button.
struct ButtonPaint {
  COLORREF fill = 0;
  COLORREF text = 0;
  bool operator==(const ButtonPaint&) const = default;
};
// The face is `hoverFace` while hovering, else `face`. Enabled: the fill is
// the larger (as a number) of the face and the face shifted 50 for
// contrast, the text the contrast colour of the fill. Disabled: the fill is
// the face, the text the fill shifted +30 when its luminance is below 128,
// else -30.
ButtonPaint PushButtonColors(COLORREF face, COLORREF hoverFace, bool hover, bool disabled);

// Horizontal alignment of a coloured button from its button style:
// 0 left, 1 centred (both bits of 0x300), 2 right (0x200 alone).
int ColoredButtonAlignment(uint32_t style);
// Removes every "<b>" from `text`; true when there was one (bold caption).
bool TakeBoldTags(std::string& text);

// The caption of a group frame: "<b>", "<h1>" and "<fill>" anywhere in it,
// each removed (every occurrence).
struct GroupFrameCaption {
  std::string text;
  bool bold = false;
  bool heading = false;
  bool fill = false;
};
GroupFrameCaption ParseGroupFrameCaption(std::string_view caption);

// Top of an image of `size` pixels in a button from `top` to `bottom` with
// vertical alignment `align` (0 top, 4 centred, 8 bottom), never above the
// top.
int ImageButtonImageTop(int top, int bottom, int size, int align);

// The row a line control draws its line on: top + height / 2.
inline int LineCtrlMidRow(int top, int height) { return top + height / 2; }

}  // namespace ui
