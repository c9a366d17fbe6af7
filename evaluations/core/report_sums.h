#pragma once
// ReportSums: amounts in cents summed per integer key (an account number or
// a VAT rate), in the order the keys first came, in 64 bits so that no sum
// of a report can overflow.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace evaluations {

class ReportSums {
 public:
  // Adds `amount` under `key`, appending the key when it is new. Inline:
  // sums over a whole book call it a few times per booking.
  void Add(int32_t key, int64_t amount) {
    const int index = IndexOf(key);
    if (index < 0) {
      Append(key, amount);
      return;
    }
    values_[static_cast<size_t>(index)] += amount;
  }
  // The sum under `key`, 0 when the key is absent.
  int64_t Lookup(int32_t key) const;
  bool Contains(int32_t key) const { return IndexOf(key) >= 0; }
  // Orders the keys (with their sums): ascending, or descending when
  // `ascending` is false.
  void SortByKey(bool ascending = true);
  // Merges the sums of accounts of one account group (see
  // data::MergeAccountsByGroup): the first account of a group in the
  // current order takes the sums of the later ones, which are removed.
  void MergeByAccountGroup();
  // The sum of all values.
  int64_t Total() const;

  int Count() const { return static_cast<int>(keys_.size()); }
  bool IsEmpty() const { return keys_.empty(); }
  int32_t KeyAt(int index) const { return keys_[static_cast<size_t>(index)]; }
  int64_t ValueAt(int index) const { return values_[static_cast<size_t>(index)]; }

 private:
  int IndexOf(int32_t key) const {
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (keys_[i] == key) return static_cast<int>(i);
    }
    return -1;
  }
  void Append(int32_t key, int64_t amount);

  std::vector<int32_t> keys_;
  std::vector<int64_t> values_;
};

}  // namespace evaluations
