#pragma once
// Another process that holds a write lock over a file (or a byte range of
// it) until it is destroyed or released: the way a second copy of the
// program keeps the book (or its header, or one record) while it writes.
// The lock is a classic POSIX record lock, which a lock of this process on
// the same range must wait for.

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "data/record_store.h"

namespace taldor::test {

class ForeignLock {
 public:
  // Locks `length` bytes of `path` from `offset` (0 = every block from
  // `offset` on). The byte far past the blocks that marks an open book is
  // left alone: a second program holds it shared while it has the book.
  explicit ForeignLock(const std::string& path, off_t offset = 0, off_t length = 0) {
    if (length == 0) length = data::CVarBase::kPresenceOffset - offset;
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls in the child; it keeps only its own
      // pipe ends, so the parent's close ends its wait.
      ::close(ready[0]);
      ::close(release[1]);
      // The release ends of other holds that this process made before are
      // copies here too: kept open, they would keep those holds' children
      // from ever seeing their end.
      for (int other = 3; other < 1024; ++other) {
        if (other != ready[1] && other != release[0]) ::close(other);
      }
      const int fd = ::open(path.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = offset;
      lock.l_len = length;
      const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 1 : 0;
      char byte = 0;
      if (::write(ready[1], &ok, 1) == 1) {
        while (::read(release[0], &byte, 1) < 0) {
        }
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 0;
    locked_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
  }
  ~ForeignLock() { Release(); }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  // Ends the other process, which frees its lock.
  void Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool Locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

}  // namespace taldor::test
