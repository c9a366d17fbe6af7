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

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/block_layout.h"
#include "foundation/user_interface.h"

namespace platform {
class PinnedFile;
class HeldFolder;
}  // namespace platform

namespace data {

class CVarData;
class RecordImages;

class CVarBase {
 public:
  // Why the last operation failed.
  enum class Error {
    kNone,
    kFile,             // a system call failed, or the name leads to a file the
                       // store does not take (a link that is not the user's own,
                       // a file other than the held book); the store told why
    kNotABook,         // the file is not a book (header or size); nothing written
    kLockBusy,         // another process kept a range locked past the wait
                       // (what is left of the action's five seconds for a
                       // block or the header, five seconds for the presence
                       // byte)
    kConflict,         // the record's place is no longer its own (changed by
                       // another writer, or a leftover copy): reload and retry
    kTooLarge,         // the record's image does not fit into a stored record
    kNotStored,        // the record was never inserted or loaded
    kNoIds,            // the header's id counter cannot give another id
    kDuplicate,        // the record has a second whole copy of its block count
                       // (a damaged id): it may be rewritten only in its size
    kSecretNotSealed,  // a secret of the record could not be sealed (no
                       // installation key can be had); nothing written
  };

  // Test seam: sees every write and sync this store makes on its file, in
  // their order (a write just before it is made), and every range lock of a
  // block or the header it gave up on.
  class FileTrace {
   public:
    virtual ~FileTrace() = default;
    virtual void Write(uint64_t offset, const uint8_t* bytes, size_t length) = 0;
    virtual void Synced() = 0;
    // Asked before each sync: true makes it fail as a disk error would
    // (EIO), without syncing.
    virtual bool FailSync() { return false; }
    // The range stayed busy for `waitMs` milliseconds of retries (0: it was
    // tried once).
    virtual void LockGivenUp(uint64_t offset, uint64_t length, int waitMs) {
      (void)offset;
      (void)length;
      (void)waitMs;
    }
  };
  void SetFileTrace(FileTrace* trace) { fileTrace_ = trace; }

  CVarBase();
  virtual ~CVarBase();
  CVarBase(const CVarBase&) = delete;
  CVarBase& operator=(const CVarBase&) = delete;

  // When open, counts one more open and returns true. Otherwise opens the
  // existing file for reading and writing; an empty file counts as a new
  // book. A missing or unreadable file shows the file error; a file that is
  // not a book (not a regular file, IsBookHeader fails, or it is shorter
  // than a block) is refused without a message (LastError() == kNotABook)
  // and left untouched. A link at the name is followed only when it is the
  // user's own (as a pack reads the book); another is refused, named
  // (kFile). Once the store has held the book (HoldBook), only that file is
  // opened (it stays pinned, so no other file shows its device and inode):
  // when the name leads to another file (the book was renamed away or
  // removed and another file or a link put in its place), the operation is
  // refused and the user told, naming the book, once per user action
  // (kFile). A
  // store that holds no book (one that reads another book's settings) takes
  // whatever file is at the name, as another program's compaction may
  // rename a new one in between.
  virtual bool Open();
  virtual bool IsOpen() const { return openCount_ > 0; }
  // Counts one open less; the file is closed when the count reaches 0, and
  // what was written since the last sync is synced to the disk first (one
  // fdatasync). A user operation that writes many records keeps the store
  // open around them (StoreOperation), so it is synced once at its end.
  virtual void Close();
  // Close that tells whether the sync of the final close worked (true when
  // the store stays open or nothing was to be synced).
  bool CloseSynced();
  virtual std::string GetFileName() const { return fileName_; }
  // (file length + 255) / 256 of the open file, or of the file on disk when
  // closed; 0 when the file does not exist.
  virtual int32_t GetBlockCount() const;

  // Closes the file whatever the open count (syncing it), lets go of the
  // book (HoldBook) and of the file it was pinned to, forgets the block
  // tables and points the store at `path`.
  void SetFileName(const std::string& path);

