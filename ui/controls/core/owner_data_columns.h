#pragma once
// Column widths and row arithmetic of the owner-data list: laid-out widths
// from character counts or from the content, the fit of the laid-out widths
// into the window, the user's resize percentages, the check-box cycle and
// the column sum.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/core/owner_data_table.h"

namespace ui {

// Laid-out widths from character counts: count × average + 14, 16 more for
// column 0, and 20 more for column 0 with check boxes.
std::vector<int> WidthsFromCharCounts(const std::vector<int>& counts, int averageCharWidth,
                                      bool checkBoxes);
// Laid-out widths from the content: title length × average + 25, at least
// each cell's length × average + 5 and, with totals, the total's length
// plus two characters × average + 5 (lengths in characters); 20 more for
// column 0 with check boxes.
std::vector<int> WidthsFromContent(const std::vector<std::string>& titles,
                                   const CListDataTable& table,
                                   const std::vector<std::string>* totals, int averageCharWidth,
                                   bool checkBoxes);
// The widths the columns take in `available` pixels. Wider than their sum: with stretch column
// -1 each in proportion, else the stretch column takes the free width less 2. Narrower: the
// stretch column gives up the missing width, down to `stretchMinimum` (its texts are then cut
// short), so that columns which fit need no scrolling; the others keep their laid-out widths,
// and so do all with stretch column -1.
std::vector<int> FitColumnWidths(const std::vector<int>& laidOut, int stretchColumn, int available,
                                 int stretchMinimum);
// Percentage of each current width against its fitted target for
// `available` (96..104 count as 100, a target below 1 gives 100).
std::vector<int> UserResizePercents(const std::vector<int>& laidOut,
                                    const std::vector<int>& current, int stretchColumn,
                                    int available, int stretchMinimum);
// Scales each count whose percentage is not 100 by it, limited to 5..100;
// true when any was scaled.
bool ScaleCharCounts(std::vector<int>& counts, const std::vector<int>& percents);

// Next check state after a click: 0/1 toggle, or the 0, 1, 2 cycle.
int NextCheckState(int state, bool threeState);
// Value of a cell for the column sum: the text without "," and "." read as a
// decimal integer (sign, then digits; anything else ends it).
int64_t CellSumValue(const std::string& text);

// The first selected row after `position` (from row 0 when `position` is
// null) in `selected` (one flag per row); -1 when none. Writes the result
// back, except when *position was already at or beyond the last row.
int NextSelectedRow(const std::vector<bool>& selected, int* position);

}  // namespace ui
