#pragma once
// The geometry of the line and bar chart, without drawing: the data series,
// the y axis with "round" limits, the layout of columns and rows, where a
// value lands, the bars of the grouped bar mode, the placement of value
// labels in the line mode and the horizontal scroll range.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace evaluations {

inline constexpr int kChartMaxValues = 100;
inline constexpr int kChartMaxSeries = 10;
inline constexpr int kChartModeLines = 0;
inline constexpr int kChartModeBars = 2;

// One data series of the chart.
struct CStatSeries {
  int m_bIntLabels = 1;  // value labels as whole numbers
  int m_nCount = 0;      // values used, 0..100
  std::array<double, kChartMaxValues> m_values{};
  uint32_t m_color = 0;  // COLORREF
  std::array<std::string, kChartMaxValues> m_labels;
  int m_nStyle = 0;  // the first series' style is the chart mode
  int m_nHighlight = -1;
  std::string m_name;
  double m_reference = 0;
  uint32_t m_referenceColor = 0x0000C0;

  // Appends a value with its column label; false when the series is full.
  bool Add(double value, std::string label);
  // Sets the first `count` labels to the month names of `year` ("Jan" ...);
  // no labels for year 0 or a year above 2100.
  void SetMonthLabels(int count, int year);
  const std::string& GetName() const { return m_name; }
  std::string GetLabel(int column) const;
};

struct ChartRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const ChartRect&, const ChartRect&) = default;
};

struct ChartPoint {
  int x = 0, y = 0;
  friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// The y axis: the lowest grid line and the distance of the ten steps.
struct ChartScale {
  int base = 0;
  int step = 10;
  friend bool operator==(const ChartScale&, const ChartScale&) = default;
};

// Ten rows of a nice step (1, 2, 2.5 or 5 times a power of ten) from a
// multiple of the step, covering every value of `series` and zero, so zero
// is a grid line; all values 0 give 0..10 in steps of 1.
ChartScale ComputeChartScale(const std::vector<CStatSeries>& series);

// Text measures of the label font that the layout needs.
struct ChartFontMetrics {
  int zeroWidth = 7;    // width of "0"
  int textHeight = 14;  // line height
};

struct ChartLayout {
  ChartScale scale;
  int labelChars = 6;
  int labelWidth = 0;
  int labelHeight = 0;
  int rowHeight = 0;
  int columnWidth = 0;
  int barWidth = 0;
  ChartRect chart;  // size of the whole rendered chart
  ChartRect plot;
  int columns = 0;
  int mode = kChartModeLines;
};

// Lays the chart out for a target of `width` x `height` pixels;
// `printMode` is the printout's label width rule.
ChartLayout ComputeChartLayout(const std::vector<CStatSeries>& series, const ChartFontMetrics& font,
                               int width, int height, bool printMode = false);

// Where `value` of column `column` lands.
ChartPoint ChartValueToPoint(const ChartLayout& layout, double value, int column);

// The y of the zero line.
int ChartZeroY(const ChartLayout& layout);

// The bar of series `seriesIndex` (of `seriesCount`) in column `column`: it
// grows from the zero line, up for a positive value and down for a negative
// one, at least 3 pixels; a value of 0 gives an empty bar.
ChartRect ChartBarRect(const ChartLayout& layout, int seriesIndex, int seriesCount, double value,
                       int column);

// The last first-visible column for a control `clientWidth` wide, at least 0.
int ChartScrollMaximum(const ChartLayout& layout, int clientWidth);

enum class LabelAlign { kLeft, kCenter, kRight };

struct ChartLabelPlace {
  ChartRect rect;
  LabelAlign align = LabelAlign::kCenter;
};

// Where the value label of column `column` of the first series goes in the
// line chart: `textWidth` is the label's width, `letterWidth` that of "A".
ChartLabelPlace PlaceChartValueLabel(const ChartLayout& layout, const CStatSeries& first,
                                     int column, int textWidth, int letterWidth);

// The value label text: the value rounded to a whole number, or two decimals.
std::string ChartValueText(double value, bool wholeNumbers);

}  // namespace evaluations
