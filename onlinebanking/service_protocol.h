#pragma once
// The protocol file of an online run ("protokoll.txt" in the writable root):
// requests and answers appended as lines ending in CR LF. Each run starts a
// fresh file and keeps the one before it as "protokoll.txt.1", so the file
// the user sends to the support holds the current run only. The file is
// private to its owner (also one left by an older version), is never opened
// through a link, and stops growing at kMaxProtocolBytes; when it cannot be
// opened the run simply writes no protocol.

#include <cstdint>
#include <string>
#include <string_view>

namespace onlinebanking {

// The most a protocol file grows to; what comes after is left out, and one
// line at the end says so.
inline constexpr uint64_t kMaxProtocolBytes = uint64_t{16} * 1024 * 1024;

// Opens `path` for appending: created 0600 when missing, made 0600 when it
// exists; never through a link, never anything but a regular file. The
// descriptor, or -1.
int OpenProtocolFile(const std::string& path);

// Appends `bytes` to the protocol open as `fd` (read and write) while the
// file stays within kMaxProtocolBytes. The first append that does not fit
// writes the closing line instead and sets `cut`; while `cut` is set, or the
// file ends in that line, nothing more is written.
void AppendToProtocol(int fd, std::string_view bytes, bool& cut);

// Starts the protocol of a new run at `path`: the file there (a previous
// run's) becomes "<path>.1", replacing the one before. False when an old
// file is there and could not be moved aside.
bool StartProtocolRun(const std::string& path);

class CServiceProtocol {
 public:
  CServiceProtocol() = default;
  CServiceProtocol(const CServiceProtocol&) = delete;
  CServiceProtocol& operator=(const CServiceProtocol&) = delete;
  ~CServiceProtocol() { Close(); }

  // Opens `path` for appending (OpenProtocolFile). False when it cannot be
  // opened.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Appends `line` and a line end; nothing while the file is not open.
  void WriteLine(std::string_view line);

 private:
  int fd_ = -1;
  bool cut_ = false;
};

// The path of the protocol file in the writable root.
std::string GetProtocolFilePath();

}  // namespace onlinebanking
