/*
 * Gathers small writes in one buffer and passes them to a byte sink in their order.
 */
#include "foundation/text_file_buffered_writer.h"

#include <cstring>
#include <new>

#include "platform/file_io.h"

namespace foundation {

bool FdByteSink::WriteBytes(const char* data, size_t size) {
  return platform::WriteAll(fd_, data, size);
}

CBufferedFileWriter::CBufferedFileWriter(IByteSink* file)
    : file_(file), buffer_(new (std::nothrow) char[kBufferSize]) {
  // A failed allocation leaves the capacity at 0, and Write then returns false.
  capacity_ = buffer_ ? kBufferSize : 0;
}

bool CBufferedFileWriter::Write(const void* data, size_t count) {
  if (!buffer_) return false;
  // A failed flush lost the waiting bytes: the file is incomplete.
  if (count > capacity_ - used_ && !Flush()) return false;
  if (count <= capacity_ - used_) {
    if (count > 0) std::memcpy(buffer_.get() + used_, data, count);
    used_ += count;
    return true;
  }
  // Only a piece larger than the whole buffer gets here, after the flush, so it cannot overtake
  // earlier bytes.
  return file_ != nullptr && file_->WriteBytes(static_cast<const char*>(data), count);
}

bool CBufferedFileWriter::Flush() {
  if (used_ == 0) return true;
  const bool ok = file_ != nullptr && file_->WriteBytes(buffer_.get(), used_);
  used_ = 0;
  return ok;
}

// Drops waiting bytes, so Flush must come first; Write fails afterwards.
void CBufferedFileWriter::FreeBuffer() {
  buffer_.reset();
  capacity_ = 0;
  used_ = 0;
}

}  // namespace foundation
