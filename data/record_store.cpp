// Opening, locking and the block I/O of the record store.
#include "data/record_store.h"

#include "data/book_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/user_interface.h"
#include "platform/file_lock.h"

namespace data {
namespace {

// A busy range is retried for this long before the operation gives up.
constexpr int kLockTimeoutMs = 5000;

// True when the first bytes of a file are those of a book header.
bool LooksLikeHeader(const uint8_t* bytes, size_t length) {
  if (length < 4) return false;
  return bytes[0] == kHeaderMarker && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
}

}  // namespace

CVarBase::CVarBase() : fileName_("daten.vdt") {}

CVarBase::~CVarBase() {
  if (fd_ >= 0) ::close(fd_);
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
  const int fd = ::open(fileName_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    FileError(errno);
    return false;
  }
  // Nothing is ever written to a file that does not start like a book.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    FileError(err);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    lastError_ = Error::kNotABook;
    return false;
  }
  if (st.st_size > 0) {
    uint8_t head[8] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    if (got < 0) {
      const int err = errno;
      ::close(fd);
      FileError(err);
      return false;
    }
    if (!LooksLikeHeader(head, static_cast<size_t>(got))) {
      ::close(fd);
      lastError_ = Error::kNotABook;
      return false;
    }
  }
  fd_ = fd;
  openCount_ = 1;
  return true;
}

void CVarBase::Close() {
  if (openCount_ <= 0) return;
  if (--openCount_ > 0) return;
  openCount_ = 0;
  headerLockCount_ = 0;  // closing the file releases every lock it held
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int32_t CVarBase::GetBlockCount() const {
  struct stat st {};
  const int rc = fd_ >= 0 ? ::fstat(fd_, &st) : ::stat(fileName_.c_str(), &st);
  if (rc != 0 || st.st_size <= 0) return 0;
  const uint64_t blocks = (static_cast<uint64_t>(st.st_size) + kBlockSize - 1) / kBlockSize;
  return blocks > INT32_MAX ? INT32_MAX : static_cast<int32_t>(blocks);
}

bool CVarBase::CreateBook() {
  lastError_ = Error::kNone;
  struct stat st {};
  if (::stat(fileName_.c_str(), &st) == 0 && st.st_size > 0) return false;
  const int fd = ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    FileError(errno);
    return false;
  }
  uint8_t header[kBlockSize] = {};
  header[0] = kHeaderMarker;
  PutInt32(header + kHeaderNextIdOffset, 1);
  // Only an empty file receives the header; one that got content meanwhile
  // is left alone.
  bool ok = false;
  int err = 0;
  if (platform::LockFileRange(fd, 0, kBlockSize, kLockTimeoutMs) == 0) {
    if (::fstat(fd, &st) == 0 && st.st_size == 0) {
      ok = ::pwrite(fd, header, kBlockSize, 0) == static_cast<ssize_t>(kBlockSize);
      if (!ok) err = errno ? errno : EIO;
    }
  }
  ::close(fd);
  if (err) FileError(err);
  return ok;
}

void CVarBase::SetFileName(const std::string& path) {
  if (openCount_ > 0) {
    openCount_ = 1;
    Close();
  }
  InvalidateTables();
  typeMismatch_ = false;
  fileName_ = path;
}

bool CVarBase::LockBlockRange(uint64_t offset, uint64_t length, bool forced) {
  if (headerLockCount_ > 0 && !forced) return true;
  const int err = platform::LockFileRange(fd_, offset, length, kLockTimeoutMs);
  if (err == 0) return true;
  if (err == EAGAIN) {
    lastError_ = Error::kLockBusy;
  } else {
    FileError(err);
  }
  return false;
}

bool CVarBase::UnlockBlockRange(uint64_t offset, uint64_t length, bool forced) {
  if (headerLockCount_ > 0 && !forced) return true;
  const int err = platform::UnlockFileRange(fd_, offset, length);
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
  if (got) *got = done;
  return true;
}

bool CVarBase::RawWrite(uint64_t offset, const uint8_t* buffer, size_t length) {
  size_t done = 0;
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
  if (writeObserver_) writeObserver_();
  return true;
}

