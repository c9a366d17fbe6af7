/*
 * Checks the arithmetic for list column widths: fitting laid-out widths to an area, deriving
 * widths from character counts or samples, and turning widths the user dragged into percentages
 * that scale the stored counts.
 */
#include "ui/controls/core/list_column_fit.h"

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(ListColumnFit, FitsLaidOutWidthsToTheArea) {
  struct Case {
    const char* name;
    std::vector<int> laidOut;
    int fill, right;
    bool fits, stretched;
    std::vector<int> widths;
  };
  // Of a right edge of 617, 17 go to the scroll bar, leaving 600: 100 and 200 are doubled. A fill
  // column takes the rest less 2 pixels, 600 - 200 - 2 = 398.
  const std::vector<Case> cases = {
      {"narrow keeps laid out", {100, 200}, -1, 250, true, false, {100, 200}},
      {"exactly full keeps", {100, 200}, -1, 317, true, false, {100, 200}},
      {"proportional", {100, 200}, -1, 617, true, true, {200, 400}},
      {"fill column", {100, 200}, 0, 617, true, true, {398, 200}},
      {"fill outside", {100, 200}, 5, 617, true, true, {100, 200}},
      {"no widths", {}, -1, 617, false, false, {}},
      {"zero sum", {0, 0}, -1, 617, false, false, {}},
      {"zero area", {10}, -1, 0, false, false, {}},
      {"tiny area keeps scroll room off", {10}, -1, 10, true, false, {10}},
  };
  for (const Case& c : cases) {
    std::vector<int> widths;
    // Starts as true, so a false result shows that the function wrote it.
    bool stretched = true;
    EXPECT_EQ(FitColumnWidths(c.laidOut, c.fill, 0, c.right, 17, widths, stretched), c.fits)
        << c.name;
    EXPECT_EQ(stretched, c.stretched) << c.name;
    if (c.fits) EXPECT_EQ(widths, c.widths) << c.name;
  }
}

TEST(ListColumnFit, CharCountsAndSamples) {
  // "0000" 28 wide: unit 7.
  EXPECT_EQ(WidthsFromCharCounts({10, 5}, 2, 28, false), (std::vector<int>{100, 49}));
  // The unit is 30 / 4 = 7, rounded down. Each column gets 14 extra, the first another 16, and 20
  // more with the flag: 70 + 14 + 16 + 20 = 120.
  EXPECT_EQ(WidthsFromCharCounts({10, 5}, 2, 30, true), (std::vector<int>{120, 49}));
  EXPECT_EQ(WidthsFromCharCounts({10}, 2, 28, false), (std::vector<int>{100, 14}));
  EXPECT_EQ(WidthsFromSamples({6, 90}, false), (std::vector<int>{36, 104}));
  EXPECT_EQ(WidthsFromSamples({6, 90}, true), (std::vector<int>{56, 104}));
}

TEST(ListColumnFit, ResizeRatiosAndScaledCounts) {
  std::vector<int> ratios;
  // Laid out 100 + 100 on 400: fitted 200 + 200.
  EXPECT_TRUE(ColumnResizeRatios({100, 100}, -1, 400, {300, 198}, ratios));
  // 198 of 200 is 99 percent, close enough to count as unchanged and become 100.
  EXPECT_EQ(ratios, (std::vector<int>{150, 100}));
  EXPECT_FALSE(ColumnResizeRatios({100, 100}, -1, 400, {205, 193}, ratios));
  // Fill column 1: fitted 100 and 298.
  EXPECT_TRUE(ColumnResizeRatios({100, 100}, 1, 400, {50, 298}, ratios));
  EXPECT_EQ(ratios, (std::vector<int>{50, 100}));
  // Wider than the client: laid-out widths are the reference.
  EXPECT_TRUE(ColumnResizeRatios({300, 300}, -1, 400, {600, 300}, ratios));
  EXPECT_EQ(ratios, (std::vector<int>{200, 100}));

  std::vector<int> counts = {10, 40, 3, 80};
  ScaleCharCounts(counts, {150, 100, 120, 200});
  // Counts stay between 5 and 100: 3 at 120 percent would be below 5, and 80 at 200 percent would
  // be 160.
  EXPECT_EQ(counts, (std::vector<int>{15, 40, 5, 100}));
}

}  // namespace
}  // namespace controls
