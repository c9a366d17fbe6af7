/*
 * Computes column widths for a list and a few row values, as plain functions without shared state.
 * Laid-out widths come from character counts or from the cell texts. FitColumnWidths adapts them
 * to the window, and UserResizePercents measures the current widths against that same fit, so both
 * need the same arguments. ScaleCharCounts can take such percentages back into the character
 * counts. The rest covers check states, column sums and the walk over selected rows.
 */
#include "ui/controls/core/owner_data_columns.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "platform/codepage.h"

namespace ui {

namespace {

int Chars(const std::string& text) { return static_cast<int>(platform::CountCodePoints(text)); }

}  // namespace

std::vector<int> WidthsFromCharCounts(const std::vector<int>& counts, int averageCharWidth,
                                      bool checkBoxes) {
  std::vector<int> widths;
  widths.reserve(counts.size());
  for (size_t i = 0; i < counts.size(); ++i) {
    int w = averageCharWidth * counts[i] + 14;
    if (i == 0) w += 16 + (checkBoxes ? 20 : 0);
    widths.push_back(w);
  }
  return widths;
}

std::vector<int> WidthsFromContent(const std::vector<std::string>& titles,
                                   const CListDataTable& table,
                                   const std::vector<std::string>* totals, int averageCharWidth,
                                   bool checkBoxes) {
  std::vector<int> widths;
  for (size_t c = 0; c < titles.size(); ++c) {
    int w = Chars(titles[c]) * averageCharWidth + 25;
    int longest = 0;
    for (const std::string& cell : table.ColumnTexts(static_cast<int>(c))) {
      if (static_cast<int>(cell.size()) <= longest) continue;  // no more characters than bytes
      longest = std::max(longest, Chars(cell));
    }
    w = std::max(w, longest * averageCharWidth + 5);
    if (totals && c < totals->size()) {
      w = std::max(w, (Chars((*totals)[c]) + 2) * averageCharWidth + 5);
    }
    if (c == 0 && checkBoxes) w += 20;
    widths.push_back(w);
  }
  return widths;
}

std::vector<int> FitColumnWidths(const std::vector<int>& laidOut, int stretchColumn, int available,
                                 int stretchMinimum) {
  int64_t sum = 0;
  for (int w : laidOut) sum += w;
  std::vector<int> widths = laidOut;
  if (sum <= 0) return widths;
  if (sum >= available) {
    if (stretchColumn < 0 || stretchColumn >= static_cast<int>(widths.size())) return widths;
    // The stretch column holds the long texts (names, booking texts) that can be cut short;
    // keeping it at its laid-out width would cut it all the same and add a scroll bar.
    int& stretch = widths[static_cast<size_t>(stretchColumn)];
    // Example: widths 100, 200 and 50 in 300 pixels with column 1 stretching give 200 - 50 - 2 =
    // 148. The inner std::min keeps a column already narrower than `stretchMinimum` from growing.
    const int64_t fitted = stretch - (sum - available) - 2;
    stretch = static_cast<int>(std::max<int64_t>(fitted, std::min(stretch, stretchMinimum)));
    return widths;
  }
  for (size_t c = 0; c < widths.size(); ++c) {
    if (stretchColumn == -1) {
      // Fractions are cut off: 100 and 200 in 400 pixels become 133 and 266.
      widths[c] = static_cast<int>(static_cast<double>(laidOut[c]) * available / sum);
    } else if (static_cast<int>(c) == stretchColumn) {
      widths[c] = laidOut[c] + std::max<int>(0, available - static_cast<int>(sum) - 2);
    }
  }
  return widths;
}

std::vector<int> UserResizePercents(const std::vector<int>& laidOut,
                                    const std::vector<int>& current, int stretchColumn,
                                    int available, int stretchMinimum) {
  const std::vector<int> targets =
      FitColumnWidths(laidOut, stretchColumn, available, stretchMinimum);
  std::vector<int> percents;
  for (size_t c = 0; c < targets.size(); ++c) {
    const int now = c < current.size() ? current[c] : 0;
    int p = 100;
    if (targets[c] >= 1) p = static_cast<int>(now * 100.0 / targets[c]);
    // Small deviations count as unchanged: 193 against a target of 200 gives 96 and so 100.
    if (p >= 96 && p <= 104) p = 100;
    percents.push_back(p);
  }
  return percents;
}

bool ScaleCharCounts(std::vector<int>& counts, const std::vector<int>& percents) {
  bool any = false;
  for (size_t c = 0; c < counts.size() && c < percents.size(); ++c) {
    if (percents[c] == 100) continue;
    // The limits apply only to scaled counts: 20 at 150 percent becomes 30, 4 at 110 percent
    // becomes 5, and a count at 100 percent stays even outside 5..100.
    counts[c] = std::clamp(counts[c] * percents[c] / 100, 5, 100);
    any = true;
  }
  return any;
}

int NextCheckState(int state, bool threeState) {
  if (!threeState) return state < 1 ? 1 : 0;
  const int next = state + 1;
  return next > 2 ? 0 : next;
}

int64_t CellSumValue(const std::string& text) {
  std::string digits;
  for (char ch : text) {
    // Both marks are dropped wherever they stand, so "1.234,56" reads as 123456; cells must have
    // the same number of decimals for their sum to mean anything.
    if (ch != ',' && ch != '.') digits += ch;
  }
  size_t i = 0;
  while (i < digits.size() && (digits[i] == ' ' || digits[i] == '\t')) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) negative = digits[i++] == '-';
  int64_t value = 0;
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    // A longer run of digits ends here with the value read so far.
    if (value > std::numeric_limits<int64_t>::max() / 20) break;  // keeps the sum in range
    value = value * 10 + (digits[i] - '0');
  }
  return negative ? -value : value;
}

// Start with *position at -1 and call until -1 comes back. With rows 1 and 3 of four selected the
// results are 1, 3 and -1, and *position is then -1 again, ready for another pass.
int NextSelectedRow(const std::vector<bool>& selected, int* position) {
  const int count = static_cast<int>(selected.size());
  int from = 0;
  if (position) {
    if (*position >= count) return -1;
    if (*position == count - 1) {
      *position = -1;
      return -1;
    }
    from = *position + 1;
  }
  for (int row = std::max(from, 0); row < count; ++row) {
    if (selected[static_cast<size_t>(row)]) {
      if (position) *position = row;
      return row;
    }
  }
  if (position) *position = -1;
  return -1;
}

}  // namespace ui
