#pragma once
// An ordered map that answers an unknown key with the default value given to
// its constructor. Text keys compare byte by byte, case-sensitively.

#include <map>
#include <utility>

namespace Uni {

template <typename K, typename V>
class MapT {
 public:
  explicit MapT(V defaultValue = V{}) : m_default(std::move(defaultValue)) {}
  virtual ~MapT() = default;

  // A copy of the value stored for `key`, or the default value.
  V GetValue(const K& key) const {
    auto it = m_map.find(key);
    return it == m_map.end() ? m_default : it->second;
  }
  // Inserts `key` or replaces its value.
  void SetValue(const K& key, V value) { m_map.insert_or_assign(key, std::move(value)); }
  bool HasKey(const K& key) const { return m_map.find(key) != m_map.end(); }
  // Removes `key`; an unknown key changes nothing.
  void RemoveKey(const K& key) { m_map.erase(key); }
  void RemoveAll() { m_map.clear(); }
  int GetCount() const { return static_cast<int>(m_map.size()); }
  const V& GetDefaultValue() const { return m_default; }

  // The entries in ascending key order.
  const std::map<K, V>& Items() const { return m_map; }

 private:
  std::map<K, V> m_map;
  V m_default;
};

}  // namespace Uni
