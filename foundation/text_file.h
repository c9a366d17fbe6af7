#pragma once
// CUniStdioFile: a text file read line by line whatever its encoding
// (Windows-1252, UTF-8 or UTF-16LE, told by the byte-order mark), delivering
// every line as the program's UTF-8 text; it also writes text in a chosen
// encoding. Unless opened with typeBinary, a line feed is written as CR LF
// and a CR LF read ends a line like a lone line feed.

#include <string>
#include <string_view>

#include "foundation/text_file_encoding.h"

namespace foundation {

class CUniStdioFile {
 public:
  // Open flags; combine one access mode with the others.
  static constexpr unsigned modeRead = 0x0000;
  static constexpr unsigned modeWrite = 0x0001;
  static constexpr unsigned modeReadWrite = 0x0002;
  static constexpr unsigned modeCreate = 0x1000;      // create; empty an existing file
  static constexpr unsigned modeNoTruncate = 0x2000;  // with modeCreate: keep the content
  static constexpr unsigned typeBinary = 0x8000;      // no line-end translation

  CUniStdioFile() = default;
  ~CUniStdioFile();
  CUniStdioFile(const CUniStdioFile&) = delete;
  CUniStdioFile& operator=(const CUniStdioFile&) = delete;

  // Opens `path`. The read encoding becomes ANSI; when the flags ask for
  // modeWrite nothing else happens, otherwise a byte-order mark at the start
  // sets the read encoding and is skipped. False when the file cannot be
  // opened (a folder included); `errorNumber` then receives the errno value.
  bool Open(const std::string& path, unsigned flags, int* errorNumber = nullptr);

  // Flushes and closes. False when a write since Open failed.
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }

  // The next line without its line end, converted from the read encoding:
  // UTF-16LE and UTF-8 (malformed parts become U+FFFD), ANSI as UTF-8 when
  // the line is valid UTF-8 and as Windows-1252 otherwise. A line is read
  // whole, whatever its length; a last odd byte of a UTF-16 file reads as
  // U+FFFD. At the end of the file returns false; `line` is then emptied in
  // ANSI mode and left as it was in the other modes.
  bool ReadString(std::string& line);

  // Writes `text` in the write encoding: ANSI as Windows-1252 ("?" for what
  // it lacks), UTF-8 without mark, UTF-16LE with the mark FF FE before the
  // first text. False when the file is not open for writing or the write
  // failed.
  bool WriteString(std::string_view text);

  int GetReadEncoding() const { return readEncoding_; }
  // Lets a caller take a file without a mark as UTF-8 (or UTF-16LE).
  void SetReadEncoding(int encoding) { readEncoding_ = encoding; }
  int GetWriteEncoding() const { return writeEncoding_; }
  void SetWriteEncoding(int encoding) { writeEncoding_ = encoding; }

 private:
  bool FillReadBuffer();
  bool ReadRawLine(size_t unitSize, std::string& raw, bool& endedByLineFeed);
  bool AppendOutput(std::string_view bytes);
  bool FlushOutput();
  void DropReadAhead();

  int fd_ = -1;
  bool binary_ = false;
  bool writable_ = false;
  bool readable_ = false;
  bool writeFailed_ = false;
  bool atEnd_ = false;
  int readEncoding_ = kEncodingAnsi;
  int writeEncoding_ = kEncodingUtf16Le;
  bool markWritten_ = false;
  bool lastWrittenWasCr_ = false;
  std::string readBuffer_;
  size_t readPos_ = 0;
  std::string writeBuffer_;
};

}  // namespace foundation
