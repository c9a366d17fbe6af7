#pragma once
// An exclusive lock on a whole lock file, shared by every process (and every
// workstation on a network share) that uses the same file. Linux
// open-file-description locks: two locks taken in one process exclude each
// other as well.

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

}  // namespace platform
