/*
 * Reads a file into memory in one go, cuts off a byte-order mark and serves the remaining bytes
 * through a moving position.
 */
#include "foundation/text_file_memory.h"

#include <cstring>

#include "platform/file_io.h"

namespace foundation {

bool CUniStdioFile2::Open(const std::string& path, int* errorNumber) {
  // Cleared before loading, so a failed read leaves no bytes of an earlier file.
  content_.clear();
  position_ = 0;
  std::string bytes;
  if (const int error = platform::ReadWholeFile(path, bytes); error != 0) {
    if (errorNumber != nullptr) *errorNumber = error;
    return false;
  }
  size_t skip = 0;
  if (const auto mark = DetectByteOrderMark(bytes)) {
    encoding_ = mark->encoding;
    skip = mark->length;
  }
  bytes.erase(0, skip);
  content_ = std::move(bytes);
  return true;
}

size_t CUniStdioFile2::Read(void* buffer, size_t count) {
  const size_t available = position_ < content_.size() ? content_.size() - position_ : 0;
  // With 10 bytes, position 8 and `count` 5, `available` is 2 and 2 bytes are copied.
  const size_t n = count < available ? count : available;
  if (n > 0) std::memcpy(buffer, content_.data() + position_, n);
  position_ += n;
  return n;
}

}  // namespace foundation
