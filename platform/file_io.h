#pragma once
// Reading a whole file, and plain writes to an open POSIX file descriptor.

#include <cstddef>
#include <string>

namespace platform {

// Writes all `size` bytes of `data` to `fd`, going on after short writes and
// interrupted calls. False when the system refuses a write.
bool WriteAll(int fd, const void* data, size_t size);

// Replaces `bytes` with the whole content of the file at `path`. Returns 0,
// or the error number: the system's for a file that cannot be opened or
// read, EISDIR for a folder, ENOMEM when the content does not fit in memory
// (`bytes` is then empty).
int ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
