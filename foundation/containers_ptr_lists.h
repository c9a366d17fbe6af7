#pragma once
// Lists of owned heap blocks: pairs of 32-bit halves of a 64-bit value (for
// example a file time), rectangles with a fallback rectangle for empty
// slots, and plain blocks.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/containers_dword.h"

namespace foundation {

struct PairItem {
  uint32_t low = 0;
  uint32_t high = 0;
  uint64_t Value() const { return (static_cast<uint64_t>(high) << 32) | low; }
};
using PairPtrArray = std::vector<std::unique_ptr<PairItem>>;

// A rectangle; right and bottom lie outside it.
struct RectItem {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct RectPtrArray {
  std::vector<std::unique_ptr<RectItem>> items;
  // Stands for every null element.
  RectItem fallback;
};

// Appends a new pair; its index, -1 (list unchanged) when memory runs out.
int AddPairToPtrArray(PairPtrArray& list, uint32_t low, uint32_t high);

// Fills `indexes` with the pair indexes in ascending order of their 64-bit
// values; among equal values the later pair comes first. A null element
// counts as 0.
void SortPairPtrArrayIndexes(const PairPtrArray& pairs, CDWordArray& indexes);

// Deletes every element and empties the list.
template <typename T>
void DeletePtrArrayItems(std::vector<std::unique_ptr<T>>& list) {
  list.clear();
}
inline void DeletePtrArrayItems(RectPtrArray& list) { list.items.clear(); }

// Appends a heap copy of `rect`; its index, -1 (list unchanged) when memory
// runs out.
int AddRectToPtrArray(RectPtrArray& list, const RectItem& rect);

// Index of the first rectangle containing (x, y), -1 when none; a null
// element is tested as the list's fallback rectangle.
int FindRectAtPoint(const RectPtrArray& list, int x, int y);

// Appends copies of all rectangles of `other` (its fallback for null ones).
void AppendRectPtrArray(RectPtrArray& list, const RectPtrArray& other);

}  // namespace foundation
