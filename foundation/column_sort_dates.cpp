/*
 * Sorts rows by dates packed into integers whose numeric order is the date order. SortRowsByDate
 * makes the keys and finds the range of years: a single year is sorted in one go, several years
 * are spread over buckets that DateSortWorker sorts one by one and that are then joined. Both
 * paths rest on CDateArray::SortIndexes, which returns positions and leaves the dates where they
 * are.
 */
#include "foundation/column_sort_dates.h"

#include <algorithm>
#include <new>

#include "foundation/column_sort_keys.h"
#include "foundation/index_sort.h"
#include "foundation/index_sort_detail.h"

namespace foundation {

namespace {

constexpr uint32_t kYmdYear = 10000;

// 20240315 / 10000 gives the year 2024, and the remainder by 100 gives the day 15. A day of 0
// marks a row without a date.
int YearOf(uint32_t ymd) { return static_cast<int>(ymd / kYmdYear); }
int DayOf(uint32_t ymd) { return static_cast<int>(ymd % 100); }

void FillIdentity(CDWordArray& order, size_t n) {
  order.resize(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
}

}  // namespace

std::vector<int> CDateArray::SortIndexes() const {
  const int n = GetCount();
  if (n == 0) return {};
  if (n == 1) return {0};
  // The pivots lie in the year of the first set date: the quarters of that
  // year split a year's worth of dates into four similar segments.
  int year = 0;
  // Without a set date the year stays 0, which the next step turns into 2000.
  for (uint32_t ymd : *this) {
    if (DayOf(ymd) > 0) {
      year = YearOf(ymd);
      break;
    }
  }
  if (year >= 0 && year <= 50) {
    year += 2000;
  } else if (year >= 51 && year <= 99) {
    year += 1900;
  }
  // The middle of the year comes first, then the lower and upper quarter: for 2024 the pivots are
  // 20240701, 20240401 and 20241001. A year above 2100 leaves all three at 0.
  uint32_t pivots[3] = {0, 0, 0};
  if (year <= 2100) {
    const uint32_t base = static_cast<uint32_t>(year) * kYmdYear;
    pivots[0] = base + 701;
    pivots[1] = base + 401;
    pivots[2] = base + 1001;
  }
  const uint32_t* keys = data();
  try {
    return index_sort_detail::SortFrame(
        n, kIndexSortPartitionMin,
        [&](int* p, int low, int high, int which) {
          return PartitionUIntIndexes(keys, p, n, low, high, pivots[which - 1]);
        },
        [&](int* p, int first, int last) { InsertionSortUIntIndexes(keys, p, first, last); });
  } catch (const std::bad_alloc&) {
    return {};
  }
}

void CDateArray::GetDate(int index, int& day, int& month, int& year) const {
  const uint32_t ymd = GetAt(index);
  year = YearOf(ymd);
  // For 20240315, dividing by 100 gives 202403, whose last two digits are the month 3.
  month = static_cast<int>(ymd / 100 % 100);
  day = DayOf(ymd);
}

void DateSortWorker(DateSortBucket& bucket) {
  if (bucket.rows.size() > 1) {
    const std::vector<int> perm = bucket.dates.SortIndexes();
    // An empty permutation means memory ran out; the rows then keep their order, and the bucket
    // still counts as done.
    if (perm.size() == bucket.rows.size()) {
      // The copy is needed because the rows are overwritten while they are being read. Only `rows`
      // is reordered; `dates` keeps its old order, so the two no longer match by position
      // afterwards.
      const CDWordArray rows = bucket.rows;
      for (size_t i = 0; i < perm.size(); ++i) {
        bucket.rows[i] = rows[static_cast<size_t>(perm[i])];
      }
    }
  }
  bucket.done = 1;
}

bool SortRowsByDate(const CStringArray& cells, CDWordArray& order, bool ascending) {
  const size_t n = cells.size();
  order.clear();
  try {
    FillIdentity(order, n);
    if (n < 2) return true;

    CDateArray dates;
    static_cast<std::vector<uint32_t>&>(dates) = MakeDateSortKeys(cells);
    // -1 stands for "no dated row yet". Rows without a date are skipped, as their year 0 would
    // stretch the range down to 0 and create thousands of empty buckets.
    int minYear = -1;
    int maxYear = -1;
    for (uint32_t ymd : dates) {
      if (DayOf(ymd) <= 0) continue;
      const int year = YearOf(ymd);
      minYear = minYear < 0 ? year : std::min(minYear, year);
      maxYear = std::max(maxYear, year);
    }

    if (minYear < 0 || minYear == maxYear) {
      const std::vector<int> perm = dates.SortIndexes();
      if (perm.size() != n) return true;
      for (size_t i = 0; i < n; ++i) {
        order[i] = static_cast<uint32_t>(ascending ? perm[i] : perm[n - 1 - i]);
      }
      return true;
    }

    // One bucket per year from the earliest to the latest, empty years
    // included; rows without a date go to the first bucket.
    std::vector<DateSortBucket> buckets;
    try {
      buckets.resize(static_cast<size_t>(maxYear - minYear + 1));
    } catch (const std::bad_alloc&) {
      // `order` still holds the data-row order here, because it is not cleared until the buckets
      // are sorted.
      return false;
    }
    const int last = static_cast<int>(buckets.size()) - 1;
    for (size_t row = 0; row < n; ++row) {
      const uint32_t ymd = dates[row];
      // With 2022 as the earliest year, a 2024 date goes to bucket 2. A key of 0 gives -2022,
      // which is limited to 0; being smaller than any date, it sorts to the front of that bucket.
      const int index = std::clamp(YearOf(ymd) - minYear, 0, last);
      buckets[static_cast<size_t>(index)].dates.push_back(ymd);
      buckets[static_cast<size_t>(index)].rows.push_back(static_cast<uint32_t>(row));
    }
    for (DateSortBucket& bucket : buckets) {
      bucket.done = 0;
      DateSortWorker(bucket);
    }

    order.clear();
    if (ascending) {
      for (const DateSortBucket& bucket : buckets) {
        order.insert(order.end(), bucket.rows.begin(), bucket.rows.end());
      }
    } else {
      // Both the buckets and the rows inside them are read backwards; reversing only one of the
      // two would not give the exact reverse of the ascending order.
      for (auto b = buckets.rbegin(); b != buckets.rend(); ++b) {
        order.insert(order.end(), b->rows.rbegin(), b->rows.rend());
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    FillIdentity(order, n);
    return true;
  }
}

}  // namespace foundation
