#pragma once
// The geometry of the dialog bar (where its logo goes, how high its button
// group may grow) and the items of the button group built from a menu
// resource. Plain C++ without Qt.

#include <functional>
#include <string>
#include <vector>

#include "foundation/resource_dialogs.h"
#include "ui/framework/bar_layout.h"

namespace ui {

// Where the logo of `bitmapWidth` x `bitmapHeight` (already scaled) goes in
// a client area of `clientWidth` x `clientHeight`: at most client width -
// `scaled30` wide and client height - `bottomMargin` high; alignment 0 puts
// it `scaled15` from the left, 2 `scaled15` from the right (at the left
// edge when it does not fit), anything else centres it (never left of the
// edge); it ends `bottomMargin` above the bottom.
BarRect DialogBarLogoRect(int clientWidth, int clientHeight, int bitmapWidth, int bitmapHeight,
                          int alignment, int bottomMargin, int scaled15, int scaled30);

// The height the button group gets: the room from `groupTop` down to the
// client bottom (less `scaled70` with the bottom band), at most `needed`.
// `cut` tells whether the group got less than it needs.
int DialogBarGroupHeight(int clientBottom, bool bottomBand, int scaled70, int groupTop, int needed,
                         bool& cut);

// One entry of the button group: a heading (a popup of the menu) or a
// command button.
struct GroupItem {
  bool heading = false;
  std::string text;
  unsigned command = 0;
  int image = -1;
  int group = 0;
  bool enabled = true;
  bool checked = false;
};

// The entries of `menu`: each top-level popup a heading followed by its
// commands (separators and nested popups left out; commands at the top
// level make no row). Every entry gets `group`, or, when `group` is
// negative, the number of its popup counted from 1, at most 7. `translate`
// gives the shown text of a menu text; `imageOf` the image of a command.
std::vector<GroupItem> BuildGroupItems(
    const foundation::MenuTemplate& menu, int group,
    const std::function<std::string(const std::string&)>& translate,
    const std::function<int(unsigned)>& imageOf);

// The height the entries need: `headingHeight` per heading, `itemHeight` per
// command, plus `padding` at top and bottom; 0 without entries.
int GroupContentHeight(const std::vector<GroupItem>& items, int headingHeight, int itemHeight,
                       int padding);

}  // namespace ui
