#pragma once
// Sort keys of list cells, one per row, in data-row order. Cells that are no
// number, date or time never fail: they get the keys described below.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/containers_string.h"

namespace foundation {

// The cell lower-cased (accented letters included) with the accented
// letters then spelt out in ASCII ("Ä" and "ä" both become "ae").
std::string MakeTextSortKey(std::string_view cell);

// The cell's digits and "-" read as a decimal number: a leading "-" makes it
// negative, a later "-" ends it, no digits give 0 ("1.234,56 €" → 123456).
int32_t MakeNumberSortKey(std::string_view cell);

// Dates as yyyymmdd. A cell that does not parse takes the date of the
// nearest row above it that did, or 0 when there is none.
std::vector<uint32_t> MakeDateSortKeys(const CStringArray& cells);

// Times of day. An empty cell is no time; any other cell that does not
// parse keeps the previous row's time. With `minutes` false the key is
// hour × 100 + minute and no time is 0; with `minutes` true it is
// hour × 60 + minute and no time is -1.
std::vector<int32_t> MakeTimeSortKeys(const CStringArray& cells, bool minutes);

// Calendar days: month × 100000 + day × 1000 + (year - 1800 limited to
// 0..999), from dates read as for MakeDateSortKeys, so rows sort by month,
// day and year.
std::vector<int32_t> MakeMonthDaySortKeys(const CStringArray& cells);

// The number at the end of each cell.
std::vector<int32_t> MakeTrailingNumberSortKeys(const CStringArray& cells);

}  // namespace foundation
