/*
 * Keeps a size-limited text log behind a file descriptor. CServiceProtocol owns the descriptor and
 * the cut flag; its Open and WriteLine hand the work to OpenProtocolFile and AppendToProtocol,
 * which need only a path or a bare descriptor. Open appends to whatever is at the path, so a run
 * that wants a fresh file calls StartProtocolRun first. A failed write loses protocol text but is
 * not reported to the caller.
 */
#include "onlinebanking/service_protocol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "foundation/folders.h"

namespace onlinebanking {
namespace {

constexpr std::string_view kCutLine = "\r\n... (Protokoll gekürzt: die Datei ist voll)\r\n";
static_assert(kCutLine.size() < kMaxProtocolBytes);

// write may take only part of the bytes, or be interrupted before taking any, so this goes on with
// the rest until nothing is left.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

int OpenProtocolFile(const std::string& path) {
  // O_NONBLOCK: a FIFO put in the file's place must not hold the run.
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  // The checks use the open descriptor, not the path, so they concern the very file that will be
  // written.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ((st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void AppendToProtocol(int fd, std::string_view bytes, bool& cut) {
  if (fd < 0 || cut || bytes.empty()) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  // A file another writer of the run has cut already ends in the line.
  if (size >= kCutLine.size()) {
    char tail[kCutLine.size()];
    if (::pread(fd, tail, sizeof tail, static_cast<off_t>(size - sizeof tail)) ==
            static_cast<ssize_t>(sizeof tail) &&
        std::string_view(tail, sizeof tail) == kCutLine) {
      cut = true;
      return;
    }
  }
  // Each append leaves room for the closing line, so that line still fits once an append does not.
  if (size + bytes.size() + kCutLine.size() > kMaxProtocolBytes) {
    cut = true;
    if (size + kCutLine.size() <= kMaxProtocolBytes) WriteAll(fd, kCutLine);
    return;
  }
  WriteAll(fd, bytes);
}

bool StartProtocolRun(const std::string& path) {
  struct stat st {};
  // lstat looks at a link itself, not its target; finding nothing at the path counts as success.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  // Only a file of ours is kept; a link or anything else in its place goes.
  if (!S_ISREG(st.st_mode)) return ::unlink(path.c_str()) == 0;
  return std::rename(path.c_str(), (path + ".1").c_str()) == 0;
}

bool CServiceProtocol::Open(const std::string& path) {
  Close();
  fd_ = OpenProtocolFile(path);
  cut_ = false;
  return fd_ >= 0;
}

void CServiceProtocol::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void CServiceProtocol::WriteLine(std::string_view line) {
  if (fd_ < 0) return;
  std::string bytes(line);
  bytes += "\r\n";
  AppendToProtocol(fd_, bytes, cut_);
}

std::string GetProtocolFilePath() { return foundation::GetRootDirectory() + "protokoll.txt"; }

}  // namespace onlinebanking
