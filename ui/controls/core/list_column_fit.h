#pragma once
// The arithmetic of a list's column widths: the widths a list computes for
// its columns ("laid-out" widths), the fitting of those widths to the
// window, and the way back from widths the user dragged to character counts.

#include <vector>

namespace controls {

// The widths the columns get on an area from `left` to `right`: room for a
// vertical scroll bar (`scrollBarWidth`) is taken off the right edge when
// something is left; when the laid-out widths fill the rest they stay;
// otherwise spare width is spread in proportion (no `fillColumn`, i.e. -1)
// or goes to the fill column alone (its width + spare - 2, at least 0). A fill
// column outside the columns leaves every width as laid out. `stretched`
// tells whether the widths were stretched. False (nothing to do) when there
// are no widths, they add up to 0, or the area has no width.
bool FitColumnWidths(const std::vector<int>& laidOut, int fillColumn, int left, int right,
                     int scrollBarWidth, std::vector<int>& widths, bool& stretched);

// Laid-out widths from character counts: unit x count + 14, 16 more for
// column 0, and 20 more for column 0 when `firstIndent`. The unit is the
// width of "0000" divided by 4. Counts beyond `columnCount` are ignored; a
// missing count counts as 0.
std::vector<int> WidthsFromCharCounts(const std::vector<int>& counts, int columnCount,
                                      int fourZeroWidth, bool firstIndent);

// Laid-out widths from sample widths (the measured sample texts): width + 14,
// 16 more and the indent for column 0.
std::vector<int> WidthsFromSamples(const std::vector<int>& sampleWidths, bool firstIndent);

// Per column, how far the user's width departs from the fitted width on a
// client `clientWidth` wide (no scroll-bar room): 100 x current / fitted,
// truncated, 100 when the fitted width is below 1, and 96..104 counted as
// 100. Returns whether any ratio is not 100.
bool ColumnResizeRatios(const std::vector<int>& laidOut, int fillColumn, int clientWidth,
                        const std::vector<int>& current, std::vector<int>& ratios);

// Scales every count whose ratio is not 100 to ratio x count / 100, clamped
// to 5..100. A missing ratio counts as 100.
void ScaleCharCounts(std::vector<int>& counts, const std::vector<int>& ratios);

}  // namespace controls
