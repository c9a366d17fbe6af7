/*
 * Sorts texts, signed and unsigned integers by index, leaving the keys where they are. Each sort
 * prepares three pivots and passes SortFrame two callbacks, one that splits a range of the
 * permutation at a pivot and one that orders a finished segment. Text pivots are chosen by what
 * most texts begin with, integer pivots are computed from the smallest and largest key. Pivots
 * steer only the split; the order inside a segment comes from the insertion sorts.
 */
#include "foundation/index_sort.h"

#include <new>

#include "foundation/index_sort_detail.h"
#include "platform/unicase.h"

namespace foundation {

namespace {

using index_sort_detail::InsertionOrder;
using index_sort_detail::IntPivots;
using index_sort_detail::Partition;
using index_sort_detail::RangePivots;
using index_sort_detail::SortFrame;
using index_sort_detail::UIntPivots;

bool StartsWithDigit(const std::string& text) {
  return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

}  // namespace

// A text equal to the pivot apart from case meets both conditions, so neither scan stops at it:
// with pivot "N", an "n" stays on whichever side it already is. The segments are later sorted by
// bytes, so case counts there: "apple" goes left of "N" and "Zebra" right, although "Z" is the
// smaller byte.
int PartitionTextIndexes(const std::vector<std::string>& texts, int* perm, int n, int low, int high,
                         const std::string& pivot) {
  return Partition(
      perm, n, low, high,
      [&](int e) { return platform::CompareNoCase(texts[static_cast<size_t>(e)], pivot) <= 0; },
      [&](int e) { return platform::CompareNoCase(texts[static_cast<size_t>(e)], pivot) >= 0; });
}

// Unlike the text version, exactly one condition holds for each key, so a key equal to the pivot
// belongs on the right.
int PartitionIntIndexes(const int32_t* values, int* perm, int n, int low, int high, int32_t pivot) {
  return Partition(
      perm, n, low, high, [&](int e) { return values[e] < pivot; },
      [&](int e) { return values[e] >= pivot; });
}

int PartitionUIntIndexes(const uint32_t* values, int* perm, int n, int low, int high,
                         uint32_t pivot) {
  return Partition(
      perm, n, low, high, [&](int e) { return values[e] < pivot; },
      [&](int e) { return values[e] >= pivot; });
}

void InsertionSortTextIndexes(const std::vector<std::string>& texts, int* perm, int first,
                              int last) {
  InsertionOrder(perm, first, last, [&](int a, int b) {
    return texts[static_cast<size_t>(a)] < texts[static_cast<size_t>(b)];
  });
}

// For values 5, 3, 5 and the permutation 0, 1, 2 the result is 1, 2, 0: the later 5 comes before
// the earlier one.
void InsertionSortIntIndexes(const int32_t* values, int* perm, int first, int last) {
  InsertionOrder(perm, first, last, [&](int a, int b) { return values[a] < values[b]; });
}

void InsertionSortUIntIndexes(const uint32_t* values, int* perm, int first, int last) {
  InsertionOrder(perm, first, last, [&](int a, int b) { return values[a] < values[b]; });
}

std::vector<int> SortTextIndexes(const std::vector<std::string>& texts) {
  const int n = static_cast<int>(texts.size());
  int digitLed = 0;
  // Smaller lists are never partitioned, so their pivots go unused and the count is skipped.
  if (n >= kIndexSortPartitionMin) {
    for (const std::string& t : texts) digitLed += StartsWithDigit(t) ? 1 : 0;
  }
  // Digits need a strict majority: 50 of 100 texts still give the letter pivots.
  const bool digits = digitLed > n - digitLed;
  // The order is middle, lower, upper, matching SortFrame's pivot numbers 1, 2 and 3; the middle
  // one splits first, the others split the two halves.
  const std::string pivots[3] = {digits ? "5" : "N", digits ? "2" : "G", digits ? "7" : "T"};
  try {
    return SortFrame(
        n, kIndexSortPartitionMin,
        [&](int* p, int low, int high, int which) {
          return PartitionTextIndexes(texts, p, n, low, high, pivots[which - 1]);
        },
        [&](int* p, int first, int last) { InsertionSortTextIndexes(texts, p, first, last); });
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::vector<int> SortIntIndexes(const int32_t* values, int n) {
  // This check must come first, because IntPivots reads values[0] unconditionally.
  if (values == nullptr || n < 2) return {};
  // Keys from -10 to 90 give the pivots 40, 15 and 65.
  const RangePivots<int32_t> pv = IntPivots(values, n);
  const int32_t pivots[3] = {pv.p1, pv.p2, pv.p3};
  try {
    return SortFrame(
        n, kIndexSortPartitionMin,
        [&](int* p, int low, int high, int which) {
          return PartitionIntIndexes(values, p, n, low, high, pivots[which - 1]);
        },
        [&](int* p, int first, int last) { InsertionSortIntIndexes(values, p, first, last); });
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::vector<int> SortUIntIndexes(const uint32_t* values, int n) {
  if (values == nullptr || n < 2) return {};
  // The unsigned range matters here: 0xFFFFFFFF is the largest key, while SortIntIndexes would see
  // it as -1.
  const RangePivots<uint32_t> pv = UIntPivots(values, n);
  const uint32_t pivots[3] = {pv.p1, pv.p2, pv.p3};
  try {
    return SortFrame(
        n, kIndexSortPartitionMin,
        [&](int* p, int low, int high, int which) {
          return PartitionUIntIndexes(values, p, n, low, high, pivots[which - 1]);
        },
        [&](int* p, int first, int last) { InsertionSortUIntIndexes(values, p, first, last); });
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace foundation
