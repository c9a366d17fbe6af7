#pragma once
// CVarBase: the store over one book file of 256-byte blocks (block_layout.h).
// It inserts, rewrites, deletes and loads records and lets a record object
// walk all records of its type (CVarData::ReadNext). Every operation writes
// through to the file at once. The file is opened per operation (nested opens
// are counted) and byte ranges are locked so that another process with the
// same book cannot interleave its writes.
//
// Not safe for two threads at once; between processes the file is guarded
// by open-file-description byte-range locks.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/block_layout.h"

namespace data {

class CVarData;

class CVarBase {
 public:
  // Why the last operation failed.
  enum class Error {
    kNone,
    kFile,       // a system call failed; the file error was shown
    kNotABook,   // the file's first block is not a book header; nothing written
    kLockBusy,   // another process kept a range locked for five seconds
    kConflict,   // the target blocks belong to another record
    kTooLarge,   // the record's image does not fit into a stored record
    kNotStored,  // the record was never inserted or loaded
    kNoIds,      // the header's id counter cannot give another id
  };

  CVarBase();
  virtual ~CVarBase();
  CVarBase(const CVarBase&) = delete;
  CVarBase& operator=(const CVarBase&) = delete;

  // When open, counts one more open and returns true. Otherwise opens the
  // existing file for reading and writing; an empty file counts as a new
  // book. A missing or unreadable file shows the file error; a file whose
  // first block is not a book header is refused without a message
  // (LastError() == kNotABook) and left untouched.
  virtual bool Open();
  virtual bool IsOpen() const { return openCount_ > 0; }
  // Counts one open less; the file is closed when the count reaches 0.
  virtual void Close();
  virtual std::string GetFileName() const { return fileName_; }
  // (file length + 255) / 256 of the open file, or of the file on disk when
  // closed; 0 when the file does not exist.
  virtual int32_t GetBlockCount() const;

  // Creates a new, empty book: the file with only its header (next id 1).
  // Fails (without a message) when the file exists already and is not
  // empty; shows the file error when it cannot be created.
  bool CreateBook();

  // Closes the file whatever the open count, forgets the block tables and
  // points the store at `path`.
  void SetFileName(const std::string& path);

  // Stores a new record: takes a new id from the header when `takeNewId`,
  // writes the image into the first fitting run of free blocks (or appends
  // it) and sets the record's id, first block, block count and in-use flag.
  bool InsertRecord(CVarData& record, bool takeNewId = true);

  // Writes a changed record back (in place, or in new blocks when it grew),
  // or deletes it (all its blocks zeroed) when its in-use flag is 0. Fails
  // for a record that was never inserted or loaded, and when its blocks
  // belong to another record by now.
  bool UpdateRecord(CVarData& record);

  // Loads the record with `id` and the object's record type into `record`.
  bool LoadRecord(CVarData& record, int32_t id);

  Error LastError() const { return lastError_; }
  // `observer` runs after every successful write to the file (null: none).
  void SetWriteObserver(void (*observer)()) { writeObserver_ = observer; }
  // True when a load met a block of another record type.
  bool HadTypeMismatch() const { return typeMismatch_; }

 private:
  friend class CVarData;

  // Locks bytes of the file, retrying a busy range for five seconds. While
  // the header lock is held only forced calls lock anything.
  bool LockBlockRange(uint64_t offset, uint64_t length, bool forced);
  bool UnlockBlockRange(uint64_t offset, uint64_t length, bool forced);
  bool LockHeader(uint8_t* header);
  bool UnlockHeader(const uint8_t* header, bool write);

  // Reads `count` blocks from `first` into `buffer` (zeroed first; blocks
  // past the end stay zero) under a range lock. False when `first` lies at
  // or past the end of the file, or on a file error.
  bool ReadBlocks(int32_t first, int32_t count, uint8_t* buffer);
  // Writes `count` blocks at `first` under a range lock. With an expected id
  // (not 0) the blocks there are read first and nothing is written when one
  // of them belongs to another live record; with `mustBeFree` nothing is
  // written when any of them is in use.
  bool WriteBlocks(int32_t first, int32_t count, const uint8_t* buffer, int32_t expectedId,
                   bool mustBeFree = false);

  // The unlocked primitives under ReadBlocks and WriteBlocks.
  bool RawRead(uint64_t offset, uint8_t* buffer, size_t length, size_t* got);
  bool RawWrite(uint64_t offset, const uint8_t* buffer, size_t length);
  void FileError(int errorNumber);

  bool BuildBlockTable();
  // First block of a run of `n` free blocks, or the end of the file.
  int32_t FindFreeBlocks(int32_t n);
  // Notes `count` blocks from `first` as held by `id` of `type` (id 0: free).
  void SetTableEntries(int32_t first, int32_t count, int32_t id, int32_t type);
  void InvalidateTables();
  // First block of the record `id` of `type` per the tables, or 0.
  int32_t FindRecordBlock(int32_t id, int32_t type);
  // Frees block `k` when it still looks like the remains of a damaged write
  // and block k + 1 does not continue it; `cached` (the cursor's copy of the
  // block) is brought up to date with the file.
  void RepairDamagedBlock(int32_t k, uint8_t* cached);

  enum class ReadResult { kLoaded, kMismatch, kFailed };
  // Reads the record starting at `block` into `record`. kMismatch when the
  // block holds another type (or, with `expectedId`, another record).
  ReadResult ReadRecordAt(CVarData& record, int32_t block, int32_t expectedId);

  bool InsertLocked(CVarData& record, std::vector<uint8_t>& blocks, bool takeNewId);
  bool SerializeForStore(CVarData& record, std::vector<uint8_t>& blocks, size_t& imageLength);

  std::string fileName_;
  int fd_ = -1;
  int openCount_ = 0;

  // Block tables: record id and type of each block (0 for a free block).
  std::vector<int32_t> tableIds_;
  std::vector<uint8_t> tableTypes_;
  bool tablesValid_ = false;
  // Every block in [1, firstFreeHint_) is held by a record per the tables,
  // so a search for free blocks starts here.
  int32_t firstFreeHint_ = 1;
  // First block per record id, checked against the tables before use.
  std::unordered_map<int32_t, int32_t> firstBlockById_;

  int headerLockCount_ = 0;
  uint8_t header_[kBlockSize] = {};
  bool typeMismatch_ = false;
  Error lastError_ = Error::kNone;
  void (*writeObserver_)() = nullptr;
};

// The book store, used by every record class, and the second store, used to
// read the settings of a book that is not open. Both live for the whole run.
CVarBase& GetBookStore();
CVarBase& GetSecondStore();

}  // namespace data
