#pragma once
// Building blocks shared by the index sorts and the column sort engine.

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace foundation::index_sort_detail {

// Orders positions first .. last of `perm` by `less` (a strict weak order on
// entries); among equivalent entries the one that stood later comes first.
// This is the outcome of inserting each entry before the first placed entry
// that is not less than it, reached in O(n log n): reversing first makes
// the stable sort keep equal entries in reverse order.
template <typename Less>
void InsertionOrder(int* perm, int first, int last, Less less) {
  if (perm == nullptr || first >= last) return;
  std::reverse(perm + first, perm + last + 1);
  std::stable_sort(perm + first, perm + last + 1, less);
}

// Partition of positions low .. high of `perm`: entries for which
// `goesLeft(entry)` holds are gathered on the left, a scan from the right
// skips entries for which `staysRight(entry)` holds. Returns the split
// position, at most n-1.
template <typename GoesLeft, typename StaysRight>
int Partition(int* perm, int n, int low, int high, GoesLeft goesLeft, StaysRight staysRight) {
  if (low >= high) return std::min(low, n - 1);
  int i = low;
  for (;;) {
    while (i < high && goesLeft(perm[i])) ++i;
    bool stop = false;
    while (staysRight(perm[high])) {
      if (i >= high) {
        stop = true;
        break;
      }
      --high;
    }
    if (stop || i >= high) break;
    std::swap(perm[i], perm[high]);
  }
  return std::min(i, n - 1);
}

// The common frame: identity permutation; below 100 entries one sorted
// segment; otherwise three partitions (`part(perm, low, high, pivotNo)` with
// pivot numbers 1, 2, 3) and four sorted segments (`sort(perm, first, last)`),
// neighbouring segments sharing their boundary. Empty on n < 2 or no memory.
template <typename Part, typename Sort>
std::vector<int> SortFrame(int n, int partitionMin, Part part, Sort sort) {
  std::vector<int> perm;
  if (n < 2) return perm;
  try {
    perm.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    return {};
  }
  for (int i = 0; i < n; ++i) perm[static_cast<size_t>(i)] = i;
  int* p = perm.data();
  if (n < partitionMin) {
    sort(p, 0, n - 1);
    return perm;
  }
  const int s1 = part(p, 0, n - 1, 1);
  const int s0 = part(p, 0, s1, 2);
  const int s2 = part(p, s1, n - 1, 3);
  if (s0 > 0) sort(p, 0, s0);
  if (s0 < s1) sort(p, s0, s1);
  if (s1 < s2) sort(p, s1, s2);
  if (s2 < n - 1) sort(p, s2, n - 1);
  return perm;
}

// Pivots computed from the smallest and largest key: the middle of the range
// and the middles of its two halves.
template <typename T>
struct RangePivots {
  T p1, p2, p3;
};

inline RangePivots<int32_t> IntPivots(const int32_t* values, int n) {
  int32_t lo = values[0], hi = values[0];
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, values[i]);
    hi = std::max(hi, values[i]);
  }
  // The range of two int32 values can exceed int32; the pivots stay within
  // lo .. hi, so the arithmetic is done in 64 bits and narrowed at the end.
  const int64_t r = static_cast<int64_t>(hi) - lo;
  const int64_t p1 = lo + r / 2;
  return {static_cast<int32_t>(p1), static_cast<int32_t>(lo + r / 4),
          static_cast<int32_t>(p1 + r / 4)};
}

inline RangePivots<uint32_t> UIntPivots(const uint32_t* values, int n) {
  uint32_t lo = values[0], hi = values[0];
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, values[i]);
    hi = std::max(hi, values[i]);
  }
  const uint32_t r = hi - lo;
  const uint32_t p1 = lo + (r >> 1);
  return {p1, lo + (r >> 2), p1 + (r >> 2)};
}

}  // namespace foundation::index_sort_detail
