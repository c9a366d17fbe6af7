#pragma once
// The arithmetic of the group bar (the command column of the main window's
// left bar): needed height, row rectangles in normal and compact mode, the
// tinted boxes around each heading's rows, the row-text tags, the font
// size a row gets and the hit test. Plain C++.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct GroupBarRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const GroupBarRect&) const = default;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Row heights in pixels (already scaled).
struct GroupBarHeights {
  int command = 28;
  int heading = 34;
  int compactCommand = 20;
  int compactHeading = 30;
};

// 2 + the normal heights of all rows + 5 (`headings[i]` tells whether row i
// is a heading).
int GroupBarNeededHeight(const std::vector<bool>& headings, const GroupBarHeights& h);

// The rows from the top (at y = 2), each `margin` inside the left and right
// edges of a client `width` wide, without gaps; compact heights in compact
// mode.
std::vector<GroupBarRect> GroupBarRowRects(const std::vector<bool>& headings, int width,
                                           bool compact, const GroupBarHeights& h, int margin);

// One tinted box: its rectangle and the index of the last command row of
// its section (-1 when the heading has none).
struct GroupBarBox {
  GroupBarRect rect;
  int lastCommandRow = -1;
};
// A box per heading: from `inset` above the heading row's bottom to that
// bottom + the section's command rows x `commandHeight` + 3, full width.
std::vector<GroupBarBox> GroupBarBoxes(const std::vector<bool>& headings,
                                       const std::vector<GroupBarRect>& rows, int width,
                                       int commandHeight, int inset);

// The tags of a row text: "<b>" bold, "<red>" and "<green>" (green wins),
// each removed wherever it stands.
struct GroupBarRowText {
  std::string text;
  bool bold = false;
  int colorTag = 0;  // 0 none, 1 red, 2 green
};
GroupBarRowText ParseGroupBarRowText(std::string_view text);

// The font size (tenths of a point) of a row: `base` for commands, base +
// 10 for headings, 10 less in compact mode; a size above 80 whose text
// (`textWidth(size)`) + 36 reaches the row width is made 10 smaller.
int GroupBarRowFontSize(int base, bool heading, bool compact, int rowWidth,
                        const std::function<int(int size)>& textWidth);

// The row at (x, y): the first row holding the point; -1 for a heading or
// none.
int GroupBarHitTest(const std::vector<bool>& headings, const std::vector<GroupBarRect>& rows, int x,
                    int y);

// The group a popup's commands get: the given number when it is 0 or more,
// else the running popup number (1, 2, ... at most 7).
int GroupBarGroupOf(int givenGroup, int popupIndex);

}  // namespace ui