  // A file this store works on or was pointed at: its name and, when
  // known, the file itself, pinned (platform::PinnedFile) from the
  // descriptor that checked or made it for as long as an identity names
  // it: its device and inode numbers can name no other file meanwhile, not
  // even one made after the file was removed. Copies share the pin.
  struct BookIdentity {
    std::string path;
    std::shared_ptr<const platform::PinnedFile> file = nullptr;
    // The folder the program made the file in (CreateBook, the check of a
    // chosen name), held: a made file that is not kept is removed there
    // (RemoveMadeBook), not by its path. Null for a file it did not make.
    std::shared_ptr<const platform::HeldFolder> madeIn = nullptr;
    bool Known() const { return file != nullptr; }
    // True when `info` is the status of this very file (false when the
    // file is unknown).
    bool Is(const struct stat& info) const;
    // True when both name the same known file.
    bool IsSameFile(const BookIdentity& other) const;
  };
  // The book this store holds (HoldBook) or was pointed at with SetFile;
  // else the file CreateBook made or its last open took; unknown when none.
  BookIdentity Identity() const;
  // Points the store at `book.path` as SetFileName does, keeping the
  // file's identity (and its pin) when `book` knows it: from then on only
  // that file is taken (HoldBook and every open refuse another one at the
  // name, as for a held book, see Open). A road back to a book, or on to a
  // file the program looked at or made before, never takes what someone
  // put at its name meanwhile.
  void SetFile(const BookIdentity& book);

  // Creates a new, empty book: the file with only its header (next id 1),
  // synced with its folder. The book is made only in a file the program
  // made: one made here at the name itself (O_CREAT | O_EXCL, never
  // through a link), the file `made` names (one the program made before,
  // pinned, still at the name), or an existing empty regular file that is
  // the user's own and private (the user owns it, nobody else may read or
  // write it, on a file system that keeps each file's owner). Any other
  // empty file is refused, named (kFile), and left as it is: a co-user who
  // may make files in the folder would own the new book. Fails (without a
  // message) when the file is not empty or is no regular file; shows the
  // file error when it cannot be made. A link at the name is followed, to
  // an empty file, only when it is the user's own (another is refused,
  // named). Identity then names the file made, pinned from the descriptor
  // that made it; a pin that cannot be had is refused, told why. A file
  // made here and not made a book is removed again, through the folder it
  // was made in and only while its name there still leads to it. The
  // user's own empty file is taken only with one name (a second name, a
  // hard link, would make another file of the user's the book).
  [[nodiscard]] bool CreateBook(const BookIdentity& made);
  [[nodiscard]] bool CreateBook();

  // Test seam: the file system as the identity checks of every store see
  // it. BeforeOpen runs just before a store opens its file by name to take
  // it (whoever may rename in the file's folder can act there, in the
  // window of whatever road led there); Shown may change the status the
  // store then reads from the descriptor, as a file system that gave the
  // file there a removed file's device and inode numbers shows it. Null
  // (the default): the file system as it is. Program-wide.
  class FileSystemView {
   public:
    virtual ~FileSystemView() = default;
    virtual void BeforeOpen(const CVarBase& store, const std::string& path) = 0;
    virtual void Shown(struct stat& info) = 0;
  };
  static void SetFileSystemViewForTest(FileSystemView* view);

  // Holds the book for this process until the store is pointed elsewhere:
  // a second descriptor of the file keeps a shared lock on the presence
  // byte (kPresenceOffset), which every process has while it has the book
  // open. A store that holds no book takes that lock for each open instead.
  // Only a process that can take the byte alone knows that no other one
  // has the book open. False when the file cannot be opened as a book (a
  // file error is shown) or the lock stays busy (LastError() kLockBusy:
  // another process compacts the book); the store then works as before,
  // only never alone. The file held first after SetFileName is the book
  // from then on (see Open); the store's own compaction hands it on to the
  // file it renames in.
  bool HoldBook();
  // Rewrites the held book without its free blocks when no other process
  // has it open, the store is closed, the book has no damage, no other name
  // (a hard link would keep the old file) and more than half of it is free:
  // the whole records are copied in their order into a new file beside it,
  // with the book's owner, group, mode and ACL (not compacted when they
  // cannot be kept), which is synced and then renamed over the book, so a
  // crash leaves either the old file or the new one, both whole. The new
  // file has no name until it is whole where the file system allows;
  // copies an interrupted compaction left are removed whenever the book is
  // held alone here. True when the book was rewritten (the block tables are
  // then rebuilt on next use, and records loaded before name old places).
  bool CompactWhenAlone();
  // True when the file of `device` and `inode` is the file this store took
  // as its book (see HoldBook), or when it has taken none yet.
  bool IsHeldBook(uint64_t device, uint64_t inode) const;

