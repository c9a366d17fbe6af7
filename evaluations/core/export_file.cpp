/*
 * Pushes bytes through a file descriptor until none are left, and swaps the finished file in for
 * the target only after every write has succeeded.
 */
#include "evaluations/core/export_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_replace.h"

namespace evaluations {

bool WriteAllToDescriptor(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write of 0 bytes sets no errno and would keep the loop running forever, so it is reported
    // as EIO.
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, int* errorNumber) {
  auto fail = [&] {
    if (errorNumber) *errorNumber = errno != 0 ? errno : EIO;
    return false;
  };
  errno = 0;
  platform::ReplacingFile file;
  if (!file.Begin(path, platform::FileRights::kAsCreated)) return fail();
  if (!WriteAllToDescriptor(file.Descriptor(), bytes)) {
    // Abandon may overwrite errno, so the cause of the failed write is kept across it.
    const int error = errno;
    file.Abandon();
    errno = error;
    return fail();
  }
  if (!file.Commit()) return fail();
  if (errorNumber) *errorNumber = 0;
  return true;
}

}  // namespace evaluations
