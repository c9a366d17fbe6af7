/*
 * Reads and writes encoded text files through a file descriptor, with one buffer for each
 * direction. FillReadBuffer feeds ReadRawLine, which cuts lines out of the raw bytes for
 * ReadString to decode; WriteString encodes and hands its bytes to AppendOutput and FlushOutput.
 * Both directions share one file position, so a read first flushes waiting output and a write
 * first drops what was read ahead. Output is delayed, so a failed write may show only in a later
 * call or in Close.
 */
#include "foundation/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/text_helpers.h"
#include "platform/codepage.h"
#include "platform/file_io.h"

namespace foundation {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kWriteFlushSize = 64 * 1024;

// Appends `unit` in little-endian order.
void AppendUnit(std::string& out, char16_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

}  // namespace

CUniStdioFile::~CUniStdioFile() { Close(); }

bool CUniStdioFile::Open(const std::string& path, unsigned flags, int* errorNumber) {
  Close();
  // The read encoding starts anew with each Open, so SetReadEncoding counts only after it. The
  // write encoding is kept and may be set before.
  readEncoding_ = kEncodingAnsi;
  markWritten_ = false;
  lastWrittenWasCr_ = false;
  writeFailed_ = false;
  atEnd_ = false;
  readBuffer_.clear();
  readPos_ = 0;
  writeBuffer_.clear();

  // modeRead is 0 and cannot be tested as a bit, so the two low bits are compared as one value.
  const unsigned access = flags & 0x3;
  int openFlags = O_CLOEXEC;
  if (access == modeWrite) {
    openFlags |= O_WRONLY;
  } else if (access == modeReadWrite) {
    openFlags |= O_RDWR;
  } else {
    openFlags |= O_RDONLY;
  }
  if (flags & modeCreate) openFlags |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);

  const int fd = ::open(path.c_str(), openFlags, 0666);
  if (fd < 0) {
    if (errorNumber != nullptr) *errorNumber = errno;
    return false;
  }
  struct stat info {};
  // A folder can be opened read-only without an error, so it has to be refused here.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    if (errorNumber != nullptr) *errorNumber = EISDIR;
    return false;
  }
  fd_ = fd;
  binary_ = (flags & typeBinary) != 0;
  writable_ = access == modeWrite || access == modeReadWrite;
  readable_ = access != modeWrite;
  if (flags & modeWrite) return true;

  // The longest mark, that of UTF-8, has three bytes, and one read may deliver fewer. A shorter
  // file ends the loop when FillReadBuffer finds no more.
  while (readBuffer_.size() < 3 && FillReadBuffer()) {
  }
  if (const auto mark = DetectByteOrderMark(readBuffer_)) {
    readEncoding_ = mark->encoding;
    readPos_ = mark->length;
  }
  return true;
}

bool CUniStdioFile::Close() {
  if (fd_ < 0) return true;
  // FlushOutput reports only on the bytes still waiting; writeFailed_ adds the failures of earlier
  // flushes.
  bool ok = FlushOutput() && !writeFailed_;
  if (::close(fd_) != 0 && writable_) ok = false;
  fd_ = -1;
  readBuffer_.clear();
  readPos_ = 0;
  return ok;
}

bool CUniStdioFile::FillReadBuffer() {
  if (atEnd_ || fd_ < 0) return false;
  // New bytes go behind the unread ones, so offsets into the buffer stay valid. A read error sets
  // atEnd_ just as the end of the file does.
  const size_t old = readBuffer_.size();
  readBuffer_.resize(old + kReadChunk);
  ssize_t got;
  do {
    got = ::read(fd_, readBuffer_.data() + old, kReadChunk);
  } while (got < 0 && errno == EINTR);
  readBuffer_.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
  if (got <= 0) atEnd_ = true;
  return got > 0;
}

// Cuts the next line (without its line feed) out of the file. `unitSize` is
// 1 for byte encodings and 2 for UTF-16LE, whose line feed is the unit 0A 00.
bool CUniStdioFile::ReadRawLine(size_t unitSize, std::string& raw, bool& endedByLineFeed) {
  if (fd_ < 0 || !readable_) return false;
  if (!FlushOutput()) return false;
  size_t scan = readPos_;
  for (;;) {
    if (unitSize == 1) {
      const size_t found = readBuffer_.find('\n', scan);
      if (found != std::string::npos) {
        raw.assign(readBuffer_, readPos_, found - readPos_);
        readPos_ = found + 1;
        endedByLineFeed = true;
        return true;
      }
      // The next round searches only the newly read bytes, so a long line is not scanned again
      // from its start.
      scan = readBuffer_.size();
    } else {
      // Steps by whole units: in 41 0A 00 42 the pair 0A 00 lies across two units and is no line
      // feed. An odd last byte waits for the next fill.
      for (; scan + 1 < readBuffer_.size(); scan += 2) {
        if (readBuffer_[scan] == '\n' && readBuffer_[scan + 1] == '\0') {
          raw.assign(readBuffer_, readPos_, scan - readPos_);
          readPos_ = scan + 2;
          endedByLineFeed = true;
          return true;
        }
      }
    }
    // Bytes already handed out go before the buffer grows, and `scan` moves with them: readPos_
    // 100 and scan 300 become 0 and 200.
    if (readPos_ > 0) {
      readBuffer_.erase(0, readPos_);
      scan -= readPos_;
      readPos_ = 0;
    }
    if (!FillReadBuffer()) break;
  }
  // What is left is a last line without line feed. "a\n" therefore gives one line, not a second
  // empty one.
  if (readPos_ >= readBuffer_.size()) return false;
  raw.assign(readBuffer_, readPos_);
  readPos_ = readBuffer_.size();
  endedByLineFeed = false;
  return true;
}

