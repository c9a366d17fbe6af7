#pragma once
// CBufferedFileWriter: collects many small writes to an open file in one
// buffer of 300,000 bytes and hands them to the file in large blocks.

#include <cstddef>
#include <memory>

namespace foundation {

// Where the buffered bytes go.
class IByteSink {
 public:
  virtual ~IByteSink() = default;
  // Writes all `size` bytes; false when the write failed.
  virtual bool WriteBytes(const char* data, size_t size) = 0;
};

// An IByteSink over an open POSIX file descriptor (not owned).
class FdByteSink : public IByteSink {
 public:
  explicit FdByteSink(int fd) : fd_(fd) {}
  bool WriteBytes(const char* data, size_t size) override;

 private:
  int fd_;
};

class CBufferedFileWriter {
 public:
  static constexpr size_t kBufferSize = 300000;

  // Remembers `file` (not owned; must outlive the writer) and allocates the
  // buffer; when that fails the capacity is 0 and every Write fails.
  explicit CBufferedFileWriter(IByteSink* file);
  CBufferedFileWriter(const CBufferedFileWriter&) = delete;
  CBufferedFileWriter& operator=(const CBufferedFileWriter&) = delete;

  // Buffers `count` bytes, flushing first when they do not fit behind the
  // bytes waiting; data larger than the whole buffer goes straight to the
  // file. False without a buffer, when that flush failed (the waiting bytes
  // are lost, so nothing more is taken) or when a direct write failed.
  bool Write(const void* data, size_t count);

  // Writes the waiting bytes. They are dropped also when the write fails,
  // which gives false.
  bool Flush();

  // Releases the buffer without writing it. REQUIRES: Flush first; the
  // destructor does the same.
  void FreeBuffer();

  size_t GetCapacity() const { return capacity_; }
  size_t GetUsed() const { return used_; }

 private:
  IByteSink* file_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  size_t used_ = 0;
};

}  // namespace foundation
