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
  int32_t endBlock = 0;     // number of blocks when the loop began
  int32_t windowFirst = 0;  // first block held in the cache
  int32_t windowCount = 0;  // blocks held in the cache
  int32_t next = 1;         // next block to look at
  // Ids already returned in this loop: a record that grows moves to new
  // blocks, possibly ahead of the cursor, and must not come back.
  VisitedIds visited;
};

CVarData::CVarData(int32_t recordType) : recordType_(recordType) {}

CVarData::~CVarData() { ReleaseStore(); }

CVarData::CVarData(const CVarData& other)
    : recordType_(other.recordType_),
      firstBlock_(other.firstBlock_),
      blockCount_(other.blockCount_),
      inUse_(other.inUse_),
      recordId_(other.recordId_) {}

CVarData& CVarData::operator=(const CVarData& other) {
  if (this == &other) return *this;
  recordType_ = other.recordType_;
  firstBlock_ = other.firstBlock_;
  blockCount_ = other.blockCount_;
  inUse_ = other.inUse_;
  recordId_ = other.recordId_;
  return *this;
}

void CVarData::Reset() {
  ReleaseStore();
  firstBlock_ = 0;
  blockCount_ = 0;
  inUse_ = 0;
  recordId_ = 0;
}

void CVarData::Serialize(CRecordArchive&) {}

CVarBase& CVarData::GetStore() const { return GetBookStore(); }

void CVarData::EndLoop() {
  if (!cursor_) return;
  CVarBase* store = cursor_->store;
  cursor_.reset();
  store->Close();
}

void CVarData::ReleaseStore() { EndLoop(); }

bool CVarData::ReadNext() {
  if (!cursor_) {
    CVarBase& store = GetStore();
    auto cursor = std::make_unique<Cursor>();
    cursor->cache.assign(static_cast<size_t>(kCursorWindow) * kBlockSize, 0);
    if (!store.Open()) return false;
    cursor->store = &store;
    cursor->endBlock = store.GetBlockCount();
    cursor_ = std::move(cursor);
    if (cursor_->endBlock == 0) {
      EndLoop();
      return false;
    }
  }
  Cursor& c = *cursor_;
  // The loop reads the store it opened.
  CVarBase& store = *c.store;
  // Refills the cache window from block `first` on.
  auto fill = [&](int32_t first) {
    const int32_t count = std::min(kCursorWindow, c.endBlock - first);
    c.windowFirst = first;
    c.windowCount = 0;
    if (!store.ReadBlocks(first, count, c.cache.data())) return false;
    c.windowCount = count;
    return true;
  };
  auto held = [&](int32_t first, int32_t count) {
    return first >= c.windowFirst && first + count <= c.windowFirst + c.windowCount;
  };

  while (c.next < c.endBlock) {
    if (!held(c.next, 1) && !fill(c.next)) break;
    uint8_t* block = c.cache.data() + static_cast<size_t>(c.next - c.windowFirst) * kBlockSize;

    // A block whose header bytes are all out of range is the remains of a
    // damaged write; it is freed unless the next block continues it.
    if (block[kInUseByte] > 1 && GetInt32(block + kIdOffset) > 100000000 && block[kCountByte] > 1 &&
        block[kIndexByte] > 1 && c.next + 1 < store.GetBlockCount()) {
      store.RepairDamagedBlock(c.next, block);
    }

    const int32_t count = block[kCountByte];
    if (block[kTypeByte] == static_cast<uint8_t>(recordType_) && block[kInUseByte] != 0) {
      const int32_t n = std::max<int32_t>(1, count);
      if (c.next + n > c.endBlock) break;
      if (n > 1 && !held(c.next, n)) {
        if (!fill(c.next)) break;
        block = c.cache.data();  // the window now starts at the record
      }
      const uint8_t* first = block;
      const int32_t id = GetInt32(first + kIdOffset);
      const int32_t at = c.next;
      c.next += n;
      if (!c.visited.Insert(id)) continue;
      CRecordArchive ar(CRecordArchive::kLoad);
      ar.JoinBlocks(first, static_cast<size_t>(n));
      Serialize(ar);
      recordId_ = id;
      inUse_ = 1;
      blockCount_ = n;
      firstBlock_ = at;
      return true;
    }
    c.next += count > 1 ? count : 1;
  }
  EndLoop();
  return false;
}

}  // namespace data
