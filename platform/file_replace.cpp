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

// The longest file name a folder on Linux takes, in bytes.
constexpr size_t kLongestName = 255;
// What a temporary name adds to the target's name: "." before it and
// ".<8 hex>.tmp" after it.
constexpr size_t kTemporaryNameExtra = 1 + 13;

// ".<name>." as a temporary name of the file `name` starts.
std::string TemporaryPrefix(const std::string& name) {
  return "." + NamePartWithin(name, kLongestName - kTemporaryNameExtra) + ".";
}

}  // namespace

std::string NamePartWithin(const std::string& name, size_t bytes) {
  if (name.size() <= bytes) return name;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

namespace {

void (*g_temporaryMade)(int folderFd, const std::string& name) = nullptr;

}  // namespace

void SetTemporaryMadeForTest(void (*made)(int folderFd, const std::string& name)) {
  g_temporaryMade = made;
}

ReplacingFile::~ReplacingFile() { Abandon(); }

std::string ReplacingFile::TemporaryName() const {
  std::random_device random;
  const size_t slash = target_.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%08x.tmp", static_cast<unsigned>(random()));
  return folder + TemporaryPrefix(name) + suffix;
}

bool ReplacingFile::Begin(const std::string& targetPath, FileRights rights) {
  Abandon();
  if (targetPath.empty() || targetPath.back() == '/') return false;
  target_ = targetPath;
  rights_ = rights;
  return MakeTemporary();
}

bool ReplacingFile::BeginAt(int folderFd, const std::string& name) {
  return BeginInFolder(folderFd, name, false);
}

bool ReplacingFile::BeginPinnedAt(int folderFd, const std::string& name) {
  return BeginInFolder(folderFd, name, true);
}

bool ReplacingFile::BeginInFolder(int folderFd, const std::string& name, bool pinned) {
  Abandon();
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return false;
  }
  folderFd_ = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
  if (folderFd_ < 0) {
    folderFd_ = AT_FDCWD;
    return false;
  }
  target_ = name;
  pinAtCreate_ = pinned;
  return MakeTemporary();
}

bool ReplacingFile::MakeTemporary() {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string candidate = TemporaryName();
    const int fd = ::openat(folderFd_, candidate.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      fd_ = fd;
      tempPath_ = std::move(candidate);
      // Pinned before anything is written: whoever may rename in the
      // folder and puts a file of his at the temporary name gets no file
      // that passes for this one.
      if (pinAtCreate_) {
        pin_ = PinnedFile::Of(fd_, folderFd_, tempPath_);
        if (pin_ == nullptr) break;
      }
      if (g_temporaryMade != nullptr) g_temporaryMade(folderFd_, tempPath_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  Abandon();
  return false;
}

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

bool ReadAccessAcl(int fd, std::vector<char>& acl) {
  return ReadAclWith(
      [fd](char* data, size_t size) { return ::fgetxattr(fd, kAccessAcl, data, size); }, acl);
}

// Gives the file open as `fd` exactly the access ACL `acl` (none when it is
// empty: an ACL the file took from its folder's default ACL is removed) and
// then the mode `mode`; false unless it has exactly both afterwards.
bool GiveAccessRights(int fd, const std::vector<char>& acl, mode_t mode) {
  const bool aclGiven =
      acl.empty() ? ::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP
                  : ::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0;
  if (!aclGiven || ::fchmod(fd, mode) != 0) return false;
  struct stat info {};
  std::vector<char> given;
  return ::fstat(fd, &info) == 0 && (info.st_mode & 07777) == mode && ReadAccessAcl(fd, given) &&
         given == acl;
}

// Gives the file open as `fd` the owner, group, mode and access ACL of the
// file open as `like`; false when any of them cannot be given exactly.
bool TakeRightsOf(int fd, int like) {
  struct stat info {};
  std::vector<char> acl;
  if (::fstat(like, &info) != 0 || !ReadAccessAcl(like, acl)) return false;
  // The owner first: a change of owner may clear the set-id bits.
  if (::fchown(fd, info.st_uid, info.st_gid) != 0) return false;
  struct stat given {};
  return GiveAccessRights(fd, acl, info.st_mode & 07777) && ::fstat(fd, &given) == 0 &&
         given.st_uid == info.st_uid && given.st_gid == info.st_gid;
}

// The process's umask. umask() can only be read by setting it, and a file
// another thread creates in between gets the value set; the kernel shows it
// in /proc/self/status ("Umask:", since Linux 4.7) without touching it.
// Where that line is missing, it is set to 077 for that moment, so that such
// a file comes out private rather than open.
mode_t CurrentUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr)
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return mask;
}

