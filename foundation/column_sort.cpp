/*
 * Turns cell texts into one key per row and sorts row indexes by those keys. With item data, the
 * keys go through SortItems, which sorts by key, item data and row. Without it, numbers, times and
 * calendar days use the integer index sort, trailing numbers a partitioned sort of their own, and
 * texts a plain std::sort over the indexes. The key vectors are built inside each function's try
 * block, and running out of memory falls back to the data-row order. SortRowsBySortType picks the
 * function for a column.
 */
#include "foundation/column_sort.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/column_sort_keys.h"
#include "foundation/index_sort.h"
#include "foundation/index_sort_detail.h"

namespace foundation {

namespace {

// Writes 0 .. n-1, the data-row order, which serves both as the starting permutation and as the
// result when memory runs out.
void FillIdentity(CDWordArray& order, size_t n) {
  order.resize(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
}

// Takes a permutation forwards or backwards as the order; an empty one (no
// memory) leaves the data-row order.
void ApplyPermutation(const std::vector<int>& perm, CDWordArray& order, bool ascending) {
  // `order` must already hold one entry per row, because its size is what the permutation is
  // checked against. Reading {2, 0, 1} backwards gives {1, 0, 2}.
  const size_t n = order.size();
  if (perm.size() != n) return;
  for (size_t i = 0; i < n; ++i) {
    order[i] = static_cast<uint32_t>(ascending ? perm[i] : perm[n - 1 - i]);
  }
}

// Sorts rows by (key, item data), equal pairs by row, and reads the rows
// forwards or backwards. The items lie in one array, so a sort of many rows
// neither allocates per row nor chases pointers; without memory for it the
// data-row order stays.
template <typename K>
bool SortItems(const std::vector<K>& keys, CDWordArray& order, bool ascending,
               const ItemDataArray& itemData) {
  // Keys {5, 3, 5} with item data {2, 0, 1} sort to rows {1, 2, 0}; descending gives {0, 2, 1}.
  // Only `<` is needed on the key type, which lets signed, unsigned and text keys share this code.
  const size_t n = keys.size();
  order.clear();
  try {
    std::vector<FastSortItem<K>> items(n);
    for (size_t row = 0; row < n; ++row) {
      FastSortItem<K>& item = items[row];
      item.key = keys[row];
      item.itemData = itemData.GetAt(static_cast<int>(row));
      item.row = static_cast<int>(row);
    }
    // The row as last criterion makes the order total. std::sort is not stable, so without it rows
    // with equal key and item data could come out in a different order.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
      if (a.key < b.key) return true;
      if (b.key < a.key) return false;
      if (a.itemData != b.itemData) return a.itemData < b.itemData;
      return a.row < b.row;
    });
    order.reserve(n);
    if (ascending) {
      for (const auto& item : items) order.push_back(static_cast<uint32_t>(item.row));
    } else {
      // Descending reads the whole result backwards instead of reversing the comparison, so item
      // data and row numbers of equal keys also run downwards.
      for (auto it = items.rbegin(); it != items.rend(); ++it)
        order.push_back(static_cast<uint32_t>(it->row));
    }
  } catch (const std::bad_alloc&) {
    FillIdentity(order, n);
  }
  return true;
}

// Order from an integer index sort of `keys`.
bool SortByIntKeys(const std::vector<int32_t>& keys, CDWordArray& order, bool ascending) {
  order.clear();
  try {
    // The identity is filled in first: it is already the answer for zero or one row, it gives
    // ApplyPermutation the size to compare with, and it remains if the index sort returns no
    // permutation.
    FillIdentity(order, keys.size());
    if (keys.size() < 2) return true;
    ApplyPermutation(SortIntIndexes(keys.data(), static_cast<int>(keys.size())), order, ascending);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, keys.size());
  }
  return true;
}

// Each key is made once per row, not at every comparison. The vector may throw std::bad_alloc,
// which the callers catch.
std::vector<std::string> TextKeys(const CStringArray& cells) {
  std::vector<std::string> keys;
  keys.reserve(cells.size());
  for (const std::string& cell : cells) keys.push_back(MakeTextSortKey(cell));
  return keys;
}

std::vector<int32_t> NumberKeys(const CStringArray& cells) {
  std::vector<int32_t> keys;
  keys.reserve(cells.size());
  for (const std::string& cell : cells) keys.push_back(MakeNumberSortKey(cell));
  return keys;
}

}  // namespace

bool SortRowsByText(const CStringArray& cells, CDWordArray& order) {
  order.clear();
  try {
    Uni::StringArray keys;
    keys.Items() = TextKeys(cells);
    FillIdentity(order, cells.size());
    const auto& k = keys.Items();
    // Sorts the row indexes themselves and looks the keys up by index, so the key strings never
    // move.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return k[a] < k[b]; });
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
  }
  return true;
}

bool SortRowsByTextThenValue(const CStringArray& cells, CDWordArray& order,
                             const ItemDataArray& itemData) {
  // The argument TextKeys(cells) is evaluated before SortItems is entered, so running out of
  // memory there is outside the try block of SortItems and has to be caught here. The other
  // functions that build keys in the call follow the same pattern.
  try {
    return SortItems(TextKeys(cells), order, true, itemData);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
    return true;
  }
}

bool SortRowsByNumber(const CStringArray& cells, CDWordArray& order) {
  try {
    return SortByIntKeys(NumberKeys(cells), order, true);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
    return true;
  }
}

bool SortRowsByNumberThenValue(const CStringArray& cells, CDWordArray& order, bool ascending,
                               const ItemDataArray& itemData) {
  try {
    return SortItems(NumberKeys(cells), order, ascending, itemData);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
    return true;
  }
}

