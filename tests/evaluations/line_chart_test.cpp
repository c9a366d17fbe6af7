// The geometry of the line and bar chart: axis limits, layout, value
// positions, bar heights, label placement and the scroll range.
#include "evaluations/core/line_chart.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace evaluations {
namespace {

CStatSeries Series(std::initializer_list<double> values, int style = kChartModeLines) {
  CStatSeries series;
  series.m_nStyle = style;
  for (double value : values) series.Add(value, "");
  return series;
}

// Steps of 1, 2, 2.5 and 5 times ten to a power from a multiple of the
// step, so zero is a grid line.
TEST(ChartScaleTest, RoundLimits) {
  struct Case {
    std::vector<double> values;
    int base, step;
  };
  const Case cases[] = {
      {{0, 3456}, 0, 500},
      {{-250, 80}, -250, 50},
      {{0, 0, 0}, 0, 1},
      {{}, 0, 1},
      {{25, 30}, 0, 5},
      {{5, 9}, 0, 1},
      {{-5, 0}, -5, 1},
      {{-250, -150}, -250, 25},
      // The axis always includes zero: a year chart of 300..900 starts at 0,
      // one of losses only ends at 0.
      {{3456, 9000}, 0, 1000},
      {{300, 900}, 0, 100},
      {{-400, -200}, -400, 50},
      // Odd steps (-800, -520, -240, 40 ...) left zero between two grid lines.
      {{-750, 1800}, -1000, 500},
      {{-120, 230}, -150, 50},
      {{0.4, 7.6}, 0, 1},
  };
  for (const Case& c : cases) {
    CStatSeries series;
    for (double value : c.values) series.Add(value, "");
    EXPECT_EQ(ComputeChartScale({series}), (ChartScale{c.base, c.step}))
        << "values " << (c.values.empty() ? 0 : c.values.front()) << ".."
        << (c.values.empty() ? 0 : c.values.back());
  }
}

TEST(ChartScaleTest, TakesEverySeries) {
  EXPECT_EQ(ComputeChartScale({Series({10, 20}), Series({-250, 3456})}), (ChartScale{-500, 500}));
}

TEST(ChartLayoutTest, LinesOfTwelveMonths) {
  const ChartFontMetrics font{7, 16};
  const ChartLayout layout =
      ComputeChartLayout({Series({100, 2000, 300, 4, 5, 6, 7, 8, 9, 10, 11, 12})}, font, 600, 300);
  EXPECT_EQ(layout.labelChars, 6);
  EXPECT_EQ(layout.labelWidth, 42);
  EXPECT_EQ(layout.labelHeight, 20);
  EXPECT_EQ(layout.rowHeight, (300 - 20) / 11);
  EXPECT_EQ(layout.columnWidth, 42) << "13 columns x 42 x 2 is wider than 600";
  EXPECT_EQ(layout.chart, (ChartRect{0, 0, 21 + 13 * 42 - 1, 300}));
  EXPECT_EQ(layout.plot, (ChartRect{21, 12, 21 + 13 * 42 - 1 - 42, 12 + 10 * 25}));
}

TEST(ChartLayoutTest, FewColumnsAreDoubledAndTheChartFillsTheTarget) {
  const ChartLayout layout = ComputeChartLayout({Series({1, 2})}, {7, 16}, 600, 300);
  EXPECT_EQ(layout.columnWidth, 84);
  EXPECT_EQ(layout.chart.right, 600 - 42);
}

TEST(ChartLayoutTest, BarsOfTwoSeries) {
  const ChartLayout layout = ComputeChartLayout(
      {Series({100, 200, 300}, kChartModeBars), Series({50, 60, 70})}, {7, 16}, 200, 300);
  EXPECT_EQ(layout.labelChars, 5);
  EXPECT_EQ(layout.barWidth, 35);
  EXPECT_EQ(layout.columnWidth, 2 * 35 + 7);
}

TEST(ChartValueToPointTest, Table) {
  const ChartLayout layout = ComputeChartLayout({Series({0, 3456})}, {7, 16}, 600, 300);
  struct Case {
    double value;
    int column, x, y;
  };
  const int bottom = layout.plot.bottom;
  const int height = layout.plot.Height();
  // The axis runs from 0 to 5000 in steps of 500.
  const Case cases[] = {{0, 0, layout.plot.left, bottom},
                        {4000, 1, layout.plot.left + layout.columnWidth, bottom - height * 4 / 5},
                        {2000, 0, layout.plot.left, bottom - height * 2 / 5},
                        {-99, 0, layout.plot.left, bottom + height * 99 / 5000}};
  for (const Case& c : cases)
    EXPECT_EQ(ChartValueToPoint(layout, c.value, c.column), (ChartPoint{c.x, c.y}))
        << "value " << c.value;
}

TEST(ChartBarRectTest, BarHeights) {
  const ChartLayout layout = ComputeChartLayout(
      {Series({0, 500, 1000}, kChartModeBars), Series({250, 0, 1000})}, {7, 16}, 400, 300);
  ASSERT_EQ(layout.scale, (ChartScale{0, 100}));
  const int height = layout.plot.Height();
  struct Case {
    int series;
    double value;
    int column, barHeight;
  };
  const Case cases[] = {{0, 0, 0, 0},
                        {0, 1, 0, 3},
                        {0, 500, 1, height * 500 / 1000},
                        {0, 1000, 2, height},
                        {1, 250, 0, height * 250 / 1000}};
  for (const Case& c : cases) {
    const ChartRect bar = ChartBarRect(layout, c.series, 2, c.value, c.column);
    EXPECT_EQ(bar.Height(), c.barHeight) << "series " << c.series << " value " << c.value;
    EXPECT_EQ(bar.bottom, layout.plot.bottom);
  }
  const ChartRect first = ChartBarRect(layout, 0, 2, 500, 1);
  const ChartRect second = ChartBarRect(layout, 1, 2, 500, 1);
  EXPECT_EQ(second.left - first.left, layout.barWidth) << "bars of a group side by side";
  EXPECT_GT(first.left, layout.plot.left + layout.columnWidth) << "group inside its column";
}

// Bars started at the bottom of the axis: a month of 0 was a full bar and a
// loss of -400 a short stub.
TEST(ChartBarRectTest, BarsGrowFromTheZeroLine) {
  const ChartLayout layout =
      ComputeChartLayout({Series({0, 600, -400}, kChartModeBars)}, {7, 16}, 400, 300);
  ASSERT_EQ(layout.scale, (ChartScale{-400, 100}));
  const int zero = ChartZeroY(layout);
  EXPECT_EQ(zero, layout.plot.bottom - layout.plot.Height() * 400 / 1000);
  EXPECT_EQ(ChartBarRect(layout, 0, 1, 0, 0).Height(), 0) << "zero: no bar";
  const ChartRect gain = ChartBarRect(layout, 0, 1, 600, 1);
  EXPECT_EQ(gain.bottom, zero);
  EXPECT_EQ(gain.top, ChartValueToPoint(layout, 600, 1).y);
  const ChartRect loss = ChartBarRect(layout, 0, 1, -400, 2);
  EXPECT_EQ(loss.top, zero) << "a loss hangs below the zero line";
  EXPECT_EQ(loss.bottom, ChartValueToPoint(layout, -400, 2).y);
  EXPECT_GT(loss.Height(), gain.Height() / 2);
  EXPECT_EQ(ChartBarRect(layout, 0, 1, -1, 2).Height(), 3) << "a small loss stays visible";
}

TEST(ChartScrollTest, Range) {
  CStatSeries wide;
  for (int i = 0; i < 100; ++i) wide.Add(i, "");
  const ChartLayout layout = ComputeChartLayout({wide}, {7, 16}, 300, 300);
  // The chart is 21 + 101 columns of 42 wide; 300 - 42 of it show beside
  // the axis labels: the last column must come fully into view.
  EXPECT_EQ(ChartScrollMaximum(layout, 300), (21 + 101 * 42 - 1 - (300 - 42) + 41) / 42);
  const ChartLayout few = ComputeChartLayout({Series({1, 2, 3})}, {7, 16}, 600, 300);
  EXPECT_EQ(ChartScrollMaximum(few, 600), 0);
}

TEST(ChartLabelTest, Placement) {
  // A tall font, so that the highest values lie within a label height of
  // the top.
  const CStatSeries first = Series({19, 5, 19, 0, 8, 19});
  const ChartLayout layout = ComputeChartLayout({first}, {7, 40}, 600, 300);
  struct Case {
    int column;
    bool below;
    LabelAlign align;
    const char* what;
  };
  const Case cases[] = {{0, true, LabelAlign::kCenter, "peak at the top row: below"},
                        {1, true, LabelAlign::kCenter, "valley"},
                        {4, false, LabelAlign::kLeft, "rising line"},
                        {5, true, LabelAlign::kCenter, "top value at the end"}};
  for (const Case& c : cases) {
    const ChartPoint point = ChartValueToPoint(layout, first.m_values[c.column], c.column);
    const ChartLabelPlace place = PlaceChartValueLabel(layout, first, c.column, 20, 9);
    EXPECT_EQ(place.rect.top > point.y, c.below) << c.what;
    EXPECT_EQ(place.align, c.align) << c.what;
    EXPECT_EQ(place.rect.Width(), 2 * ((20 + 3) / 2 + 2)) << c.what;
  }
}

// Whole-number labels truncated (220,90 showed as 220); they are rounded.
TEST(ChartValueTextTest, Table) {
  EXPECT_EQ(ChartValueText(-0.99, true), "-1");
  EXPECT_EQ(ChartValueText(12.7, true), "13");
  EXPECT_EQ(ChartValueText(220.5, true), "221");
  EXPECT_EQ(ChartValueText(-220.5, true), "-221");
  EXPECT_EQ(ChartValueText(12.5, false), "12.50");
}

}  // namespace
}  // namespace evaluations
