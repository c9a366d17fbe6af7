#pragma once
// Arrays that own heap items and carry one embedded default item, handed out
// for every bad index or unknown id/key, so callers never check first. The
// default item belongs to the array; a caller may change it, and only
// Uni::ClassArrayT resets it before each hand-out.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Uni {

namespace detail {

// Items of id arrays begin with an integer id: either a GetId() accessor or a
// public member m_nId.
template <typename T>
int ItemId(const T& item) {
  if constexpr (requires { item.GetId(); }) {
    return static_cast<int>(item.GetId());
  } else {
    return static_cast<int>(item.m_nId);
  }
}

// Owned items plus the default item; the shared core of the class arrays.
template <typename T>
class OwningArray {
 public:
  OwningArray() = default;
  virtual ~OwningArray() = default;
  OwningArray(const OwningArray&) = delete;
  OwningArray& operator=(const OwningArray&) = delete;

  int GetCount() const { return static_cast<int>(m_items.size()); }
  int GetSize() const { return GetCount(); }
  bool IsEmpty() const { return m_items.empty(); }
  bool IsValidIndex(int index) const {
    return index >= 0 && index < GetCount() && m_items[static_cast<size_t>(index)] != nullptr;
  }

  // Takes ownership of `item` and appends it; returns its index, -1 for a
  // null item.
  int Add(std::unique_ptr<T> item) {
    if (!item) return -1;
    m_items.push_back(std::move(item));
    return GetCount() - 1;
  }
  int Add(T* item) { return Add(std::unique_ptr<T>(item)); }
  // Appends a new item built from `args`; returns it.
  template <typename... Args>
  T& AddNew(Args&&... args) {
    m_items.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return *m_items.back();
  }
  // Deletes the item at `index`; a bad index changes nothing.
  void RemoveAt(int index) {
    if (index >= 0 && index < GetCount()) m_items.erase(m_items.begin() + index);
  }
  // Deletes every item.
  void RemoveAll() { m_items.clear(); }

  // The owned items in order, for sorting and iteration.
  std::vector<std::unique_ptr<T>>& Items() { return m_items; }
  const std::vector<std::unique_ptr<T>>& Items() const { return m_items; }

 protected:
  T& Default() { return m_default; }
  T* ItemPtr(int index) const {
    return IsValidIndex(index) ? m_items[static_cast<size_t>(index)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<T>> m_items;
  T m_default{};
};

}  // namespace detail

// Owned items; a bad index yields the default item.
template <typename T>
class BasicClassArrayT : public detail::OwningArray<T> {
 public:
  T& GetDefaultItem() { return this->Default(); }
  // The item at `index`, or the default item.
  T& GetAt(int index) {
    T* item = this->ItemPtr(index);
    return item ? *item : GetDefaultItem();
  }
  T& operator[](int index) { return GetAt(index); }
};

// Owned items that begin with an integer id (GetId() or m_nId).
template <typename T>
class ClassArrayIdT : public detail::OwningArray<T> {
 public:
  // The item handed out for a bad index or an unknown id.
  virtual T& GetDefaultItem() { return this->Default(); }
  // The item at `index`, or GetDefaultItem().
  T& GetAt(int index) {
    T* item = this->ItemPtr(index);
    return item ? *item : GetDefaultItem();
  }
  T& operator[](int index) { return GetAt(index); }
  // The first item whose id is `id`, or GetDefaultItem().
  T& GetById(int id) {
    for (auto& item : this->Items()) {
      if (item && detail::ItemId(*item) == id) return *item;
    }
    return GetDefaultItem();
  }
  // Index of the first item whose id is `id`, -1 when absent.
  int FindIndexById(int id) const {
    const auto& items = this->Items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] && detail::ItemId(*items[i]) == id) return static_cast<int>(i);
    }
    return -1;
  }
};

// As ClassArrayIdT; the default item is reset to a freshly built T every
// time it is handed out, so a caller's changes to it never last.
template <typename T>
class ClassArrayT : public ClassArrayIdT<T> {
 public:
  T& GetDefaultItem() override {
    T& item = this->Default();
    item = T{};
    return item;
  }
};

}  // namespace Uni

namespace foundation {

// Owned items (unique pointers) with an embedded default item.
template <typename T>
class ClassVector : public Uni::detail::OwningArray<T> {
 public:
  virtual T& GetDefaultItem() { return this->Default(); }
  // The item at `index`, or GetDefaultItem().
  T& GetAt(int index) {
    T* item = this->ItemPtr(index);
    return item ? *item : GetDefaultItem();
  }
  T& operator[](int index) { return GetAt(index); }
};

namespace detail {
// Items of key vectors begin with their key: a GetKey() accessor or a public
// member m_key.
template <typename T>
decltype(auto) ItemKey(const T& item) {
  if constexpr (requires { item.GetKey(); }) {
    return item.GetKey();
  } else {
    return (item.m_key);
  }
}
}  // namespace detail

// Owned items that begin with a key of type K.
template <typename K, typename T>
class KeyVector : public ClassVector<T> {
 public:
  // The item with `key` added last (the search runs from the last item to
  // the first), or GetDefaultItem().
  T& Find(const K& key) {
    auto& items = this->Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (*it && static_cast<K>(detail::ItemKey(**it)) == key) return **it;
    }
    return this->GetDefaultItem();
  }
};

}  // namespace foundation