bool SortRowsByDateThenValue(const CStringArray& cells, CDWordArray& order, bool ascending,
                             const ItemDataArray& itemData) {
  try {
    return SortItems(MakeDateSortKeys(cells), order, ascending, itemData);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
    return true;
  }
}

bool SortRowsByDateKeysThenValue(const std::vector<uint32_t>& keys, CDWordArray& order,
                                 bool ascending, const ItemDataArray& itemData) {
  // The keys already exist, so no key building needs guarding here; SortItems handles memory for
  // its own items. `keys` must hold one entry per data row, since its size sets the number of rows
  // sorted.
  return SortItems(keys, order, ascending, itemData);
}

bool SortRowsByTime(const CStringArray& cells, CDWordArray& order, bool ascending) {
  try {
    // Key form hour × 100 + minute, in which a cell without a time gets 0, the same key as
    // midnight.
    return SortByIntKeys(MakeTimeSortKeys(cells, false), order, ascending);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
    return true;
  }
}

bool SortRowsByTimeThenValue(const CStringArray& cells, CDWordArray& order, bool ascending,
                             const ItemDataArray& itemData) {
  try {
    // Key form in minutes, in which a cell without a time gets -1 and therefore stands before
    // midnight; item data cannot mix the two.
    return SortItems(MakeTimeSortKeys(cells, true), order, ascending, itemData);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
    return true;
  }
}

bool SortRowsByMonthDay(const CStringArray& cells, CDWordArray& order) {
  try {
    return SortByIntKeys(MakeMonthDaySortKeys(cells), order, true);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
    return true;
  }
}

bool SortRowsByMonthDayThenValue(const CStringArray& cells, CDWordArray& order,
                                 const ItemDataArray& itemData) {
  try {
    return SortItems(MakeMonthDaySortKeys(cells), order, true, itemData);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
    return true;
  }
}

std::vector<int> SortTrailingNumberIndexes(const CStringArray& cells) {
  const int n = static_cast<int>(cells.size());
  // An empty result means "keep the data-row order" to SortRowsByTrailingNumber, which is right
  // for zero or one cell and also serves as the out-of-memory answer below.
  if (n < 2) return {};
  try {
    const std::vector<int32_t> keys = MakeTrailingNumberSortKeys(cells);
    // The pivots are derived from the keys and only steer the partitioning. `which` counts from 1,
    // hence the `- 1` when the array is indexed.
    const auto pv = index_sort_detail::IntPivots(keys.data(), n);
    const int32_t pivots[3] = {pv.p1, pv.p2, pv.p3};
    return index_sort_detail::SortFrame(
        n, kIndexSortPartitionMin,
        [&](int* p, int low, int high, int which) {
          return PartitionIntIndexes(keys.data(), p, n, low, high, pivots[which - 1]);
        },
        [&](int* p, int first, int last) {
          // Cell texts are compared only in this step and only when the numbers are equal; the
          // partitioning looks at numbers alone. The comparison is on the raw bytes, so "B 7"
          // comes before "a 7".
          index_sort_detail::InsertionOrder(p, first, last, [&](int a, int b) {
            if (keys[a] != keys[b]) return keys[a] < keys[b];
            return cells[static_cast<size_t>(a)] < cells[static_cast<size_t>(b)];
          });
        });
  } catch (const std::bad_alloc&) {
    return {};
  }
}

bool SortRowsByTrailingNumber(const CStringArray& cells, CDWordArray& order, bool ascending) {
  order.clear();
  try {
    FillIdentity(order, cells.size());
    // Descending reverses the complete permutation, so cells with equal numbers also appear in
    // reverse text order.
    ApplyPermutation(SortTrailingNumberIndexes(cells), order, ascending);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
  }
  return true;
}

bool SortRowsByTrailingNumberThenValue(const CStringArray& cells, CDWordArray& order,
                                       bool ascending, const ItemDataArray& itemData) {
  try {
    return SortItems(MakeTrailingNumberSortKeys(cells), order, ascending, itemData);
  } catch (const std::bad_alloc&) {
    FillIdentity(order, cells.size());
    return true;
  }
}

bool SortRowsBySortType(int sortType, const CStringArray& cells, CDWordArray& order,
                        const ItemDataArray* itemData) {
  // The comparison with the first type of each pair yields the direction: type 2 passes true and
  // sorts dates ascending, type 6 passes false. A false result of SortRowsByDate goes straight
  // through to the caller.
  switch (sortType) {
    case 1:
    case 5:
      return itemData ? SortRowsByNumberThenValue(cells, order, sortType == 1, *itemData)
                      : SortRowsByNumber(cells, order);
    case 2:
    case 6:
      return itemData ? SortRowsByDateThenValue(cells, order, sortType == 2, *itemData)
                      : SortRowsByDate(cells, order, sortType == 2);
    case 3:
    case 11:
      return itemData ? SortRowsByTimeThenValue(cells, order, sortType == 3, *itemData)
                      : SortRowsByTime(cells, order, sortType == 3);
    // Calendar days have a single type and no direction argument, so they sort ascending.
    case 4:
      return itemData ? SortRowsByMonthDayThenValue(cells, order, *itemData)
                      : SortRowsByMonthDay(cells, order);
    case 7:
    case 8:
      return itemData ? SortRowsByTrailingNumberThenValue(cells, order, sortType == 7, *itemData)
                      : SortRowsByTrailingNumber(cells, order, sortType == 7);
    default:
      return itemData ? SortRowsByTextThenValue(cells, order, *itemData)
                      : SortRowsByText(cells, order);
  }
}

}  // namespace foundation
