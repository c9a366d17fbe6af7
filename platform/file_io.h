#pragma once
// Reading a whole file, plain writes to an open POSIX file descriptor, and
// opening a file of a folder only when it is a regular file of its own.

#include <sys/stat.h>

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

// Looks at the entry `name` of the folder open as `folderFd` without
// following a link and without opening it. 0 when it is a regular file
// (`info` is its status), else the error number that tells why not: ELOOP
// for a link, EISDIR for a folder, EINVAL for a FIFO, socket or device, or
// the system's error (ENOENT when there is no such entry).
int StatRegularFileAt(int folderFd, const std::string& name, struct stat& info);

// Opens the entry `name` of the folder open as `folderFd` for reading, only
// when it is a regular file: a link is not followed, and neither a FIFO nor
// a device is waited on or opened. The descriptor, with its status in
// `info`; or -1 with the error number (as StatRegularFileAt gives it) in
// `error`.
int OpenRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error);

// Opens the folder `name` in the folder open as `parentFd` (AT_FDCWD for
// the current folder) without following a link at its last part. The
// descriptor, or -1 with the error number in `error`: ELOOP for a link,
// ENOTDIR for anything else that is not a folder, or the system's error.
int OpenFolderAt(int parentFd, const std::string& name, int& error);

}  // namespace platform
