#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace platform {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

int ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  // The first read asks for one byte more than the file's size, so a file
  // that keeps its size is read in one go, and a small read confirms its
  // end: no buffer larger than the file is cleared (settings files are read
  // often). A file that grows meanwhile, or one the system gives no size
  // (those in /proc), is read on in chunks to its real end.
  constexpr size_t kChunk = 64 * 1024;
  constexpr size_t kProbe = 4096;
  size_t want = info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : kChunk;
  int error = 0;
  try {
    for (;;) {
      const size_t old = bytes.size();
      bytes.resize(old + want);
      const ssize_t got = ::read(fd, bytes.data() + old, want);
      bytes.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error = errno;
      if (got <= 0) break;
      want = static_cast<size_t>(got) < want ? kProbe : kChunk;
    }
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    error = ENOMEM;
  }
  ::close(fd);
  return error;
}

namespace {

// Why a file of mode `mode` is not a regular file to read; 0 when it is one.
int NotRegularError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  if (S_ISLNK(mode)) return ELOOP;
  if (S_ISDIR(mode)) return EISDIR;
  return EINVAL;
}

}  // namespace

int StatRegularFileAt(int folderFd, const std::string& name, struct stat& info) {
  if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return NotRegularError(info.st_mode);
}

int OpenRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error) {
  // Looked at first, so that a FIFO or device is never opened; the open
  // itself does not follow a link or wait, for whatever was put at the name
  // in between.
  error = StatRegularFileAt(folderFd, name, info);
  if (error != 0) return -1;
  const int fd =
      ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  error = ::fstat(fd, &info) == 0 ? NotRegularError(info.st_mode) : errno;
  if (error == 0) return fd;
  ::close(fd);
  return -1;
}

int OpenFolderAt(int parentFd, const std::string& name, int& error) {
  const int fd = ::openat(parentFd, name.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  error = fd < 0 ? errno : 0;
  if (error == ENOTDIR) {
    // A link to a folder is told as a link.
    struct stat info {};
    if (::fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode)) {
      error = ELOOP;
    }
  }
  return fd;
}

}  // namespace platform
