#pragma once
// `GridLayout`: places the controls of a page in a grid of columns and rows
// whose sizes are fixed pixel counts or weights sharing the space left over.
// A cell holds one control (by its id) or a nested grid and may span several
// columns and rows. The grid knows nothing of dialog units: callers convert
// sizes and margins to pixels before they add them.

#include <functional>
#include <vector>

namespace app {

class GridLayout;

// A rectangle in page pixels; right and bottom are exclusive.
struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const GridRect&) const = default;
};

// One cell: a control (id not 0) or a nested grid (id 0), its place and
// span, the rectangle of the last layout and its margins (may be negative).
struct GridLayoutItem {
  int nControlId = 0;
  GridLayout* pGrid = nullptr;  // not owned
  int nColumn = 0;
  int nRow = 0;
  int nColumnSpan = 1;
  int nRowSpan = 1;
  GridRect rect;
  int nMarginLeft = 0;
  int nMarginTop = 0;
  int nMarginRight = 0;
  int nMarginBottom = 0;
  int bVisible = 1;
};

class GridLayout {
 public:
  // Adds a control cell; returns its index.
  int AddControl(int controlId, int column, int row, int columnSpan, int rowSpan, int left, int top,
                 int right, int bottom);
  // Adds a cell with the nested grid `grid` (not owned); returns its index.
  int AddGrid(GridLayout* grid, int column, int row, int columnSpan, int rowSpan, int left, int top,
              int right, int bottom);

  // Computes the column widths, row heights and every cell's rectangle for
  // the rectangle (left, top, right, bottom); nested grids are laid out in
  // their cells less their margins. Without sizes one weighted column or row
  // is added for good.
  void Layout(int left, int top, int right, int bottom);

  // Calls `place` for every visible control cell with its final rectangle
  // (cell less this grid's inset, then less the cell's margins); nested
  // grids place their own controls with their own inset.
  void Apply(const std::function<void(int controlId, const GridRect& rect)>& place) const;

  int GetItemCount() const { return static_cast<int>(m_aItems.size()); }
  // Cell `index`; an empty default cell outside the range.
  const GridLayoutItem& GetItem(int index) const;
  GridLayoutItem& GetItem(int index);

  GridRect m_rcLayout;
  int m_nInsetX = 5;
  int m_nInsetY = 5;
  // Entries >= 0 are pixels; entries < 0 are weights of their absolute value.
  std::vector<int> m_aColumnSizes;
  std::vector<int> m_aRowSizes;
  std::vector<int> m_aColumnWidths;
  std::vector<int> m_aRowHeights;

 private:
  std::vector<GridLayoutItem> m_aItems;
  GridLayoutItem m_defaultItem;
};

// The computed sizes of one axis: fixed entries as they are, weighted ones
// as weight x (max(2, extent - fixed sum) / max(1, weight sum)).
std::vector<int> ComputeGridSizes(const std::vector<int>& entries, int extent);

}  // namespace app