  // The writing operations are [[nodiscard]]: a caller that ignores a
  // failure would show an edit that was never stored (store_write_check.h
  // tells the user).

  // Stores a new record: takes a new id from the header (at least one above
  // every stored id) when `takeNewId`, writes the image into the first
  // fitting run of free blocks (or appends it) and sets the record's id,
  // first block, block count and in-use flag. A header or blocks another
  // process keeps are waited for within the action's wait, as a walk does.
  [[nodiscard]] bool InsertRecord(CVarData& record, bool takeNewId = true);

  // Writes a changed record back (in place, or in new blocks after its old
  // place when it grew), or deletes it (all its blocks zeroed) when its
  // in-use flag is 0. The record's place must still be its own: the first
  // block with index 0 and the record's block count, every block carrying
  // its id and type, and no newer copy of it known; and it must still hold
  // the version the object was loaded as (or last wrote), so that a save
  // another program made meanwhile is never replaced. Otherwise nothing is
  // written and LastError() is kConflict (the caller reloads the record).
  // Tables built before another process changed the file are built anew
  // first, so that a newer copy written meanwhile is known. A grown record's
  // new copy is synced to the disk before its old place is cleared; an
  // older copy cleared in this open (ClearOlderCopy) is synced before the
  // record is rewritten in place.
  [[nodiscard]] bool UpdateRecord(CVarData& record);

  // Loads the record with `id` and the object's record type into `record`.
  // Only a whole record is loaded; tables built before another process
  // changed the file are built anew first (so that of two copies the newer
  // one loads), and a miss rebuilds the tables and looks once more.
  bool LoadRecord(CVarData& record, int32_t id);
  // The ids of the whole records of `type`, in the order of their places in
  // the file (the order a walk meets them), as the block tables know them;
  // tables built before another process changed the file are built anew
  // first, so a record it added is among them. Reads no record: a few of
  // one type are then loaded by id (LoadRecord) without a walk over every
  // block of the book. False when the tables could not be built (LastError()
  // tells why: another process keeps the header past the wait, or a file
  // error).
  bool RecordIdsOfType(int32_t type, std::vector<int32_t>& ids);

  // Builds the block tables in one pass over the file (under the header
  // lock), and clears leftover copies of a record: of two whole copies of
  // one id and type with different block counts (a grow's leftover always
  // has fewer blocks than its new copy) the one with more blocks is kept,
  // wherever it lies, and the other cleared once the header is let go and
  // the file is synced (tried once; one that stays locked, or that a build
  // under a caller's header lock finds, is noted, see NoteLeftover); two
  // copies of one block count are damage, both kept. False on a file error.
  // With `images`, the whole records of the types it wants are copied on
  // the way (the newest copy of each).
  bool BuildBlockTable(RecordImages* images = nullptr);
  // Blocks that the last table build found in use but in no whole record.
  int32_t DamagedBlockCount() const { return damagedBlocks_; }
  // Whole records that the tables know whose id a record of another type
  // holds too (a damaged id field): both are kept, neither is a copy of the
  // other.
  int32_t IdClashCount() const { return static_cast<int32_t>(idClashes_.size()); }
  // Second whole copies of a record with the same id, type and block count
  // that the tables know: damage (a grow's leftover has another count),
  // kept beside the first copy.
  int32_t DuplicateCopyCount() const { return static_cast<int32_t>(duplicates_.size()); }
  // `observer` runs once for the file the store points at (again after
  // SetFileName), at the end of the first operation that found damage: a
  // table build with damaged blocks, an id clash or a duplicate copy, or a
  // walk that stepped over damaged blocks or freed one. It runs after the
  // file is closed, so no lock is held while the user reads about it.
  void SetDamageObserver(void (*observer)(const std::string& fileName)) {
    damageObserver_ = observer;
  }

  // Syncs what was written since the last sync to the disk; true when
  // nothing was pending or the sync worked (else the file error is shown).
  bool Sync();
  // The byte whose lock tells that a process has the book open (far past
  // every block, so no block lock covers it).
  static constexpr uint64_t kPresenceOffset = uint64_t{1} << 40;
  // Record `id`'s lock is the byte kRecordLockOffset + id, past the
  // presence byte: whoever changes a record's copies (an update, or the
  // clear of an older copy) holds it, so two programs never change one
  // record at once (see LockRecord).
  static constexpr uint64_t kRecordLockOffset = uint64_t{1} << 41;
  static_assert(kRecordLockOffset > kPresenceOffset + 1);

