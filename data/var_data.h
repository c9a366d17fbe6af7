#pragma once
// CVarData: the base of every stored record. It carries the record header
// (type, id, first block, block count, in-use flag) and the cursor with
// which an object walks all records of its type in a book (ReadNext).

#include <cstdint>
#include <memory>

namespace data {

class CRecordArchive;
class CVarBase;

class CVarData {
 public:
  explicit CVarData(int32_t recordType);
  virtual ~CVarData();
  // Copies the record header and the fields; the cursor stays with the
  // source (the copy starts idle).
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
  // the next call starts again at the first block. A record is visited once
  // per loop even when it is moved while the loop runs; records added
  // during the loop after its end are not visited.
  bool ReadNext();
  // Ends a loop before ReadNext returned false: frees the cursor and closes
  // the store once.
  void ReleaseStore();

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

  void EndLoop();

  std::unique_ptr<Cursor> cursor_;
  int32_t recordType_;
  int32_t firstBlock_ = 0;
  int32_t blockCount_ = 0;
  int32_t inUse_ = 0;
  int32_t recordId_ = 0;
};

}  // namespace data
