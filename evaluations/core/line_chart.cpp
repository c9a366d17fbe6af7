/*
 * Turns data series into pixel geometry and label texts, drawing nothing itself.
 * ComputeChartLayout comes first: it asks ComputeChartScale for the axis, measures the value texts
 * and stores the sizes in a ChartLayout. The functions that place points, bars and labels or work
 * out the scroll range take that layout as input and keep no state of their own. Bars, labels and
 * the zero line all go through ChartValueToPoint, so a change to its rounding moves them together.
 */
#include "evaluations/core/line_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/date.h"

namespace evaluations {
namespace {

// Characters added to a value's text when the label width is chosen: "1234" asks for 4 + 2 = 6.
constexpr int kLabelReserve = 2;

// Text of a value as a whole number, rounded half away from zero.
std::string WholeText(double value) {
  // A 64-bit whole number takes at most 20 characters with its sign, so the buffer holds it and
  // its terminator.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld", std::llround(value));
  return buffer;
}

// The first `count` code points of `text`.
std::string FirstCodePoints(const std::string& text, int count) {
  // The index counts bytes and n counts code points. UTF-8 continuation bytes (10xxxxxx) are
  // skipped along with their lead byte, so a character is not cut in half: three code points of
  // "März" are the four bytes of "Mär".
  size_t i = 0;
  for (int n = 0; n < count && i < text.size(); ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

}  // namespace

bool CStatSeries::Add(double value, std::string label) {
  // A full series is left unchanged. Otherwise value and label go into the same slot, which keeps
  // both arrays in step.
  if (m_nCount >= kChartMaxValues) return false;
  m_values[static_cast<size_t>(m_nCount)] = value;
  m_labels[static_cast<size_t>(m_nCount)] = std::move(label);
  ++m_nCount;
  return true;
}

void CStatSeries::SetMonthLabels(int count, int year) {
  // Limits the index to the twelve months. The value count stays as it is, and a later Add
  // overwrites the label of the slot it fills, so month labels have to be set after the values are
  // added.
  const int n = std::clamp(count, 0, 12);
  for (int i = 0; i < n; ++i)
    m_labels[static_cast<size_t>(i)] = (year <= 0 || year > 2100)
                                           ? std::string()
                                           : FirstCodePoints(foundation::GetMonthNameByIndex(i), 3);
}

std::string CStatSeries::GetLabel(int column) const {
  // Checked against the array's capacity, not the used count: a column past the last value returns
  // whatever label is stored there.
  if (column < 0 || column >= kChartMaxValues) return std::string();
  return m_labels[static_cast<size_t>(column)];
}

ChartScale ComputeChartScale(const std::vector<CStatSeries>& series) {
  // Starting both limits at 0 brings zero into the range even when all values lie on one side of
  // it.
  double lo = 0;
  double hi = 0;
  for (const CStatSeries& s : series) {
    for (int i = 0; i < std::clamp(s.m_nCount, 0, kChartMaxValues); ++i) {
      lo = std::min(lo, s.m_values[static_cast<size_t>(i)]);
      hi = std::max(hi, s.m_values[static_cast<size_t>(i)]);
    }
  }
  // The axis always shows zero on a grid line, so bars grow from a drawn
  // zero line: the lowest line is a multiple of the step. The step is the
  // smallest of 1, 2, 2.5 and 5 times a power of ten whose ten rows reach
  // the highest value (2.5 only from 25 up, so every grid value is whole).
  constexpr int kSteps = 10;
  // The factors are in tenths so that 2.5 can be written as an integer: 10 * 25 / 10 gives a step
  // of 25.
  constexpr long long kTenths[] = {10, 20, 25, 50};
  ChartScale scale;
  for (long long power = 1; power <= 100'000'000; power *= 10) {
    for (long long tenths : kTenths) {
      if (power == 1 && tenths == 25) continue;
      const long long step = power * tenths / 10;
      // Rounding down, also below zero, puts the base at or under the lowest value. For -30 to
      // 170, step 20 gives base -40 and reaches only 160; step 25 gives base -50, reaches 200 and
      // is taken.
      const double base = std::floor(lo / static_cast<double>(step)) * static_cast<double>(step);
      if (base + static_cast<double>(kSteps * step) < hi) continue;
      scale.base = static_cast<int>(base);
      scale.step = static_cast<int>(step);
      return scale;
    }
  }
  scale.base = static_cast<int>(std::floor(lo));
  scale.step = static_cast<int>(std::ceil((hi - lo) / kSteps));
  return scale;
}

ChartLayout ComputeChartLayout(const std::vector<CStatSeries>& series, const ChartFontMetrics& font,
                               int width, int height, bool printMode) {
  ChartLayout layout;
  layout.scale = ComputeChartScale(series);
  // Mode and column count come from the first series alone. Without series the chart is in line
  // mode with no columns.
  layout.mode = series.empty() ? kChartModeLines : series[0].m_nStyle;
  layout.columns = series.empty() ? 0 : std::clamp(series[0].m_nCount, 0, kChartMaxValues);
  const bool bars = layout.mode == kChartModeBars;

  // Label width in characters: at least 5 for bars or 6 for lines, more for long values, and at
  // most 7 after the clamp below.
  int chars = bars ? 5 : 6;
  for (int column = 0; column < layout.columns; ++column)
    for (const CStatSeries& s : series)
      chars = std::max(chars,
                       static_cast<int>(WholeText(s.m_values[static_cast<size_t>(column)]).size()) +
                           kLabelReserve);
  // Printed bars have a fixed width of 5 characters, whatever the values are.
  if (printMode && bars) chars = kLabelReserve + 3;
  chars = std::clamp(chars, 0, 7);
  layout.labelChars = chars;

  layout.labelWidth = font.zeroWidth * chars;
  layout.labelHeight = font.textHeight + font.textHeight / 4;
  // Eleven rows' worth of height holds ten grid rows plus half a row above and below them. With
  // height 237 and label height 17 a row is 20 pixels, and the plot runs from 10 to 210.
  layout.rowHeight = std::max(0, (height - layout.labelHeight) / 11);

  if (bars) {
    layout.barWidth = layout.labelWidth;
    // One bar per series plus one digit width of space: three bars of 35 and a digit of 7 make
    // 112.
    layout.columnWidth = static_cast<int>(series.size()) * layout.barWidth + font.zeroWidth;
  } else {
    layout.columnWidth = layout.labelWidth;
  }
  // Columns are doubled once, and only when the doubled columns still fit the target. The bar
  // width stays, so the extra room becomes space around the group.
  if ((layout.columns + 1) * layout.columnWidth * 2 < width) layout.columnWidth *= 2;

  const int cw = layout.columnWidth;
  layout.chart = {0, 0, cw / 2 + (layout.columns + 1) * cw - 1, height};
  // A narrow chart is widened to fill the space right of the axis labels. This must come before
  // the plot is set, whose right edge derives from it.
  if (layout.chart.right < width - layout.labelWidth)
    layout.chart.right = width - layout.labelWidth;
  layout.plot = {cw / 2, layout.rowHeight / 2, layout.chart.right - cw,
                 layout.rowHeight / 2 + 10 * layout.rowHeight};
  return layout;
}

ChartPoint ChartValueToPoint(const ChartLayout& layout, double value, int column) {
  ChartPoint point;
  point.x = layout.plot.left + column * layout.columnWidth;
  // The lower limit of 1 keeps the divisor below from becoming zero.
  const double range = 10.0 * std::max(layout.scale.step, 1);
  // Share of the axis range times the plot height, cut to whole pixels. With base -50, step 25 and
  // a plot height of 200, the value 75 lies 125 / 250 of the way up, 100 pixels above the bottom.
  const int dy = static_cast<int>(
      std::trunc((value - layout.scale.base) / range * 100 * layout.plot.Height() / 100));
  point.y = layout.plot.bottom - dy;
  return point;
}

int ChartZeroY(const ChartLayout& layout) { return ChartValueToPoint(layout, 0, 0).y; }

ChartRect ChartBarRect(const ChartLayout& layout, int seriesIndex, int seriesCount, double value,
                       int column) {
  constexpr int kMinimumBar = 3;
  const ChartPoint end = ChartValueToPoint(layout, value, column);
  const int zero = ChartZeroY(layout);
  // Centres the group of bars in its column: (112 - 3 * 35) / 2 = 3 pixels on the left.
  const int gap = (layout.columnWidth - seriesCount * layout.barWidth) / 2;
  const int inset = std::max(1, layout.barWidth / 16);
  ChartRect bar;
  bar.left = end.x + seriesIndex * layout.barWidth + inset + gap;
  bar.right = end.x + (seriesIndex + 1) * layout.barWidth - inset + gap;
  bar.top = std::min(end.y, zero);
  bar.bottom = std::max(end.y, zero);
  // Screen y falls as values rise, so a short positive bar is stretched at its top and a short
  // negative one at its bottom.
  if (value > 0) bar.top = std::min(bar.top, zero - kMinimumBar);
  if (value < 0) bar.bottom = std::max(bar.bottom, zero + kMinimumBar);
  return bar;
}

int ChartScrollMaximum(const ChartLayout& layout, int clientWidth) {
  // A layout without a column width has nothing to scroll, and the division below needs a nonzero
  // width.
  if (layout.columnWidth <= 0) return 0;
  // The chart image is shown right of the axis labels; scrolling is needed
  // only for what of it does not fit there, a whole column at a time.
  const int hidden = layout.chart.right - (clientWidth - layout.labelWidth);
  // Rounds up, so a partly hidden column counts as a whole step: 50 hidden pixels at 40 per column
  // give 2.
  return hidden <= 0 ? 0 : (hidden + layout.columnWidth - 1) / layout.columnWidth;
}

ChartLabelPlace PlaceChartValueLabel(const ChartLayout& layout, const CStatSeries& first,
                                     int column, int textWidth, int letterWidth) {
  const double value =
      first.m_values[static_cast<size_t>(std::clamp(column, 0, kChartMaxValues - 1))];
  const ChartPoint point = ChartValueToPoint(layout, value, column);
  const int half = (textWidth + letterWidth / 3) / 2;
  ChartLabelPlace place;
  place.rect.left = point.x - (half + 2);
  place.rect.right = point.x + (half + 2);
  const int y = point.y;
  const int h = layout.labelHeight;
  // A label above the point would start at a negative y.
  const bool nearTop = y < h;
  // Only a strictly higher neighbour counts; an equal one is treated like a lower one.
  const bool previousHigher = column > 0 && first.m_values[static_cast<size_t>(column - 1)] > value;
  const bool nextHigher =
      column + 1 < first.m_nCount && first.m_values[static_cast<size_t>(column + 1)] > value;
  auto below = [&] {
    place.rect.top = y + 2;
    place.rect.bottom = y + 2 + h;
  };
  auto above = [&] {
    place.rect.top = y - h;
    place.rect.bottom = y;
  };
  // In a valley the line rises on both sides, so the label goes below if it fits above the plot's
  // bottom edge.
  if (previousHigher && nextHigher) {
    if (y <= layout.plot.bottom - h || nearTop)
      below();
    else
      above();
    place.align = LabelAlign::kCenter;
  } else if (previousHigher) {
    // The line comes down from the upper left, so a label above leans right and one below leans
    // left. The rising case that follows is the mirror image.
    if (nearTop) {
      below();
      place.align = LabelAlign::kLeft;
    } else {
      above();
      place.align = LabelAlign::kRight;
    }
  } else if (nextHigher) {
    if (nearTop) {
      below();
      place.align = LabelAlign::kRight;
    } else {
      above();
      place.align = LabelAlign::kLeft;
    }
  } else {
    if (nearTop)
      below();
    else
      above();
    place.align = LabelAlign::kCenter;
  }
  return place;
}

std::string ChartValueText(double value, bool wholeNumbers) {
  if (wholeNumbers) return WholeText(value);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

}  // namespace evaluations