  // How many syncs reached the disk since the store was made.
  int SyncCount() const { return syncCount_; }

  // Holds record `id`'s lock for a change of other records that relies on
  // the record staying as it is (the bookings of an account moved to
  // another number before the account goes): another program's save of
  // the record, and its own change of that kind, wait for it and are
  // refused past the action's wait. Taken within the action's wait, as a
  // save takes it; false (LastError() kLockBusy, or a file error) when it
  // stays held. With `shared`, other programs' shared holds of the record
  // hold it at the same time and only a save or an exclusive hold waits;
  // a save of the record (or an exclusive hold) while this store holds it
  // shared takes it exclusively, waiting for the other holders. The store
  // must be open (RecordHolds keeps it open); the hold ends with
  // LetGoOfRecord or with the store's last close.
  bool HoldRecord(int32_t id, bool shared = false);
  void LetGoOfRecord(int32_t id);
  // Test seam: runs just before a store takes a record's hold (HoldRecord),
  // with the record's id, where another program's write can land between
  // what a change looked at first and its hold. Null (the default): nothing
  // runs. Program-wide.
  static void SetBeforeHoldForTest(void (*beforeHold)(int32_t id));

  // The wait of one user action for ranges another process keeps (see
  // EndUserAction): a lock waits up to a second, and the action's waits
  // add up to five seconds at most; once the user was told that the book
  // is held, later locks of the action are tried once, so a refused write
  // is told at once. A walk that meets the busy range tries again while
  // those five seconds last: WaitOutBusyRange pauses briefly and returns
  // true while some of them are left, the user was not told yet and the
  // last failure was a busy range.
  bool WaitOutBusyRange();
  // Whether the user was told in the present action that the book is held,
  // and noting that they were (only while the action has waited).
  bool BusyWaitTold() const;
  void NoteBusyWaitTold() const;

  Error LastError() const { return lastError_; }
  // `observer` runs after every successful write to the file (null: none).
  void SetWriteObserver(void (*observer)()) { writeObserver_ = observer; }
  // True when a load met a block of another record type.
  bool HadTypeMismatch() const { return typeMismatch_; }

  // True, once, when another process changed the book file since this store
  // last looked: the name points at another file, or the file's size,
  // modification time or id counter (every new record moves it) differ from
  // what this store's own writes left. A change made in the same clock tick
  // as an own write, in place and without a new record, can pass unseen.
  // The first open after SetFileName only notes the file. False while the
  // store is open and when the file cannot be read.
  bool TakeChangeByOthers();

 private:
  friend class CVarData;

  // Locks the bytes of blocks [first, first + count) (never the header
  // bytes, which only LockHeader locks), retrying a busy range as LockRange
  // does.
  bool LockBlocks(int32_t first, int32_t count);
  bool UnlockBlocks(int32_t first, int32_t count);
  bool LockHeader(uint8_t* header);
  // Takes the range lock of a block or the header on the open file,
  // retrying a busy range within the action's wait (see WaitOutBusyRange):
  // another process keeps one for a single write or table build, well
  // under a second. 0 or the errno value (EAGAIN: busy).
  int LockRange(uint64_t offset, uint64_t length, bool shared = false);
  bool UnlockHeader(const uint8_t* header, bool write);

  // Record locks. Every update takes the lock of its record before it looks
  // at the record's place, and keeps it until its writes are done: a second
  // program's save of the same record then waits and finds the place as the
  // first one left it (its new copy written and its old place cleared), so
  // it saves over the newest version or is refused as a conflict. The zeros
  // over an older copy reach the disk before its record's lock is let go,
  // so another program's rewrite of the record, which takes the lock, never
  // reaches the disk before them. `wait`: within the action's wait, as a
  // block; else tried once. `contended` (may be null) tells that another
  // program held it. A lock this store holds already is had at once.
  // `shared`: a shared lock (HoldRecord); a shared lock this store holds
  // becomes exclusive when it is asked for without.
  bool LockRecord(int32_t id, bool wait, bool* contended = nullptr, bool shared = false);
  // Lets go of record `id`'s lock, unless zeros written under it are not on
  // the disk yet (then the next sync lets go of it) or an update of the
  // record runs.
  void UnlockRecord(int32_t id);
  // Lets go of every record lock whose zeros the last sync brought to the
  // disk.
  void UnlockSyncedRecords();
  struct RecordLock {
    int32_t id;
    bool untilSynced;   // zeros written under it wait for the next sync
    bool held = false;  // HoldRecord keeps it until LetGoOfRecord
    bool shared = false;  // held shared (HoldRecord)
  };
  RecordLock* FindRecordLock(int32_t id);
  // True when another program may have written to the file since this
  // store's last sync (its writes may still be on their way to the disk).
  bool OthersWroteSinceSync();

