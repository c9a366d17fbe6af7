#pragma once
// CUniStdioFile2: a whole file loaded into memory without its byte-order
// mark, for parsers that work on memory (statement files).

#include <cstddef>
#include <string>

#include "foundation/text_file_encoding.h"

namespace foundation {

class CUniStdioFile2 {
 public:
  // Loads `path`. A byte-order mark sets the encoding and is left out of the
  // content; without one the encoding keeps the value set before (ANSI by
  // default). The position is 0 afterwards. False, with the content empty,
  // when the file cannot be opened or read; `errorNumber` gets errno.
  bool Open(const std::string& path, int* errorNumber = nullptr);

  // The file's bytes after its byte-order mark.
  const std::string& GetContent() const { return content_; }
  int GetEncoding() const { return encoding_; }
  void SetEncoding(int encoding) { encoding_ = encoding; }

  // Copies up to `count` bytes from the position and moves past them;
  // returns the number copied (0 at the end).
  size_t Read(void* buffer, size_t count);
  size_t GetPosition() const { return position_; }
  void SeekToBegin() { position_ = 0; }

 private:
  std::string content_;
  size_t position_ = 0;
  int encoding_ = kEncodingAnsi;
};

}  // namespace foundation
