#include "onlinebanking/service_protocol.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/folders.h"

namespace onlinebanking {

bool CServiceProtocol::Open(const std::string& path) {
  Close();
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  return fd_ >= 0;
}

void CServiceProtocol::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void CServiceProtocol::WriteLine(std::string_view line) {
  if (fd_ < 0) return;
  std::string bytes(line);
  bytes += "\r\n";
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
}

std::string GetProtocolFilePath() { return foundation::GetRootDirectory() + "protokoll.txt"; }

}  // namespace onlinebanking
