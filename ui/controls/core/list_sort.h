#pragma once
// The comparison behind a list's header-click sort: two cells of the sort
// column compared by the column's sort type, the direction being part of the
// type (0 text, 1 amount, 2 date, 3 time, 4 day of the year, 5 amount
// descending, 6 date descending, 7 trailing number, 8 the same descending,
// 9 date and time, 10 the same descending, 11 time descending; any other
// type leaves the order alone).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

// The amount key of a cell: every "," and "." removed, then a leading
// signed decimal integer (white space, sign, digits); 0 without digits.
// Saturates at the 64-bit limits.
int64_t ReadListAmountKey(std::string_view text);

// Compares cell `a` of row `indexA` with cell `b` of row `indexB` by
// `sortType`: negative when a goes first, positive when b does, 0 when
// equal. With `tieBreak` equal keys of the types that name it are ordered by
// the row indexes (ascending types: lower first, descending: higher first).
int CompareListCells(int sortType, std::string_view a, std::string_view b, int indexA, int indexB,
                     bool tieBreak);

// The new order of the rows (their current indexes) when the column with
// `cells` (one per row, display texts) is sorted by `sortType`. Without
// `columnsSetUp` (the page inserted its columns itself) every column
// compares as text ignoring case. Rows that compare equal keep their order;
// the sort stays within bounds whatever the comparisons answer.
std::vector<int> SortListRows(const std::vector<std::string>& cells, int sortType,
                              bool columnsSetUp, bool tieBreak);

}  // namespace controls
