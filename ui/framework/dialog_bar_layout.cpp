/*
 * Works out the dialog bar's geometry and flattens a menu into the rows of its button group. The
 * functions keep no state and take sizes already scaled by the caller. BuildGroupItems yields the
 * list of rows, GroupContentHeight adds up their heights, and DialogBarGroupHeight limits such a
 * height to the room in the bar.
 */
#include "ui/framework/dialog_bar_layout.h"

#include <algorithm>

#include "ui/framework/popup_menu_items.h"

namespace ui {

// Width and height are limited separately, so a shrunk logo may lose its proportions. A 180 x 80
// bitmap, centred in a 200 x 600 client with margin 15 and `scaled30` 30, becomes 170 wide and
// lies at left 15, top 505, bottom 585.
BarRect DialogBarLogoRect(int clientWidth, int clientHeight, int bitmapWidth, int bitmapHeight,
                          int alignment, int bottomMargin, int scaled15, int scaled30) {
  const int width = std::max(0, std::min(bitmapWidth, clientWidth - scaled30));
  const int height = std::max(0, std::min(bitmapHeight, clientHeight - bottomMargin));
  int left = 0;
  if (alignment == 0) {
    left = scaled15;
  } else if (alignment == 2) {
    left = clientWidth - scaled15 - width;
    if (left < 0) left = 0;
  } else {
    left = std::max(0, (clientWidth - width) / 2);
  }
  const int bottom = clientHeight - bottomMargin;
  return BarRect{left, bottom - height, left + width, bottom};
}

int DialogBarGroupHeight(int clientBottom, bool bottomBand, int scaled70, int groupTop, int needed,
                         bool& cut) {
  // With client bottom 600, the band's 70 and group top 100 the room is 430: a group needing 500
  // gets 430 and is cut. A group starting below the room gets 0, not a negative height.
  const int room = std::max(0, clientBottom - (bottomBand ? scaled70 : 0) - groupTop);
  cut = needed > room;
  return std::min(room, needed);
}

namespace {

void AppendCommands(const std::vector<foundation::MenuItem>& items, int group,
                    const std::function<std::string(const std::string&)>& translate,
                    const std::function<int(unsigned)>& imageOf, std::vector<GroupItem>& out) {
  for (const foundation::MenuItem& item : items) {
    // Separators and nested popups have no command of their own.
    if (item.separator || item.popup || item.id == 0) continue;
    GroupItem entry;
    // The translation sees the menu text with its ampersands; they are removed only from the
    // result.
    entry.text = RemoveAmpersands(translate(item.text));
    entry.command = item.id;
    entry.image = imageOf(item.id);
    entry.group = group;
    entry.enabled = !(item.flags & foundation::kMenuGrayed);
    entry.checked = (item.flags & foundation::kMenuChecked) != 0;
    out.push_back(std::move(entry));
  }
}

}  // namespace

std::vector<GroupItem> BuildGroupItems(
    const foundation::MenuTemplate& menu, int group,
    const std::function<std::string(const std::string&)>& translate,
    const std::function<int(unsigned)>& imageOf) {
  std::vector<GroupItem> out;
  int popupNumber = 0;
  for (const foundation::MenuItem& top : menu.items) {
    if (top.separator) continue;
    // Only popups make rows: a command at the top level has no heading.
    if (!top.popup) continue;
    ++popupNumber;
    // Numbers beyond 7 share the last one: with a negative `group`, the eighth and ninth popups
    // also get 7. A `group` of 0 counts as given.
    const int number = group >= 0 ? group : std::min(popupNumber, 7);
    GroupItem heading;
    heading.heading = true;
    heading.text = RemoveAmpersands(translate(top.text));
    heading.group = number;
    out.push_back(std::move(heading));
    AppendCommands(top.children, number, translate, imageOf, out);
  }
  return out;
}

// With padding 4, headings of 20 and items of 18, one heading and three commands need 8 + 20 + 54
// = 82.
int GroupContentHeight(const std::vector<GroupItem>& items, int headingHeight, int itemHeight,
                       int padding) {
  if (items.empty()) return 0;
  int height = 2 * padding;
  for (const GroupItem& item : items) height += item.heading ? headingHeight : itemHeight;
  return height;
}

}  // namespace ui