  // Reads `count` blocks from `first` into `buffer` (zeroed first; blocks
  // past the end stay zero) under a range lock; `present` gets the number
  // of blocks the file held. False when `first` lies at or past the end of
  // the file, or on a file error.
  bool ReadBlocks(int32_t first, int32_t count, uint8_t* buffer, int32_t* present = nullptr);
  // Writes `count` blocks at `first` under a range lock; with `mustBeFree`
  // nothing is written when any of them is in use (kConflict).
  bool WriteBlocks(int32_t first, int32_t count, const uint8_t* buffer, bool mustBeFree);
  // Rewrites the place of `record` (its first block and block count) with
  // `buffer` when the place is still the record's own (see UpdateRecord);
  // `lockHeld` when the caller holds the range lock already.
  bool RewriteOwnPlace(const CVarData& record, const uint8_t* buffer, bool lockHeld);
  // True when blocks [first, first + count) hold exactly the whole record
  // `id` of `type` in the file now (read without locking); `version` (may
  // be null) gets its RecordVersion.
  bool PlaceHoldsRecord(int32_t first, int32_t count, int32_t id, int32_t type,
                        uint64_t* version = nullptr);
  // True when the place of `record` holds it whole and still as the version
  // the object was loaded as or last wrote (any version when it knows none).
  // A save checks this under the record's lock: another program's save of
  // the record since, in place or not, makes it a conflict.
  bool PlaceHoldsLoadedVersion(const CVarData& record);

  // The unlocked primitives under ReadBlocks and WriteBlocks. A read that
  // ends inside a block (the file's last block was cut short) gives that
  // block the in-use byte kCutBlockMark when it is in use.
  bool RawRead(uint64_t offset, uint8_t* buffer, size_t length, size_t* got);
  bool RawWrite(uint64_t offset, const uint8_t* buffer, size_t length);
  void FileError(int errorNumber);
  // Syncs the open file, whoever wrote to it (the file error on failure).
  bool SyncFile();

  // Completes a last block that a crash cut short, with kCutBlockMark as
  // its in-use byte, before the file grows past it: padded with zeros by
  // an append it would read as a whole record again. The header lock is
  // held.
  bool SealCutLastBlock();
  // Opens the file for reading and writing when it is a book (else shows
  // the file error, or sets kNotABook); the descriptor or -1. The name is
  // followed through a link only when the user's own (a refused link is
  // named, kFile), and once the store has held a book only that very file
  // (same device and inode) is taken: another one at the name is refused,
  // named once per user action (kFile).
  int OpenBookDescriptor();
  // Opens the file at the store's name with `flags` as a regular file,
  // through the user's own links only (platform::OpenUsersRegularFileAt);
  // with O_CREAT makes a new file (0600) at the name itself, where nothing
  // is (EEXIST otherwise, a link included). `info` is the file's status as
  // its file system keeps it (platform::StatAsStored). -1 with `error`.
  // Shows nothing. `folderOut` (when given) gets the descriptor of the
  // folder the name was opened in (O_PATH, the caller closes it), -1 when
  // none.
  int OpenAtName(int flags, struct stat& info, int& error, int* folderOut = nullptr) const;
  // OpenAtName for taking the file (an open that checks it against the
  // held book, or a make): the test seam's view runs around it.
  int OpenToTake(int flags, struct stat& info, int& error, int* folderOut = nullptr) const;
  // True when `info` names another file than the held book (none held:
  // false).
  bool IsNotTheHeldBook(const struct stat& info) const;
  // Notes the file open as `fd` as the one the store took while it holds
  // none (Identity), pinned; false (errno set) when no pin can be had.
  bool NoteOpenedFile(int fd);
  // The file open as `fd` pinned (platform::PinnedFile; through the
  // store's name where /proc is not mounted); null with errno.
  std::shared_ptr<const platform::PinnedFile> PinOf(int fd) const;
  // Refuses the present operation because the file cannot be pinned: the
  // user is told why, naming the file (`err` as PinnedFile gives it).
  void RefusePin(int err);
  // Refuses the present operation: the name leads to another file than
  // the held book. The user is told once per user action.
  void RefuseReplacedBook();
  // Takes the presence byte for `fd`: shared (waiting up to five seconds)
  // or alone (without waiting). 0 or the errno value.
  static int LockPresence(int fd, bool alone);
  // True while this process may move records backward: it holds the book
  // alone (the holder's shared lock became exclusive) and walks none.
  bool TakeBookAlone();
  void LeaveBookAlone();

