// Opening, locking and the block I/O of the record store.
#include "data/record_store.h"

#include "data/book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "data/document_folder.h"
#include "data/var_data.h"
#include "foundation/user_interface.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"

namespace data {
namespace {

// How long a busy range is retried before the operation gives up: a block
// or the header (held by another process for one write or one pass over
// the book), and the presence byte (held alone for a whole compaction).
constexpr int kRangeWaitMs = 1000;
constexpr int kPresenceWaitMs = 5000;
// What one user action waits in all for ranges another process keeps.
constexpr auto kActionWait = std::chrono::milliseconds(5000);
constexpr auto kBusyPause = std::chrono::milliseconds(20);

// Syncs the folder that holds `path`, so that a new file's name is durable.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// True when `fd` is the file that `path` names now (a compaction of another
// process may have renamed a new file over it).
bool IsFileAtPath(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A descriptor of a file is opened again this often when the name turns
// out to point at a new file after the presence lock was taken.
constexpr int kOpenAttempts = 3;

// The wait of the present user action, shared by every store of the
// process: the action is one, whichever book it reads. Its fields are
// atomic because the event loop's thread ends the action while a worker
// may have begun one.
struct ActionWait {
  std::atomic<bool> waited{false};
  // The time the action spent waiting for busy ranges so far.
  std::atomic<int64_t> spentNs{0};
  std::atomic<bool> told{false};
  // A lock's wait ran out and no lock was had since: later locks are tried
  // once, so that each write of the action is not held up in turn.
  std::atomic<bool> ranOut{false};
  std::atomic<int> scopes{0};
  // The user was told that the name of the open book leads to another file.
  std::atomic<bool> replacedTold{false};
  void (*listener)() = nullptr;

  std::chrono::nanoseconds Spent() const { return std::chrono::nanoseconds(spentNs.load()); }
  void Spend(std::chrono::steady_clock::duration time) {
    spentNs += std::chrono::duration_cast<std::chrono::nanoseconds>(time).count();
  }
};

ActionWait& TheActionWait() {
  static ActionWait wait;
  return wait;
}

// The file system as the identity checks see it (a test's stand-in), or
// null.
CVarBase::FileSystemView* g_fileSystemView = nullptr;

// What runs before a record's hold is taken (a test's stand-in for another
// program), or null.
void (*g_beforeHold)(int32_t id) = nullptr;

}  // namespace

void EndUserAction() {
  ActionWait& action = TheActionWait();
  if (action.scopes.load() > 0) return;
  action.told = false;
  action.ranOut = false;
  action.spentNs = 0;
  action.waited = false;
  action.replacedTold = false;
}

bool UserActionWaited() {
  const ActionWait& action = TheActionWait();
  return action.waited.load() || action.replacedTold.load();
}

void SetUserActionWaitListener(void (*listener)()) { TheActionWait().listener = listener; }

UserActionScope::UserActionScope() { ++TheActionWait().scopes; }

UserActionScope::~UserActionScope() {
  if (--TheActionWait().scopes == 0) EndUserAction();
}

CVarBase::CVarBase() : fileName_("daten.vdt") {}

CVarBase::~CVarBase() {
  if (fd_ >= 0) {
    if (unsynced_) ::fdatasync(fd_);
    ::close(fd_);
  }
  if (holderFd_ >= 0) ::close(holderFd_);
}

void CVarBase::FileError(int errorNumber) {
  lastError_ = Error::kFile;
  foundation::UserInterface().ShowFileError(fileName_, errorNumber);
}

bool CVarBase::Open() {
  if (openCount_ > 0) {
    ++openCount_;
    return true;
  }
  // A store that holds no book shows its presence for as long as it is open;
  // when a compaction renamed a new file over the book meanwhile, the name
  // is opened again.
  for (int attempt = 1;; ++attempt) {
    const int fd = OpenBookDescriptor();
    if (fd < 0) return false;
    const int err = holderFd_ >= 0 ? 0 : LockPresence(fd, false);
    if (err == 0 && (holderFd_ >= 0 || IsFileAtPath(fd, fileName_))) {
      fd_ = fd;
      openCount_ = 1;
      if (!stampKnown_) stampKnown_ = ReadStamp(fd_, stamp_);
      if (!ownStampKnown_) ownStampKnown_ = ReadStamp(fd_, ownStamp_);
      // Older copies that a grow or a table build could not clear go at
      // the next operation whose locks they no longer stand in the way of.
      if (!leftovers_.empty()) ClearLeftoversNow();
      return true;
    }
    ::close(fd);
    if (err != 0 && err != EAGAIN) {
      FileError(err);
      return false;
    }
    if (err == EAGAIN || attempt == kOpenAttempts) {
      lastError_ = Error::kLockBusy;
      return false;
    }
  }
}

int CVarBase::OpenAtName(int flags, struct stat& info, int& error, int* folderOut) const {
  if (folderOut != nullptr) *folderOut = -1;
  const size_t slash = fileName_.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : fileName_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
  // O_PATH: a folder the user may pass through but not list holds books too.
  const int folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    error = errno;
    return -1;
  }
  int fd = -1;
  if ((flags & O_CREAT) != 0) {
    fd = ::openat(folderFd, name.c_str(),
                  (flags & O_ACCMODE) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    error = fd < 0 ? errno : platform::StatAsStored(fd, info);
    if (fd >= 0 && error != 0) {
      ::close(fd);
      fd = -1;
    }
  } else {
    fd = platform::OpenUsersRegularFileAt(folderFd, name, info, error, flags);
  }
  if (fd >= 0 && folderOut != nullptr) {
    *folderOut = folderFd;
  } else {
    ::close(folderFd);
  }
  return fd;
}

int CVarBase::OpenToTake(int flags, struct stat& info, int& error, int* folderOut) const {
  if (g_fileSystemView != nullptr) g_fileSystemView->BeforeOpen(*this, fileName_);
  const int fd = OpenAtName(flags, info, error, folderOut);
  if (fd >= 0 && g_fileSystemView != nullptr) g_fileSystemView->Shown(info);
  return fd;
}

void CVarBase::SetFileSystemViewForTest(FileSystemView* view) { g_fileSystemView = view; }

bool CVarBase::IsNotTheHeldBook(const struct stat& info) const {
  return held_ != nullptr && !held_->Is(info);
}

bool CVarBase::IsHeldBook(uint64_t device, uint64_t inode) const {
  return held_ == nullptr || (device == held_->Device() && inode == held_->Inode());
}

bool CVarBase::NoteOpenedFile(int fd) {
  // The file pinned already is kept: one pin a file, not one an open.
  struct stat info {};
  if (opened_ != nullptr && platform::StatAsStored(fd, info) == 0 && opened_->Is(info)) return true;
  madeIn_.reset();
  opened_ = PinOf(fd);
  return opened_ != nullptr;
}

std::shared_ptr<const platform::PinnedFile> CVarBase::PinOf(int fd) const {
  // Where /proc is not mounted, the file is pinned through its name, and
  // only as the very file of `fd`.
  return platform::PinnedFile::Of(fd, AT_FDCWD, fileName_);
}

void CVarBase::RefusePin(int err) {
  lastError_ = Error::kFile;
  ShowBookFileError({fileName_, err != 0 ? err : EIO});
}

void CVarBase::RefuseReplacedBook() {
  lastError_ = Error::kFile;
  ActionWait& action = TheActionWait();
  if (action.replacedTold.exchange(true)) return;
  // The action then ends at the program's next rest, as one that waited
  // does, so that the next action tells it again.
  if (!action.waited && action.listener) action.listener();
  ShowBookFileError({fileName_, ESTALE});
}

int CVarBase::OpenBookDescriptor() {
  // The name is read as a pack reads the book: a link only when it is the
  // user's own, and only a regular file is opened (a FIFO or device is
  // neither waited on nor opened).
  struct stat st {};
  int error = 0;
  const int fd = OpenToTake(O_RDWR, st, error);
  if (fd < 0) {
    if (error == EINVAL || error == EISDIR) {
      lastError_ = Error::kNotABook;
    } else if (error == ELOOP || error == EREMOTE) {
      lastError_ = Error::kFile;
      ShowBookFileError({fileName_, error});
    } else {
      FileError(error);
    }
    return -1;
  }
  // Once the store has held the book, the name leads to it or to nothing of
  // this store's: whoever may rename in the book's folder could otherwise
  // put another file or a link there, and every later save would land in
  // it while it is reported done. The held file is pinned, so no file made
  // after it was removed can show its numbers.
  if (IsNotTheHeldBook(st)) {
    ::close(fd);
    RefuseReplacedBook();
    return -1;
  }
  // Nothing is ever written to a file that is not a book: an empty file (a
  // new book) or a header block followed by whole blocks. A last block cut
  // short by a crash is kept (it reads as damage), but a file shorter than
  // its header is no book.
  bool book = st.st_size == 0 || st.st_size >= static_cast<off_t>(kBlockSize);
  if (book && st.st_size > 0) {
    uint8_t head[kBlockSize] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      FileError(err);
      return -1;
    }
    book = got == static_cast<ssize_t>(kBlockSize) && IsBookHeader(head);
  }
  if (!book) {
    ::close(fd);
    lastError_ = Error::kNotABook;
    return -1;
  }
  if (held_ == nullptr && !NoteOpenedFile(fd)) {
    const int err = errno;
    ::close(fd);
    RefusePin(err);
    return -1;
  }
  return fd;
}

void CVarBase::Close() { CloseSynced(); }

bool CVarBase::CloseSynced() {
  if (openCount_ <= 0) return true;
  if (--openCount_ > 0) return true;
  const bool synced = Sync();
  openCount_ = 0;
  headerLockCount_ = 0;  // closing the file releases every lock it held
  recordLocks_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ReportDamage();
  return synced;
}

void CVarBase::ReportDamage() {
  if (openCount_ > 0 || !damageSeen_ || damageReported_ || !damageObserver_) return;
  damageReported_ = true;
  damageObserver_(fileName_);
}

bool CVarBase::Sync() {
  if (!unsynced_ || fd_ < 0) return true;
  return SyncFile();
}

bool CVarBase::SyncFile() {
  if (fd_ < 0) return false;
  unsynced_ = false;
  // Taken before the sync: a write another program makes while it runs may
  // miss it, and then differs from this stamp.
  FileStamp before;
  const bool stamped = ReadStamp(fd_, before);
  if (fileTrace_ && fileTrace_->FailSync()) {
    FileError(EIO);
    return false;
  }
  if (::fdatasync(fd_) != 0) {
    FileError(errno);
    return false;
  }
  ++syncCount_;
  keptCopyUnsynced_ = false;
  clearUnsynced_ = false;
  ownStamp_ = before;
  ownStampKnown_ = stamped;
  othersWroteSinceSync_ = !stamped;
  if (fileTrace_) fileTrace_->Synced();
  UnlockSyncedRecords();
  return true;
}

bool CVarBase::OthersWroteSinceSync() {
  FileStamp now;
  if (!ownStampKnown_ || !ReadStamp(fd_, now) || now != ownStamp_) othersWroteSinceSync_ = true;
  return othersWroteSinceSync_;
}

CVarBase::RecordLock* CVarBase::FindRecordLock(int32_t id) {
  for (RecordLock& lock : recordLocks_)
    if (lock.id == id) return &lock;
  return nullptr;
}

bool CVarBase::LockRecord(int32_t id, bool wait, bool* contended, bool shared) {
  if (contended) *contended = false;
  RecordLock* had = FindRecordLock(id);
  // An exclusive lock serves a shared hold too; a shared one is made
  // exclusive (on the same description, in place).
  if (had && (shared || !had->shared)) return true;
  const uint64_t offset = kRecordLockOffset + static_cast<uint64_t>(id);
  int err = platform::TryLockFileRange(fd_, offset, 1, shared);
  if (err == EAGAIN && wait) {
    if (contended) *contended = true;
    // Whoever waits for a record holds no other record's lock but those
    // it holds for a change of many (HoldRecord, taken before the change
    // waits for anything else): the locks kept for zeros not yet on the
    // disk go with a sync first, so two programs never wait for each
    // other past the action's wait.
    if (std::any_of(recordLocks_.begin(), recordLocks_.end(),
                    [](const RecordLock& l) { return l.untilSynced; }) &&
        !SyncFile())
      return false;
    err = LockRange(offset, 1, shared);
    while (err == EAGAIN) {
      lastError_ = Error::kLockBusy;
      if (!WaitOutBusyRange()) break;
      err = LockRange(offset, 1, shared);
    }
  }
  if (err == 0) {
    if (RecordLock* again = FindRecordLock(id)) {
      again->shared = false;
    } else {
      recordLocks_.push_back({id, false, false, shared});
    }
    return true;
  }
  if (err == EAGAIN) {
    lastError_ = Error::kLockBusy;
  } else {
    FileError(err);
  }
  return false;
}

void CVarBase::SetBeforeHoldForTest(void (*beforeHold)(int32_t id)) { g_beforeHold = beforeHold; }

bool CVarBase::HoldRecord(int32_t id, bool shared) {
  if (g_beforeHold != nullptr) g_beforeHold(id);
  lastError_ = Error::kNone;
  if (!IsOpen()) {
    lastError_ = Error::kNotStored;
    return false;
  }
  if (!LockRecord(id, true, nullptr, shared)) return false;
  FindRecordLock(id)->held = true;
  return true;
}

void CVarBase::LetGoOfRecord(int32_t id) {
  RecordLock* lock = FindRecordLock(id);
  if (!lock) return;
  lock->held = false;
  UnlockRecord(id);
}

RecordHolds::RecordHolds(CVarBase& store) : store_(store), operation_(store) {}

RecordHolds::~RecordHolds() {
  for (int32_t id : held_) store_.LetGoOfRecord(id);
}

bool RecordHolds::Hold(int32_t id, bool shared) {
  const bool had = std::find(held_.begin(), held_.end(), id) != held_.end();
  if (!store_.HoldRecord(id, shared)) return false;
  if (!had) held_.push_back(id);
  return true;
}

void CVarBase::UnlockRecord(int32_t id) {
  const RecordLock* lock = FindRecordLock(id);
  if (!lock || lock->untilSynced || lock->held || id == updating_) return;
  platform::UnlockFileRange(fd_, kRecordLockOffset + static_cast<uint64_t>(id), 1);
  std::erase_if(recordLocks_, [id](const RecordLock& l) { return l.id == id; });
}

void CVarBase::UnlockSyncedRecords() {
  for (RecordLock& lock : recordLocks_) lock.untilSynced = false;
  const std::vector<RecordLock> held = recordLocks_;
  for (const RecordLock& lock : held) UnlockRecord(lock.id);
}

int32_t CVarBase::GetBlockCount() const {
  struct stat st {};
  const int rc = fd_ >= 0 ? ::fstat(fd_, &st) : ::stat(fileName_.c_str(), &st);
  if (rc != 0 || st.st_size <= 0) return 0;
  const uint64_t blocks = (static_cast<uint64_t>(st.st_size) + kBlockSize - 1) / kBlockSize;
  return blocks > INT32_MAX ? INT32_MAX : static_cast<int32_t>(blocks);
}

bool CVarBase::CreateBook() { return CreateBook(BookIdentity{}); }

bool CVarBase::CreateBook(const BookIdentity& made) {
  lastError_ = Error::kNone;
  // The name is taken as every open takes it (a link only when it is the
  // user's own); a missing file is made at the name itself, never where a
  // link there points.
  struct stat st {};
  int error = 0;
  // The folder a file made here was made in: it is removed there again.
  struct Folder {
    int fd = -1;
    ~Folder() {
      if (fd >= 0) ::close(fd);
    }
  } folder;
  int fd = OpenToTake(O_RDWR, st, error);
  const bool madeHere = fd < 0 && error == ENOENT;
  if (madeHere) fd = OpenToTake(O_RDWR | O_CREAT, st, error, &folder.fd);
  if (fd < 0) {
    if (error == ELOOP || error == EREMOTE) {
      lastError_ = Error::kFile;
      ShowBookFileError({fileName_, error});
    } else if (error != EINVAL && error != EISDIR) {
      FileError(error);
    }
    return false;
  }
  // A store that took a file already makes no other one its book.
  if (IsNotTheHeldBook(st)) {
    ::close(fd);
    RefuseReplacedBook();
    return false;
  }
  if (st.st_size > 0) {
    ::close(fd);
    return false;
  }
  // An empty file the program did not make here becomes the book only when
  // it is the one the program made before (`made`), or the user's own that
  // nobody else may read or write: a co-user who may make files in the
  // folder could put one there before the user names it, own the new book
  // and read every booking. Where the file system does not keep owners
  // whose it is cannot be told. The user's own file counts only with one
  // name: a second one (a hard link put at the name) would make another
  // file of the user's the book.
  if (!madeHere && !made.Is(st) &&
      (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0 || st.st_nlink != 1 ||
       !platform::FileSystemKeepsOwners(fd))) {
    ::close(fd);
    lastError_ = Error::kFile;
    ShowBookFileError({fileName_, EEXIST});
    return false;
  }
  uint8_t header[kBlockSize] = {};
  header[0] = kHeaderMarker;
  PutInt32(header + kHeaderNextIdOffset, 1);
  // Only an empty file receives the header; one that got content meanwhile
  // is left alone.
  bool ok = false;
  int err = 0;
  struct stat now {};
  if (platform::LockFileRange(fd, 0, kBlockSize, kRangeWaitMs) == 0) {
    if (::fstat(fd, &now) == 0 && now.st_size == 0) {
      ok = ::pwrite(fd, header, kBlockSize, 0) == static_cast<ssize_t>(kBlockSize) &&
           ::fdatasync(fd) == 0;
      if (!ok) err = errno ? errno : EIO;
    }
  }
  // The file made, pinned before its descriptor goes, as an open notes it
  // (Identity): whoever removes it and makes another one at its name gets
  // no file that passes for it.
  int pinError = 0;
  if (ok && held_ == nullptr && !NoteOpenedFile(fd)) {
    ok = false;
    pinError = errno;
  }
  // A file made here and not made a book is removed again, so that it
  // does not block its name: in the folder it was made in (whoever may
  // rename a folder on its path cannot send the removal to another file),
  // and only while the name there still leads to that file.
  const size_t slash = fileName_.find_last_of('/');
  const std::string name = slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
  if (!ok && madeHere) {
    struct stat named {};
    if (platform::StatAsStoredAt(folder.fd, name, named) == 0 && named.st_dev == st.st_dev &&
        named.st_ino == st.st_ino) {
      ::unlinkat(folder.fd, name.c_str(), 0);
    }
  }
  if (ok && held_ == nullptr) {
    madeIn_ = madeHere ? platform::HeldFolder::Of(folder.fd) : made.Is(st) ? made.madeIn : nullptr;
  }
  ::close(fd);
  if (err) FileError(err);
  if (pinError != 0) RefusePin(pinError);
  if (!ok) return false;
  SyncFolderOf(fileName_);
  return true;
}

void CVarBase::SetFileName(const std::string& path) {
  if (openCount_ > 0) {
    openCount_ = 1;
    Close();
  }
  if (holderFd_ >= 0) ::close(holderFd_);
  holderFd_ = -1;
  // The pins go with this store's hold; an identity taken before (a road
  // back to the book) keeps its own.
  held_.reset();
  opened_.reset();
  madeIn_.reset();
  alone_ = false;
  leftovers_.clear();
  keptCopyUnsynced_ = false;
  clearUnsynced_ = false;
  ownStampKnown_ = false;
  othersWroteSinceSync_ = false;
  InvalidateTables();
  stampKnown_ = false;
  changedByOthers_ = false;
  typeMismatch_ = false;
  damageSeen_ = false;
  damageReported_ = false;
  fileName_ = path;
}

bool CVarBase::BookIdentity::Is(const struct stat& info) const {
  return file != nullptr && file->Is(info);
}

bool CVarBase::BookIdentity::IsSameFile(const BookIdentity& other) const {
  return file != nullptr && other.file != nullptr && file->Device() == other.file->Device() &&
         file->Inode() == other.file->Inode();
}

CVarBase::BookIdentity CVarBase::Identity() const {
  if (held_ != nullptr) return {fileName_, held_};
  return {fileName_, opened_, opened_ != nullptr ? madeIn_ : nullptr};
}

void CVarBase::SetFile(const BookIdentity& book) {
  SetFileName(book.path);
  held_ = book.file;
}

int CVarBase::LockPresence(int fd, bool alone) {
  return alone ? platform::TryLockFileRange(fd, kPresenceOffset, 1)
               : platform::LockFileRange(fd, kPresenceOffset, 1, kPresenceWaitMs, true);
}

bool CVarBase::HoldBook() {
  if (holderFd_ >= 0) return true;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const int fd = OpenBookDescriptor();
    if (fd < 0) return false;
    const int err = LockPresence(fd, false);
    if (err == 0 && IsFileAtPath(fd, fileName_)) {
      // The file held first is the book from then on, pinned apart from
      // the holder (the open pinned it), so that it stays known whatever
      // becomes of the hold.
      if (held_ == nullptr) held_ = std::move(opened_);
      holderFd_ = fd;
      return true;
    }
    ::close(fd);
    if (err == EAGAIN) {
      lastError_ = Error::kLockBusy;
      return false;
    }
    if (err != 0) {
      FileError(err);
      return false;
    }
  }
  lastError_ = Error::kLockBusy;
  return false;
}