// The permission bits that a plain create of a file (mode 0666) in `folder`
// gives: 0666 less the umask, or, where the folder has a default ACL (the
// umask does not count then), 0666 limited by that ACL's owner, group class
// (its mask, else its owning group) and other entries; the file made in the
// folder already carries that ACL's named users and groups. False when the
// folder's default ACL cannot be read.
bool PlainCreateMode(const std::string& folder, mode_t& mode) {
  std::vector<char> acl;
  if (!ReadAclWith(
          [&folder](char* data, size_t size) {
            return ::getxattr(folder.c_str(), kDefaultAcl, data, size);
          },
          acl))
    return false;
  if (acl.empty()) {
    mode = 0666 & ~CurrentUmask();
    return true;
  }
  // Version 2, then entries of a tag (2 bytes), permissions (2) and an id
  // (4), little-endian.
  if (acl.size() < 4 || (acl.size() - 4) % 8 != 0 || acl[0] != 2) return false;
  mode_t owner = 0, group = 0, mask = 0, other = 0;
  bool masked = false;
  for (size_t at = 4; at < acl.size(); at += 8) {
    const unsigned tag =
        static_cast<unsigned char>(acl[at]) | static_cast<unsigned char>(acl[at + 1]) << 8;
    const mode_t bits = static_cast<unsigned char>(acl[at + 2]) & 7;
    if (tag == 0x01) owner = bits;
    if (tag == 0x04) group = bits;
    if (tag == 0x10) {
      mask = bits;
      masked = true;
    }
    if (tag == 0x20) other = bits;
  }
  mode = 0666 & (owner << 6 | (masked ? mask : group) << 3 | other);
  return true;
}

}  // namespace

bool ReplacingFile::GiveRights(int fd) const {
  if (rights_ == FileRights::kPrivate || folderFd_ != AT_FDCWD) return ::fchmod(fd, 0600) == 0;
  // A replaced file keeps who may read and write it, not its set-id and
  // sticky bits: the content is new.
  struct stat target {};
  if (::stat(target_.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
    std::vector<char> acl;
    return ReadAclWith(
               [this](char* data, size_t size) {
                 return ::getxattr(target_.c_str(), kAccessAcl, data, size);
               },
               acl) &&
           GiveAccessRights(fd, acl, target.st_mode & 0777);
  }
  mode_t mode = 0;
  return PlainCreateMode(FolderOf(target_), mode) && ::fchmod(fd, mode) == 0;
}

bool ReplacingFile::BeginLikeAt(int folderFd, const std::string& name, int targetFd) {
  Abandon();
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return false;
  }
  // Where the file system allows, a file without a name, pinned as made.
  const int unnamed = ::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    std::shared_ptr<const PinnedFile> pin = PinnedFile::Of(unnamed);
    if (pin == nullptr) {
      ::close(unnamed);
    } else {
      folderFd_ = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
      if (folderFd_ < 0) {
        folderFd_ = AT_FDCWD;
        ::close(unnamed);
        return false;
      }
      target_ = name;
      fd_ = unnamed;
      pin_ = std::move(pin);
    }
  }
  if (fd_ < 0 && !BeginPinnedAt(folderFd, name)) return false;
  like_ = true;
  if (!TakeRightsOf(fd_, targetFd)) {
    Abandon();
    return false;
  }
  return true;
}

