/*
 * Keeps small collections, largely as parallel vectors in which position i of one belongs to
 * position i of the other, and finds keys by scanning from the front. Reads by index are
 * bounds-checked and answer 0 or the empty text, so a failed search's -1 can be passed straight
 * on. Appending and sorting must treat both vectors alike or the pairs come apart. The id map also
 * remembers the last key it searched for, and sorting or clearing resets that memory.
 */
#include "foundation/containers_small.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "foundation/index_sort.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"

namespace foundation {

namespace {

template <typename T>
T ValueAt(const std::vector<T>& values, int index) {
  return index >= 0 && static_cast<size_t>(index) < values.size()
             ? values[static_cast<size_t>(index)]
             : T{};
}

// value + amount, held at the 32-bit limits: a sum that does not fit stays
// at the limit instead of turning into a number of the other sign.
int32_t AddSaturated(int32_t value, int32_t amount) {
  // The sum is formed in 64 bits so that it cannot overflow before the clamp: 2147483647 + 1
  // becomes 2147483648 and is held at 2147483647.
  const int64_t sum = static_cast<int64_t>(value) + amount;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- CIntMap

bool CIntMap::Add(int key, int value) {
  m_keys.push_back(key);
  m_values.push_back(value);
  return true;
}

int CIntMap::Lookup(int key) const {
  for (size_t i = 0; i < m_keys.size(); ++i) {
    if (m_keys[i] == key) return ValueAt(m_values, static_cast<int>(i));
  }
  return 0;
}

int CIntMap::GetValueAt(int index) const { return ValueAt(m_values, index); }
int CIntMap::GetKeyAt(int index) const { return ValueAt(m_keys, index); }

void CIntMap::RemoveAll() {
  m_keys.clear();
  m_values.clear();
}

// ---- CIdValueMap

int CIdValueMap::IndexOf(int key) {
  // A miss is stored as index -1 and is never served from the cache, so a key appended right after
  // a miss is found by the next search. A cached hit stays right while entries are only appended;
  // code that reorders or removes entries must reset m_cacheIndex.
  if (key == m_cacheKey && m_cacheIndex >= 0) return m_cacheIndex;
  m_cacheKey = key;
  m_cacheIndex = m_keys.Find(static_cast<uint32_t>(key));
  return m_cacheIndex;
}

int CIdValueMap::Lookup(int key) {
  const int index = IndexOf(key);
  return index < 0 ? 0 : ValueAt(m_values, index);
}

void CIdValueMap::SetValue(int key, int value) {
  const int index = IndexOf(key);
  if (index >= 0 && static_cast<size_t>(index) < m_values.size()) {
    m_values[static_cast<size_t>(index)] = value;
    return;
  }
  m_keys.Add(static_cast<uint32_t>(key));
  m_values.push_back(value);
}

void CIdValueMap::AddToValue(int key, int amount) {
  const int index = IndexOf(key);
  if (index >= 0 && static_cast<size_t>(index) < m_values.size()) {
    int32_t& value = m_values[static_cast<size_t>(index)];
    value = AddSaturated(value, amount);
    return;
  }
  m_keys.Add(static_cast<uint32_t>(key));
  m_values.push_back(amount);
}

int CIdValueMap::GetValueAt(int index) const { return ValueAt(m_values, index); }
int CIdValueMap::GetKeyAt(int index) const { return static_cast<int>(m_keys.GetAt(index)); }

int64_t CIdValueMap::GetTotal() const {
  int64_t total = 0;
  for (int32_t v : m_values) total += v;
  return total;
}

void CIdValueMap::SortByValueDescending() {
  // The positions are about to change, so a remembered index could point to another key's value.
  m_cacheIndex = -1;
  if (m_keys.size() < 2) return;
  try {
    const std::vector<int> perm =
        SortIntIndexes(m_values.data(), static_cast<int>(m_values.size()));
    if (perm.empty()) return;
    const CMyDWordArray keys = m_keys;
    const std::vector<int32_t> values = m_values;
    const size_t n = perm.size();
    for (size_t i = 0; i < n; ++i) {
      // The permutation runs from smallest to largest and is read from its end. Values 5, 9, 2
      // give the permutation 2, 0, 1; the slots are filled from 1, 0, 2 and hold 9, 5, 2.
      const size_t from = static_cast<size_t>(perm[n - 1 - i]);
      m_keys[i] = keys[from];
      m_values[i] = values[from];
    }
  } catch (const std::bad_alloc&) {
    // Nothing was moved yet: the order stays.
  }
}

void CIdValueMap::SortByKey(bool ascending) {
  m_cacheIndex = -1;
  const size_t n = std::min(m_keys.size(), m_values.size());
  // The bound is written as i + 1 < n because n is unsigned: for an empty map n - 1 would wrap to
  // a huge number.
  for (size_t i = 0; i + 1 < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      // Keys are stored unsigned, and the cast back restores their sign: -1 is held as 4294967295
      // but sorts before 0 when ascending.
      const int ki = static_cast<int>(m_keys[i]);
      const int kj = static_cast<int>(m_keys[j]);
      if (ascending ? kj < ki : ki < kj) {
        std::swap(m_keys[i], m_keys[j]);
        std::swap(m_values[i], m_values[j]);
      }
    }
  }
}

void CIdValueMap::RemoveAll() {
  m_keys.clear();
  m_values.clear();
  m_cacheKey = 0;
  m_cacheIndex = -1;
}

// ---- CIdStringList

int CIdStringList::Add(uint32_t id, std::string text) {
  m_texts.push_back(std::move(text));
  // The text is already in, so size() - 1 is the index the new id must get. With 3 texts and only
  // 1 earlier id, the ids are padded with a 0 to length 2 before the new one lands at index 2.
  m_ids.resize(m_texts.size() - 1);  // ids stay parallel to texts
  m_ids.push_back(id);
  return GetCount() - 1;
}

std::string CIdStringList::GetTextById(uint32_t id) const {
  // An absent id gives -1, which the bounds check turns into the empty text.
  return GetStringArrayItem(m_texts, m_ids.Find(id));
}

int CIdStringList::FindText(std::string_view text) const {
  for (size_t i = 0; i < m_texts.size(); ++i) {
    if (platform::EqualsNoCase(m_texts[i], text)) return static_cast<int>(i);
  }
  return -1;
}

void CIdStringList::SortByText() {
  if (m_texts.size() < 2) return;
  try {
    CStringArray keys = m_texts;
    // Only the sort keys are transliterated; the stored texts keep their accents.
    for (std::string& key : keys) TransliterateAccents(key);
    const std::vector<int> perm = SortTextIndexes(keys);
    if (perm.empty()) return;
    const CStringArray texts = m_texts;
    const CMyDWordArray ids = m_ids;
    // The ids are gathered in a separate list as long as the texts, so a short id list comes out
    // at full length with 0 in the gaps.
    CMyDWordArray sortedIds(texts.size(), 0);
    for (size_t i = 0; i < perm.size(); ++i) {
      const int from = perm[i];
      m_texts[i] = texts[static_cast<size_t>(from)];
      sortedIds[i] = ids.GetAt(from);
    }
    m_ids = std::move(sortedIds);
  } catch (const std::bad_alloc&) {
    // Copies are made before anything moves: the order stays.
  }
}

void CIdStringList::RemoveAll() {
  m_texts.clear();
  m_ids.clear();
}

// ---- CStringPtrList

int CStringPtrList::Add(std::string_view text) {
  try {
    // Both the heap copy and the growth of the vector can throw, and in either case the list keeps
    // its old content.
    m_texts.push_back(std::make_unique<std::string>(text));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return GetCount() - 1;
}

std::string CStringPtrList::GetAt(int index) const {
  if (index < 0 || index >= GetCount() || !m_texts[static_cast<size_t>(index)]) return {};
  return *m_texts[static_cast<size_t>(index)];
}

// ---- CStringIntTable

void CStringIntTable::SetValue(std::string_view key, int value) {
  // The search ignores case, so "Rent" and "RENT" share one entry, which keeps the spelling it was
  // first added with.
  const int index = m_keys.Find(key);
  if (index >= 0) {
    m_values[static_cast<size_t>(index)] = value;
    return;
  }
  m_keys.Add(std::string(key));
  m_values.push_back(value);
}

void CStringIntTable::AddToValue(std::string_view key, int amount) {
  const int index = m_keys.Find(key);
  if (index >= 0) {
    int32_t& v = m_values[static_cast<size_t>(index)];
    v = AddSaturated(v, amount);
    return;
  }
  m_keys.Add(std::string(key));
  m_values.push_back(amount);
}

int CStringIntTable::GetValue(std::string_view key) const {
  return ValueAt(m_values, m_keys.Find(key));
}

int CStringIntTable::GetValueAt(int index) const { return ValueAt(m_values, index); }

}  // namespace foundation
