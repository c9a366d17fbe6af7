#pragma once
// Plain writes to an open POSIX file descriptor.

#include <cstddef>

namespace platform {

// Writes all `size` bytes of `data` to `fd`, going on after short writes and
// interrupted calls. False when the system refuses a write.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace platform
