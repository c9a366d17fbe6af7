// The grid layout: fixed and weighted sizes, spans, margins, insets and
// nested grids.
#include "app/core/grid_layout.h"

#include <gtest/gtest.h>

#include <map>

namespace app {
namespace {

// A positive entry is a fixed size, a negative one a weight in what the fixed sizes leave. 300
// less 15 and 30 gives the weighted column 255. With weights 1 and 2 in 100, one share is 100 / 3
// = 33, so the columns get 33 and 66 and one pixel stays unused. Fixed sizes are kept even where
// they exceed the extent, as 10 and 20 do in 5.
TEST(GridLayoutTest, ColumnSizesFromFixedAndWeightedEntries) {
  struct Case {
    std::vector<int> entries;
    int extent;
    std::vector<int> expected;
  } cases[] = {
      {{15, -1, 30}, 300, {15, 255, 30}},
      {{15, -1, 30}, 40, {15, 2, 30}},  // the weighted column keeps the minimum of 2
      {{-1, -2}, 100, {33, 66}},        // the remainder goes to no column
      {{-1}, 0, {2}},
      {{10, 20}, 5, {10, 20}},
      {{-3}, 10, {9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputeGridSizes(c.entries, c.extent), c.expected) << "extent " << c.extent;
  }
}

TEST(GridLayoutTest, GridWithoutSizesFillsTheRectangleWithOneCell) {
  GridLayout grid;
  grid.AddControl(7, 0, 0, 1, 1, 0, 0, 0, 0);
  grid.Layout(10, 20, 110, 220);
  EXPECT_EQ(grid.GetItem(0).rect, (GridRect{10, 20, 110, 220}));
  // Layout itself fills the empty size lists, with one column and one row of weight 1.
  EXPECT_EQ(grid.m_aColumnSizes, std::vector<int>{-1});
  EXPECT_EQ(grid.m_aRowSizes, std::vector<int>{-1});
}

TEST(GridLayoutTest, CellRectanglesSpansAndMissingColumns) {
  GridLayout grid;
  grid.m_aColumnSizes = {50, 100};
  grid.m_aRowSizes = {20, -1};
  // After the control id come column, row, column span and row span, then the left, top, right and
  // bottom margins.
  grid.AddControl(1, 0, 0, 1, 1, 0, 0, 0, 0);
  grid.AddControl(2, 1, 1, 1, 1, 0, 0, 0, 0);
  grid.AddControl(3, 0, 0, 2, 2, 0, 0, 0, 0);
  grid.AddControl(4, 1, 0, 2, 1, 0, 0, 0, 0);  // column 2 does not exist
  grid.Layout(0, 0, 150, 120);
  struct Case {
    int item;
    GridRect rect;
  } cases[] = {
      {0, {0, 0, 50, 20}},
      {1, {50, 20, 150, 120}},
      {2, {0, 0, 150, 120}},
      {3, {50, 0, 150, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(grid.GetItem(c.item).rect, c.rect) << "item " << c.item;
}

TEST(GridLayoutTest, ApplyTakesOffInsetAndMarginsAndSkipsHiddenItems) {
  GridLayout grid;
  grid.m_nInsetX = 5;
  grid.m_nInsetY = 3;
  grid.AddControl(1, 0, 0, 1, 1, -5, 2, 4, 10);
  grid.AddControl(2, 0, 0, 1, 1, 0, 0, 0, 0);
  grid.GetItem(1).bVisible = 0;
  grid.Layout(0, 0, 100, 100);
  std::map<int, GridRect> placed;
  // Apply takes inset and margin off each side of the cell: left 0 + 5 - 5 = 0, top 0 + 3 + 2 = 5,
  // right 100 - 5 - 4 = 91, bottom 100 - 3 - 10 = 87.
  grid.Apply([&placed](int id, const GridRect& r) { placed[id] = r; });
  ASSERT_EQ(placed.size(), 1u);
  // A negative left margin reaches beyond the cell.
  EXPECT_EQ(placed[1], (GridRect{0, 5, 91, 87}));
}

TEST(GridLayoutTest, NestedGridUsesItsMarginsAndOwnInset) {
  GridLayout inner;
  inner.m_nInsetX = 0;
  inner.m_nInsetY = 0;
  inner.m_aColumnSizes = {10, -1};
  inner.AddControl(9, 1, 0, 1, 1, 0, 0, 0, 0);
  GridLayout outer;
  outer.m_nInsetX = 50;  // not applied to the nested grid
  outer.m_aColumnSizes = {-1, 40};
  outer.AddGrid(&inner, 0, 0, 1, 1, 0, 5, 0, 5);
  outer.AddControl(8, 1, 0, 1, 1, 0, 0, 0, 0);
  outer.Layout(0, 0, 200, 100);
  EXPECT_EQ(outer.GetItem(0).rect, (GridRect{0, 5, 160, 95}));
  std::map<int, GridRect> placed;
  outer.Apply([&placed](int id, const GridRect& r) { placed[id] = r; });
  // The outer weighted column is 200 - 40 = 160 wide, and the inner grid's second column starts
  // after its fixed 10.
  EXPECT_EQ(placed[9], (GridRect{10, 5, 160, 95}));
  // The inset of 50 is taken off both sides of the cell from 160 to 200 without a limit, so the
  // left edge 210 lies beyond the right edge 150.
  EXPECT_EQ(placed[8], (GridRect{210, 5, 150, 95}));
}

TEST(GridLayoutTest, IndexOutsideGivesTheDefaultItem) {
  GridLayout grid;
  EXPECT_EQ(grid.AddControl(3, 0, 0, 1, 1, 0, 0, 0, 0), 0);
  EXPECT_EQ(grid.GetItem(5).nControlId, 0);
  EXPECT_EQ(grid.GetItem(-1).nColumnSpan, 1);
  EXPECT_EQ(grid.GetItemCount(), 1);
}

}  // namespace
}  // namespace app
