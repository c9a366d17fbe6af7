#pragma once
// Small purpose-built collections: parallel key/value lists that answer an
// unknown key or a bad index with 0 or the empty text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/containers_dword.h"
#include "foundation/containers_string.h"

namespace foundation {

// int keys to int values; keys may repeat, lookups take the first.
class CIntMap {
 public:
  // Appends the pair; always true.
  bool Add(int key, int value);
  // The value of the first equal key, 0 when absent.
  int Lookup(int key) const;
  // The value at `index`, 0 outside 0 .. count-1.
  int GetValueAt(int index) const;
  int GetKeyAt(int index) const;
  int GetCount() const { return static_cast<int>(m_keys.size()); }
  void RemoveAll();

 private:
  std::vector<int> m_keys;
  std::vector<int> m_values;
};

// Ids with a signed 32-bit amount each, with a one-entry lookup cache.
class CIdValueMap {
 public:
  CIdValueMap() = default;
  // The value of `key`, 0 when absent (the map stays unchanged).
  int Lookup(int key);
  // Replaces the value of `key`, or appends key and value.
  void SetValue(int key, int value);
  // Adds `amount` to the value of `key`, appending the key with the amount
  // when absent. A sum beyond the 32-bit range stays at its limit.
  void AddToValue(int key, int amount);
  // The value / key at `index`, 0 outside 0 .. count-1.
  int GetValueAt(int index) const;
  int GetKeyAt(int index) const;
  int GetCount() const { return m_keys.GetCount(); }
  // The sum of all values, in 64 bits so that many amounts cannot overflow.
  int64_t GetTotal() const;
  // Orders by value, largest first; equal values come out in the reverse of
  // the order the signed index sort gives them.
  void SortByValueDescending();
  // Orders by key (signed): ascending, or descending when `ascending` is
  // false.
  void SortByKey(bool ascending = true);
  void RemoveAll();

 private:
  int IndexOf(int key);

  int m_cacheKey = 0;
  int m_cacheIndex = -1;
  CMyDWordArray m_keys;
  std::vector<int32_t> m_values;
};

// Texts named by ids (parallel lists).
class CIdStringList {
 public:
  // Appends `text` with `id`; returns its index.
  int Add(uint32_t id, std::string text);
  // The text of the first equal id, the empty text when the id is absent.
  std::string GetTextById(uint32_t id) const;
  // Index of the first text equal to `text` ignoring case, -1 when absent.
  int FindText(std::string_view text) const;
  // Orders texts (with their ids) by their accent-free forms, case-sensitive;
  // a missing id is taken as 0.
  void SortByText();
  std::string GetTextAt(int index) const { return GetStringArrayItem(m_texts, index); }
  uint32_t GetIdAt(int index) const { return m_ids.GetAt(index); }
  int GetCount() const { return static_cast<int>(m_texts.size()); }
  void RemoveAll();

 private:
  CStringArray m_texts;
  CMyDWordArray m_ids;
};

// Owned heap texts plus one text member whose meaning belongs to its user.
class CStringPtrList {
 public:
  // Appends a heap copy of `text`; its index, -1 (unchanged) when memory
  // runs out.
  int Add(std::string_view text);
  // A copy of the text at `index`, the empty text outside the list.
  std::string GetAt(int index) const;
  int GetCount() const { return static_cast<int>(m_texts.size()); }
  // Deletes every text and empties the list.
  void RemoveAll() { m_texts.clear(); }

  std::string m_strText;

 private:
  std::vector<std::unique_ptr<std::string>> m_texts;
};

// Texts (compared ignoring case) with an integer each.
class CStringIntTable {
 public:
  // Sets the integer of `key`, appending the key when absent.
  void SetValue(std::string_view key, int value);
  // Adds `amount` to the integer of `key`, appending the key when absent. A
  // sum beyond the 32-bit range stays at its limit.
  void AddToValue(std::string_view key, int amount);
  // The integer of `key`, 0 when absent.
  int GetValue(std::string_view key) const;
  std::string GetKeyAt(int index) const { return m_keys.GetAt(index); }
  int GetValueAt(int index) const;
  int GetCount() const { return m_keys.GetCount(); }

 private:
  CMyStringArray m_keys;
  std::vector<int32_t> m_values;
};

}  // namespace foundation
