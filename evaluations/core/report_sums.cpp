/*
 * Keeps keys and sums in two parallel vectors, where equal indexes belong together. Add, Lookup
 * and Contains search the keys from the front, so their cost grows with the number of different
 * keys.
 */
#include "evaluations/core/report_sums.h"

#include <algorithm>
#include <numeric>

#include "data/account_cache.h"

namespace evaluations {

// The key must not be present yet; Add checks this before it calls here.
void ReportSums::Append(int32_t key, int64_t amount) {
  keys_.push_back(key);
  values_.push_back(amount);
}

int64_t ReportSums::Lookup(int32_t key) const {
  const int index = IndexOf(key);
  return index >= 0 ? values_[static_cast<size_t>(index)] : 0;
}

void ReportSums::SortByKey(bool ascending) {
  // Sorts indexes instead of the keys, then rebuilds both vectors in that order: keys 30, 10, 20
  // with sums 5, 7, 9 give the order 1, 2, 0 and so 10, 20, 30 with 7, 9, 5.
  std::vector<size_t> order(keys_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return ascending ? keys_[a] < keys_[b] : keys_[a] > keys_[b];
  });
  std::vector<int32_t> keys;
  std::vector<int64_t> values;
  keys.reserve(order.size());
  values.reserve(order.size());
  for (const size_t i : order) {
    keys.push_back(keys_[i]);
    values.push_back(values_[i]);
  }
  keys_ = std::move(keys);
  values_ = std::move(values);
}

void ReportSums::MergeByAccountGroup() { data::MergeAccountsByGroup(keys_, values_); }

int64_t ReportSums::Total() const {
  return std::accumulate(values_.begin(), values_.end(), int64_t{0});
}

}  // namespace evaluations
