#pragma once
// The protocol file of an online run of a payment service ("protokoll.txt"
// in the writable root): requests and answers appended as lines ending in
// CR LF. The file is created readable by its owner only; when it cannot be
// opened the run simply writes no protocol.

#include <string>
#include <string_view>

namespace onlinebanking {

class CServiceProtocol {
 public:
  CServiceProtocol() = default;
  CServiceProtocol(const CServiceProtocol&) = delete;
  CServiceProtocol& operator=(const CServiceProtocol&) = delete;
  ~CServiceProtocol() { Close(); }

  // Opens `path` for appending (created 0600 when missing). False when it
  // cannot be opened.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Appends `line` and a line end; nothing while the file is not open.
  void WriteLine(std::string_view line);

 private:
  int fd_ = -1;
};

// The path of the protocol file in the writable root.
std::string GetProtocolFilePath();

}  // namespace onlinebanking
