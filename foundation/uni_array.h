#pragma once
// Value arrays that never fail on a bad index: reading outside 0 .. count-1
// yields the array's default value (the zero value of the element type, the
// empty text for texts, or the default given to a ValueVector).

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Uni {

template <typename T>
class ArrayT {
 public:
  ArrayT() = default;
  virtual ~ArrayT() = default;
  ArrayT(const ArrayT&) = default;
  ArrayT& operator=(const ArrayT&) = default;
  ArrayT(ArrayT&&) noexcept = default;
  ArrayT& operator=(ArrayT&&) noexcept = default;

  int GetCount() const { return static_cast<int>(m_items.size()); }
  int GetSize() const { return GetCount(); }
  bool IsEmpty() const { return m_items.empty(); }
  bool IsValidIndex(int index) const { return index >= 0 && index < GetCount(); }

  // Appends `value`; returns its index (the count minus one).
  int Add(T value) {
    m_items.push_back(std::move(value));
    return GetCount() - 1;
  }
  // The element at `index`, or the zero value when the index is outside
  // 0 .. count-1.
  const T& GetAt(int index) const {
    return IsValidIndex(index) ? m_items[static_cast<size_t>(index)] : m_zero;
  }
  const T& operator[](int index) const { return GetAt(index); }
  // Replaces the element at `index`; a bad index changes nothing.
  void SetAt(int index, T value) {
    if (IsValidIndex(index)) m_items[static_cast<size_t>(index)] = std::move(value);
  }
  // Inserts before `index`, which is limited to 0 .. count.
  void InsertAt(int index, T value) {
    index = std::clamp(index, 0, GetCount());
    m_items.insert(m_items.begin() + index, std::move(value));
  }
  // Removes the element at `index`; a bad index changes nothing.
  void RemoveAt(int index) {
    if (IsValidIndex(index)) m_items.erase(m_items.begin() + index);
  }
  void RemoveAll() { m_items.clear(); }
  // Index of the first element equal to `value`, -1 when absent.
  int Find(const T& value) const {
    auto it = std::find(m_items.begin(), m_items.end(), value);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
  }

  std::vector<T>& Items() { return m_items; }
  const std::vector<T>& Items() const { return m_items; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<T> m_items;
  T m_zero{};
};

// Texts with the empty text as the value of every bad index.
class StringArray : public ArrayT<std::string> {
 public:
  StringArray() = default;
};

}  // namespace Uni

namespace foundation {

// Values with a default value of the owner's choosing, handed out for every
// bad index.
template <typename T>
class ValueVector {
 public:
  ValueVector() = default;
  explicit ValueVector(T defaultValue) : m_default(std::move(defaultValue)) {}
  virtual ~ValueVector() = default;

  // The value handed out for a bad index.
  virtual T& GetDefaultValue() { return m_default; }

  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsValidIndex(int index) const { return index >= 0 && index < GetCount(); }
  int Add(T value) {
    m_items.push_back(std::move(value));
    return GetCount() - 1;
  }
  // The element at `index`, or GetDefaultValue() for a bad index.
  T& GetAt(int index) {
    return IsValidIndex(index) ? m_items[static_cast<size_t>(index)] : GetDefaultValue();
  }
  void RemoveAt(int index) {
    if (IsValidIndex(index)) m_items.erase(m_items.begin() + index);
  }
  void RemoveAll() { m_items.clear(); }
  int Find(const T& value) const {
    auto it = std::find(m_items.begin(), m_items.end(), value);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
  }
  std::vector<T>& Items() { return m_items; }
  const std::vector<T>& Items() const { return m_items; }

 private:
  std::vector<T> m_items;
  T m_default{};
};

}  // namespace foundation
