// The block tables of the record store: which record holds each block, the
// search for free blocks and the lookup of a record's first block.
#include <algorithm>
#include <vector>

#include "data/record_store.h"

namespace data {
namespace {

// Tables grow in steps of this many entries.
constexpr size_t kTableStep = 1024;
// The file is read this many blocks at a time when the tables are built.
constexpr int32_t kBuildWindow = 1024;

size_t RoundUpToStep(size_t n) { return (n + kTableStep - 1) / kTableStep * kTableStep; }

}  // namespace

void CVarBase::InvalidateTables() {
  tablesValid_ = false;
  tableIds_.clear();
  tableTypes_.clear();
  firstBlockById_.clear();
  firstFreeHint_ = 1;
}

bool CVarBase::BuildBlockTable() {
  InvalidateTables();
  if (!Open()) return false;
  const int32_t blocks = GetBlockCount();
  tableIds_.assign(RoundUpToStep(static_cast<size_t>(blocks)), 0);
  tableTypes_.assign(tableIds_.size(), 0);
  std::vector<uint8_t> window(static_cast<size_t>(kBuildWindow) * kBlockSize);
  bool ok = true;
  for (int32_t first = 0; ok && first < blocks; first += kBuildWindow) {
    const int32_t n = std::min(kBuildWindow, blocks - first);
    ok = ReadBlocks(first, n, window.data());
    for (int32_t i = 0; ok && i < n; ++i) {
      const uint8_t* block = window.data() + static_cast<size_t>(i) * kBlockSize;
      const int32_t k = first + i;
      if (k == 0) {
        tableIds_[0] = GetInt32(block + kHeaderNextIdOffset);
        continue;
      }
      if (block[kInUseByte] == 0) continue;
      const int32_t id = GetInt32(block + kIdOffset);
      tableIds_[k] = id;
      tableTypes_[k] = block[kTypeByte];
      if (id != 0) firstBlockById_.try_emplace(id, k);
    }
  }
  Close();
  if (!ok) {
    InvalidateTables();
    return false;
  }
  firstFreeHint_ = 1;
  while (static_cast<size_t>(firstFreeHint_) < tableIds_.size() && tableIds_[firstFreeHint_] != 0)
    ++firstFreeHint_;
  tablesValid_ = true;
  return true;
}

void CVarBase::SetTableEntries(int32_t first, int32_t count, int32_t id, int32_t type) {
  if (!tablesValid_ || first < 1 || count <= 0) return;
  const size_t end = static_cast<size_t>(first) + static_cast<size_t>(count);
  if (end > tableIds_.size()) {
    tableIds_.resize(RoundUpToStep(end), 0);
    tableTypes_.resize(tableIds_.size(), 0);
  }
  for (size_t k = static_cast<size_t>(first); k < end; ++k) {
    tableIds_[k] = id;
    tableTypes_[k] = static_cast<uint8_t>(id != 0 ? type : 0);
  }
  if (id != 0) {
    auto [it, inserted] = firstBlockById_.try_emplace(id, first);
    if (!inserted && (it->second > first || tableIds_[it->second] != id)) it->second = first;
    if (first == firstFreeHint_) {
      while (static_cast<size_t>(firstFreeHint_) < tableIds_.size() &&
             tableIds_[firstFreeHint_] != 0)
        ++firstFreeHint_;
    }
  } else {
    firstFreeHint_ = std::min(firstFreeHint_, first);
  }
}

int32_t CVarBase::FindRecordBlock(int32_t id, int32_t type) {
  if (id == 0) return 0;
  const auto it = firstBlockById_.find(id);
  if (it != firstBlockById_.end()) {
    const int32_t k = it->second;
    // The index keeps the lowest block noted for each id; it may be stale
    // after blocks changed, so it is checked against the tables.
    if (k > 0 && static_cast<size_t>(k) < tableIds_.size() && tableIds_[k] == id &&
        tableTypes_[k] == static_cast<uint8_t>(type))
      return k;
  }
  for (size_t k = 1; k < tableIds_.size(); ++k) {
    if (tableIds_[k] == id && tableTypes_[k] == static_cast<uint8_t>(type)) {
      firstBlockById_[id] = static_cast<int32_t>(k);
      return static_cast<int32_t>(k);
    }
  }
  return 0;
}

int32_t CVarBase::FindFreeBlocks(int32_t n) {
  const int32_t endOfFile = GetBlockCount();
  if (!tablesValid_ && !BuildBlockTable()) return endOfFile;
  const int32_t limit =
      static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(endOfFile), tableIds_.size()));
  // First fit. Blocks below the hint are all held, so the search starts
  // there and finds the same run as a search from block 1.
  int32_t runStart = 0;
  int32_t runLength = 0;
  int32_t candidate = 0;
  for (int32_t i = std::max(firstFreeHint_, 1);; ++i) {
    if (static_cast<int64_t>(i) + n >= limit) return endOfFile;
    if (tableIds_[i] == 0) {
      if (runLength == 0) runStart = i;
      if (++runLength >= n) {
        candidate = runStart;
        break;
      }
    } else {
      runLength = 0;
    }
  }
  // The tables may be stale when another process wrote meanwhile.
  std::vector<uint8_t> check(static_cast<size_t>(n) * kBlockSize);
  bool free = ReadBlocks(candidate, n, check.data());
  for (int32_t i = 0; free && i < n; ++i)
    if (check[static_cast<size_t>(i) * kBlockSize + kInUseByte] != 0) free = false;
  if (!free) {
    InvalidateTables();
    return endOfFile;
  }
  return candidate;
}

}  // namespace data