bool CVarBase::TakeBookAlone() {
  if (holderFd_ < 0 || activeWalks_ > 0 || alone_) return false;
  alone_ = LockPresence(holderFd_, true) == 0;
  return alone_;
}

void CVarBase::LeaveBookAlone() {
  if (!alone_) return;
  alone_ = false;
  // Making the own exclusive lock shared conflicts with nobody; should it
  // fail all the same, the store lets go of the book rather than keep it
  // from others.
  if (platform::TryLockFileRange(holderFd_, kPresenceOffset, 1, true) != 0) {
    ::close(holderFd_);
    holderFd_ = -1;
  }
}

bool CVarBase::SealCutLastBlock() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    FileError(errno);
    return false;
  }
  if (st.st_size % static_cast<off_t>(kBlockSize) == 0) return true;
  const auto last = static_cast<int32_t>(st.st_size / static_cast<off_t>(kBlockSize));
  if (!LockBlocks(last, 1)) return false;
  // The read gives the block its mark; written back whole, it keeps it.
  uint8_t block[kBlockSize];
  const uint64_t offset = static_cast<uint64_t>(last) * kBlockSize;
  bool ok = RawRead(offset, block, kBlockSize, nullptr) && RawWrite(offset, block, kBlockSize);
  ok = UnlockBlocks(last, 1) && ok;
  return ok;
}

