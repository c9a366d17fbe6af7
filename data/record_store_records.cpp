// Inserting, rewriting, deleting and loading records in the record store.
#include <algorithm>
#include <climits>
#include <cstring>

#include "data/record_archive.h"
#include "data/record_store.h"
#include "data/var_data.h"

namespace data {
namespace {

// Marks every block of a record image: in use, its type and id.
void MarkBlocks(uint8_t* blocks, size_t count, int32_t type, int32_t id) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t* block = blocks + i * kBlockSize;
    block[kInUseByte] = 1;
    block[kTypeByte] = static_cast<uint8_t>(type);
    PutInt32(block + kIdOffset, id);
  }
}

// A free run that turned out to be taken is given up this often before the
// insert fails; the next search after a conflict appends.
constexpr int kInsertAttempts = 3;

}  // namespace

bool CVarBase::SerializeForStore(CVarData& record, std::vector<uint8_t>& blocks,
                                 size_t& imageLength) {
  CRecordArchive ar(CRecordArchive::kStore);
  record.Serialize(ar);
  imageLength = ar.GetPosition();
  // An image that did not fit, or that would be longer than a load can
  // join, is refused rather than stored cut short.
  if (ar.Overflowed() || imageLength > kMaxImageSize) {
    lastError_ = Error::kTooLarge;
    return false;
  }
  blocks = ar.SplitIntoBlocks();
  if (blocks.empty()) {
    // A record without fields still needs a block to exist in the file.
    blocks.assign(kBlockSize, 0);
    blocks[kCountByte] = 1;
  }
  return true;
}

bool CVarBase::InsertRecord(CVarData& record, bool takeNewId) {
  lastError_ = Error::kNone;
  if (!takeNewId && record.recordId_ <= 0) {
    lastError_ = Error::kNotStored;
    return false;
  }
  std::vector<uint8_t> blocks;
  size_t imageLength = 0;
  if (!SerializeForStore(record, blocks, imageLength)) return false;
  if (!Open()) return false;
  const bool ok = InsertLocked(record, blocks, takeNewId);
  Close();
  return ok;
}

// Takes the id and finds and writes the blocks while the header lock is
// held, so that two processes inserting at once never choose the same
// blocks.
bool CVarBase::InsertLocked(CVarData& record, std::vector<uint8_t>& blocks, bool takeNewId) {
  uint8_t header[kBlockSize];
  if (!LockHeader(header)) return false;
  int32_t id = record.recordId_;
  if (takeNewId) {
    const int32_t next = GetInt32(header + kHeaderNextIdOffset);
    if (next < 1 || next == INT32_MAX) {
      lastError_ = Error::kNoIds;
      UnlockHeader(header, false);
      return false;
    }
    PutInt32(header + kHeaderNextIdOffset, next + 1);
    // The counter is written before the record, so an id is never given
    // twice even when the record's write fails.
    if (!RawWrite(0, header, kBlockSize)) {
      UnlockHeader(header, false);
      return false;
    }
    std::memcpy(header_, header, kBlockSize);
    id = next;
  }
  const auto n = static_cast<int32_t>(blocks.size() / kBlockSize);
  MarkBlocks(blocks.data(), static_cast<size_t>(n), record.recordType_, id);
  int32_t first = 0;
  bool written = false;
  for (int attempt = 0; attempt < kInsertAttempts && !written; ++attempt) {
    first = FindFreeBlocks(n);
    if (first < 1) break;
    written = WriteBlocks(first, n, blocks.data(), 0, true);
    if (!written && lastError_ != Error::kConflict) break;
    if (!written) InvalidateTables();
  }
  const bool unlocked = UnlockHeader(header, false);
  if (takeNewId) record.recordId_ = id;
  if (!written) return false;
  record.firstBlock_ = first;
  record.blockCount_ = n;
  record.inUse_ = 1;
  SetTableEntries(first, n, id, record.recordType_);
  return unlocked;
}

