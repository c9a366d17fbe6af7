#pragma once
// An exclusive lock on a whole lock file, shared by every process (and every
// workstation on a network share) that uses the same file. Linux
// open-file-description locks: two locks taken in one process exclude each
// other as well.

#include <cstdint>
#include <string>

namespace platform {

class ScopedFileLock {
 public:
  // Opens (creating it 0600 when missing) `lockPath` and waits up to
  // `timeoutMs` milliseconds for the exclusive lock. Check Locked().
  ScopedFileLock(const std::string& lockPath, int timeoutMs);
  ~ScopedFileLock();
  ScopedFileLock(const ScopedFileLock&) = delete;
  ScopedFileLock& operator=(const ScopedFileLock&) = delete;

  bool Locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

// Byte-range locks on an open file, also open-file-description locks: a lock
// belongs to the open file description, so closing another descriptor of
// the same file in the same process does not drop it.

// Takes an exclusive lock on bytes [offset, offset + length) of `fd` without
// waiting. Returns 0 on success, EAGAIN when another description holds a
// conflicting lock, or another errno value on failure.
int TryLockFileRange(int fd, uint64_t offset, uint64_t length);

// Takes the lock like TryLockFileRange, retrying while another holder has
// it (first after 1 ms, the pause doubling up to 10 ms) until `timeoutMs`
// milliseconds have passed since the first try. Returns 0 or the last errno
// value (EAGAIN when the time ran out).
int LockFileRange(int fd, uint64_t offset, uint64_t length, int timeoutMs);

// Releases bytes [offset, offset + length) of `fd`. Returns 0 or errno.
int UnlockFileRange(int fd, uint64_t offset, uint64_t length);

}  // namespace platform