bool CVarBase::LockBlocks(int32_t first, int32_t count) {
  // Block 0 is the header: only LockHeader locks its bytes, so that
  // unlocking a range never drops the header lock.
  if (first < 1) {
    count -= 1 - first;
    first = 1;
  }
  if (count <= 0) return true;
  const int err = LockRange(static_cast<uint64_t>(first) * kBlockSize,
                            static_cast<uint64_t>(count) * kBlockSize);
  if (err == 0) return true;
  if (err == EAGAIN) {
    lastError_ = Error::kLockBusy;
  } else {
    FileError(err);
  }
  return false;
}

int CVarBase::LockRange(uint64_t offset, uint64_t length, bool shared) {
  // A free range is taken at once; a busy one is waited for within what is
  // left of the action's five seconds, a second at most per lock, and not
  // at all once the user was told that the book is held or a lock's wait
  // ran out (until a lock is had again).
  ActionWait& action = TheActionWait();
  int err = platform::TryLockFileRange(fd_, offset, length, shared);
  if (err != EAGAIN) {
    if (err == 0) action.ranOut = false;
    return err;
  }
  if (!action.waited) {
    action.told = false;
    action.spentNs = 0;
    action.waited = true;
    if (action.listener) action.listener();
  }
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(kActionWait - action.Spent()).count();
  const int waitMs = action.told || action.ranOut
                         ? 0
                         : static_cast<int>(std::clamp<int64_t>(left, 0, kRangeWaitMs));
  if (waitMs > 0) {
    const auto start = std::chrono::steady_clock::now();
    err = platform::LockFileRange(fd_, offset, length, waitMs, shared);
    action.Spend(std::chrono::steady_clock::now() - start);
  }
  action.ranOut = err == EAGAIN;
  if (err == EAGAIN && fileTrace_) fileTrace_->LockGivenUp(offset, length, waitMs);
  return err;
}