std::shared_ptr<const PinnedFile> ReplacingFile::Pin() const {
  if (pin_ != nullptr) return pin_;
  return PinnedFile::Of(fd_, folderFd_, tempPath_);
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
        if (::linkat(AT_FDCWD, self.c_str(), folderFd_, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
          break;
        candidate.clear();
        if (errno != EEXIST) break;
      }
      ok = !candidate.empty();
      tempPath_ = std::move(candidate);
    }
    CloseDescriptor();
  } else if (pin_ != nullptr) {
    // Written through the descriptor of the file the create made; given
    // its rights and synced through it, and renamed in only while the
    // temporary name still leads to it.
    ok = fd_ >= 0 && GiveRights(fd_) && ::fsync(fd_) == 0;
    CloseDescriptor();
  } else {
    if (tempPath_.empty()) return false;
    CloseDescriptor();
    // The content may have been written by path (a library that replaces
    // the file itself), so the rights are given and the file synced through
    // a fresh descriptor.
    const int fd = ::openat(folderFd_, tempPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    ok = fd >= 0 && GiveRights(fd) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  // A pinned file is renamed in only while the temporary name still leads
  // to it.
  struct stat named {};
  if (ok && pin_ != nullptr &&
      (StatAsStoredAt(folderFd_, tempPath_, named) != 0 || !pin_->Is(named))) {
    ok = false;
    errno = EAGAIN;
  }
  ok = ok && ::renameat(folderFd_, tempPath_.c_str(), folderFd_, target_.c_str()) == 0;
  if (!ok) {
    Abandon();
    return false;
  }
  if (folderFd_ == AT_FDCWD) {
    SyncFolder(FolderOf(target_));
  } else {
    ::fsync(folderFd_);
  }
  tempPath_.clear();
  Abandon();
  return true;
}

void ReplacingFile::Abandon() {
  const int failure = errno;
  CloseDescriptor();
  // A pinned temporary file is removed only while its name still leads to
  // it: a file someone else put there stays his.
  if (!tempPath_.empty() && pin_ != nullptr) {
    RemovePinnedFileAt(folderFd_, tempPath_, *pin_);
  } else if (!tempPath_.empty()) {
    ::unlinkat(folderFd_, tempPath_.c_str(), 0);
  }
  pin_.reset();
  pinAtCreate_ = false;
  if (folderFd_ != AT_FDCWD) ::close(folderFd_);
  folderFd_ = AT_FDCWD;
  tempPath_.clear();
  target_.clear();
  rights_ = FileRights::kPrivate;
  like_ = false;
  errno = failure;
}

int RemoveLeftoverReplacements(const std::string& targetPath,
                               const std::function<bool(int fd)>& isOwnCopy) {
  const size_t slash = targetPath.find_last_of('/');
  const std::string name = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
  const std::string folder = FolderOf(targetPath);
  if (name.empty()) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  // ".<name>.<8 hex digits>.tmp", as TemporaryName makes them.
  const std::string prefix = TemporaryPrefix(name);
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
    // Opened without following a link and without waiting on a pipe; the
    // name is removed only while it still names the file that was read.
    const int fd = ::openat(::dirfd(dir), entry->d_name,
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat info {};
    struct stat named {};
    const bool leftover =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtime >= 60 &&
        isOwnCopy(fd) && ::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == info.st_dev && named.st_ino == info.st_ino;
    ::close(fd);
    if (leftover && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  if (removed > 0) SyncFolder(folder);
  return removed;
}

bool CopyFileReplacing(const std::string& source, const std::string& target, FileRights rights) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const bool copied = CopyOpenFileReplacing(in, target, rights);
  ::close(in);
  return copied;
}

namespace {

// Copies the regular file open as `sourceFd`, from its start, into `out`
// and commits it; `written` (when given) gets the file written, pinned
// before it is renamed.
bool CopyInto(int sourceFd, ReplacingFile& out, bool ok,
              std::shared_ptr<const PinnedFile>* written = nullptr) {
  char buffer[65536];
  off_t offset = 0;
  while (ok) {
    const ssize_t n = ::pread(sourceFd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    offset += n;
    ok = WriteAll(out.Descriptor(), buffer, static_cast<size_t>(n));
  }
  if (ok && written != nullptr) ok = (*written = out.Pin()) != nullptr;
  ok = ok && out.Commit();
  if (!ok && written != nullptr) written->reset();
  return ok;
}

bool IsRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool CopyOpenFileReplacing(int sourceFd, const std::string& target, FileRights rights) {
  if (!IsRegularFile(sourceFd)) return false;
  ReplacingFile out;
  return CopyInto(sourceFd, out, out.Begin(target, rights));
}

bool CopyOpenFileReplacingAt(int sourceFd, int folderFd, const std::string& name,
                             std::shared_ptr<const PinnedFile>* written) {
  if (!IsRegularFile(sourceFd)) return false;
  ReplacingFile out;
  const bool begun =
      written != nullptr ? out.BeginPinnedAt(folderFd, name) : out.BeginAt(folderFd, name);
  return CopyInto(sourceFd, out, begun, written);
}

int CopyFilePrivate(const std::string& source, const std::string& target, bool overwrite) {
  return CopyFilePrivateAt(source, AT_FDCWD, target, overwrite);
}

int CopyFilePrivateAt(const std::string& source, int folderFd, const std::string& target,
                      bool overwrite) {
  // Not waiting on a FIFO or device: only a regular file is copied.
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (in < 0) return errno;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return EINVAL;
  }
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (overwrite ? O_TRUNC : O_EXCL);
  const int out = ::openat(folderFd, target.c_str(), flags, 0600);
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
  if (error == 0 && ::fsync(out) != 0) error = errno;
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) ::unlinkat(folderFd, target.c_str(), 0);
  return error;
}

}  // namespace platform
