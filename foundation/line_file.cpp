#include "foundation/line_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "foundation/folders.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"

namespace foundation {
namespace {

int ErrorOrIo() { return errno != 0 ? errno : EIO; }

int WriteInPlace(const std::string& path, const std::string& bytes) {
  errno = 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return ErrorOrIo();
  errno = 0;
  int error = platform::WriteAll(fd, bytes.data(), bytes.size()) ? 0 : ErrorOrIo();
  if (::close(fd) != 0 && error == 0) error = ErrorOrIo();
  return error;
}

}  // namespace

int WriteLineFile(const std::string& path, const std::vector<std::string>& lines, bool asUtf8) {
  std::string bytes;
  try {
    for (const std::string& line : lines) {
      bytes += asUtf8 ? line : platform::Utf8ToCp1252(line);
      bytes += "\r\n";
    }
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  // A target that exists but is no regular file (a device, a pipe) has no
  // content to keep and must not be renamed over: it is written directly.
  // A link is followed, so the file it names is replaced, not the link.
  std::string target = path;
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return WriteInPlace(path, bytes);
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  platform::ReplacingFile file;
  errno = 0;
  if (!file.Begin(target, platform::FileRights::kAsCreated)) return ErrorOrIo();
  if (!platform::WriteAll(file.Descriptor(), bytes.data(), bytes.size())) {
    const int error = ErrorOrIo();
    file.Abandon();
    return error;
  }
  errno = 0;
  if (!file.Commit()) return ErrorOrIo();
  return 0;
}

bool WriteLineFileOrReport(const std::string& path, const std::vector<std::string>& lines) {
  const int error = WriteLineFile(path, lines);
  if (error != 0) ShowFileError(path, error);
  return error == 0;
}

}  // namespace foundation
