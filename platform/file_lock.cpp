/*
 * Locks, shared locks and unlocks all go through one non-blocking fcntl call; the timed lock polls
 * it, so the wait is bounded without signals.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace platform {
namespace {

int SetRangeLock(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  // A length of 0 means up to the end of the file, however far it grows, not an empty range.
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required by open-file-description locks
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno == EINTR) continue;
    // POSIX lets a conflict be reported as either value; folding them into EAGAIN lets
    // LockFileRange test just one.
    return errno == EACCES ? EAGAIN : errno;
  }
}

}  // namespace

int TryLockFileRange(int fd, uint64_t offset, uint64_t length, bool shared) {
  return SetRangeLock(fd, shared ? F_RDLCK : F_WRLCK, offset, length);
}

int LockFileRange(int fd, uint64_t offset, uint64_t length, int timeoutMs, bool shared) {
  // Short pauses first: most holders keep a range for well under a
  // millisecond, so a fixed long pause would only slow concurrent writers.
  const auto start = std::chrono::steady_clock::now();
  int pauseMs = 1;
  for (;;) {
    const int err = TryLockFileRange(fd, offset, length, shared);
    if (err != EAGAIN) return err;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    // Checked after the try, so a timeout of 0 still makes one attempt.
    if (waited >= timeoutMs) return EAGAIN;
    // Cut to the time left: with 20 ms, after pauses of 1, 2, 4 and 8 the next is about 5, not 10,
    // and a last try follows.
    const auto pause = std::min<long long>(pauseMs, timeoutMs - waited);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    pauseMs = std::min(pauseMs * 2, 10);
  }
}

// Releasing the middle of a locked range leaves both ends locked; a range without a lock also
// gives 0.
int UnlockFileRange(int fd, uint64_t offset, uint64_t length) {
  return SetRangeLock(fd, F_UNLCK, offset, length);
}

}  // namespace platform
