#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <string_view>
#include <vector>

namespace platform {
namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

bool WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

ReplacingFile::~ReplacingFile() { Abandon(); }

std::string ReplacingFile::TemporaryName() const {
  std::random_device random;
  const size_t slash = target_.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
  return folder + "." + name + suffix;
}

bool ReplacingFile::Begin(const std::string& targetPath) {
  Abandon();
  if (targetPath.empty() || targetPath.back() == '/') return false;
  target_ = targetPath;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate = TemporaryName();
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      fd_ = fd;
      tempPath_ = std::move(candidate);
      return true;
    }
    if (errno != EEXIST) break;
  }
  target_.clear();
  return false;
}

namespace {

// Gives the file open as `fd` the owner, group, mode and access ACL of the
// file open as `like`; false when any of them cannot be given.
bool TakeRightsOf(int fd, int like) {
  struct stat info {};
  if (::fstat(like, &info) != 0) return false;
  // The owner first: a change of owner may clear the set-id bits.
  if (::fchown(fd, info.st_uid, info.st_gid) != 0) return false;
  if (::fchmod(fd, info.st_mode & 07777) != 0) return false;
  static constexpr char kAccessAcl[] = "system.posix_acl_access";
  std::vector<char> acl(256);
  for (;;) {
    const ssize_t n = ::fgetxattr(like, kAccessAcl, acl.data(), acl.size());
    if (n >= 0) return ::fsetxattr(fd, kAccessAcl, acl.data(), static_cast<size_t>(n), 0) == 0;
    if (errno == ERANGE && acl.size() < 65536) {
      acl.resize(acl.size() * 4);
      continue;
    }
    // No ACL beyond the mode, or none that this file system keeps.
    return errno == ENODATA || errno == ENOTSUP;
  }
}

}  // namespace

bool ReplacingFile::BeginLike(const std::string& targetPath, int targetFd) {
  Abandon();
  if (targetPath.empty() || targetPath.back() == '/') return false;
  const std::string folder = FolderOf(targetPath);
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    target_ = targetPath;
    fd_ = unnamed;
  } else if (!Begin(targetPath)) {
    return false;
  }
  like_ = true;
  if (!TakeRightsOf(fd_, targetFd)) {
    Abandon();
    return false;
  }
  return true;
}

void ReplacingFile::CloseDescriptor() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ReplacingFile::Commit() {
  if (target_.empty()) return false;
  bool ok;
  if (like_) {
    // Written through the descriptor and given its rights at the start; a
    // file without a name gets one only now, whole and synced.
    ok = fd_ >= 0 && ::fsync(fd_) == 0;
    if (ok && tempPath_.empty()) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd_);
      std::string candidate;
      for (int attempt = 0; attempt < 16; ++attempt) {
        candidate = TemporaryName();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
          break;
        candidate.clear();
        if (errno != EEXIST) break;
      }
      ok = !candidate.empty();
      tempPath_ = std::move(candidate);
    }
    CloseDescriptor();
  } else {
    if (tempPath_.empty()) return false;
    CloseDescriptor();
    // The content may have been written by path (a library that replaces
    // the file itself), so the sync goes through a fresh descriptor. The
    // file is private to the user whatever the umask (and whoever wrote it).
    const int fd = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  ok = ok && ::rename(tempPath_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    Abandon();
    return false;
  }
  SyncFolder(FolderOf(target_));
  tempPath_.clear();
  target_.clear();
  like_ = false;
  return true;
}

void ReplacingFile::Abandon() {
  CloseDescriptor();
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  target_.clear();
  like_ = false;
}

int RemoveLeftoverReplacements(const std::string& targetPath) {
  const size_t slash = targetPath.find_last_of('/');
  const std::string name = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
  const std::string folder = FolderOf(targetPath);
  if (name.empty()) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  // ".<name>.<8 hex digits>.tmp", as TemporaryName makes them.
  const std::string prefix = "." + name + ".";
  constexpr std::string_view kSuffix = ".tmp";
  const auto isTemporary = [&](std::string_view entry) {
    if (entry.size() != prefix.size() + 8 + kSuffix.size() || !entry.starts_with(prefix) ||
        !entry.ends_with(kSuffix))
      return false;
    const std::string_view digits = entry.substr(prefix.size(), 8);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  };
  const time_t now = ::time(nullptr);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporary(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || now - info.st_mtime < 60)
      continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  if (removed > 0) SyncFolder(folder);
  return removed;
}

bool CopyFileReplacing(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return false;
  }
  ReplacingFile out;
  bool ok = out.Begin(target);
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = WriteAll(out.Descriptor(), buffer, static_cast<size_t>(n));
  }
  ::close(in);
  return ok && out.Commit();
}

int CopyFilePrivate(const std::string& source, const std::string& target, bool overwrite) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return EINVAL;
  }
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (overwrite ? O_TRUNC : O_EXCL);
  const int out = ::open(target.c_str(), flags, 0600);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  int error = ::fchmod(out, 0600) == 0 ? 0 : errno;
  char buffer[65536];
  while (error == 0) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) error = errno != 0 ? errno : EIO;
  }
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(target.c_str());
  return error;
}

}  // namespace platform
