/*
 * Computes column widths from character counts or sample widths, stretches them to the space
 * available, and turns current widths back into percentages that rescale the counts.
 * FitColumnWidths and ColumnResizeRatios share Stretch, so a column is compared with a width
 * worked out the same way. ScaleCharCounts then applies the ratios, where 100 means unchanged.
 */
#include "ui/controls/core/list_column_fit.h"

#include <algorithm>
#include <cstdint>

namespace controls {

namespace {

int64_t Sum(const std::vector<int>& widths) {
  int64_t sum = 0;
  for (int w : widths) sum += w;
  return sum;
}

bool IsColumn(int index, const std::vector<int>& widths) {
  return index >= 0 && index < static_cast<int>(widths.size());
}

// The fitted widths of the laid-out ones on `available` pixels.
std::vector<int> Stretch(const std::vector<int>& laidOut, int fillColumn, int64_t available,
                         int64_t sum) {
  std::vector<int> widths = laidOut;
  if (fillColumn < 0) {
    // Without a fill column all columns grow by one factor: 100 and 50 on 300 pixels become 200
    // and 100. Fractions are dropped, so the total may fall a little short.
    const double factor = static_cast<double>(available) / static_cast<double>(sum);
    for (int& w : widths) w = static_cast<int>(w * factor);
  } else if (IsColumn(fillColumn, widths)) {
    // The fill column takes what the others leave, less 2 pixels: with 100 and 50 on 300, filling
    // column 1 gives 198. An index past the end changes nothing.
    const int64_t fill = laidOut[fillColumn] + available - sum - 2;
    widths[fillColumn] = static_cast<int>(std::max<int64_t>(fill, 0));
  }
  return widths;
}

}  // namespace

bool FitColumnWidths(const std::vector<int>& laidOut, int fillColumn, int left, int right,
                     int scrollBarWidth, std::vector<int>& widths, bool& stretched) {
  stretched = false;
  const int64_t sum = Sum(laidOut);
  // Stretch divides by the sum, so 0 must not reach it. On false, `widths` keeps its old content.
  if (laidOut.empty() || sum == 0 || right == left) return false;
  // The scroll bar is deducted only when some width remains after it.
  if (right - scrollBarWidth > left) right -= scrollBarWidth;
  const int64_t available = int64_t{right} - left;
  // Columns are not shrunk: when they already fill the space they keep their laid-out widths.
  if (sum >= available) {
    widths = laidOut;
    return true;
  }
  widths = Stretch(laidOut, fillColumn, available, sum);
  stretched = true;
  return true;
}

std::vector<int> WidthsFromCharCounts(const std::vector<int>& counts, int columnCount,
                                      int fourZeroWidth, bool firstIndent) {
  // The division drops its remainder before the counts multiply it: 30 gives a unit of 7, so a
  // count of 10 makes 84 pixels, or 100 in the first column.
  const int unit = fourZeroWidth / 4;
  std::vector<int> widths(static_cast<size_t>(std::max(columnCount, 0)));
  for (size_t i = 0; i < widths.size(); ++i) {
    const int count = i < counts.size() ? counts[i] : 0;
    widths[i] = unit * count + 14 + (i == 0 ? 16 : 0);
  }
  if (firstIndent && !widths.empty()) widths[0] += 20;
  return widths;
}

std::vector<int> WidthsFromSamples(const std::vector<int>& sampleWidths, bool firstIndent) {
  std::vector<int> widths(sampleWidths.size());
  for (size_t i = 0; i < widths.size(); ++i) widths[i] = sampleWidths[i] + 14 + (i == 0 ? 16 : 0);
  if (firstIndent && !widths.empty()) widths[0] += 20;
  return widths;
}

bool ColumnResizeRatios(const std::vector<int>& laidOut, int fillColumn, int clientWidth,
                        const std::vector<int>& current, std::vector<int>& ratios) {
  const int64_t sum = Sum(laidOut);
  std::vector<int> fitted = laidOut;
  if (sum > 0 && sum < clientWidth) {
    fitted = Stretch(laidOut, fillColumn, clientWidth, sum);
    // The way back measures a fill column without the 0 floor of the fitting.
    if (IsColumn(fillColumn, laidOut))
      fitted[fillColumn] = static_cast<int>(clientWidth + laidOut[fillColumn] - sum - 2);
  }
  ratios.assign(laidOut.size(), 100);
  bool any = false;
  for (size_t i = 0; i < laidOut.size(); ++i) {
    const int cur = i < current.size() ? current[i] : 0;
    int ratio = 100;
    // A fitted width below 1 cannot serve as a divisor, so that column keeps 100.
    if (fitted[i] >= 1) ratio = static_cast<int>(cur * 100.0 / fitted[i]);
    // Deviations up to 4 percent count as unchanged: 103 pixels against 100 stay at 100, while 105
    // give 105.
    if (ratio >= 96 && ratio <= 104) ratio = 100;
    ratios[i] = ratio;
    any = any || ratio != 100;
  }
  return any;
}

void ScaleCharCounts(std::vector<int>& counts, const std::vector<int>& ratios) {
  for (size_t i = 0; i < counts.size(); ++i) {
    const int ratio = i < ratios.size() ? ratios[i] : 100;
    if (ratio == 100) continue;
    const int64_t scaled = int64_t{ratio} * counts[i] / 100;
    // The limits apply only to counts being rescaled: 12 at 150 becomes 18, and 6 at 50 is raised
    // from 3 to 5.
    counts[i] = static_cast<int>(std::clamp<int64_t>(scaled, 5, 100));
  }
}

}  // namespace controls
