#pragma once
// Arrays of 32-bit values with find and sort helpers. CDWordArray is the
// plain array; CMyDWordArray adds linear and binary search, an unsigned sort
// and removal by value.

#include <cstdint>
#include <vector>

namespace foundation {

using CDWordArray = std::vector<uint32_t>;

class CMyDWordArray : public std::vector<uint32_t> {
 public:
  using std::vector<uint32_t>::vector;

  int GetCount() const { return static_cast<int>(size()); }
  // The element at `index`, 0 outside 0 .. count-1.
  uint32_t GetAt(int index) const;
  // Appends `value`; returns its index.
  int Add(uint32_t value);
  // Index of the first element equal to `value`, -1 when absent.
  int Find(uint32_t value) const;
  // Binary search in an array sorted ascending (unsigned): the index of an
  // element equal to `value`, -1 when absent or the array is empty.
  int FindSorted(uint32_t value) const;
  // Sorts ascending as unsigned values through the unsigned index sort;
  // unchanged with fewer than two elements or when memory runs out.
  void Sort();
  // Removes every element equal to `value`, keeping the order of the rest.
  void RemoveValue(uint32_t value);
  void Clear() { clear(); }
};

}  // namespace foundation
