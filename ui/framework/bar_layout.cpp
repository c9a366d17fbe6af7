/*
 * Holds the calculations behind tab bars, button bars and list rows, free of any painting or
 * widget state. Text separated by bars is split into items, measured widths are turned into
 * rectangles, and a point is mapped back to an index. Rectangles keep the order of their items, so
 * an index means the same in every step.
 */
#include "ui/framework/bar_layout.h"

#include <algorithm>

namespace ui {

// Empty parts are kept, so "a||b" gives three items and "a|" two. Whatever follows the last
// allowed part is dropped: "a|b|c" with a limit of 2 gives "a" and "b".
std::vector<std::string> SplitBarItems(const std::string& text, int maxParts) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  while (static_cast<int>(parts.size()) < maxParts) {
    const size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

std::vector<BarRect> LayoutTabs(const TabLayoutInput& in) {
  std::vector<BarRect> rects;
  const bool right = in.rightAligned || (in.options & kTabRightAligned);
  // x is the edge where the next tab starts. With client 0 to 200, margin 10 and text widths 30
  // and 40, tabs that are not flat lie at 10 to 50 and 50 to 100; right-aligned ones at 150 to 190
  // and 100 to 150, the first one outermost.
  int x = right ? in.client.right - in.margin : in.client.left + (in.flat ? 0 : in.margin);
  int top = 0, bottom = 0;
  if (in.options & kTabOnBottom) {
    top = in.client.bottom - in.textHeight - 8;
    bottom = in.client.bottom - (in.flat ? 0 : 1);
  } else {
    top = in.client.top;
    bottom = std::min(in.client.top + in.textHeight + in.extra, in.client.bottom);
  }
  for (size_t i = 0; i < in.textWidths.size() && i < size_t(kMaxTabs); ++i) {
    // Tabs without an entry in `visible` count as visible.
    const bool visible = i >= in.visible.size() || in.visible[i] != 0;
    if (!visible) {
      // A hidden tab keeps its place as an empty rectangle, which HitTestRects skips, so later
      // indices do not shift.
      rects.push_back(BarRect{});
      continue;
    }
    const int width = in.textWidths[i] + in.margin;
    if (right) {
      rects.push_back(BarRect{x - width, top, x, bottom});
      x -= width;
    } else {
      rects.push_back(BarRect{x, top, x + width, bottom});
      x += width;
    }
  }
  return rects;
}

int HitTestRects(const std::vector<BarRect>& rects, int x, int y) {
  for (size_t i = 0; i < rects.size(); ++i) {
    if (!rects[i].IsEmpty() && rects[i].Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<BarButtonText> ParseBarButtons(const std::string& windowText) {
  std::vector<BarButtonText> out;
  for (std::string& part : SplitBarItems(windowText, kMaxBarButtons)) {
    BarButtonText button;
    // Only a leading "<b>" counts as the mark for bold; elsewhere it stays part of the text.
    if (part.rfind("<b>", 0) == 0) {
      button.bold = true;
      part.erase(0, 3);
    }
    button.text = std::move(part);
    out.push_back(std::move(button));
  }
  return out;
}

std::vector<BarRect> LayoutBarButtons(const BarRect& client, const std::vector<int>& textWidths,
                                      const std::vector<int>& hasMenu, int widthOfA,
                                      int alignment) {
  std::vector<BarRect> rects;
  int x = client.left;
  for (size_t i = 0; i < textWidths.size(); ++i) {
    // With text width 40 and widthOfA 7 a button is 68 wide, or 84 with a menu; the next one
    // starts a pixel further on.
    int width = textWidths[i] + 4 * widthOfA;
    if (i < hasMenu.size() && hasMenu[i]) width += 16;
    rects.push_back(BarRect{x, client.top, x + width, client.bottom});
    x += width + 1;
  }
  if (alignment == 2 && !rects.empty()) {
    const int shift = client.right - rects.back().right - 1;
    // Buttons move right as a group, ending one pixel before the client's edge. If they are too
    // wide for the bar, they stay at the left.
    if (shift > 0) {
      for (BarRect& r : rects) {
        r.left += shift;
        r.right += shift;
      }
    }
  }
  return rects;
}

COLORREF FlatTabTextOn(COLORREF fill) {
  return platform::Luminance(fill) < 151 ? 0xFFFFFF : 0x141414;
}

int ListIconSize(int fontSizeTenths) {
  if (fontSizeTenths <= 90) return 16;
  if (fontSizeTenths <= 100) return 20;
  return 24;
}

// Takes the larger of two heights, one that fits the icon and one that fits the spacing. Size 90,
// font height 16, spacing 6 and no leading give 20 and 26, so the row is 26 high.
int ListRowHeightFor(int fontSizeTenths, int fontHeight, int externalLeading, int extraSpacing) {
  const int icon = ListIconSize(fontSizeTenths);
  const int byIcon = std::max(fontHeight, icon) + fontHeight / 4;
  const int bySpacing = extraSpacing + fontHeight + fontHeight / 4 + externalLeading;
  return std::max(byIcon, bySpacing);
}

}  // namespace ui
