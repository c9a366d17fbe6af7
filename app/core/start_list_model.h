#pragma once
// The rows, selection and layout arithmetic of the start page's message
// list: rows of one text per column with a row id and an optional marker
// colour, list-box-like selection by mouse and keys, the row and column
// sizes for a client width, and the colour tags of a drawn line.

#include <string>
#include <vector>

#include "platform/colorref.h"

namespace app {

using platform::COLORREF;

struct CMListRow {
  std::vector<std::string> aCells;
  int nId = 0;
  int bSelected = 0;
  COLORREF crMarker = 0;  // 0 = none
};

// Virtual-key codes the list handles itself.
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkA = 0x41;

class StartListModel {
 public:
  // Adds a row with `text` as its first cell and one empty cell for each
  // further column of `columnCount`; a marker colour other than 0 switches
  // the marker boxes on. Returns the row's index.
  int AddRow(const std::string& text, int id, COLORREF marker, int columnCount);
  int GetRowCount() const { return static_cast<int>(m_aRows.size()); }
  // Row `index`; an empty row outside the range.
  const CMListRow& GetRow(int index) const;
  // First selected row, -1 when none.
  int GetSelectedRow() const;
  // Selects exactly the rows between a and b (both included); -1/-1 none.
  void SelectRange(int a, int b);
  // Top row limited to 0 .. rows - visible rows.
  void SetTopRow(int row);
  // Row under client height offset `y` (from the list's top) given the
  // row height; -1 below the last row or above the top.
  int HitTestRow(int y, int rowHeight) const;

  // Left button pressed on `row` (-1 none). True when the parent is told
  // of a selection change (not for a Shift or Ctrl press beside the rows).
  bool OnLeftDown(int row, bool shift, bool ctrl);
  // Double click on `row`: true when the double-click notification goes
  // to the parent (only on a row).
  bool OnDoubleClick(int row);
  // Right button on `row`: returns true (the parent is always told).
  bool OnRightDown(int row);
  // A key; true when the list eats it. `command` is set (not 0) when the
  // key is in the key list and its command goes to the parent.
  bool OnKey(int key, bool shift, bool ctrl, unsigned& command);

  std::vector<unsigned> m_aKeys;
  std::vector<unsigned> m_aCommands;
  int m_nTopRow = 0;
  int m_nVisibleRows = 1;
  int m_nAnchor = -1;
  int m_nFocus = -1;
  int m_bMarkerBoxes = 0;

 private:
  std::vector<CMListRow> m_aRows;
  CMListRow m_emptyRow;
};

// Sizes of the list for a client rectangle.
struct StartListMetrics {
  int nRowHeight = 0;
  int nCellMargin = 0;
  int nVisibleRows = 1;
  std::vector<int> aColumnWidths;
};

// Row height = char height x max(1, lines) + 2 x vertical margin; columns
// of max(1, chars) x average width + 2 x cell margin, the stretch column
// taking what the others leave (at least its own characters). False when
// the average width is 0 (nothing computed).
bool ComputeStartListMetrics(int aveCharWidth, int charHeight, int linesPerRow, int marginX,
                             int marginY, const std::vector<int>& columnChars, int stretchColumn,
                             int left, int top, int right, int bottom, StartListMetrics& out);

enum class LineColor { Text, Red, Green, Gray };
// The colour a line is drawn in; removes that colour's tags from `line`
// ("<red>" before "<green>" before "<gray>"; other tags stay).
LineColor TakeLineColor(std::string& line);

// The lines of a cell: "<ps>" removed, wrapped to `maxChars` characters
// with tags not counted; at least one line.
std::vector<std::string> CellLines(const std::string& text, int maxChars);

}  // namespace app