bool CVarBase::WaitOutBusyRange() {
  ActionWait& action = TheActionWait();
  if (lastError_ != Error::kLockBusy || !action.waited || action.told ||
      action.Spent() >= kActionWait)
    return false;
  const auto pause =
      std::min<std::chrono::steady_clock::duration>(kBusyPause, kActionWait - action.Spent());
  std::this_thread::sleep_for(pause);
  action.Spend(pause);
  return true;
}

bool CVarBase::BusyWaitTold() const {
  const ActionWait& action = TheActionWait();
  return action.waited && action.told;
}

void CVarBase::NoteBusyWaitTold() const {
  ActionWait& action = TheActionWait();
  if (action.waited) action.told = true;
}

bool CVarBase::UnlockBlocks(int32_t first, int32_t count) {
  if (first < 1) {
    count -= 1 - first;
    first = 1;
  }
  if (count <= 0) return true;
  const int err = platform::UnlockFileRange(fd_, static_cast<uint64_t>(first) * kBlockSize,
                                            static_cast<uint64_t>(count) * kBlockSize);
  if (err == 0) return true;
  FileError(err);
  return false;
}

bool CVarBase::RawRead(uint64_t offset, uint8_t* buffer, size_t length, size_t* got) {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      FileError(errno);
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  std::memset(buffer + done, 0, length - done);
  // The file ended inside a block: the bytes a crash cut off read as zero,
  // so the block could pass for a whole record that it no longer is.
  const size_t cut = static_cast<size_t>((offset + done) % kBlockSize);
  if (done < length && cut != 0 && done >= cut) {
    uint8_t* block = buffer + done - cut;
    if (block[kInUseByte] != 0) block[kInUseByte] = kCutBlockMark;
  }
  if (got) *got = done;
  return true;
}

