#include "foundation/containers_dword.h"

#include <algorithm>
#include <new>

#include "foundation/index_sort.h"

namespace foundation {

uint32_t CMyDWordArray::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? (*this)[static_cast<size_t>(index)] : 0;
}

int CMyDWordArray::Add(uint32_t value) {
  push_back(value);
  return GetCount() - 1;
}

int CMyDWordArray::Find(uint32_t value) const {
  auto it = std::find(begin(), end(), value);
  return it == end() ? -1 : static_cast<int>(it - begin());
}

int CMyDWordArray::FindSorted(uint32_t value) const {
  if (empty()) return -1;
  int low = 0;
  int high = GetCount() - 1;
  // Narrow the range by halving while it holds more than three elements,
  // then scan what is left.
  while (low + 2 < high) {
    const int mid = (low + high) / 2;
    const uint32_t at = (*this)[static_cast<size_t>(mid)];
    if (at == value) return mid;
    if (at < value) {
      low = mid;
    } else {
      high = mid;
    }
  }
  for (int i = low; i <= high; ++i) {
    if ((*this)[static_cast<size_t>(i)] == value) return i;
  }
  return -1;
}

void CMyDWordArray::Sort() {
  if (size() < 2) return;
  try {
    const std::vector<int> perm = SortUIntIndexes(data(), GetCount());
    if (perm.empty()) return;
    const std::vector<uint32_t> copy(begin(), end());
    for (size_t i = 0; i < perm.size(); ++i) (*this)[i] = copy[static_cast<size_t>(perm[i])];
  } catch (const std::bad_alloc&) {
    // No copy, no change: the order stays as it was.
  }
}

void CMyDWordArray::RemoveValue(uint32_t value) { std::erase(*this, value); }

}  // namespace foundation
