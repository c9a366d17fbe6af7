/*
 * Works out how one menu item looks from plain numbers: rectangles, colours and size, without a
 * painter or widget. The style in frame_menus.cpp uses the width and height rules when it measures
 * an item, and the geometry, colour and text rules when it paints one. No state is kept between
 * calls.
 */
#include "ui/framework/frame_menu_items.h"

#include <algorithm>

namespace ui {
namespace {
constexpr int kImageColumn = 24;
constexpr int kTextInset = 8;
constexpr int kIconSize = 16;
}  // namespace

MenuTextParts SplitMenuText(const std::string& text) {
  const size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

FrameMenuItemGeometry ComputeFrameMenuItem(const BarRect& item, bool topLevel) {
  FrameMenuItemGeometry g;
  g.imageColumn = {item.left, item.top, std::min(item.right, item.left + kImageColumn),
                   item.bottom};
  g.textArea = {g.imageColumn.right, item.top, item.right, item.bottom};
  if (topLevel) {
    g.textRect = {item.left + kTextInset, item.top, item.right - kTextInset, item.bottom};
  } else {
    g.textRect = {g.textArea.left + kTextInset, item.top, g.textArea.right - kTextInset,
                  item.bottom};
  }
  // For an item from 0 to 10 the line lies at 0 + 5 - 1 = 4.
  g.separatorY = (item.top + (item.bottom - item.top) / 2) - 1;
  g.iconX = item.left + 4;
  g.iconY = item.top + (item.bottom - item.top - kIconSize) / 2;
  return g;
}

FrameMenuColors ComputeFrameMenuColors(bool grayed, COLORREF menuColor,
                                       COLORREF (*scheme)(unsigned)) {
  FrameMenuColors c;
  c.text = scheme(grayed ? 31 : 30);
  c.selectionBorder = scheme(32);
  c.selectionFill = scheme(33);
  c.topLevelFill = scheme(72) != 0 ? scheme(72) : menuColor;
  const COLORREF column = scheme(29);
  // A column colour of 0xC8C8C8 counts as unset, just as 0 does, and gives way to the menu colour.
  c.imageColumn = column != 0 && column != 0xC8C8C8 ? column : menuColor;
  c.textArea = scheme(28);
  c.separator = scheme(34);
  return c;
}

int FrameMenuItemWidth(int textWidth, int blankWidth, bool topLevel) {
  // A popup text 100 wide with a blank of 4 gives 100 + 40 - 4 = 136.
  return textWidth + (topLevel ? 0 : 40) - blankWidth;
}

int FrameMenuItemHeight(bool separator, int systemMenuHeight) {
  return separator ? 10 : std::max(systemMenuHeight, 20);
}

}  // namespace ui
