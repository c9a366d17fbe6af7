#include "foundation/text_file_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace foundation {
namespace {

// Reads the whole regular file at `path` into `bytes`; errno on failure.
int ReadWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  constexpr size_t kChunk = 64 * 1024;
  int error = 0;
  for (;;) {
    const size_t old = bytes.size();
    bytes.resize(old + kChunk);
    const ssize_t got = ::read(fd, bytes.data() + old, kChunk);
    bytes.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
  }
  ::close(fd);
  return error;
}

}  // namespace

bool CUniStdioFile2::Open(const std::string& path, int* errorNumber) {
  content_.clear();
  position_ = 0;
  std::string bytes;
  if (const int error = ReadWholeFile(path, bytes); error != 0) {
    if (errorNumber != nullptr) *errorNumber = error;
    return false;
  }
  size_t skip = 0;
  if (const auto mark = DetectByteOrderMark(bytes)) {
    encoding_ = mark->encoding;
    skip = mark->length;
  }
  content_ = bytes.substr(skip);
  return true;
}

size_t CUniStdioFile2::Read(void* buffer, size_t count) {
  const size_t available = position_ < content_.size() ? content_.size() - position_ : 0;
  const size_t n = count < available ? count : available;
  if (n > 0) std::memcpy(buffer, content_.data() + position_, n);
  position_ += n;
  return n;
}

}  // namespace foundation
