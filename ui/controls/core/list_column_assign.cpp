/*
 * Chooses the colours of the grid cells and of the strip below them, and turns a click into a new
 * selected column or start line. The column found by ColumnAtPosition goes to
 * ApplyColumnAssignClick, which updates the ColumnAssignState that the colour functions read.
 */
#include "ui/controls/core/list_column_assign.h"

#include <cstddef>

namespace controls {

namespace {
constexpr COLORREF kStartLineBack = 0xC8C8FF;
constexpr COLORREF kNumberBack = 0xF8F8F8;
constexpr COLORREF kAssigned = 0x8C3214;
constexpr COLORREF kNormal = 0x3C3C3C;
constexpr COLORREF kAbove = 0x787878;
constexpr COLORREF kSelectedText = 0x1E1E1E;

// Column 0 never has a meaning, nor does a column beyond the end of `meanings`.
bool HasMeaning(const ColumnAssignState& state, int column) {
  return column > 0 && column < static_cast<int>(state.meanings.size()) &&
         state.meanings[static_cast<size_t>(column)] != 0;
}
}  // namespace

CellColors ColumnAssignCellColors(const ColumnAssignState& state, int row, int column) {
  CellColors colors;
  // The selected column wins over the start line, here and for the text colour below.
  if (column == state.selectedColumn) {
    colors.back = state.selectedShade;
  } else if (row == state.startLine) {
    colors.back = kStartLineBack;
  } else {
    colors.back = column == 0 ? kNumberBack : 0xFFFFFF;
  }
  if (column == state.selectedColumn) {
    colors.text = kSelectedText;
  } else if (column == 0 || row == state.startLine) {
    colors.text = kNormal;
  } else if (row > state.startLine) {
    colors.text = HasMeaning(state, column) ? kAssigned : kNormal;
  } else {
    colors.text = kAbove;
  }
  return colors;
}

COLORREF ColumnAssignStripColor(const ColumnAssignState& state, int column) {
  if (column == state.selectedColumn) return state.selectedShade;
  return column == 0 ? kNumberBack : 0xFFFFFF;
}

int ColumnAtPosition(const std::vector<int>& widths, int x) {
  long long right = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    const long long left = right;
    right += widths[i];
    // The right edge belongs to the next column: with widths 50 and 30, x = 50 gives column 1 and
    // x = 80 gives -1.
    if (x >= left && x < right) return static_cast<int>(i);
  }
  return -1;
}

bool ApplyColumnAssignClick(ColumnAssignState& state, int column, int row, bool& startLineChanged) {
  const int oldColumn = state.selectedColumn;
  const int oldLine = state.startLine;
  // A column of -1, from a click right of all columns, clears the selection too but leaves the
  // start line alone.
  state.selectedColumn = column;
  if (column == 0) {
    state.selectedColumn = -1;
    if (row >= 0) state.startLine = row;
  }
  startLineChanged = state.startLine != oldLine;
  return startLineChanged || state.selectedColumn != oldColumn;
}

}  // namespace controls