bool CUniStdioFile::ReadString(std::string& line) {
  std::string raw;
  bool endedByLineFeed = false;
  if (readEncoding_ == kEncodingUtf16Le) {
    if (!ReadRawLine(2, raw, endedByLineFeed)) return false;
    std::u16string units;
    units.reserve(raw.size() / 2 + 1);
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
      // Without the unsigned casts a signed char E9 would spread its sign bits, and E9 00 would
      // read as FFE9 instead of 00E9.
      units += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                     (static_cast<unsigned char>(raw[i + 1]) << 8));
    }
    if (raw.size() % 2 != 0) units += static_cast<char16_t>(platform::kReplacementChar);
    if (endedByLineFeed && !units.empty() && units.back() == u'\r') units.pop_back();
    line = ConvertWideToAnsi(units);
    return true;
  }
  if (!ReadRawLine(1, raw, endedByLineFeed)) {
    if (readEncoding_ != kEncodingUtf8) line.clear();
    return false;
  }
  // A CR belongs to the line end only before a line feed; one that closes the file stays in the
  // text.
  if (endedByLineFeed && !binary_ && !raw.empty() && raw.back() == '\r') raw.pop_back();
  line = readEncoding_ == kEncodingUtf8 ? ConvertUtf8ToAnsi(raw) : platform::DecodeStoredText(raw);
  return true;
}

bool CUniStdioFile::WriteString(std::string_view text) {
  if (fd_ < 0 || !writable_) return false;
  DropReadAhead();
  std::string bytes;
  if (writeEncoding_ == kEncodingUtf16Le) {
    if (!markWritten_) {
      bytes += "\xFF\xFE";
      markWritten_ = true;
    }
    const std::u16string units = ConvertAnsiToWide(text);
    bytes.reserve(bytes.size() + units.size() * 2 + 8);
    for (char16_t unit : units) {
      // lastWrittenWasCr_ outlives the call, so "a\r" followed by "\nb" in the next call still
      // gives a single CR LF.
      if (unit == u'\n' && !binary_ && !lastWrittenWasCr_) AppendUnit(bytes, u'\r');
      AppendUnit(bytes, unit);
      lastWrittenWasCr_ = unit == u'\r';
    }
  } else {
    const std::string encoded = writeEncoding_ == kEncodingUtf8 ? ConvertAnsiToUtf8(text)
                                                                : platform::Utf8ToCp1252(text, '?');
    bytes.reserve(encoded.size() + 8);
    for (char c : encoded) {
      if (c == '\n' && !binary_ && !lastWrittenWasCr_) bytes += '\r';
      bytes += c;
      lastWrittenWasCr_ = c == '\r';
    }
  }
  return AppendOutput(bytes);
}

bool CUniStdioFile::AppendOutput(std::string_view bytes) {
  writeBuffer_ += bytes;
  if (writeBuffer_.size() >= kWriteFlushSize) FlushOutput();
  // True may mean only that the bytes are waiting. After one failure the answer stays false until
  // the next Open.
  return !writeFailed_;
}

bool CUniStdioFile::FlushOutput() {
  if (writeBuffer_.empty()) return true;
  const bool ok = fd_ >= 0 && platform::WriteAll(fd_, writeBuffer_.data(), writeBuffer_.size());
  if (!ok) writeFailed_ = true;
  // Cleared after a failure too, so the lost bytes are not sent again; writeFailed_ keeps the
  // failure for Close.
  writeBuffer_.clear();
  return ok;
}

// Before writing into a file that is also read, the file position goes back
// to the first byte not yet handed out.
void CUniStdioFile::DropReadAhead() {
  // With 65536 bytes read and readPos_ at 100, the position moves back by 65436. No output can be
  // waiting then, because ReadRawLine flushes before it reads.
  if (readPos_ < readBuffer_.size()) {
    ::lseek(fd_, -static_cast<off_t>(readBuffer_.size() - readPos_), SEEK_CUR);
  }
  readBuffer_.clear();
  readPos_ = 0;
  atEnd_ = false;
}

}  // namespace foundation
