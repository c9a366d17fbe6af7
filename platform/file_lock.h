#pragma once
// Byte-range locks on an open file. Linux open-file-description locks
// (F_OFD_SETLK): a lock belongs to the open file description, so closing
// another descriptor of the same file in the same process does not drop it,
// and two descriptions of one file exclude each other even within a process.

#include <cstdint>

namespace platform {

// Takes an exclusive lock on bytes [offset, offset + length) of `fd` without
// waiting. Returns 0 on success, EAGAIN when another description holds a
// conflicting lock, or another errno value on failure.
// With `shared`, the lock is a shared one: it excludes only exclusive locks,
// and an exclusive lock of the same description on the range becomes shared.
int TryLockFileRange(int fd, uint64_t offset, uint64_t length, bool shared = false);

// Takes the lock like TryLockFileRange, retrying while another holder has
// it (first after 1 ms, the pause doubling up to 10 ms) until `timeoutMs`
// milliseconds have passed since the first try. Returns 0 or the last errno
// value (EAGAIN when the time ran out).
int LockFileRange(int fd, uint64_t offset, uint64_t length, int timeoutMs, bool shared = false);

// Releases bytes [offset, offset + length) of `fd`. Returns 0 or errno.
int UnlockFileRange(int fd, uint64_t offset, uint64_t length);

}  // namespace platform