  // The table build's pass over the file; the header lock is held.
  bool ScanBlocks(std::vector<std::pair<int32_t, int32_t>>& leftovers, RecordImages* images);
  // First block of a run of `n` free blocks at or after `from`, or the end
  // of the file.
  int32_t FindFreeBlocks(int32_t n, int32_t from = 1);
  // Notes `count` blocks from `first` as held by `id` of `type` (id 0: free).
  void SetTableEntries(int32_t first, int32_t count, int32_t id, int32_t type);
  void InvalidateTables();
  // First block of the record `id` of `type` per the tables, or 0.
  int32_t FindRecordBlock(int32_t id, int32_t type);
  // The kept first block noted for `id` (0 when none); SetFirstBlockOf
  // notes one.
  int32_t FirstBlockOf(int32_t id) const;
  void SetFirstBlockOf(int32_t id, int32_t block);
  // The kept first block of the record `id` of `type` (0 when none), and
  // noting one: a record whose id a record of another type holds already
  // is noted among the id clashes.
  int32_t FirstBlockOf(int32_t id, int32_t type) const;
  void NoteFirstBlock(int32_t id, int32_t type, int32_t block);
  // What tells one state of the book file from another.
  struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int32_t nextId = 0;
    bool operator==(const FileStamp&) const = default;
  };
  // The stamp of the file open as `fd`, or of the file at the store's name
  // for -1; false when it cannot be read.
  bool ReadStamp(int fd, FileStamp& stamp) const;
  // Notes a change by others when the open file differs from the stamp of
  // the last own write (before an own write, which would hide it); true
  // when the file is as the tables know it.
  bool NoteChangeBeforeWrite();

  // Runs the damage observer once the last open ended, when damage was met.
  void ReportDamage();
  // Frees block `k` when it still looks like the remains of a damaged write
  // and block k + 1 does not continue it; `cached` (the cursor's copy of the
  // block) is brought up to date with the file. True when it was freed.
  bool RepairDamagedBlock(int32_t k, uint8_t* cached);

  enum class ReadResult { kLoaded, kMismatch, kFailed };
  // Reads the whole record starting at `block` into `record`. kMismatch
  // when no whole record of the object's type (and, with `expectedId`, of
  // that id) starts there.
  ReadResult ReadRecordAt(CVarData& record, int32_t block, int32_t expectedId);