bool CVarBase::ReadStamp(int fd, FileStamp& stamp) const {
  struct stat st {};
  int error = 0;
  const int file = fd >= 0 ? fd : OpenAtName(O_RDONLY, st, error);
  if (file < 0) return false;
  uint8_t head[kHeaderNextIdOffset + 4] = {};
  const bool ok = ::fstat(file, &st) == 0 &&
                  (st.st_size == 0 || ::pread(file, head, sizeof head, 0) == sizeof head);
  if (fd < 0) ::close(file);
  if (!ok) return false;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  stamp.nextId = GetInt32(head + kHeaderNextIdOffset);
  return true;
}

bool CVarBase::NoteChangeBeforeWrite() {
  FileStamp now;
  if (!ReadStamp(fd_, now)) return false;
  if (stampKnown_ && now != stamp_) changedByOthers_ = true;
  if (!ownStampKnown_ || now != ownStamp_) othersWroteSinceSync_ = true;
  return tablesValid_ && tableStampKnown_ && now == tableStamp_;
}

bool CVarBase::TablesMatchFile() {
  FileStamp now;
  return tablesValid_ && tableStampKnown_ && ReadStamp(fd_, now) && now == tableStamp_;
}

bool CVarBase::TakeChangeByOthers() {
  FileStamp now;
  if (openCount_ > 0 || !ReadStamp(-1, now)) return false;
  const bool changed = stampKnown_ && (changedByOthers_ || now != stamp_);
  stamp_ = now;
  stampKnown_ = true;
  changedByOthers_ = false;
  return changed;
}

