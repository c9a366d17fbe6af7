#pragma once
// The arithmetic of the tab strip and the button bar: splitting their item
// texts, laying the items out, hit tests, and the list row height. Plain
// C++ without Qt; the controls measure the texts and paint.

#include <string>
#include <vector>

#include "platform/colorref.h"

namespace ui {

using platform::COLORREF;

inline constexpr int kMaxTabs = 30;
inline constexpr int kMaxBarButtons = 20;

// A rectangle in client coordinates; right and bottom are exclusive.
struct BarRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const BarRect&) const = default;
};

// `text` split at "|", at most `maxParts` parts; an empty text gives none.
std::vector<std::string> SplitBarItems(const std::string& text, int maxParts);

// Options of the tab strip.
inline constexpr unsigned kTabRightAligned = 2;
inline constexpr unsigned kTabOnBottom = 8;

struct TabLayoutInput {
  BarRect client;
  std::vector<int> textWidths;  // per tab, in the bold font
  std::vector<int> visible;     // per tab; missing entries count as visible
  int textHeight = 0;
  bool rightAligned = false;
  bool flat = false;
  unsigned options = kTabOnBottom;
  int margin = 20;  // room added to each text, start inset
  int extra = 9;    // added below the text when the tabs stand at the top
};

// The rectangle of each tab; an invisible tab gets an empty rectangle and
// takes no room.
std::vector<BarRect> LayoutTabs(const TabLayoutInput& in);

// The first non-empty rectangle holding (x, y); -1 when none.
int HitTestRects(const std::vector<BarRect>& rects, int x, int y);

// One button of the button bar as parsed from the window text.
struct BarButtonText {
  std::string text;
  bool bold = false;
};

// The window text split at "|" into at most 20 buttons; a leading "<b>" is
// removed and marks the button bold.
std::vector<BarButtonText> ParseBarButtons(const std::string& windowText);

// Button rectangles: each text width (bold font) + 4 widths of "A", + 16
// with a menu; side by side from the left edge, 1 pixel apart, full height.
// With alignment 2 the row is pushed to the right edge (client right - 1).
std::vector<BarRect> LayoutBarButtons(const BarRect& client, const std::vector<int>& textWidths,
                                      const std::vector<int>& hasMenu, int widthOfA, int alignment);

// Text colour on a flat tab with its own colour: white on dark colours
// (luminance below 151), else 0x141414.
COLORREF FlatTabTextOn(COLORREF fill);

// Image size of the list rows for a list font size in tenths of a point:
// 16 up to 90, 20 up to 100, else 24.
int ListIconSize(int fontSizeTenths);

// The row height of the program's lists from the font metrics at the list
// font size: the larger of (max(font height, icon) + font height / 4) and
// (extra spacing + font height + font height / 4 + external leading).
int ListRowHeightFor(int fontSizeTenths, int fontHeight, int externalLeading, int extraSpacing);

}  // namespace ui
