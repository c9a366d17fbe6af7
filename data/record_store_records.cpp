// Inserting, rewriting, deleting and loading records in the record store.
#include <algorithm>
#include <climits>
#include <cstring>

#include "data/record_archive.h"
#include "data/record_store.h"
#include "data/var_data.h"
#include "platform/file_lock.h"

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
  // A record whose secret is missing from the image would be stored
  // without it (or with an empty one) while the save is reported done.
  if (ar.SecretNotSealed()) {
    lastError_ = Error::kSecretNotSealed;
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
  bool ok = InsertLocked(record, blocks, takeNewId);
  ok = CloseSynced() && ok;
  return ok;
}

// Takes the id and finds and writes the blocks while the header lock is
// held, so that two processes inserting at once never choose the same
// blocks. The record goes into the first free run at or after `from`. A
// header or run another process keeps is waited for as long as the
// action's wait lasts, as every read and write of the action does.
bool CVarBase::InsertLocked(CVarData& record, std::vector<uint8_t>& blocks, bool takeNewId,
                            int32_t from) {
  // The tables are built before the header is taken, so that the older
  // copies the build finds are synced and cleared with no range locked
  // (built under the header, they are only noted).
  if (!tablesValid_ && headerLockCount_ == 0 && !BuildBlockTable()) return false;
  uint8_t header[kBlockSize];
  if (!RetryWhileBusy([&] { return LockHeader(header); })) return false;
  if ((!tablesValid_ && !BuildBlockTable()) ||
      !RetryWhileBusy([this] { return SealCutLastBlock(); })) {
    UnlockHeader(header, false);
    return false;
  }
  int32_t id = record.recordId_;
  if (takeNewId) {
    // A header whose counter fell behind the stored ids (a damaged or
    // foreign file) must not give an id twice.
    const int32_t stored = GetInt32(header + kHeaderNextIdOffset);
    const int32_t next = maxId_ >= stored ? (maxId_ == INT32_MAX ? INT32_MAX : maxId_ + 1) : stored;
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
  for (int conflicts = 0; !written;) {
    first = FindFreeBlocks(n, from);
    if (first < 1) break;
    written = WriteBlocks(first, n, blocks.data(), true);
    if (written || (lastError_ == Error::kLockBusy && WaitOutBusyRange())) continue;
    if (lastError_ != Error::kConflict || ++conflicts == kInsertAttempts) break;
    InvalidateTables();
  }
  const bool unlocked = UnlockHeader(header, false);
  if (takeNewId) record.recordId_ = id;
  if (!written) return false;
  record.firstBlock_ = first;
  record.blockCount_ = n;
  record.inUse_ = 1;
  record.version_ = RecordVersion(blocks.data(), n);
  SetTableEntries(first, n, id, record.recordType_);
  return unlocked;
}

bool CVarBase::FindOlderCopy(const CVarData& record, int32_t& olderCopy) {
  olderCopy = 0;
  const int32_t known = tablesValid_ ? FirstBlockOf(record.recordId_, record.recordType_) : 0;
  if (known == 0 || known == record.firstBlock_) return true;
  // Tables that are older than the file name a place that no longer holds
  // the record; only a whole copy counts, and only one of another block
  // count: one of the same count is a duplicate (damage), not a leftover.
  const int32_t count = WholeCopyAt(known, record.recordId_, record.recordType_);
  if (count == 0 || count == record.blockCount_) return true;
  // The copy with more blocks is the newer (see BuildBlockTable).
  if (count > record.blockCount_) return false;
  olderCopy = known;
  return true;
}

int32_t CVarBase::WholeCopyAt(int32_t first, int32_t id, int32_t type) {
  uint8_t head[kBlockSize];
  size_t got = 0;
  if (first < 1 || !RawRead(static_cast<uint64_t>(first) * kBlockSize, head, kBlockSize, &got) ||
      got != kBlockSize)
    return 0;
  const int32_t count = head[kCountByte];
  return PlaceHoldsRecord(first, count, id, type) ? count : 0;
}

bool CVarBase::IsStillOlderCopy(const Leftover& older) {
  return older.keptCount > older.count &&
         WholeCopyAt(older.keptFirst, older.id, older.type) == older.keptCount &&
         PlaceHoldsRecord(older.first, older.count, older.id, older.type);
}

bool CVarBase::ClearOlderCopy(const Leftover& older, bool waitForLock) {
  // The record's lock first (an update of the record holds it already):
  // while another program changes the record, its copies are its own.
  if (!LockRecord(older.id, false)) {
    NoteLeftover(older);
    return false;
  }
  const uint64_t offset = static_cast<uint64_t>(older.first) * kBlockSize;
  const uint64_t length = static_cast<uint64_t>(older.count) * kBlockSize;
  const bool locked =
      older.count >= 1 && (waitForLock ? LockBlocks(older.first, older.count)
                                       : platform::TryLockFileRange(fd_, offset, length) == 0);
  if (!locked) {
    UnlockRecord(older.id);
    NoteLeftover(older);
    return false;
  }
  bool cleared = true;
  if (IsStillOlderCopy(older)) {
    const std::vector<uint8_t> zeros(static_cast<size_t>(length), 0);
    cleared = RawWrite(offset, zeros.data(), zeros.size());
    if (cleared) {
      SetTableEntries(older.first, older.count, 0, 0);
      clearUnsynced_ = true;
    }
    // Written or not, the zeros may be on their way to the disk: the record
    // stays locked until they are synced.
    FindRecordLock(older.id)->untilSynced = true;
  }
  cleared = UnlockBlocks(older.first, older.count) && cleared;
  UnlockRecord(older.id);
  if (cleared) {
    std::erase_if(leftovers_, [&](const Leftover& l) { return l.first == older.first; });
  } else {
    NoteLeftover(older);
  }
  return cleared;
}

void CVarBase::NoteLeftover(const Leftover& older) {
  std::erase_if(leftovers_, [&](const Leftover& l) { return l.first == older.first; });
  leftovers_.push_back(older);
}

bool CVarBase::IsKnownLeftover(int32_t first, int32_t id, int32_t type, int32_t count) {
  for (auto it = leftovers_.begin(); it != leftovers_.end(); ++it) {
    if (it->first != first || it->id != id || it->type != type || it->count != count) continue;
    if (IsStillOlderCopy(*it)) return true;
    leftovers_.erase(it);
    return false;
  }
  return false;
}

bool CVarBase::IsOlderCopy(int32_t first, int32_t id, int32_t type, int32_t count) {
  if (IsKnownLeftover(first, id, type, count)) return true;
  if (!tablesValid_) return false;
  const int32_t kept = FirstBlockOf(id, type);
  // Only a whole copy in the file now counts: tables older than the file
  // may name a place the record has left, and skipping its one copy would
  // hide it.
  return kept != 0 && kept != first && WholeCopyAt(kept, id, type) > count;
}

void CVarBase::ClearLeftoversNow() {
  // Each kept copy reached the disk before its older one was noted (a grow
  // syncs first), unless a table build found the older copy (its writer
  // may have died before its sync) or an update did: only then is the book
  // synced first, once, however often a leftover that another process
  // keeps is tried.
  if (keptCopyUnsynced_ && !SyncFile()) return;
  const std::vector<Leftover> known = leftovers_;
  for (const Leftover& l : known) ClearOlderCopy(l, false);
  // The zeros reach the disk at once, which lets go of their records: the
  // open may be a long walk's, and another program's edit of such a record
  // waits until then.
  if (clearUnsynced_) SyncFile();
}

bool CVarBase::ClearLeftoversOf(int32_t id, int32_t type) {
  std::vector<Leftover> own;
  for (const Leftover& l : leftovers_) {
    if (l.id == id && l.type == type) own.push_back(l);
  }
  if (own.empty()) return true;
  // The record's kept copy reaches the disk before an older one goes.
  if (keptCopyUnsynced_ && !SyncFile()) return false;
  bool cleared = true;
  for (const Leftover& l : own)
    cleared = RetryWhileBusy([&] { return ClearOlderCopy(l); }) && cleared;
  return cleared;
}

// A grown record is written into free blocks after its old place, under the
// header lock and the old place's range lock, so that no other writer
// changes the record or takes those blocks meanwhile. The new copy has more
// blocks than the old one, which makes it the newer for every table build
// and every walk of any program, wherever it lies (BuildBlockTable). It
// reaches the disk before the old place is cleared (a cleared old place
// without the new copy would lose the record at a power cut), and that sync
// runs with no range locked: another program's reads and writes go on while
// a slow disk syncs. The old place is cleared only while it still holds the
// old copy; one that another program keeps locked past the wait stays known
// as a leftover and is cleared later (walks never show it). While this
// process holds the book alone and walks none of its records, no other
// program has the book open and no walk can miss the record or meet it
// twice, so it takes the first free blocks anywhere (else a book edited
// often would only grow); it is alone only while it writes.
bool CVarBase::GrowLocked(CVarData& record, std::vector<uint8_t>& image) {
  const int32_t oldFirst = record.firstBlock_;
  const int32_t oldCount = record.blockCount_;
  const int32_t id = record.recordId_;
  const int32_t type = record.recordType_;
  uint8_t header[kBlockSize];
  if (!RetryWhileBusy([&] { return LockHeader(header); })) return false;
  if (!RetryWhileBusy([&] { return LockBlocks(oldFirst, oldCount); })) {
    UnlockHeader(header, false);
    return false;
  }
  bool ok = PlaceHoldsLoadedVersion(record);
  if (!ok) {
    if (lastError_ != Error::kFile) lastError_ = Error::kConflict;
  } else {
    const bool alone = TakeBookAlone();
    ok = InsertLocked(record, image, false, alone ? 1 : oldFirst + oldCount);
    if (alone) LeaveBookAlone();
  }
  ok = UnlockBlocks(oldFirst, oldCount) && ok;
  ok = UnlockHeader(header, false) && ok;
  if (ok) ok = Sync();
  if (ok) ClearOlderCopy({oldFirst, id, type, oldCount, record.firstBlock_, record.blockCount_});
  return ok;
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
  // Another program that saves the record meanwhile is waited for, so that
  // its new copy is written and its old place cleared before this update
  // looks at the record's place. It may have changed the record in the
  // same clock tick as this store's last look: the tables are built anew.
  bool contended = false;
  if (!LockRecord(id, true, &contended)) {
    CloseSynced();
    return false;
  }
  updating_ = id;
  if (contended) InvalidateTables();
  // Tables built before another process changed the file may not know a
  // newer copy of the record (written by a grow that was cut short), which
  // the object's place must then not overwrite: they are built anew.
  if (!TablesMatchFile() && !BuildBlockTable()) {
    updating_ = 0;
    UnlockRecord(id);
    CloseSynced();
    return false;
  }
  int32_t olderCopy = 0;
  bool ok = FindOlderCopy(record, olderCopy);
  // An older copy beside the record's goes before the record is written:
  // a shrink could leave it with as many blocks as the record, or more,
  // and the next table build would take it for the newer.
  const int32_t olderCount = olderCopy > 0 ? WholeCopyAt(olderCopy, id, record.recordType_) : 0;
  if (ok && olderCount > 0) {
    NoteLeftover({olderCopy, id, record.recordType_, olderCount, oldFirst, oldCount});
    keptCopyUnsynced_ = true;
  }
  if (!ok) {
    // The object holds a leftover copy: a newer one with more blocks lies
    // elsewhere.
    lastError_ = Error::kConflict;
  } else if (!ClearLeftoversOf(id, record.recordType_)) {
    // An older copy that could not be cleared yet must go first: with the
    // rewrite's block count, or without the record, it would be taken for
    // the record at the next open.
    if (lastError_ != Error::kFile) lastError_ = Error::kLockBusy;
    ok = false;
  } else if (inUse && needed != oldCount && HasDuplicateCopy(id, record.recordType_)) {
    // With another block count the next table build would take one of the
    // two copies for a leftover and clear it.
    lastError_ = Error::kDuplicate;
    ok = false;
  } else if (needed > oldCount) {
    ok = GrowLocked(record, image);
  } else {
    std::vector<uint8_t> blocks(static_cast<size_t>(oldCount) * kBlockSize, 0);
    if (needed > 0) {
      std::memcpy(blocks.data(), image.data(), image.size());
      MarkBlocks(blocks.data(), static_cast<size_t>(needed), record.recordType_, id);
    }
    // An older copy cleared in this open (by ClearLeftoversOf, at the open
    // or by a table build) reaches the disk before the rewrite, with no
    // range locked: a power cut that kept the rewrite and lost the zeros
    // would leave the older copy, which the next table build takes for the
    // record when it has as many blocks as the rewrite or more. Another
    // program syncs its zeros before it lets go of the record's lock, but
    // one killed in between left them to whoever syncs next: after another
    // program's writes the book is synced first as well.
    const bool syncFirst = clearUnsynced_ || OthersWroteSinceSync();
    ok = (!syncFirst || SyncFile()) && RewriteOwnPlace(record, blocks.data(), false);
    if (ok) {
      SetTableEntries(oldFirst + needed, oldCount - needed, 0, 0);
      SetTableEntries(oldFirst, needed, id, record.recordType_);
      if (inUse) {
        record.blockCount_ = needed;
        record.version_ = RecordVersion(blocks.data(), needed);
      }
    }
  }
  // After a conflict or a failed write the tables are rebuilt on next use,
  // so that the caller's reload finds the record's current place.
  if (!ok) InvalidateTables();
  updating_ = 0;
  UnlockRecord(id);
  ok = CloseSynced() && ok;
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
  const int32_t n = first[kCountByte];
  // Tables may be older than the file: only a whole record of the id loads.
  if (expectedId != 0 && id != expectedId) return ReadResult::kMismatch;
  if (first[kInUseByte] != 1 || first[kIndexByte] != 0 || n < 1 || id < 1)
    return ReadResult::kMismatch;
  CRecordArchive ar(CRecordArchive::kLoad);
  std::vector<uint8_t> blocks;
  if (n == 1) {
    ar.JoinBlocks(first, 1);
  } else {
    blocks.resize(static_cast<size_t>(n) * kBlockSize);
    if (!ReadBlocks(block, n, blocks.data())) return ReadResult::kFailed;
    if (WholeRecordBlocks(blocks.data(), n) != n || GetInt32(blocks.data() + kIdOffset) != id)
      return ReadResult::kMismatch;
    ar.JoinBlocks(blocks.data(), static_cast<size_t>(n));
  }
  record.Serialize(ar);
  record.firstBlock_ = block;
  record.blockCount_ = n;
  record.inUse_ = 1;
  record.recordId_ = id;
  record.version_ = RecordVersion(n == 1 ? first : blocks.data(), n);
  return ReadResult::kLoaded;
}

bool CVarBase::LoadRecord(CVarData& record, int32_t id) {
  lastError_ = Error::kNone;
  if (id <= 0) return false;
  if (!Open()) return false;
  // Tables older than another process's change may name an older copy
  // that is still on the disk: they are built anew, as for a walk.
  if (!TablesMatchFile() && !BuildBlockTable()) {
    Close();
    return false;
  }
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int32_t block = FindRecordBlock(id, record.recordType_);
    if (block > 0) {
      ReadResult result = ReadRecordAt(record, block, id);
      while (result == ReadResult::kFailed && WaitOutBusyRange())
        result = ReadRecordAt(record, block, id);
      if (result == ReadResult::kLoaded) {
        Close();
        return true;
      }
      if (result == ReadResult::kFailed) {
        Close();
        return false;
      }
    } else if (attempt > 0) {
      break;  // fresh tables do not know the id: the record is gone
    }
    // The tables miss the record or are older than the file, or another
    // process rewrote the record between the table and the read: a rebuild
    // (under the header lock, so no record moves meanwhile) and another look.
    if (attempt == 3 || !BuildBlockTable()) break;
  }
  Close();
  return false;
}

bool CVarBase::RecordIdsOfType(int32_t type, std::vector<int32_t>& ids) {
  lastError_ = Error::kNone;
  ids.clear();
  if (!Open()) return false;
  if (!TablesMatchFile() && !BuildBlockTable()) {
    Close();
    return false;
  }
  const size_t blocks = tableIds_.size();
  for (size_t k = 1; k < blocks; ++k) {
    const int32_t id = tableIds_[k];
    if (id <= 0 || tableTypes_[k] != static_cast<uint8_t>(type)) continue;
    // The first block of the copy the tables keep: a record is listed once.
    if (FirstBlockOf(id, type) == static_cast<int32_t>(k)) ids.push_back(id);
  }
  Close();
  return true;
}

}  // namespace data
