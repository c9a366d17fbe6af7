#pragma once
// CVarData: the base of every stored record. It carries the record header
// (type, id, first block, block count, in-use flag) and the cursor with
// which an object walks all records of its type in a book (ReadNext).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace data {

class CRecordArchive;
class CVarBase;

class CVarData {
 public:
  explicit CVarData(int32_t recordType);
  virtual ~CVarData();
  // Copies the record header (with the version it was loaded as) and the
  // fields; the cursor stays with the source (the copy starts idle).
  CVarData(const CVarData& other);
  CVarData& operator=(const CVarData& other);

  // Clears the cursor, the block position, count, in-use flag and id; keeps
  // the type. Record classes reset their fields and call this.
  virtual void Reset();
  // Stores or loads the record's fields in their fixed order.
  virtual void Serialize(CRecordArchive& ar);
  // The store that holds records of this class: the book store.
  virtual CVarBase& GetStore() const;

  // Loads the next record of this object's type into this object and
  // returns true; false at the end of the file or on a failure, after which
  // the next call starts again at the first block. Only whole records are
  // returned; a record is visited once per loop even when it is moved while
  // the loop runs; records added during the loop after its end are not
  // visited.
  bool ReadNext();
  // The same walk taking the records of `other`'s type as well, loaded into
  // `other` (one pass over the file for two kinds of records): the object
  // loaded, or null at the end. The loop belongs to this object.
  CVarData* ReadNextWith(CVarData& other);
  // Ends a loop before ReadNext returned false: frees the cursor and closes
  // the store once.
  void ReleaseStore();

  // How the last loop that ReadNext ended (returned false) went: every
  // block was read and each was free or part of a whole record
  // (kComplete); blocks that belong to no whole record were stepped over
  // one by one (kDamaged, every whole record was still visited); or a read
  // failed and the loop ended early (kFailed).
  enum class WalkEnd { kComplete, kDamaged, kFailed };
  WalkEnd LastWalkEnd() const { return lastWalkEnd_; }
  // True when the last loop was cut short (kFailed); whether because
  // another process kept a range of the book past the operation's wait.
  // What such a loop gathered is not the book's whole content: nothing is
  // shown, written or decided from it (data::WalkWasWhole tells the user).
  bool WalkWasCut() const { return lastWalkEnd_ == WalkEnd::kFailed; }
  bool WalkWasCutByLock() const { return WalkWasCut() && lastWalkHeld_; }

  // Loads the whole record of `n` blocks that starts at `blocks` (read from
  // block `first` of the file) into this object.
  void LoadFromBlocks(const uint8_t* blocks, int32_t n, int32_t first);

  // For an object that only reads (a list, a total, a report): the records
  // its walks load from now on get no version fingerprint, which a walk
  // would otherwise make for every record it reads, and a save of one of
  // them (or of a copy) is refused as a conflict, so the caller loads it
  // anew first. Copies do not inherit the setting.
  void MarkReadOnly() { readOnly_ = true; }

  int32_t GetRecordType() const { return recordType_; }
  int32_t GetRecordId() const { return recordId_; }
  int32_t GetFirstBlock() const { return firstBlock_; }
  int32_t GetBlockCount() const { return blockCount_; }
  bool IsInUse() const { return inUse_ != 0; }
  // For records rebuilt outside the store (record blobs).
  void SetRecordId(int32_t id) { recordId_ = id; }
  // A record whose in-use flag is cleared is deleted by UpdateRecord.
  void SetInUse(bool inUse) { inUse_ = inUse ? 1 : 0; }

 private:
  friend class CVarBase;
  struct Cursor;

  void EndLoop(WalkEnd end);
  // Reads block `k` again from the file: -1 when it is free now, else the
  // first block of the whole record that starts at or covers it now, or 0;
  // kStartUnread when the read failed.
  static constexpr int32_t kStartUnread = -2;
  static int32_t CurrentRecordStart(CVarBase& store, int32_t k);

  std::unique_ptr<Cursor> cursor_;
  int32_t recordType_;
  int32_t firstBlock_ = 0;
  int32_t blockCount_ = 0;
  int32_t inUse_ = 0;
  int32_t recordId_ = 0;
  // The fingerprint of the stored record as this object last loaded or
  // wrote it (RecordVersion; 0: none): a save goes through only while the
  // book still holds that version, so that another program's save made
  // meanwhile is never replaced unseen.
  uint64_t version_ = 0;
  bool readOnly_ = false;
  WalkEnd lastWalkEnd_ = WalkEnd::kComplete;
  bool lastWalkHeld_ = false;
};

// Loads the next record of the object's type into the object; false at the
// end. ReadNextRecord is the store's cursor; RecordImages::Source serves
// records gathered while a book was opened.
using RecordSource = std::function<bool(CVarData&)>;
inline bool ReadNextRecord(CVarData& record) { return record.ReadNext(); }

// Whole records of a few types, copied from the file in one pass (the block
// table build while a book is opened).
class RecordImages {
 public:
  explicit RecordImages(std::vector<int32_t> types) : types_(std::move(types)) {}
  bool Wants(int32_t type) const;
  void Add(int32_t type, int32_t first, const uint8_t* blocks, int32_t n);
  // Drops the entries whose first block is not `firstBlockOf(id, type)`
  // (older copies).
  void KeepOnly(const std::function<int32_t(int32_t, int32_t)>& firstBlockOf);
  // A source that returns the gathered records of the object's type in
  // file order.
  RecordSource Source() const;

 private:
  struct Entry {
    int32_t type, id, first, count;
    std::vector<uint8_t> blocks;
  };
  std::vector<int32_t> types_;
  std::vector<Entry> entries_;
};

}  // namespace data
