// The geometry of the pie chart: shares, slice angles and points, labels
// and side colours.
#include "evaluations/core/pie_chart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace evaluations {
namespace {

TEST(PieFractionsTest, Table) {
  struct Case {
    std::vector<double> values;
    std::vector<double> fractions;
  };
  const Case cases[] = {{{25, 25, 25}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
                        {{10}, {1.0}},
                        {{0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}},
                        {{30, -10, 10}, {0.75, 0, 0.25}}};
  for (const Case& c : cases) {
    const std::vector<double> fractions = PieFractions(c.values);
    ASSERT_EQ(fractions.size(), c.fractions.size());
    for (size_t i = 0; i < fractions.size(); ++i)
      EXPECT_DOUBLE_EQ(fractions[i], c.fractions[i]) << "value " << c.values[i];
  }
}

TEST(PieSlicesTest, AnglesSumToAFullCircle) {
  const std::vector<std::vector<double>> valueSets = {
      {25, 25, 25}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {7, -3, 0, 5}};
  for (const auto& values : valueSets) {
    const std::vector<PieSlice> slices = LayoutPieSlices(PieFractions(values), 0, 0, 400, 160);
    ASSERT_FALSE(slices.empty());
    double degrees = 0;
    for (const PieSlice& slice : slices)
      degrees += (slice.endAngle - slice.startAngle) * 180 / M_PI;
    EXPECT_NEAR(degrees, 360.0, 1e-6) << values.size() << " values";
    EXPECT_EQ(slices.front().startX, 400) << "starts at three o'clock";
    EXPECT_EQ(slices.back().endX, 400) << "ends exactly at three o'clock";
    EXPECT_EQ(slices.back().endY, 80);
    for (size_t i = 1; i < slices.size(); ++i) {
      EXPECT_EQ(slices[i].startX, slices[i - 1].endX);
      EXPECT_EQ(slices[i].startY, slices[i - 1].endY);
    }
  }
}

TEST(PieSlicesTest, LabelsAndSkippedSlices) {
  const std::vector<PieSlice> thirds = LayoutPieSlices(PieFractions({25, 25, 25}), 0, 0, 300, 120);
  ASSERT_EQ(thirds.size(), 3u);
  for (const PieSlice& slice : thirds) EXPECT_EQ(slice.label, "33%");
  // First third's middle is at 60 degrees: below and right of the centre.
  const double middle = 6.28318530718 / 6;
  EXPECT_EQ(thirds[0].labelX, 150 + static_cast<int>(100 * std::cos(middle)));
  EXPECT_EQ(thirds[0].labelY, 60 + static_cast<int>(40 * std::sin(middle)));

  const std::vector<PieSlice> whole = LayoutPieSlices(PieFractions({10}), 0, 0, 300, 120);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].label, "100%");

  const std::vector<PieSlice> negative =
      LayoutPieSlices(PieFractions({30, -10, 10}), 0, 0, 300, 120);
  ASSERT_EQ(negative.size(), 2u);
  EXPECT_EQ(negative[1].index, 2) << "the negative value is not drawn";

  const std::vector<PieSlice> tiny = LayoutPieSlices(PieFractions({996, 4}), 0, 0, 300, 120);
  EXPECT_EQ(tiny[1].label, "0%");
}

TEST(PieSideColorTest, Table) {
  EXPECT_EQ(PieSideColor(0xFFFFFF), 0xBFBFBFu);
  EXPECT_EQ(PieSideColor(0x203040), 0x000000u);
  EXPECT_EQ(PieSideColor(StatPalette[0]), 0x109747u) << "(135,215,80) -> (71,151,16)";
}

// Labels of small neighbouring slices printed over each other; a label
// that would cover one of a larger slice is left out.
TEST(PieLabelsTest, OverlappingSmallLabelsAreLeftOut) {
  const std::vector<PieLabelBox> boxes = {
      {100, 100, 130, 114, 0.60},  // large slice
      {10, 10, 40, 24, 0.02},      // small, overlaps the next one
      {30, 16, 60, 30, 0.03},      // a little larger: wins
      {120, 110, 150, 124, 0.05},  // overlaps the large slice's label
      {200, 10, 230, 24, 0.01},    // alone
      {40, 10, 70, 16, 0.02},      // ends where the shown one begins: no overlap
  };
  EXPECT_EQ(ShownPieLabels(boxes), (std::vector<bool>{true, false, true, false, true, true}));
  EXPECT_TRUE(ShownPieLabels({}).empty());
}

}  // namespace
}  // namespace evaluations
