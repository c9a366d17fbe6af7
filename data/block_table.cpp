// The block tables of the record store: which record holds each block, the
// search for free blocks, the lookup of a record's first block and the
// clearing of leftover copies of a record.
#include <algorithm>
#include <utility>
#include <vector>

#include "data/record_store.h"
#include "data/var_data.h"

namespace data {
namespace {

// Tables grow in steps of this many entries.
constexpr size_t kTableStep = 1024;
// The file is read this many blocks (1 MB) at a time when the tables are
// built; a window holds the largest record a count byte can announce.
constexpr int32_t kBuildWindow = 4096;
static_assert(kBuildWindow > 255);
// The table entry of a block in use that belongs to no whole record: never
// free, never a record.
constexpr int32_t kDamagedId = -1;
// Ids below this are indexed in a vector (they count up from 1); larger
// ones only come from damaged files.
constexpr int32_t kDenseIdLimit = 1 << 22;

size_t RoundUpToStep(size_t n) { return (n + kTableStep - 1) / kTableStep * kTableStep; }

}  // namespace

void CVarBase::InvalidateTables() {
  tablesValid_ = false;
  tableIds_.clear();
  tableTypes_.clear();
  firstBlockById_.clear();
  firstBlockByLargeId_.clear();
  idClashes_.clear();
  duplicates_.clear();
  tableStampKnown_ = false;
  firstFreeHint_ = 1;
  maxId_ = 0;
}

int32_t CVarBase::FirstBlockOf(int32_t id) const {
  if (id <= 0) return 0;
  if (id < kDenseIdLimit) {
    return static_cast<size_t>(id) < firstBlockById_.size() ? firstBlockById_[id] : 0;
  }
  const auto it = firstBlockByLargeId_.find(id);
  return it == firstBlockByLargeId_.end() ? 0 : it->second;
}

void CVarBase::SetFirstBlockOf(int32_t id, int32_t block) {
  if (id <= 0) return;
  if (id < kDenseIdLimit) {
    if (static_cast<size_t>(id) >= firstBlockById_.size()) {
      if (block == 0) return;
      firstBlockById_.resize(
          std::max<size_t>(static_cast<size_t>(id) + 1, firstBlockById_.size() * 2), 0);
    }
    firstBlockById_[id] = block;
  } else if (block == 0) {
    firstBlockByLargeId_.erase(id);
  } else {
    firstBlockByLargeId_[id] = block;
  }
}

int32_t CVarBase::FirstBlockOf(int32_t id, int32_t type) const {
  const int32_t k = FirstBlockOf(id);
  if (k > 0 && static_cast<size_t>(k) < tableIds_.size() && tableIds_[k] == id &&
      tableTypes_[k] == static_cast<uint8_t>(type))
    return k;
  for (const IdClash& clash : idClashes_)
    if (clash.id == id && clash.type == type) return clash.first;
  return 0;
}

void CVarBase::NoteFirstBlock(int32_t id, int32_t type, int32_t block) {
  for (IdClash& clash : idClashes_) {
    if (clash.id == id && clash.type == type) {
      clash.first = block;
      return;
    }
  }
  // Only a record of the same type is a copy of the noted one; a record of
  // another type with the same id is kept beside it.
  const int32_t noted = FirstBlockOf(id);
  if (noted > 0 && noted != block && static_cast<size_t>(noted) < tableIds_.size() &&
      tableIds_[noted] == id && tableTypes_[noted] != static_cast<uint8_t>(type)) {
    idClashes_.push_back({id, type, block});
    return;
  }
  SetFirstBlockOf(id, block);
}

bool CVarBase::BuildBlockTable(RecordImages* images) {
  InvalidateTables();
  damagedBlocks_ = 0;
  if (!Open()) return false;
  if (GetBlockCount() == 0) {
    tablesValid_ = true;
    Close();
    return true;
  }
  // Under the header lock no record is inserted or moved meanwhile, so
  // every record is met in its place, and two copies of one id are a
  // leftover and its newer copy.
  // A header or range another process keeps (a write, a table build of
  // its own) is waited out within the operation's wait, like a walk's.
  uint8_t header[kBlockSize];
  if (!RetryWhileBusy([&] { return LockHeader(header); })) {
    Close();
    return false;
  }
  std::vector<std::pair<int32_t, int32_t>> leftovers;
  bool ok = ScanBlocks(leftovers, images);
  if (ok) {
    tablesValid_ = true;
    leftovers_.clear();
    if (damagedBlocks_ > 0 || !idClashes_.empty() || !duplicates_.empty()) damageSeen_ = true;
    // Grows and inserts wait for the header lock held here, so a copy with
    // fewer blocks than the kept one that still holds the whole record is
    // older. A record with a duplicate copy is damage and keeps all its
    // copies.
    std::erase_if(leftovers, [this](const std::pair<int32_t, int32_t>& leftover) {
      return HasDuplicateCopy(leftover.second, tableTypes_[leftover.first]);
    });
    for (const auto& [first, id] : leftovers) {
      const int32_t type = tableTypes_[first];
      const int32_t count = WholeCopyAt(first, id, type);
      const int32_t kept = FirstBlockOf(id, type);
      if (count == 0 || kept == 0) continue;
      NoteLeftover({first, id, type, count, kept, WholeCopyAt(kept, id, type)});
      // The kept copy may not have reached the disk yet (its writer died
      // before its sync): it is synced before the older one is cleared.
      keptCopyUnsynced_ = true;
    }
    tableStampKnown_ = ReadStamp(fd_, tableStamp_);
  }
  ok = UnlockHeader(header, false) && ok;
  // The older copies go once the header is let go, as at an open: the sync
  // before the clear and the one after it run with no range of the book
  // locked, so a slow disk never keeps another program's walk, load or
  // insert waiting. Each clear takes the record's lock and clears only
  // while the place still holds the older copy beside the kept one. The
  // clear is tried once: a leftover that stays (its range locked, the sync
  // failed, or a caller holds the header and so the build may not sync) is
  // harmless, since walks of every program step over it, and goes at a
  // later operation before its record is rewritten.
  if (ok && headerLockCount_ == 0 && !leftovers_.empty()) ClearLeftoversNow();
  Close();
  if (!ok) {
    InvalidateTables();
    return false;
  }
  if (images) {
    images->KeepOnly([this](int32_t id, int32_t type) { return FirstBlockOf(id, type); });
  }
  firstFreeHint_ = 1;
  while (static_cast<size_t>(firstFreeHint_) < tableIds_.size() && tableIds_[firstFreeHint_] != 0)
    ++firstFreeHint_;
  return true;
}

bool CVarBase::ScanBlocks(std::vector<std::pair<int32_t, int32_t>>& leftovers,
                          RecordImages* images) {
  const int32_t blocks = GetBlockCount();
  tableIds_.assign(RoundUpToStep(static_cast<size_t>(blocks)), 0);
  tableTypes_.assign(tableIds_.size(), 0);
  // No larger than the file: a small book is scanned without a megabyte to clear.
  std::vector<uint8_t> window(static_cast<size_t>(std::min(kBuildWindow, blocks)) * kBlockSize);
  int32_t k = 1;
  while (k < blocks) {
    const int32_t first = k;
    const int32_t n = std::min(kBuildWindow, blocks - first);
    if (!RetryWhileBusy([&] { return LockBlocks(first, n); })) return false;
    bool ok = RawRead(static_cast<uint64_t>(first) * kBlockSize, window.data(),
                      static_cast<size_t>(n) * kBlockSize, nullptr);
    ok = UnlockBlocks(first, n) && ok;
    if (!ok) return false;
    const int32_t end = first + n;
    while (k < end) {
      const uint8_t* block = window.data() + static_cast<size_t>(k - first) * kBlockSize;
      if (block[kInUseByte] == 0) {
        ++k;
        continue;
      }
      const int32_t count = WholeRecordBlocks(block, end - k);
      if (count == 0) {
        // A record start that runs past the window is read again whole
        // with the next window.
        if (k > first && end < blocks && block[kIndexByte] == 0 && block[kCountByte] > end - k &&
            block[kCountByte] <= blocks - k)
          break;
        tableIds_[k] = kDamagedId;
        ++damagedBlocks_;
        ++k;
        continue;
      }
      const int32_t id = GetInt32(block + kIdOffset);
      const int32_t type = block[kTypeByte];
      const int32_t met = FirstBlockOf(id, type);
      // Of two copies of one record the one with more blocks is the newer,
      // wherever it lies: a grow always adds blocks, and while the book is
      // held alone it may write the new copy below the old one. A second
      // copy of the same count is a damaged id, another record that must
      // not be cleared as a leftover.
      const int32_t metCount = met != 0 ? WholeCopyAt(met, id, type) : 0;
      const bool duplicate = met != 0 && metCount == count;
      const bool newer = met == 0 || metCount < count;
      if (met != 0 && !duplicate) leftovers.emplace_back(newer ? met : k, id);
      std::fill_n(tableIds_.begin() + k, count, id);
      std::fill_n(tableTypes_.begin() + k, count, block[kTypeByte]);
      if (duplicate) {
        duplicates_.push_back({id, type, k});
      } else if (newer) {
        NoteFirstBlock(id, type, k);
      }
      maxId_ = std::max(maxId_, id);
      if (images && images->Wants(block[kTypeByte])) images->Add(block[kTypeByte], k, block, count);
      k += count;
    }
  }
  return true;
}

void CVarBase::SetTableEntries(int32_t first, int32_t count, int32_t id, int32_t type) {
  if (!tablesValid_ || first < 1 || count <= 0) return;
  const size_t end = static_cast<size_t>(first) + static_cast<size_t>(count);
  if (end > tableIds_.size()) {
    tableIds_.resize(RoundUpToStep(end), 0);
    tableTypes_.resize(tableIds_.size(), 0);
  }
  if (id == 0) {
    const int32_t held = tableIds_[first];
    if (held > 0 && FirstBlockOf(held) == first) SetFirstBlockOf(held, 0);
    std::erase_if(idClashes_, [first](const IdClash& clash) { return clash.first == first; });
    std::erase_if(duplicates_, [first](const IdClash& copy) { return copy.first == first; });
  }
  for (size_t k = static_cast<size_t>(first); k < end; ++k) {
    tableIds_[k] = id;
    tableTypes_[k] = static_cast<uint8_t>(id != 0 ? type : 0);
  }
  if (id != 0) {
    NoteFirstBlock(id, type, first);
    maxId_ = std::max(maxId_, id);
    if (first == firstFreeHint_) {
      while (static_cast<size_t>(firstFreeHint_) < tableIds_.size() &&
             tableIds_[firstFreeHint_] != 0)
        ++firstFreeHint_;
    }
  } else {
    firstFreeHint_ = std::min(firstFreeHint_, first);
  }
}

bool CVarBase::HasDuplicateCopy(int32_t id, int32_t type) const {
  return std::any_of(duplicates_.begin(), duplicates_.end(),
                     [&](const IdClash& copy) { return copy.id == id && copy.type == type; });
}

int32_t CVarBase::FindRecordBlock(int32_t id, int32_t type) {
  const int32_t k = FirstBlockOf(id, type);
  if (k > 0 && static_cast<size_t>(k) < tableIds_.size() && tableIds_[k] == id &&
      tableTypes_[k] == static_cast<uint8_t>(type))
    return k;
  return 0;
}

int32_t CVarBase::FindFreeBlocks(int32_t n, int32_t from) {
  const int32_t endOfFile = GetBlockCount();
  if (!tablesValid_ && !BuildBlockTable()) return endOfFile;
  const int32_t limit =
      static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(endOfFile), tableIds_.size()));
  // First fit. Blocks below the hint are all held, so the search starts
  // there and finds the same run as a search from block 1.
  int32_t runStart = 0;
  int32_t runLength = 0;
  int32_t candidate = 0;
  for (int32_t i = std::max({firstFreeHint_, from, 1});; ++i) {
    if (static_cast<int64_t>(i) + n >= limit) return std::max(endOfFile, from);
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
    return std::max(endOfFile, from);
  }
  return candidate;
}

}  // namespace data
