#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <random>

namespace platform {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

int ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  // The first read asks for one byte more than the file's size, so a file
  // that keeps its size is read in one go, and a small read confirms its
  // end: no buffer larger than the file is cleared (settings files are read
  // often). A file that grows meanwhile, or one the system gives no size
  // (those in /proc), is read on in chunks to its real end.
  constexpr size_t kChunk = 64 * 1024;
  constexpr size_t kProbe = 4096;
  size_t want = info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : kChunk;
  int error = 0;
  try {
    for (;;) {
      const size_t old = bytes.size();
      bytes.resize(old + want);
      const ssize_t got = ::read(fd, bytes.data() + old, want);
      bytes.resize(old + (got > 0 ? static_cast<size_t>(got) : 0));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error = errno;
      if (got <= 0) break;
      want = static_cast<size_t>(got) < want ? kProbe : kChunk;
    }
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    error = ENOMEM;
  }
  ::close(fd);
  return error;
}

namespace {

// Why a file of mode `mode` is not a regular file to read; 0 when it is one.
int NotRegularError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  if (S_ISLNK(mode)) return ELOOP;
  if (S_ISDIR(mode)) return EISDIR;
  return EINVAL;
}

}  // namespace

int StatRegularFileAt(int folderFd, const std::string& name, struct stat& info) {
  if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return NotRegularError(info.st_mode);
}

int OpenRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error) {
  // Looked at first, so that a FIFO or device is never opened; the open
  // itself does not follow a link or wait, for whatever was put at the name
  // in between.
  error = StatRegularFileAt(folderFd, name, info);
  if (error != 0) return -1;
  const int fd =
      ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  error = ::fstat(fd, &info) == 0 ? NotRegularError(info.st_mode) : errno;
  if (error == 0) return fd;
  ::close(fd);
  return -1;
}

int OpenFolderAt(int parentFd, const std::string& name, int& error) {
  const int fd = ::openat(parentFd, name.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  error = fd < 0 ? errno : 0;
  if (error == ENOTDIR) {
    // A link to a folder is told as a link.
    struct stat info {};
    if (::fstatat(parentFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode)) {
      error = ELOOP;
    }
  }
  return fd;
}

namespace {

// The owner that a new file of the user's shows in the folder open as
// `folderFd`, found by making one there (and removing it again); false
// when none can be made.
bool NewFileOwnerIn(int folderFd, uid_t& owner) {
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string name = ".taldor-owner-" + std::to_string(random());
    const int fd =
        ::openat(folderFd, name.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    ::unlinkat(folderFd, name.c_str(), 0);
    owner = info.st_uid;
    return known;
  }
  return false;
}

// True when `shown` is the user's as a file shown in the folder open as
// `folderFd` can be: the user, or the owner a new file of the user's gets
// there (a share that shows one owner for every file).
bool IsUsersOwner(uid_t shown, int folderFd) {
  if (shown == ::geteuid()) return true;
  uid_t owner = 0;
  return NewFileOwnerIn(folderFd, owner) && owner == shown;
}

// What the link `name` in the folder `folderFd` points to, when it is a
// link of the user's own; else false. The link is read through a
// descriptor of its own, so the text is that of the very link whose owner
// was looked at, whatever is renamed meanwhile.
bool ReadUsersLink(int folderFd, const std::string& name, std::string& target) {
  const int linkFd = ::openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (linkFd < 0) return false;
  struct stat info {};
  char text[4096];
  ssize_t length = -1;
  if (::fstat(linkFd, &info) == 0 && S_ISLNK(info.st_mode) && IsUsersOwner(info.st_uid, folderFd)) {
    length = ::readlinkat(linkFd, "", text, sizeof text);
  }
  ::close(linkFd);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof text) return false;
  target.assign(text, static_cast<size_t>(length));
  return true;
}

// Opens what the user's own link `name` in the folder `folderFd` points
// to, with `flags`; -1 with `error` (ELOOP when it is no link of the
// user's).
int OpenThroughUsersLink(int folderFd, const std::string& name, int flags, int& error) {
  std::string target;
  if (!ReadUsersLink(folderFd, name, target)) {
    error = ELOOP;
    return -1;
  }
  // A relative link is read from the folder the link lies in.
  const int fd = ::openat(folderFd, target.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  error = fd < 0 ? errno : 0;
  return fd;
}

}  // namespace

int OpenOwnFolderAt(int parentFd, const std::string& name, bool create, int& error, bool toRead,
                    uid_t bookOwner) {
  if (create && ::mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return -1;
  }
  int fd = OpenFolderAt(parentFd, name, error);
  if (fd < 0 && error == ELOOP) {
    fd = OpenThroughUsersLink(parentFd, name, O_RDONLY | O_DIRECTORY, error);
    if (error == ENOTDIR) error = ELOOP;
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = ENOTDIR;
  } else if (!toRead && info.st_uid != bookOwner && !IsUsersOwner(info.st_uid, fd)) {
    error = EPERM;
  }
  if (error == 0) return fd;
  ::close(fd);
  return -1;
}

int StatUsersRegularFileAt(int folderFd, const std::string& name, struct stat& info) {
  const int error = StatRegularFileAt(folderFd, name, info);
  std::string target;
  if (error != ELOOP || !ReadUsersLink(folderFd, name, target)) return error;
  if (::fstatat(folderFd, target.c_str(), &info, 0) != 0) return errno;
  return NotRegularError(info.st_mode);
}

int OpenUsersRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error) {
  const int fd = OpenRegularFileAt(folderFd, name, info, error);
  if (fd >= 0 || error != ELOOP) return fd;
  // Looked at first, so that a FIFO or device at the link's end is never
  // opened; the open does not wait, for whatever was put there meanwhile.
  error = StatUsersRegularFileAt(folderFd, name, info);
  if (error != 0) return -1;
  const int linked = OpenThroughUsersLink(folderFd, name, O_RDONLY | O_NOCTTY, error);
  if (linked < 0) return -1;
  error = ::fstat(linked, &info) == 0 ? NotRegularError(info.st_mode) : errno;
  if (error == 0) return linked;
  ::close(linked);
  return -1;
}

}  // namespace platform