bool CVarBase::RawWrite(uint64_t offset, const uint8_t* buffer, size_t length) {
  const bool tablesMatched = NoteChangeBeforeWrite();
  if (fileTrace_) fileTrace_->Write(offset, buffer, length);
  size_t done = 0;
  ++writeGeneration_;
  unsynced_ = true;
  tableStampKnown_ = false;
  while (done < length) {
    const ssize_t n =
        ::pwrite(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      FileError(errno);
      return false;
    }
    if (n == 0) {
      FileError(EIO);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  stampKnown_ = ReadStamp(fd_, stamp_);
  ownStamp_ = stamp_;
  ownStampKnown_ = stampKnown_;
  // Tables that matched the file before this write go on matching it (the
  // caller brings them up to date with what it wrote).
  if (tablesMatched && stampKnown_) {
    tableStamp_ = stamp_;
    tableStampKnown_ = true;
  }
  if (writeObserver_) writeObserver_();
  return true;
}

bool CVarBase::LockHeader(uint8_t* header) {
  if (headerLockCount_ > 0) {
    ++headerLockCount_;
    std::memcpy(header, header_, kBlockSize);
    return true;
  }
  const int err = LockRange(0, kBlockSize);
  if (err != 0) {
    if (err == EAGAIN) {
      lastError_ = Error::kLockBusy;
    } else {
      FileError(err);
    }
    return false;
  }
  uint8_t block[kBlockSize];
  bool ok;
  if (GetBlockCount() > 0) {
    ok = RawRead(0, block, kBlockSize, nullptr);
    if (ok && !IsBookHeader(block)) {
      lastError_ = Error::kNotABook;
      ok = false;
    }
  } else {
    std::memset(block, 0, kBlockSize);
    block[0] = kHeaderMarker;
    PutInt32(block + kHeaderNextIdOffset, 1);
    ok = RawWrite(0, block, kBlockSize);
  }
  if (!ok) {
    platform::UnlockFileRange(fd_, 0, kBlockSize);
    return false;
  }
  std::memcpy(header_, block, kBlockSize);
  std::memcpy(header, block, kBlockSize);
  headerLockCount_ = 1;
  return true;
}

bool CVarBase::UnlockHeader(const uint8_t* header, bool write) {
  if (write) {
    if (RawWrite(0, header, kBlockSize)) {
      std::memcpy(header_, header, kBlockSize);
    } else {
      // The range stays locked until the file is closed.
      headerLockCount_ = 0;
      return false;
    }
  }
  if (headerLockCount_ > 0 && --headerLockCount_ == 0) {
    const int err = platform::UnlockFileRange(fd_, 0, kBlockSize);
    if (err != 0) {
      FileError(err);
      return false;
    }
  }
  return true;
}

bool CVarBase::ReadBlocks(int32_t first, int32_t count, uint8_t* buffer, int32_t* present) {
  if (present) *present = 0;
  if (count <= 0) return false;
  const size_t length = static_cast<size_t>(count) * kBlockSize;
  if (first < 0 || !Open()) {
    std::memset(buffer, 0, length);
    return false;
  }
  // The range is locked before it is read, so a write into it (an append
  // too) is either wholly in the bytes read, and in the length the read
  // ends at, or not at all. The read zeroes what lies past the end.
  if (!LockBlocks(first, count)) {
    std::memset(buffer, 0, length);
    Close();
    return false;
  }
  size_t got = 0;
  bool ok = RawRead(static_cast<uint64_t>(first) * kBlockSize, buffer, length, &got) && got > 0;
  if (ok && present) *present = static_cast<int32_t>((got + kBlockSize - 1) / kBlockSize);
  ok = UnlockBlocks(first, count) && ok;
  if (!ok) std::memset(buffer, 0, length);
  Close();
  return ok;
}

bool CVarBase::WriteBlocks(int32_t first, int32_t count, const uint8_t* buffer, bool mustBeFree) {
  if (first < 1 || count <= 0) return false;
  if (!Open()) return false;
  const uint64_t offset = static_cast<uint64_t>(first) * kBlockSize;
  const uint64_t length = static_cast<uint64_t>(count) * kBlockSize;
  if (!LockBlocks(first, count)) {
    Close();
    return false;
  }
  bool ok = true;
  if (mustBeFree) {
    std::vector<uint8_t> current(length);
    ok = RawRead(offset, current.data(), length, nullptr);
    for (int32_t i = 0; ok && i < count; ++i) {
      if (current[static_cast<size_t>(i) * kBlockSize + kInUseByte] != 0) {
        lastError_ = Error::kConflict;
        ok = false;
      }
    }
  }
  if (ok) ok = RawWrite(offset, buffer, length);
  ok = UnlockBlocks(first, count) && ok;
  Close();
  return ok;
}

bool CVarBase::PlaceHoldsRecord(int32_t first, int32_t count, int32_t id, int32_t type,
                                uint64_t* version) {
  if (first < 1 || count < 1) return false;
  std::vector<uint8_t> current(static_cast<size_t>(count) * kBlockSize);
  size_t got = 0;
  if (!RawRead(static_cast<uint64_t>(first) * kBlockSize, current.data(), current.size(), &got) ||
      got != current.size())
    return false;
  const bool holds = WholeRecordBlocks(current.data(), count) == count &&
                     GetInt32(current.data() + kIdOffset) == id &&
                     current[kTypeByte] == static_cast<uint8_t>(type);
  if (holds && version) *version = RecordVersion(current.data(), count);
  return holds;
}

bool CVarBase::PlaceHoldsLoadedVersion(const CVarData& record) {
  uint64_t stored = 0;
  return PlaceHoldsRecord(record.firstBlock_, record.blockCount_, record.recordId_,
                          record.recordType_, &stored) &&
         (record.version_ == 0 || stored == record.version_);
}

bool CVarBase::RewriteOwnPlace(const CVarData& record, const uint8_t* buffer, bool lockHeld) {
  const int32_t first = record.firstBlock_;
  const int32_t count = record.blockCount_;
  if (!lockHeld && !RetryWhileBusy([&] { return LockBlocks(first, count); })) return false;
  bool ok = PlaceHoldsLoadedVersion(record);
  if (!ok) {
    if (lastError_ != Error::kFile) lastError_ = Error::kConflict;
  } else {
    ok = RawWrite(static_cast<uint64_t>(first) * kBlockSize, buffer,
                  static_cast<size_t>(count) * kBlockSize);
  }
  if (!lockHeld) ok = UnlockBlocks(first, count) && ok;
  return ok;
}

bool CVarBase::RepairDamagedBlock(int32_t k, uint8_t* cached) {
  if (k < 1 || !Open()) return false;
  const uint64_t offset = static_cast<uint64_t>(k) * kBlockSize;
  if (!LockBlocks(k, 2)) {
    Close();
    return false;
  }
  bool freed = false;
  // The cursor's copy may be old: the decision is taken on the file's bytes
  // under the lock, so that a record written meanwhile is never zeroed.
  uint8_t pair[2 * kBlockSize];
  size_t got = 0;
  if (RawRead(offset, pair, sizeof pair, &got) && got == sizeof pair) {
    const uint8_t* block = pair;
    const uint8_t* following = pair + kBlockSize;
    const int32_t id = GetInt32(block + kIdOffset);
    const bool damaged =
        block[kInUseByte] > 1 && id > 100000000 && block[kCountByte] > 1 && block[kIndexByte] > 1;
    const bool continued = GetInt32(following + kIdOffset) == id &&
                           following[kCountByte] == block[kCountByte] &&
                           following[kIndexByte] == block[kIndexByte] + 1;
    if (damaged && !continued) {
      const uint8_t zeros[kBlockSize] = {};
      if (RawWrite(offset, zeros, kBlockSize)) {
        std::memset(pair, 0, kBlockSize);
        SetTableEntries(k, 1, 0, 0);
        freed = true;
      }
    }
    std::memcpy(cached, pair, kBlockSize);
  }
  UnlockBlocks(k, 2);
  Close();
  return freed;
}

CVarBase& GetBookStore() {
  // Every write to the open book (a booking, a marker, a setting, the
  // password) is a change that the exit backup saves.
  static CVarBase store;
  static const bool observed = (store.SetWriteObserver([] { SetBookChanged(); }),
                                store.SetDamageObserver(ShowBookDamage), true);
  (void)observed;
  return store;
}

CVarBase& GetSecondStore() {
  static CVarBase store;
  return store;
}

}  // namespace data
