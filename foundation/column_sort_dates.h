#pragma once
// The date sort of list columns: dates packed as yyyymmdd, sorted through a
// permutation whose pre-partition splits at 1 April, 1 July and 1 October
// of the dates' year, and, for columns spanning several years, in one
// bucket per year.

#include <cstdint>
#include <vector>

#include "foundation/containers_dword.h"
#include "foundation/containers_string.h"

namespace foundation {

class CDateArray : public CMyDWordArray {
 public:
  using CMyDWordArray::CMyDWordArray;

  // Permutation of the positions in ascending date order; among equal dates
  // the later position comes first within each sorted segment. Empty for an
  // empty array or when memory runs out; [0] for one element.
  std::vector<int> SortIndexes() const;
  // Day, month and year of the element at `index` (all 0 outside the array).
  void GetDate(int index, int& day, int& month, int& year) const;
};

// The dates of one year of a column with their data-row indexes.
struct DateSortBucket {
  int done = 0;
  CDateArray dates;
  CDWordArray rows;
};

// Sorts the bucket's rows by their dates (when it holds more than one row)
// and sets its done flag.
void DateSortWorker(DateSortBucket& bucket);

// Fills `order` with the data rows in date order of their cells (ascending
// or descending, the exact reverse). Columns whose valid dates span several
// years are sorted per year. False, with the data-row order, when the
// buckets cannot be allocated.
bool SortRowsByDate(const CStringArray& cells, CDWordArray& order, bool ascending);

}  // namespace foundation