bool CVarBase::UpdateRecord(CVarData& record) {
  lastError_ = Error::kNone;
  // A record that was never stored has no place to be written back to.
  if (record.recordId_ <= 0 || record.firstBlock_ < 1 || record.blockCount_ < 1) {
    lastError_ = Error::kNotStored;
    return false;
  }
  const bool inUse = record.inUse_ != 0;
  std::vector<uint8_t> image;
  size_t imageLength = 0;
  if (inUse && !SerializeForStore(record, image, imageLength)) return false;
  const int32_t needed = inUse ? static_cast<int32_t>(image.size() / kBlockSize) : 0;
  const int32_t oldFirst = record.firstBlock_;
  const int32_t oldCount = record.blockCount_;
  const int32_t id = record.recordId_;
  if (!Open()) return false;
  std::vector<uint8_t> blocks(static_cast<size_t>(oldCount) * kBlockSize, 0);
  bool ok;
  if (needed > oldCount) {
    // The record grew: it moves to new blocks, then its old place is freed.
    ok = InsertLocked(record, image, false);
    if (ok) {
      ok = WriteBlocks(oldFirst, oldCount, blocks.data(), id);
      if (ok) {
        SetTableEntries(oldFirst, oldCount, 0, 0);
      } else {
        InvalidateTables();
      }
    }
  } else {
    if (needed > 0) {
      std::memcpy(blocks.data(), image.data(), image.size());
      MarkBlocks(blocks.data(), static_cast<size_t>(needed), record.recordType_, id);
    }
    ok = WriteBlocks(oldFirst, oldCount, blocks.data(), id);
    if (ok) {
      SetTableEntries(oldFirst, needed, id, record.recordType_);
      SetTableEntries(oldFirst + needed, oldCount - needed, 0, 0);
      if (inUse) record.blockCount_ = needed;
    } else {
      InvalidateTables();
    }
  }
  Close();
  return ok;
}

CVarBase::ReadResult CVarBase::ReadRecordAt(CVarData& record, int32_t block, int32_t expectedId) {
  uint8_t first[kBlockSize];
  if (!ReadBlocks(block, 1, first)) return ReadResult::kFailed;
  if (first[kTypeByte] != static_cast<uint8_t>(record.recordType_)) {
    typeMismatch_ = true;
    return ReadResult::kMismatch;
  }
  const int32_t id = GetInt32(first + kIdOffset);
  // Tables may be stale when another process changed the file.
  if (expectedId != 0 && (id != expectedId || first[kInUseByte] == 0)) return ReadResult::kMismatch;
  const int32_t n = std::max<int32_t>(1, first[kCountByte]);
  CRecordArchive ar(CRecordArchive::kLoad);
  std::vector<uint8_t> blocks;
  if (n == 1) {
    // A one-block record is the block just read and checked.
    ar.JoinBlocks(first, 1);
  } else {
    blocks.resize(static_cast<size_t>(n) * kBlockSize);
    if (!ReadBlocks(block, n, blocks.data())) return ReadResult::kFailed;
    ar.JoinBlocks(blocks.data(), static_cast<size_t>(n));
  }
  record.Serialize(ar);
  record.firstBlock_ = block;
  record.blockCount_ = n;
  record.inUse_ = first[kInUseByte] != 0 ? 1 : 0;
  record.recordId_ = id;
  return ReadResult::kLoaded;
}

bool CVarBase::LoadRecord(CVarData& record, int32_t id) {
  lastError_ = Error::kNone;
  if (id <= 0) return false;
  if (!Open()) return false;
  if (!tablesValid_ && !BuildBlockTable()) {
    Close();
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int32_t block = FindRecordBlock(id, record.recordType_);
    if (block > 0) {
      const ReadResult result = ReadRecordAt(record, block, id);
      if (result == ReadResult::kLoaded) {
        Close();
        return true;
      }
      if (result == ReadResult::kFailed) {
        Close();
        return false;
      }
    }
    if (attempt == 0 && !BuildBlockTable()) break;
  }
  Close();
  return false;
}

}  // namespace data
