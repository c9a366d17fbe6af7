#pragma once
// The Qt-free rules of the frames' owner-drawn menus (the page menus in the
// main window's menu bar): item data, the text split at a tab, where image
// column, text and separator go, the colours by palette entry and the size
// of an item.

#include <string>

#include "platform/colorref.h"
#include "ui/framework/metro_bar_model.h"

namespace ui {

using platform::COLORREF;

// The left and right part of a menu text split at its first tab; the right
// part is empty when there is no tab or nothing follows it.
struct MenuTextParts {
  std::string left;
  std::string right;
};
MenuTextParts SplitMenuText(const std::string& text);

// Where the parts of an item with rectangle `item` go.
struct FrameMenuItemGeometry {
  BarRect imageColumn;       // popup items: the 24 pixels at the left
  BarRect textArea;          // the rest of the item
  BarRect textRect;          // where text goes: 8 pixels in from the text area (32
                             // from the left), or 8 from the left for top-level items
  int separatorY = 0;        // the line of a separator
  int iconX = 0, iconY = 0;  // the 16 x 16 check mark or command icon
};
FrameMenuItemGeometry ComputeFrameMenuItem(const BarRect& item, bool topLevel);

// Colours of an item from the palette `scheme` (`menuColor` is the system
// menu colour used where the palette holds none).
struct FrameMenuColors {
  COLORREF text = 0;
  COLORREF selectionBorder = 0, selectionFill = 0;
  COLORREF topLevelFill = 0;
  COLORREF imageColumn = 0, textArea = 0;
  COLORREF separator = 0;
};
FrameMenuColors ComputeFrameMenuColors(bool grayed, COLORREF menuColor,
                                       COLORREF (*scheme)(unsigned));

// Size of an item: separators are 10 high; other items are the system menu
// height but at least 20 high, and as wide as the text without "&" plus 40
// for popup items, less the width of one blank.
int FrameMenuItemWidth(int textWidth, int blankWidth, bool topLevel);
// What the menu itself adds to that width, as system menus do for the check
// mark (popup items) and the item padding (top-level items), so the text
// never meets the right edge.
inline constexpr int kMenuCheckAllowance = 15;
inline constexpr int kMenuBarItemAllowance = 16;
int FrameMenuItemHeight(bool separator, int systemMenuHeight);

}  // namespace ui
