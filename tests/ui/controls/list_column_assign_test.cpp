/*
 * Checks the colours and clicks of a list in which the user selects columns and a start line. Both
 * work on a ColumnAssignState: the colour functions read it to decide how a cell or column strip
 * looks, and a click changes its selected column or start line. Column 0 holds the line numbers
 * and sets the start line; the other columns can be selected.
 */
#include "ui/controls/core/list_column_assign.h"

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(ListColumnAssign, CellColours) {
  ColumnAssignState state;
  state.selectedColumn = 2;
  state.startLine = 3;
  state.selectedShade = 0xD6D6FF;
  // Indexed by column, with 0 for no meaning: columns 1 and 3 are assigned, and a column past the
  // end counts as unassigned.
  state.meanings = {0, 1, 0, 1};
  struct Case {
    int row, column;
    COLORREF back, text;
  };
  const Case cases[] = {
      {0, 2, 0xD6D6FF, 0x1E1E1E},  // selected column wins over everything
      {3, 2, 0xD6D6FF, 0x1E1E1E},
      {3, 1, 0xC8C8FF, 0x3C3C3C},  // start line
      {3, 0, 0xC8C8FF, 0x3C3C3C},
      {1, 0, 0xF8F8F8, 0x3C3C3C},  // line numbers
      {1, 1, 0xFFFFFF, 0x787878},  // above the start line
      {5, 1, 0xFFFFFF, 0x8C3214},  // below, assigned
      {5, 3, 0xFFFFFF, 0x8C3214},
      {5, 4, 0xFFFFFF, 0x3C3C3C},  // below, no meaning (beyond the table)
  };
  for (const Case& c : cases) {
    const CellColors colors = ColumnAssignCellColors(state, c.row, c.column);
    EXPECT_EQ(colors.back, c.back) << c.row << "/" << c.column;
    EXPECT_EQ(colors.text, c.text) << c.row << "/" << c.column;
  }
  state.startLine = -1;
  EXPECT_EQ(ColumnAssignCellColors(state, 0, 1).text, 0x8C3214u);  // no start line: all below
  EXPECT_EQ(ColumnAssignStripColor(state, 2), 0xD6D6FFu);
  EXPECT_EQ(ColumnAssignStripColor(state, 0), 0xF8F8F8u);
  EXPECT_EQ(ColumnAssignStripColor(state, 1), 0xFFFFFFu);
}

TEST(ListColumnAssign, Clicks) {
  // Each column includes its left edge but not its right: 0 to 29, 30 to 129 and 130 to 229.
  const std::vector<int> widths = {30, 100, 100};
  EXPECT_EQ(ColumnAtPosition(widths, 0), 0);
  EXPECT_EQ(ColumnAtPosition(widths, 29), 0);
  EXPECT_EQ(ColumnAtPosition(widths, 30), 1);
  EXPECT_EQ(ColumnAtPosition(widths, 229), 2);
  EXPECT_EQ(ColumnAtPosition(widths, 230), -1);

  ColumnAssignState state;
  bool lineChanged = false;
  EXPECT_TRUE(ApplyColumnAssignClick(state, 2, 4, lineChanged));
  EXPECT_FALSE(lineChanged);
  EXPECT_EQ(state.selectedColumn, 2);
  // A click on column 0 moves the start line and drops the column selection.
  EXPECT_TRUE(ApplyColumnAssignClick(state, 0, 4, lineChanged));
  EXPECT_TRUE(lineChanged);
  EXPECT_EQ(state.selectedColumn, -1);
  EXPECT_EQ(state.startLine, 4);
  EXPECT_FALSE(ApplyColumnAssignClick(state, 0, 4, lineChanged));  // same line again
  EXPECT_TRUE(ApplyColumnAssignClick(state, 1, 0, lineChanged));
  // A click beyond the columns clears the selection, which counts as a change, and leaves the
  // start line at 4.
  EXPECT_TRUE(ApplyColumnAssignClick(state, -1, 0, lineChanged));  // right of all columns
  EXPECT_EQ(state.selectedColumn, -1);
  EXPECT_EQ(state.startLine, 4);
}

}  // namespace
}  // namespace controls
