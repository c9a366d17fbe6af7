#pragma once
// The column sort of lists: turns a column's cell texts (one per data row)
// into sort keys of the column's kind and fills `order` with the data-row
// indexes in display order (a permutation of 0 .. n-1; emptied first; [0]
// for one row). Lists that keep a 64-bit item data per row pass it along
// and the item data breaks ties of equal keys; a row beyond its end has item
// data 0. Every operation returns true except SortRowsByDate (see
// column_sort_dates.h).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/column_sort_dates.h"
#include "foundation/containers_dword.h"
#include "foundation/containers_string.h"
#include "foundation/uni_array.h"
#include "foundation/uni_class_array.h"

namespace foundation {

using ItemDataArray = Uni::ArrayT<uint64_t>;

// One row of a sort by key and item data.
template <typename K>
struct FastSortItem {
  K key{};
  uint64_t itemData = 0;
  int row = -1;
};

// Owns its items; the default item has the row index -1.
template <typename K>
class FastSortArray : public Uni::BasicClassArrayT<FastSortItem<K>> {};

// Texts, lower-cased and with accents spelt out, ascending; equal keys in no
// defined order.
bool SortRowsByText(const CStringArray& cells, CDWordArray& order);
bool SortRowsByTextThenValue(const CStringArray& cells, CDWordArray& order,
                             const ItemDataArray& itemData);

// Numbers (digits and "-" of the cell); ascending. Equal numbers: see the
// integer index sort.
bool SortRowsByNumber(const CStringArray& cells, CDWordArray& order);
bool SortRowsByNumberThenValue(const CStringArray& cells, CDWordArray& order, bool ascending,
                               const ItemDataArray& itemData);

// Dates, then item data.
bool SortRowsByDateThenValue(const CStringArray& cells, CDWordArray& order, bool ascending,
                             const ItemDataArray& itemData);

// The same on date keys made beforehand (yyyymmdd, one per data row, as
// MakeDateSortKeys makes them).
bool SortRowsByDateKeysThenValue(const std::vector<uint32_t>& keys, CDWordArray& order,
                                 bool ascending, const ItemDataArray& itemData);

// Times of day; without item data an empty cell sorts with 00:00, with item
// data before it.
bool SortRowsByTime(const CStringArray& cells, CDWordArray& order, bool ascending);
bool SortRowsByTimeThenValue(const CStringArray& cells, CDWordArray& order, bool ascending,
                             const ItemDataArray& itemData);

// Calendar days: by month, then day, then year; ascending.
bool SortRowsByMonthDay(const CStringArray& cells, CDWordArray& order);
bool SortRowsByMonthDayThenValue(const CStringArray& cells, CDWordArray& order,
                                 const ItemDataArray& itemData);

// The number at the end of each cell, then the cell text (case-sensitive) or
// the item data.
bool SortRowsByTrailingNumber(const CStringArray& cells, CDWordArray& order, bool ascending);
bool SortRowsByTrailingNumberThenValue(const CStringArray& cells, CDWordArray& order,
                                       bool ascending, const ItemDataArray& itemData);

// Permutation by trailing number, then cell text; equal key and equal text
// end up in reverse order within each sorted segment. Empty below two cells
// or when memory runs out.
std::vector<int> SortTrailingNumberIndexes(const CStringArray& cells);

// Sorts by a list column's sort type: 1/5 number, 2/6 date, 3/11 time, 4
// calendar day, 7/8 trailing number (the second of each pair descending),
// anything else text. `itemData` null means the list keeps no item data
// (then the number sort is always ascending).
bool SortRowsBySortType(int sortType, const CStringArray& cells, CDWordArray& order,
                        const ItemDataArray* itemData);

}  // namespace foundation
