#pragma once
// What the column-assignment list shows and what a click in it chooses: the
// colours of each cell by the selected column and the start line, and the
// column and start line a click picks.

#include <vector>

#include "platform/colorref.h"

namespace controls {

using platform::COLORREF;

struct ColumnAssignState {
  int selectedColumn = -1;
  int startLine = -1;
  COLORREF selectedShade = 0xFFFFFF;  // the medium highlight shade chosen
  std::vector<int> meanings;          // non-zero: the column has a meaning
};

struct CellColors {
  COLORREF back = 0xFFFFFF;
  COLORREF text = 0x3C3C3C;
};

// Colours of cell (row, column).
CellColors ColumnAssignCellColors(const ColumnAssignState& state, int row, int column);

// Background of column `column`'s strip below the last row.
COLORREF ColumnAssignStripColor(const ColumnAssignState& state, int column);

// The column whose range (the widths accumulated from 0) contains `x` (the
// click position plus the horizontal scroll position); -1 right of them all.
int ColumnAtPosition(const std::vector<int>& widths, int x);

// Applies a click on `column` (ColumnAtPosition) in row `row` (-1 when none)
// to `state`: column 0 clears the selected column and makes the row, when
// there is one, the start line. Returns whether anything changed; sets
// `startLineChanged`.
bool ApplyColumnAssignClick(ColumnAssignState& state, int column, int row, bool& startLineChanged);

}  // namespace controls
