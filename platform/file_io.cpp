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

}  // namespace platform
