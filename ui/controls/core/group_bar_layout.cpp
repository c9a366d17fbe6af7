/*
 * Lays out a bar of headings and commands stacked from top to bottom. One flag per row tells
 * headings from commands, and the row rectangles computed from the flags feed both the group boxes
 * and the hit test. Flags and rectangles must therefore keep the same order.
 */
#include "ui/controls/core/group_bar_layout.h"

#include <algorithm>

namespace ui {
namespace {

bool TakeEverywhere(std::string& text, std::string_view tag) {
  bool found = false;
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
    text.erase(at, tag.size());
    found = true;
  }
  return found;
}

}  // namespace

int GroupBarNeededHeight(const std::vector<bool>& headings, const GroupBarHeights& h) {
  // Two pixels above and five below the rows: a heading of 20 and two commands of 18 need 2 + 20 +
  // 36 + 5 = 63. Compact heights are not considered.
  int sum = 2;
  for (bool heading : headings) sum += heading ? h.heading : h.command;
  return sum + 5;
}

std::vector<GroupBarRect> GroupBarRowRects(const std::vector<bool>& headings, int width,
                                           bool compact, const GroupBarHeights& h, int margin) {
  std::vector<GroupBarRect> rows;
  rows.reserve(headings.size());
  int y = 2;
  for (bool heading : headings) {
    const int height = heading ? (compact ? h.compactHeading : h.heading)
                               : (compact ? h.compactCommand : h.command);
    rows.push_back({margin, y, width - margin, y + height});
    y += height;
  }
  return rows;
}

std::vector<GroupBarBox> GroupBarBoxes(const std::vector<bool>& headings,
                                       const std::vector<GroupBarRect>& rows, int width,
                                       int commandHeight, int inset) {
  std::vector<GroupBarBox> boxes;
  const size_t n = std::min(headings.size(), rows.size());
  for (size_t i = 0; i < n; ++i) {
    // Commands before the first heading get no box.
    if (!headings[i]) continue;
    GroupBarBox box;
    int commands = 0;
    for (size_t j = i + 1; j < n && !headings[j]; ++j) {
      ++commands;
      box.lastCommandRow = static_cast<int>(j);
    }
    // The lower edge comes from commandHeight, not from the rows, so it must be the height the
    // rows were built with. With a heading bottom of 22, inset 4 and two commands of 18, the box
    // runs from 18 to 61.
    box.rect = {0, rows[i].bottom - inset, width, rows[i].bottom + commands * commandHeight + 3};
    boxes.push_back(box);
  }
  return boxes;
}

GroupBarRowText ParseGroupBarRowText(std::string_view input) {
  GroupBarRowText r;
  r.text = std::string(input);
  r.bold = TakeEverywhere(r.text, "<b>");
  if (TakeEverywhere(r.text, "<red>")) r.colorTag = 1;
  // Green is read last and wins when both colour tags are present; both are removed.
  if (TakeEverywhere(r.text, "<green>")) r.colorTag = 2;
  return r;
}

int GroupBarRowFontSize(int base, bool heading, bool compact, int rowWidth,
                        const std::function<int(int size)>& textWidth) {
  int size = heading ? base + 10 : base;
  if (compact) size -= 10;
  // Shrinks by one step at most, and only above 80: at size 90 a text of 170 in a row of 200 gives
  // 206, so the size becomes 80.
  if (size > 80 && textWidth && textWidth(size) + 36 >= rowWidth) size -= 10;
  return size;
}

int GroupBarHitTest(const std::vector<bool>& headings, const std::vector<GroupBarRect>& rows, int x,
                    int y) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Contains(x, y)) continue;
    // A heading ends the search without a hit, as only commands can be chosen.
    return i < headings.size() && headings[i] ? -1 : static_cast<int>(i);
  }
  return -1;
}

int GroupBarGroupOf(int givenGroup, int popupIndex) {
  if (givenGroup >= 0) return givenGroup;
  // Popups 0 to 6 map to groups 1 to 7 and later ones share group 7; a given group is not limited.
  return std::min(popupIndex + 1, 7);
}

}  // namespace ui