  bool InsertLocked(CVarData& record, std::vector<uint8_t>& blocks, bool takeNewId,
                    int32_t from = 1);
  bool GrowLocked(CVarData& record, std::vector<uint8_t>& image);
  // False when the tables know a whole copy of `record` elsewhere with
  // more blocks (the object holds a leftover); sets `olderCopy` to such a
  // copy with fewer blocks, which the update then clears first. A copy of
  // the same block count is no leftover (see DuplicateCopyCount).
  bool FindOlderCopy(const CVarData& record, int32_t& olderCopy);
  // An older copy of a record (`first`, `count` blocks) beside the copy
  // that is kept (`keptFirst`, `keptCount` blocks, more than `count`).
  struct Leftover {
    int32_t first, id, type, count, keptFirst, keptCount;
  };
  // Zeroes the older copy while its place still holds it whole and the
  // kept copy is still whole in its place (else the place is the record's
  // own again, or another record's). True when the place no longer holds
  // an older copy; otherwise (the range stayed locked, a file error) the
  // copy is kept known as a leftover (NoteLeftover). Without `waitForLock`
  // a locked place is tried once. The zeros are synced before the record
  // is rewritten in place (clearUnsynced_): a power cut that kept the
  // rewrite and lost them would bring the older copy back as the record.
  bool ClearOlderCopy(const Leftover& older, bool waitForLock = true);
  // True while `older` is an older copy in the file: it and its kept copy
  // are whole in their places.
  bool IsStillOlderCopy(const Leftover& older);
  // Tries once to clear every known older copy (the store was just opened,
  // or a table build let go of the header), syncing first only when a kept
  // copy may not be on the disk yet, and syncing the zeros.
  void ClearLeftoversNow();
  // Older copies of a record that could not be cleared yet: a walk steps
  // over them and an update clears them (ClearLeftoversOf) before it writes
  // the record, so a change that was reported done is never shown older. A
  // note whose kept copy has left its place is dropped: the older copy was
  // cleared by another program, and the place may be the record's again.
  void NoteLeftover(const Leftover& older);
  bool IsKnownLeftover(int32_t first, int32_t id, int32_t type, int32_t count);
  // True when the copy of record `id` of `type` at `first` of `count` blocks
  // is not the one the tables keep: a known leftover, or a copy with fewer
  // blocks than a whole one the tables name (another program's grow that
  // could not clear its old place).
  bool IsOlderCopy(int32_t first, int32_t id, int32_t type, int32_t count);
  // Clears the known older copies of record `id` of `type` (after syncing
  // a kept copy that may not be on the disk yet); false when one stays.
  bool ClearLeftoversOf(int32_t id, int32_t type);
  // Runs `step` again while it fails on a range another process keeps and
  // the action's wait lasts (WaitOutBusyRange).
  template <class Step>
  bool RetryWhileBusy(Step step) {
    while (!step()) {
      if (!WaitOutBusyRange()) return false;
    }
    return true;
  }
  // The block count of the whole copy of record `id` of `type` at `first`
  // in the file now, or 0.
  int32_t WholeCopyAt(int32_t first, int32_t id, int32_t type);
  bool HasDuplicateCopy(int32_t id, int32_t type) const;
  // True when the tables are valid and the file is as they know it.
  bool TablesMatchFile();
  bool SerializeForStore(CVarData& record, std::vector<uint8_t>& blocks, size_t& imageLength);

  std::string fileName_;
  int fd_ = -1;
  int openCount_ = 0;
  // Written since the last sync.
  bool unsynced_ = false;
  int syncCount_ = 0;
  // Counts this store's writes, so that a cursor knows its window is old.
  uint64_t writeGeneration_ = 0;

  // Block tables: record id and type of each block (0 for a free block;
  // kDamagedId for a block in use that belongs to no whole record).
  std::vector<int32_t> tableIds_;
  std::vector<uint8_t> tableTypes_;
  bool tablesValid_ = false;
  int32_t damagedBlocks_ = 0;
  // The largest record id in the file per the tables.
  int32_t maxId_ = 0;
  // Every block in [1, firstFreeHint_) is held by a record per the tables,
  // so a search for free blocks starts here.
  int32_t firstFreeHint_ = 1;
  // First block per record id (ids are dense from 1; odd large ids of a
  // damaged file go into the map).
  std::vector<int32_t> firstBlockById_;
  std::unordered_map<int32_t, int32_t> firstBlockByLargeId_;
  // Whole records whose id the first block noted above belongs to a record
  // of another type (only in damaged files).
  struct IdClash {
    int32_t id, type, first;
  };
  std::vector<IdClash> idClashes_;
  // Second copies of a record with the same id, type and block count.
  std::vector<IdClash> duplicates_;
  // Older copies that are not cleared yet (see NoteLeftover); kept across
  // a table invalidation, renewed by each table build.
  std::vector<Leftover> leftovers_;
  // A leftover was noted whose kept copy may not be on the disk yet (a
  // table build's sync failed, or an update found the older copy): the
  // next clear syncs first. Every sync ends it.
  bool keptCopyUnsynced_ = false;
  // Zeros over an older copy were written since the last sync.
  bool clearUnsynced_ = false;
  // Record locks this store holds on its open file (closing it lets go of
  // them all), and the record whose update runs (its lock is kept until
  // the update ends).
  std::vector<RecordLock> recordLocks_;
  int32_t updating_ = 0;
  // The file as this store's first open, its last own write or its last
  // sync left it, and whether another program wrote since the last sync
  // (TakeChangeByOthers does not end this).
  FileStamp ownStamp_;
  bool ownStampKnown_ = false;
  bool othersWroteSinceSync_ = false;
  // The file as the tables know it: taken when they are built and moved
  // on by this store's own writes while they match the file.
  FileStamp tableStamp_;
  bool tableStampKnown_ = false;
  FileTrace* fileTrace_ = nullptr;

