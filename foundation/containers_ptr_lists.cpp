/*
 * Appends to, sorts and searches vectors that own their elements through unique_ptr. Both single
 * appends go through one helper that reports failed allocation as -1. Slots may be null, so the
 * readers put a value in place of the block: 0 for a pair, the list's fallback for a rectangle.
 * Sorting fills an index list and leaves the pairs where they are.
 */
#include "foundation/containers_ptr_lists.h"

#include <new>

#include "foundation/index_sort_detail.h"

namespace foundation {

namespace {

template <typename T>
int AppendOwned(std::vector<std::unique_ptr<T>>& list, const T& value) {
  std::unique_ptr<T> item(new (std::nothrow) T(value));
  if (!item) return -1;
  // Growing the vector can still throw although the block exists; the unique_ptr then frees the
  // block.
  try {
    list.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int>(list.size()) - 1;
}

}  // namespace

int AddPairToPtrArray(PairPtrArray& list, uint32_t low, uint32_t high) {
  return AppendOwned(list, PairItem{low, high});
}

void SortPairPtrArrayIndexes(const PairPtrArray& pairs, CDWordArray& indexes) {
  indexes.clear();
  if (pairs.empty()) return;
  std::vector<int> perm(pairs.size());
  for (size_t i = 0; i < perm.size(); ++i) perm[i] = static_cast<int>(i);
  // The whole 64-bit value is compared, so the high half decides first: low 5, high 1 is
  // 4294967301 and sorts after low 9, high 0.
  auto value = [&](int i) -> uint64_t {
    const PairItem* p = pairs[static_cast<size_t>(i)].get();
    return p ? p->Value() : 0;
  };
  index_sort_detail::InsertionOrder(perm.data(), 0, static_cast<int>(perm.size()) - 1,
                                    [&](int a, int b) { return value(a) < value(b); });
  indexes.assign(perm.begin(), perm.end());
}

int AddRectToPtrArray(RectPtrArray& list, const RectItem& rect) {
  return AppendOwned(list.items, rect);
}

int FindRectAtPoint(const RectPtrArray& list, int x, int y) {
  for (size_t i = 0; i < list.items.size(); ++i) {
    const RectItem& r = list.items[i] ? *list.items[i] : list.fallback;
    if (r.Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

void AppendRectPtrArray(RectPtrArray& list, const RectPtrArray& other) {
  // Copy first so that appending a list to itself takes each rectangle once.
  std::vector<RectItem> copies;
  copies.reserve(other.items.size());
  for (const auto& r : other.items) copies.push_back(r ? *r : other.fallback);
  for (const RectItem& r : copies) AddRectToPtrArray(list, r);
}

}  // namespace foundation