bool CVarBase::LockHeader(uint8_t* header) {
  if (headerLockCount_ > 0) {
    ++headerLockCount_;
    std::memcpy(header, header_, kBlockSize);
    return true;
  }
  if (!LockBlockRange(0, kBlockSize, true)) return false;
  uint8_t block[kBlockSize];
  bool ok;
  if (GetBlockCount() > 0) {
    ok = RawRead(0, block, kBlockSize, nullptr);
    if (ok && !LooksLikeHeader(block, kBlockSize)) {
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
  bool ok = true;
  if (write) {
    if (RawWrite(0, header, kBlockSize)) {
      std::memcpy(header_, header, kBlockSize);
    } else {
      // The range stays locked until the file is closed.
      headerLockCount_ = 0;
      return false;
    }
  }
  if (headerLockCount_ > 0 && --headerLockCount_ == 0) ok = UnlockBlockRange(0, kBlockSize, true);
  return ok;
}

bool CVarBase::ReadBlocks(int32_t first, int32_t count, uint8_t* buffer) {
  if (count <= 0) return false;
  if (!Open()) {
    std::memset(buffer, 0, static_cast<size_t>(count) * kBlockSize);
    return false;
  }
  const int32_t blocks = GetBlockCount();
  if (first < 0 || first >= blocks) {
    std::memset(buffer, 0, static_cast<size_t>(count) * kBlockSize);
    Close();
    return false;
  }
  const int32_t n = std::min(count, blocks - first);
  // RawRead zeroes what the file does not hold; the blocks past the end are
  // zeroed here.
  std::memset(buffer + static_cast<size_t>(n) * kBlockSize, 0,
              static_cast<size_t>(count - n) * kBlockSize);
  const uint64_t offset = static_cast<uint64_t>(first) * kBlockSize;
  const uint64_t length = static_cast<uint64_t>(n) * kBlockSize;
  bool ok = LockBlockRange(offset, length, false);
  if (ok) {
    ok = RawRead(offset, buffer, length, nullptr);
    ok = UnlockBlockRange(offset, length, false) && ok;
  }
  if (!ok) std::memset(buffer, 0, length);
  Close();
  return ok;
}

bool CVarBase::WriteBlocks(int32_t first, int32_t count, const uint8_t* buffer, int32_t expectedId,
                           bool mustBeFree) {
  if (first < 1 || count <= 0) return false;
  if (!Open()) return false;
  const uint64_t offset = static_cast<uint64_t>(first) * kBlockSize;
  const uint64_t length = static_cast<uint64_t>(count) * kBlockSize;
  // A free-block target is checked under a forced lock even inside an
  // insert, so that a concurrent rewrite of a deleted record cannot land in
  // the same blocks.
  const bool forced = mustBeFree;
  if (!LockBlockRange(offset, length, forced)) {
    Close();
    return false;
  }
  bool ok = true;
  if (expectedId != 0 || mustBeFree) {
    std::vector<uint8_t> current(length);
    ok = RawRead(offset, current.data(), length, nullptr);
    for (int32_t i = 0; ok && i < count; ++i) {
      const uint8_t* block = current.data() + static_cast<size_t>(i) * kBlockSize;
      if (block[kInUseByte] == 0) continue;
      const int32_t id = GetInt32(block + kIdOffset);
      if (mustBeFree || (id != 0 && id != expectedId)) {
        lastError_ = Error::kConflict;
        ok = false;
      }
    }
  }
  if (ok) ok = RawWrite(offset, buffer, length);
  ok = UnlockBlockRange(offset, length, forced) && ok;
  Close();
  return ok;
}

void CVarBase::RepairDamagedBlock(int32_t k, uint8_t* cached) {
  if (k < 1 || !Open()) return;
  const uint64_t offset = static_cast<uint64_t>(k) * kBlockSize;
  if (!LockBlockRange(offset, 2 * kBlockSize, false)) {
    Close();
    return;
  }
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
      }
    }
    std::memcpy(cached, pair, kBlockSize);
  }
  UnlockBlockRange(offset, 2 * kBlockSize, false);
  Close();
}

CVarBase& GetBookStore() {
  // Every write to the open book (a booking, a marker, a setting, the
  // password) is a change that the exit backup saves.
  static CVarBase store;
  static const bool observed = (store.SetWriteObserver([] { SetBookChanged(); }), true);
  (void)observed;
  return store;
}

CVarBase& GetSecondStore() {
  static CVarBase store;
  return store;
}

}  // namespace data
