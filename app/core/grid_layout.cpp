/*
 * Splits a rectangle into columns and rows and gives controls their places in two passes. Layout
 * turns the size entries into pixels and stores a rectangle in each cell, going down into nested
 * grids. Apply reads the stored rectangles, takes off insets and margins and reports the result,
 * so Layout has to run first, and again after cells or sizes change.
 */
#include "app/core/grid_layout.h"

#include <algorithm>
#include <cstdlib>

namespace app {

namespace {

// Sum of sizes[first .. first + count - 1]; indexes outside count 0.
int SumRange(const std::vector<int>& sizes, int first, int count) {
  int sum = 0;
  for (int i = first; i < first + count; ++i) {
    // A span that runs past the last column or row thus ends at the grid's edge.
    if (i >= 0 && i < static_cast<int>(sizes.size())) sum += sizes[static_cast<size_t>(i)];
  }
  return sum;
}

}  // namespace

std::vector<int> ComputeGridSizes(const std::vector<int>& entries, int extent) {
  int fixed = 0;
  int weights = 0;
  for (int entry : entries) {
    if (entry >= 0) {
      fixed += entry;
    } else {
      weights += -entry;
    }
  }
  // The division drops its remainder: entries 100, -1, -2 in 401 pixels give 301 / 3 = 100, so
  // sizes 100, 100, 200 and one pixel left over. The lower bound 1 keeps a grid of fixed entries
  // from dividing by zero.
  const int unit = std::max(2, extent - fixed) / std::max(1, weights);
  std::vector<int> out;
  out.reserve(entries.size());
  for (int entry : entries) out.push_back(entry >= 0 ? entry : -entry * unit);
  return out;
}

int GridLayout::AddControl(int controlId, int column, int row, int columnSpan, int rowSpan,
                           int left, int top, int right, int bottom) {
  GridLayoutItem item;
  item.nControlId = controlId;
  item.nColumn = column;
  item.nRow = row;
  item.nColumnSpan = columnSpan;
  item.nRowSpan = rowSpan;
  item.nMarginLeft = left;
  item.nMarginTop = top;
  item.nMarginRight = right;
  item.nMarginBottom = bottom;
  m_aItems.push_back(item);
  return GetItemCount() - 1;
}

int GridLayout::AddGrid(GridLayout* grid, int column, int row, int columnSpan, int rowSpan,
                        int left, int top, int right, int bottom) {
  const int index = AddControl(0, column, row, columnSpan, rowSpan, left, top, right, bottom);
  m_aItems.back().pGrid = grid;
  return index;
}

const GridLayoutItem& GridLayout::GetItem(int index) const {
  if (index < 0 || index >= GetItemCount()) return m_defaultItem;
  return m_aItems[static_cast<size_t>(index)];
}

GridLayoutItem& GridLayout::GetItem(int index) {
  if (index < 0 || index >= GetItemCount()) {
    // The fallback is one shared object; the reset drops what a caller wrote into it after an
    // earlier bad index.
    m_defaultItem = GridLayoutItem();
    return m_defaultItem;
  }
  return m_aItems[static_cast<size_t>(index)];
}

void GridLayout::Layout(int left, int top, int right, int bottom) {
  m_rcLayout = {left, top, right, bottom};
  if (m_aColumnSizes.empty()) m_aColumnSizes.push_back(-1);
  if (m_aRowSizes.empty()) m_aRowSizes.push_back(-1);
  m_aColumnWidths = ComputeGridSizes(m_aColumnSizes, right - left);
  m_aRowHeights = ComputeGridSizes(m_aRowSizes, bottom - top);

  for (GridLayoutItem& item : m_aItems) {
    GridRect rect{left, top, left, top};
    const int dx = SumRange(m_aColumnWidths, 0, item.nColumn);
    rect.left += dx;
    // With widths 100, 50, 200, a cell in column 1 spanning 2 reaches from left + 100 to left +
    // 350.
    rect.right += dx + SumRange(m_aColumnWidths, item.nColumn, item.nColumnSpan);
    const int dy = SumRange(m_aRowHeights, 0, item.nRow);
    rect.top += dy;
    rect.bottom += dy + SumRange(m_aRowHeights, item.nRow, item.nRowSpan);
    if (item.nControlId == 0 && item.pGrid) {
      // A nested grid needs its final rectangle now, so its margins go off here; a control's
      // stored rectangle stays the bare cell until Apply.
      rect.left += item.nMarginLeft;
      rect.top += item.nMarginTop;
      rect.right -= item.nMarginRight;
      rect.bottom -= item.nMarginBottom;
      item.rect = rect;
      // A grid nested in itself would never end; it is laid out once only.
      if (item.pGrid != this) item.pGrid->Layout(rect.left, rect.top, rect.right, rect.bottom);
    } else {
      item.rect = rect;
    }
  }
}

void GridLayout::Apply(
    const std::function<void(int controlId, const GridRect& rect)>& place) const {
  for (const GridLayoutItem& item : m_aItems) {
    // Hiding a grid cell hides the controls inside it too; the cell keeps its space, as Layout
    // ignores visibility.
    if (!item.bVisible) continue;
    if (item.nControlId != 0) {
      // Works on a copy, so that repeated calls do not shrink the cell. From 100 to 200 with inset
      // 5 and margins 2 and 3, the control gets 107 to 192.
      GridRect rect = item.rect;
      rect.left += m_nInsetX + item.nMarginLeft;
      rect.top += m_nInsetY + item.nMarginTop;
      rect.right -= m_nInsetX + item.nMarginRight;
      rect.bottom -= m_nInsetY + item.nMarginBottom;
      place(item.nControlId, rect);
    } else if (item.pGrid && item.pGrid != this) {
      item.pGrid->Apply(place);
    }
  }
}

}  // namespace app
