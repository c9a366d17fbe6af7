// The record base and its cursor over the records of one type.
#include "data/var_data.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "data/record_archive.h"
#include "data/record_store.h"

namespace data {

// The cursor reads the file in windows of this many blocks.
inline constexpr int32_t kCursorWindow = 1024;
static_assert(kCursorWindow >= static_cast<int32_t>(kMaxJoinedBlocks) + 14,
              "a window holds the largest record a block can announce (255 blocks)");

namespace {

// A set of record ids: a bitmap for the ids a book really has (they count up
// from 1), a hash set for the odd large id of a damaged file.
class VisitedIds {
 public:
  // Adds `id`; false when it was in the set already.
  bool Insert(int32_t id) {
    if (id >= 0 && id < kBitmapLimit) {
      const auto word = static_cast<size_t>(id) / 64;
      if (word >= bits_.size()) bits_.resize(std::max(word + 1, bits_.size() * 2), 0);
      const uint64_t mask = uint64_t{1} << (id % 64);
      if (bits_[word] & mask) return false;
      bits_[word] |= mask;
      return true;
    }
    return others_.insert(id).second;
  }

 private:
  static constexpr int32_t kBitmapLimit = 1 << 26;  // 8 MB of bits at most
  std::vector<uint64_t> bits_;
  std::unordered_set<int32_t> others_;
};

}  // namespace

struct CVarData::Cursor {
  // The store the loop opened; kept so that a loop ended by the destructor
  // closes the right store (virtual calls do not reach the subclass there).
  CVarBase* store = nullptr;
  std::vector<uint8_t> cache;
  int32_t endBlock = 0;     // blocks the loop reads (the file may grow)
  int32_t windowFirst = 0;  // first block held in the cache
  int32_t windowCount = 0;  // blocks held in the cache
  int32_t next = 1;         // next block to look at
  // The store's write count when the window was read: after a write of this
  // store the window is older than the file, and each record is read again
  // from the file before it is used.
  uint64_t generation = 0;
  bool damaged = false;
  // The header's next id when the loop began: a record with a smaller id
  // existed then. Past the noted end only such records are visited (a
  // record that grew moves to the end of the file), never new ones.
  int32_t firstNewId = 0;
  int32_t noted = 0;  // the number of blocks when the loop began
  // The last block read again because the window showed no whole record
  // there; each block is read again at most once per loop.
  int32_t rechecked = 0;
  // Ids already returned in this loop, for the object's type and the other
  // type: a record that grows moves to new blocks after its old place and
  // must not come back. A record of the other type with the same id (a
  // damaged id field) is no copy and is returned as well.
  VisitedIds visited[2];
};

CVarData::CVarData(int32_t recordType) : recordType_(recordType) {}

CVarData::~CVarData() { ReleaseStore(); }

CVarData::CVarData(const CVarData& other)
    : recordType_(other.recordType_),
      firstBlock_(other.firstBlock_),
      blockCount_(other.blockCount_),
      inUse_(other.inUse_),
      recordId_(other.recordId_),
      version_(other.version_) {}

CVarData& CVarData::operator=(const CVarData& other) {
  if (this == &other) return *this;
  recordType_ = other.recordType_;
  firstBlock_ = other.firstBlock_;
  blockCount_ = other.blockCount_;
  inUse_ = other.inUse_;
  recordId_ = other.recordId_;
  version_ = other.version_;
  return *this;
}

void CVarData::Reset() {
  ReleaseStore();
  firstBlock_ = 0;
  blockCount_ = 0;
  inUse_ = 0;
  recordId_ = 0;
  version_ = 0;
}

void CVarData::Serialize(CRecordArchive&) {}

CVarBase& CVarData::GetStore() const { return GetBookStore(); }

void CVarData::LoadFromBlocks(const uint8_t* blocks, int32_t n, int32_t first) {
  CRecordArchive ar(CRecordArchive::kLoad);
  ar.JoinBlocks(blocks, static_cast<size_t>(n));
  Serialize(ar);
  recordId_ = GetInt32(blocks + kIdOffset);
  inUse_ = 1;
  blockCount_ = n;
  firstBlock_ = first;
  version_ = readOnly_ ? kVersionNotForSaving : RecordVersion(blocks, n);
}

bool RecordImages::Wants(int32_t type) const {
  return std::find(types_.begin(), types_.end(), type) != types_.end();
}

void RecordImages::Add(int32_t type, int32_t first, const uint8_t* blocks, int32_t n) {
  entries_.push_back({type, GetInt32(blocks + kIdOffset), first, n,
                      std::vector<uint8_t>(blocks, blocks + static_cast<size_t>(n) * kBlockSize)});
}

void RecordImages::KeepOnly(const std::function<int32_t(int32_t, int32_t)>& firstBlockOf) {
  std::erase_if(entries_, [&](const Entry& e) { return firstBlockOf(e.id, e.type) != e.first; });
}

RecordSource RecordImages::Source() const {
  auto next = std::make_shared<size_t>(0);
  return [this, next](CVarData& record) {
    while (*next < entries_.size()) {
      const Entry& e = entries_[(*next)++];
      if (e.type != record.GetRecordType()) continue;
      record.LoadFromBlocks(e.blocks.data(), e.count, e.first);
      return true;
    }
    return false;
  };
}

int32_t CVarData::CurrentRecordStart(CVarBase& store, int32_t k) {
  // One read of every block a record covering `k` can span (a record has at
  // most 255 blocks), taken under one lock: another process's write is then
  // wholly in it or not at all, so a record rewritten or moved between two
  // reads is never taken for damage.
  constexpr int32_t kMaxRecordBlocks = 255;
  const int32_t from = std::max<int32_t>(1, k - (kMaxRecordBlocks - 1));
  const int32_t count = k - from + kMaxRecordBlocks;
  std::vector<uint8_t> span(static_cast<size_t>(count) * kBlockSize);
  int32_t present = 0;
  if (!store.ReadBlocks(from, count, span.data(), &present)) return kStartUnread;
  if (present <= k - from) return 0;
  const uint8_t* block = span.data() + static_cast<size_t>(k - from) * kBlockSize;
  if (block[kInUseByte] == 0) return -1;
  const int32_t index = block[kIndexByte];
  const int32_t blocks = block[kCountByte];
  if (index >= blocks || index >= k) return 0;
  const int32_t start = k - index;
  if (start - from + blocks > present) return 0;
  const uint8_t* run = span.data() + static_cast<size_t>(start - from) * kBlockSize;
  return WholeRecordBlocks(run, blocks) == blocks ? start : 0;
}

void CVarData::EndLoop(WalkEnd end) {
  if (!cursor_) return;
  CVarBase* store = cursor_->store;
  if (end == WalkEnd::kComplete && cursor_->damaged) end = WalkEnd::kDamaged;
  lastWalkEnd_ = end;
  lastWalkHeld_ = end == WalkEnd::kFailed && store->LastError() == CVarBase::Error::kLockBusy;
  cursor_.reset();
  --store->activeWalks_;
  if (end == WalkEnd::kDamaged) store->damageSeen_ = true;
  store->Close();
}

void CVarData::ReleaseStore() { EndLoop(WalkEnd::kComplete); }

bool CVarData::ReadNext() { return ReadNextWith(*this) != nullptr; }

CVarData* CVarData::ReadNextWith(CVarData& other) {
  if (!cursor_) {
    CVarBase& store = GetStore();
    auto cursor = std::make_unique<Cursor>();
    cursor->cache.assign(static_cast<size_t>(kCursorWindow) * kBlockSize, 0);
    lastWalkEnd_ = WalkEnd::kFailed;
    lastWalkHeld_ = false;
    if (!store.Open()) {
      lastWalkHeld_ = store.LastError() == CVarBase::Error::kLockBusy;
      return nullptr;
    }
    // Tables that know every copy another program left of a record let
    // the walk show the newer one (IsOlderCopy); they are built anew when
    // another program changed the book since.
    if (!store.TablesMatchFile() && !store.BuildBlockTable()) {
      lastWalkHeld_ = store.LastError() == CVarBase::Error::kLockBusy;
      store.Close();
      return nullptr;
    }
    cursor->store = &store;
    ++store.activeWalks_;
    cursor->endBlock = store.GetBlockCount();
    cursor->noted = cursor->endBlock;
    uint8_t header[kBlockSize];
    if (cursor->endBlock > 0 && store.ReadBlocks(0, 1, header))
      cursor->firstNewId = GetInt32(header + kHeaderNextIdOffset);
    cursor_ = std::move(cursor);
    if (cursor_->endBlock == 0) {
      EndLoop(WalkEnd::kComplete);
      return nullptr;
    }
  }
  Cursor& c = *cursor_;
  // The loop reads the store it opened.
  CVarBase& store = *c.store;
  // Refills the cache window from block `first` on.
  // Refills the cache window from block `first` on; a file that grew
  // meanwhile moves the end of the loop (see firstNewId).
  // A read that finds a range busy (another process writes or syncs) is
  // tried again within the operation's wait; only then is the loop cut.
  auto fill = [&](int32_t first) {
    for (;;) {
      c.windowFirst = first;
      c.windowCount = 0;
      c.generation = store.writeGeneration_;
      int32_t present = 0;
      if (store.ReadBlocks(first, kCursorWindow, c.cache.data(), &present)) {
        c.windowCount = present;
        c.endBlock = std::max(c.endBlock, first + present);
        return true;
      }
      if (!store.WaitOutBusyRange()) return false;
    }
  };
  auto held = [&](int32_t first, int32_t count) {
    return first >= c.windowFirst && first + count <= c.windowFirst + c.windowCount;
  };
  auto at = [&](int32_t k) {
    return c.cache.data() + static_cast<size_t>(k - c.windowFirst) * kBlockSize;
  };
  // Reads blocks [first, first + count) of the window again from the file.
  auto refresh = [&](int32_t first, int32_t count) {
    while (!store.ReadBlocks(first, count, at(first))) {
      if (!store.WaitOutBusyRange()) return false;
    }
    return true;
  };

  for (;;) {
    if (c.next >= c.endBlock) {
      // A record that grew during the loop may have moved past the end.
      const int32_t blocks = store.GetBlockCount();
      if (blocks <= c.endBlock) break;
      c.endBlock = blocks;
    }
    if (!held(c.next, 1) && !fill(c.next)) {
      EndLoop(WalkEnd::kFailed);
      return nullptr;
    }
    uint8_t* block = at(c.next);
    const bool stale = c.generation != store.writeGeneration_;
    if (stale && !refresh(c.next, 1)) {
      EndLoop(WalkEnd::kFailed);
      return nullptr;
    }
    // A block whose header bytes are all out of range is the remains of a
    // damaged write; it is freed unless the next block continues it. A
    // freed block is damage the user is told about like any other.
    if (block[kInUseByte] > 1 && GetInt32(block + kIdOffset) > 100000000 && block[kCountByte] > 1 &&
        block[kIndexByte] > 1 && c.next + 1 < store.GetBlockCount() &&
        store.RepairDamagedBlock(c.next, block)) {
      c.damaged = true;
    }

    // A record start whose blocks reach past the window is read again
    // whole from its first block; then (as after any re-read) the blocks
    // are checked once more before they count as a record.
    const int32_t count = block[kCountByte];
    if (block[kIndexByte] == 0 && count > 1 && !held(c.next, count)) {
      if (!fill(c.next)) {
        EndLoop(WalkEnd::kFailed);
        return nullptr;
      }
      block = at(c.next);
    }
    if (block[kInUseByte] == 0) {
      ++c.next;
      continue;
    }
    if (stale && block[kIndexByte] == 0 && block[kCountByte] > 1 &&
        held(c.next, block[kCountByte]) && !refresh(c.next, block[kCountByte])) {
      EndLoop(WalkEnd::kFailed);
      return nullptr;
    }
    const int32_t n = WholeRecordBlocks(block, c.windowFirst + c.windowCount - c.next);
    if (n == 0) {
      // The window may be older than the file: another writer may have put
      // a record here after it was read. The block is read again; when a
      // whole record now starts here or covers it, the walk goes on from
      // that record's start with a fresh window.
      int32_t start = c.rechecked == c.next ? 0 : CurrentRecordStart(store, c.next);
      while (start == kStartUnread) {
        if (!store.WaitOutBusyRange()) {
          EndLoop(WalkEnd::kFailed);
          return nullptr;
        }
        start = CurrentRecordStart(store, c.next);
      }
      c.rechecked = c.next;
      if (start > 0) {
        c.next = start;
        if (!fill(start)) {
          EndLoop(WalkEnd::kFailed);
          return nullptr;
        }
        continue;
      }
      if (start < 0) {  // free by now
        ++c.next;
        continue;
      }
      // No record starts here (a bad count, a broken or cut-off record, a
      // stray continuation): the walk moves on block by block, so no later
      // record is hidden.
      c.damaged = true;
      ++c.next;
      continue;
    }
    const int32_t first = c.next;
    c.next += n;
    const uint8_t type = block[kTypeByte];
    CVarData* target = type == static_cast<uint8_t>(recordType_)         ? this
                       : type == static_cast<uint8_t>(other.recordType_) ? &other
                                                                         : nullptr;
    if (!target) continue;
    const int32_t id = GetInt32(block + kIdOffset);
    if (first >= c.noted && id >= c.firstNewId) continue;
    // An older copy that is not cleared yet is not the record, whichever
    // copy the walk meets first.
    if (store.IsOlderCopy(first, id, type, n)) continue;
    if (!c.visited[target == this ? 0 : 1].Insert(id)) {
      // A second copy: the record moved during the loop, or a leftover
      // copy that the next table build clears.
      store.InvalidateTables();
      continue;
    }
    target->LoadFromBlocks(block, n, first);
    return target;
  }
  EndLoop(WalkEnd::kComplete);
  return nullptr;
}

}  // namespace data