  // Damage met since the file was named, and whether the observer ran.
  bool damageSeen_ = false;
  bool damageReported_ = false;
  void (*damageObserver_)(const std::string& fileName) = nullptr;

  // The descriptor that holds the book (HoldBook), or -1; it has the
  // presence byte shared, or alone while `alone_`.
  int holderFd_ = -1;
  // The file held as the book since the first HoldBook after SetFileName
  // (or given by SetFile; the new file after the store's own compaction),
  // pinned: every later open takes only this file, compared by device and
  // inode, which the pin keeps from naming any other file.
  std::shared_ptr<const platform::PinnedFile> held_;
  // The file CreateBook made or the last open took while none is held
  // (Identity), pinned.
  std::shared_ptr<const platform::PinnedFile> opened_;
  // The folder CreateBook made opened_ in (BookIdentity::madeIn).
  std::shared_ptr<const platform::HeldFolder> madeIn_;
  bool alone_ = false;
  // Walks of this store that have not ended.
  int activeWalks_ = 0;

  int headerLockCount_ = 0;
  uint8_t header_[kBlockSize] = {};
  bool typeMismatch_ = false;
  Error lastError_ = Error::kNone;
  void (*writeObserver_)() = nullptr;
  // The file as this store's last write (or its first open) left it, and
  // whether a change by others was seen that TakeChangeByOthers has not
  // told yet.
  FileStamp stamp_;
  bool stampKnown_ = false;
  bool changedByOthers_ = false;
};

// One user action (a click, a key or a command, with the messages and
// dialogs it opens) waits at most five seconds in all for ranges of the
// book that another program keeps, however many waits it has until it
// ends, and tells the user at most once that the book is held,
// however many walks and writes it makes. The program's event loop ends the
// action when it has nothing left to do for it (ui/framework); code without
// that loop (a test) ends it by hand between two actions.
void EndUserAction();
// True while the present action has met a busy range, or has told the
// user that the open book's name leads to another file: either way the
// action is to be ended (EndUserAction) when the program rests.
bool UserActionWaited();
// `listener` runs when the present action first meets a busy range or
// first tells that the book's name leads to another file, on the thread
// that met it (the event loop notes where the action began).
void SetUserActionWaitListener(void (*listener)());
// Keeps the present action from ending while it lives: a worker's run on
// the book, while the user interface waits in its dialog. Scopes nest and
// may live on any thread; the last one to end ends the action.
class UserActionScope {
 public:
  UserActionScope();
  ~UserActionScope();
  UserActionScope(const UserActionScope&) = delete;
  UserActionScope& operator=(const UserActionScope&) = delete;
};

// Keeps `store` open for one user operation, so that all its writes reach
// the disk with one sync when the operation ends (the store's last Close).
// Finish() ends it early and tells whether the sync worked.
class StoreOperation {
 public:
  explicit StoreOperation(CVarBase& store) : store_(store), open_(store.Open()) {}
  ~StoreOperation() { Finish(); }
  StoreOperation(const StoreOperation&) = delete;
  StoreOperation& operator=(const StoreOperation&) = delete;
  bool Finish() {
    if (!open_) return false;
    open_ = false;
    return store_.CloseSynced();
  }

 private:
  CVarBase& store_;
  bool open_;
};

// Holds the locks of records (CVarBase::HoldRecord) for one operation and
// keeps the store open meanwhile, so that its writes reach the disk with
// one sync when it ends. What the operation tells the user meanwhile is
// shown once the holds are let go and the store closed
// (foundation::TellLater): no other program waits while the user reads.
class RecordHolds {
 public:
  explicit RecordHolds(CVarBase& store);
  ~RecordHolds();
  RecordHolds(const RecordHolds&) = delete;
  RecordHolds& operator=(const RecordHolds&) = delete;
  // False when the store could not be opened or the lock stays held by
  // another program (the store's LastError() tells). `shared`: see
  // CVarBase::HoldRecord; a record held shared here is held exclusively
  // when asked for without.
  bool Hold(int32_t id, bool shared = false);

 private:
  CVarBase& store_;
  // Ends last: after the holds and the store's sync.
  foundation::TellLater tellLater_;
  StoreOperation operation_;
  std::vector<int32_t> held_;
};

// The book store, used by every record class, and the second store, used to
// read the settings of a book that is not open. Both live for the whole run.
CVarBase& GetBookStore();
CVarBase& GetSecondStore();

}  // namespace data
