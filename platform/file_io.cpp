#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <iterator>
#include <new>
#include <random>
#include <string_view>
#include <vector>

#include "platform/user_groups.h"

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

bool ReadAclWith(const std::function<ssize_t(char* data, size_t size)>& get,
                 std::vector<char>& acl) {
  acl.assign(256, 0);
  for (;;) {
    const ssize_t n = get(acl.data(), acl.size());
    if (n >= 0) {
      acl.resize(static_cast<size_t>(n));
      return true;
    }
    if (errno == ERANGE && acl.size() < 65536) {
      acl.resize(acl.size() * 4);
      continue;
    }
    acl.clear();
    return errno == ENODATA || errno == ENOTSUP;
  }
}

namespace {

// statx of `name` in `folderFd` (with AT_EMPTY_PATH: of `folderFd` itself),
// asked of the file system anew, into `info`. A kernel or file system that
// knows no statx, or a sandbox that refuses it, is asked with fstatat,
// whose answer is its own.
int StatSynced(int folderFd, const char* name, int flags, struct stat& info) {
  struct statx about {};
  if (::statx(folderFd, name, flags | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &about) != 0) {
    // A sandbox whose filter refuses statx (older container profiles)
    // answers EPERM.
    if (errno != ENOSYS && errno != EINVAL && errno != EPERM) return errno;
    return ::fstatat(folderFd, name, &info, flags) == 0 ? 0 : errno;
  }
  info = {};
  info.st_dev = makedev(about.stx_dev_major, about.stx_dev_minor);
  info.st_ino = static_cast<ino_t>(about.stx_ino);
  info.st_mode = about.stx_mode;
  info.st_nlink = static_cast<nlink_t>(about.stx_nlink);
  info.st_uid = about.stx_uid;
  info.st_gid = about.stx_gid;
  info.st_rdev = makedev(about.stx_rdev_major, about.stx_rdev_minor);
  info.st_size = static_cast<off_t>(about.stx_size);
  info.st_blksize = static_cast<blksize_t>(about.stx_blksize);
  info.st_blocks = static_cast<blkcnt_t>(about.stx_blocks);
  info.st_atim = {static_cast<time_t>(about.stx_atime.tv_sec), about.stx_atime.tv_nsec};
  info.st_mtim = {static_cast<time_t>(about.stx_mtime.tv_sec), about.stx_mtime.tv_nsec};
  info.st_ctim = {static_cast<time_t>(about.stx_ctime.tv_sec), about.stx_ctime.tv_nsec};
  return 0;
}

}  // namespace

int StatAsStored(int fd, struct stat& info) { return StatSynced(fd, "", AT_EMPTY_PATH, info); }

int StatAsStoredAt(int folderFd, const std::string& name, struct stat& info, bool followLink) {
  return StatSynced(folderFd, name.c_str(), followLink ? 0 : AT_SYMLINK_NOFOLLOW, info);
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

int OpenRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error,
                      int flags) {
  // Looked at first, so that a FIFO or device is never opened; the open
  // itself does not follow a link or wait, for whatever was put at the name
  // in between.
  error = StatRegularFileAt(folderFd, name, info);
  if (error != 0) return -1;
  const int fd = ::openat(folderFd, name.c_str(),
                          (flags & O_ACCMODE) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // The status of the file opened, as the file system keeps it: a share's
  // cache may still know the name as the file that stood there before.
  error = StatAsStored(fd, info);
  if (error == 0) error = NotRegularError(info.st_mode);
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

// The folder below which tests let every file show one owner (a share that
// maps every user to one), and that owner.
std::string& OneOwnerShareFolder() {
  static std::string folder;
  return folder;
}
uid_t g_oneOwnerShareOwner = 0;

// True when the file open as `fd` lies below `folder` (a path ending in
// "/", or that folder itself) as /proc shows its path; "" lies below
// nothing.
bool LiesBelow(int fd, const std::string& folder) {
  if (folder.empty()) return false;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  if (length <= 0) return false;
  std::string_view shown(path, static_cast<size_t>(length));
  return shown.starts_with(folder) || std::string(shown) + "/" == folder;
}

// True when the file open as `fd` lies below the folder that tests let
// show one owner for every file.
bool OnOneOwnerShareForTest(int fd) { return LiesBelow(fd, OneOwnerShareFolder()); }

// The folder below which tests let no file system keep an open file, and
// whether tests let the pins act as where /proc is not mounted.
std::string& OpenFilesNotKeptFolder() {
  static std::string folder;
  return folder;
}
bool g_withoutProcForTest = false;

// fstat, with the owner that a share showing one owner for every file
// shows, where tests stand one in.
int StatShown(int fd, struct stat& info) {
  const int result = ::fstat(fd, &info);
  if (result == 0 && OnOneOwnerShareForTest(fd)) info.st_uid = g_oneOwnerShareOwner;
  return result;
}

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
    const bool known = StatShown(fd, info) == 0;
    ::close(fd);
    ::unlinkat(folderFd, name.c_str(), 0);
    owner = info.st_uid;
    return known;
  }
  return false;
}

// True when `shown` is the user's as the owner of a folder open as
// `folderFd` can be: the user, or, on a file system that does not keep
// owners (a share that shows one owner for every file), the owner a new
// file of the user's gets there.
bool IsUsersOwner(uid_t shown, int folderFd) {
  if (shown == ::geteuid()) return true;
  if (FileSystemKeepsOwners(folderFd)) return false;
  uid_t owner = 0;
  return NewFileOwnerIn(folderFd, owner) && owner == shown;
}

// Whether the link open as `linkFd`, with the status `info`, may be
// followed: 0 when it is the user's own (its owner is known and is the
// user, or root, whose links no co-user can change); EREMOTE where the
// owner cannot be known (its file system does not keep owners, so a
// co-user's link shows the same owner as the user's); ELOOP for a link of
// another owner.
int UsersLinkError(int linkFd, const struct stat& info) {
  if (!FileSystemKeepsOwners(linkFd)) return EREMOTE;
  return info.st_uid == ::geteuid() || info.st_uid == 0 ? 0 : ELOOP;
}

// The most links followed on the way from a name to its file.
constexpr int kMaxLinks = 8;

// The parts of `text` between `separator`s, empty ones left out.
std::vector<std::string_view> Parts(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The names of `path` in order, without empty ones and ".".
std::vector<std::string> PathNames(const std::string& path) {
  std::vector<std::string> names;
  for (const std::string_view name : Parts(path, '/')) {
    if (name != ".") names.emplace_back(name);
  }
  return names;
}

// Follows `name` in the folder `folderFd` name by name to what it names
// (a folder or file), following a link on the way, at its end as well as
// in its target, only when it is the user's own (UsersLinkError), at most
// kMaxLinks of them: whoever may rename in a folder on the way cannot send
// it elsewhere by a link of their own. The folder that holds what it
// names, as a new descriptor, and in `last` its name there, which was no
// link when looked at (the folder itself: "."). -1 with `error` (as
// UsersLinkError gives it, ELOOP for one link too many, ENOTDIR for a
// name on the way that is no folder, or the system's error).
int FollowUsersLinks(int folderFd, const std::string& name, std::string& last, int& error,
                     bool lastMayBeMissing = false) {
  int current = ::openat(folderFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::deque<std::string> names = {name};
  int links = 0;
  error = current < 0 ? errno : 0;
  last = ".";
  while (error == 0 && !names.empty()) {
    const std::string next = std::move(names.front());
    names.pop_front();
    const int fd = ::openat(current, next.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 && errno == ENOENT && lastMayBeMissing && names.empty()) {
      last = next;
    } else if (fd < 0 || StatShown(fd, info) != 0) {
      error = errno;
    } else if (S_ISLNK(info.st_mode)) {
      char text[4096];
      // The link is read through the descriptor whose owner was looked
      // at, whatever is renamed meanwhile.
      const ssize_t length = ++links > kMaxLinks ? -1 : ::readlinkat(fd, "", text, sizeof text);
      error = links > kMaxLinks ? ELOOP : UsersLinkError(fd, info);
      if (error == 0 && (length <= 0 || static_cast<size_t>(length) >= sizeof text)) error = ELOOP;
      if (error == 0) {
        const std::string target(text, static_cast<size_t>(length));
        const std::vector<std::string> parts = PathNames(target);
        names.insert(names.begin(), parts.begin(), parts.end());
        if (target.front() == '/') {
          ::close(current);
          current = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
          if (current < 0) error = errno;
        }
        last = ".";
      }
    } else if (names.empty()) {
      last = next;
    } else if (!S_ISDIR(info.st_mode)) {
      error = ENOTDIR;
    } else {
      ::close(current);
      current = fd;
      continue;
    }
    if (fd >= 0) ::close(fd);
  }
  if (error == 0) return current;
  if (current >= 0) ::close(current);
  return -1;
}

// Opens what the user's own link `name` in the folder `folderFd` points
// to, with `flags`, following further links only when they are the
// user's own too (FollowUsersLinks); -1 with `error` (ELOOP when a link
// on the way is no link of the user's).
int OpenThroughUsersLink(int folderFd, const std::string& name, int flags, int& error) {
  std::string last;
  const int holder = FollowUsersLinks(folderFd, name, last, error);
  if (holder < 0) return -1;
  // What was no link when looked at is not followed now either.
  const int fd = ::openat(holder, last.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  error = fd < 0 ? errno : 0;
  ::close(holder);
  return fd;
}

// The local file systems that keep each file's owner, by their statfs
// kind, each with the types the mount table gives its mounts. SquashFS and
// EROFS are read-only images that keep the owners they were made with (the
// lower layer of a live system's overlay). Overlay and eCryptfs stack on
// other file systems and show their files' owners as the layers below keep
// them: they keep owners only where every layer does (MountKeepsOwners).
struct OwnerKeepingKind {
  unsigned long kind;
  std::string_view types[3];
  bool stacked = false;
};
constexpr unsigned long kOverlayKind = 0x794C7630;
constexpr unsigned long kEcryptfsKind = 0xF15F;
constexpr OwnerKeepingKind kOwnerKeepingKinds[] = {
    {0xEF53, {"ext4", "ext3", "ext2"}},
    {0x58465342, {"xfs"}},
    {0x9123683E, {"btrfs"}},
    {0xF2F52010, {"f2fs"}},
    {0x01021994, {"tmpfs"}},
    {0x858458F6, {"ramfs"}},
    {0x2FC12FC1, {"zfs"}},
    {0xCA451A4E, {"bcachefs"}},
    {0x3153464A, {"jfs"}},
    {0x52654973, {"reiserfs"}},
    {0x3434, {"nilfs2"}},
    {0x73717368, {"squashfs"}},
    {0xE0F5E1E2, {"erofs"}},
    {kOverlayKind, {"overlay"}, true},
    {kEcryptfsKind, {"ecryptfs"}, true},
};

// How many stacked file systems deep the layers are followed (an overlay
// over an overlay ...); deeper, and a layer that lies on its own stack,
// count as owner unknown.
constexpr int kMaxStackDepth = 4;

// The fields of the mount table's line for the mount `mountId` (0:
// unknown), else for the first mount of `device` ("major:minor"). A line:
// id, parent id, major:minor, root, mount point, options, optional fields
// ending in "-", then type, source and the file system's options. Empty
// when there is no such line.
std::vector<std::string_view> MountLineIn(std::string_view mountinfo, uint64_t mountId,
                                          std::string_view device) {
  const std::string id = mountId != 0 ? std::to_string(mountId) : std::string();
  for (const std::string_view line : Parts(mountinfo, '\n')) {
    std::vector<std::string_view> fields = Parts(line, ' ');
    if (fields.size() < 3) continue;
    const bool same = !id.empty() ? fields[0] == id : !device.empty() && fields[2] == device;
    if (same) return fields;
  }
  return {};
}

// The field `after` places behind the "-" of a mount table line's fields
// (1: type, 2: source, 3: the file system's options); "" when missing.
std::string_view FieldAfterDash(const std::vector<std::string_view>& fields, size_t after) {
  if (fields.size() < 4) return {};
  const auto dash = std::find(fields.begin() + 3, fields.end(), "-");
  if (dash == fields.end() || static_cast<size_t>(fields.end() - dash) <= after) return {};
  return *(dash + static_cast<std::ptrdiff_t>(after));
}

// The octal escape "\ooo" the mount table writes for a blank, tab, line
// break, backslash (and, in a file system's options, "," and "=") at
// `at` of `text`: its character, or -1 when there is none.
int OctalEscapeAt(std::string_view text, size_t at) {
  if (at + 3 >= text.size() || text[at] != '\\') return -1;
  int value = 0;
  for (size_t i = at + 1; i <= at + 3; ++i) {
    if (text[i] < '0' || text[i] > '7') return -1;
    value = value * 8 + (text[i] - '0');
  }
  return value <= 0xFF ? value : -1;
}

// A path as the mount table writes it, its octal escapes undone. With
// `layerEscapes` a backslash (written or escaped) also makes the
// character after it a plain one, as overlay reads its layer folders;
// with `separator` a plain one of it ends a path (overlay's ":" between
// lower layers), and each path goes to `paths`. Empty paths (the "::"
// before data-only layers) are left out.
void ReadMountPaths(std::string_view text, bool layerEscapes, char separator,
                    std::vector<std::string>& paths) {
  std::string path;
  bool escaped = false;
  for (size_t at = 0; at < text.size(); ++at) {
    int c = OctalEscapeAt(text, at);
    if (c >= 0) {
      at += 3;
    } else {
      c = static_cast<unsigned char>(text[at]);
      if (!escaped && separator != 0 && c == separator) {
        if (!path.empty()) paths.push_back(std::move(path));
        path.clear();
        continue;
      }
    }
    if (!escaped && layerEscapes && c == '\\') {
      escaped = true;
      continue;
    }
    escaped = false;
    path += static_cast<char>(c);
  }
  if (!path.empty()) paths.push_back(std::move(path));
}

// The layers of the stacked mount whose mount table line has `fields`
// and whose type is `type`: overlay's lower layers (lowerdir= with its
// escapes, lowerdir+= and datadir+=) and upper layer (upperdir=), or
// eCryptfs's source. Empty when none is named.
std::vector<std::string> StackedLayers(const std::vector<std::string_view>& fields,
                                       std::string_view type) {
  std::vector<std::string> layers;
  if (type == "ecryptfs") {
    ReadMountPaths(FieldAfterDash(fields, 2), false, 0, layers);
    return layers;
  }
  if (type != "overlay") return layers;
  for (const std::string_view option : Parts(FieldAfterDash(fields, 3), ',')) {
    const size_t equals = option.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = option.substr(0, equals);
    const std::string_view value = option.substr(equals + 1);
    if (key == "lowerdir") {
      ReadMountPaths(value, true, ':', layers);
    } else if (key == "upperdir") {
      ReadMountPaths(value, true, 0, layers);
    } else if (key == "lowerdir+" || key == "datadir+") {
      ReadMountPaths(value, false, 0, layers);
    }
  }
  return layers;
}

// The mount of the file open as `fd`: its mount id (0 when the system does
// not give it) and, without one, its device ("major:minor"). False when
// neither can be had.
bool MountOfFile(int fd, uint64_t& mountId, std::string& device) {
  struct statx about {};
  mountId = ::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &about) == 0 &&
                    (about.stx_mask & STATX_MNT_ID) != 0
                ? about.stx_mnt_id
                : 0;
  device.clear();
  if (mountId != 0) return true;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  device = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
  return true;
}

bool MountKeepsOwnersAt(unsigned long kind, uint64_t mountId, std::string_view device,
                        std::string_view mountinfo, int depth);

// Opens the folder `path`, named from the root, for looking at (O_PATH),
// one name at a time and without following a link at any of them: a link
// on the way is never taken for the folder it leads to. -1 when `path` is
// not named from the root, a name on the way is a link or no folder, or
// cannot be opened.
int OpenFolderWithoutLinks(const std::string& path) {
  if (path.empty() || path.front() != '/') return -1;
  int current = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (const std::string& name : PathNames(path)) {
    if (current < 0) break;
    const int next = ::openat(current, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    const bool folder = next >= 0 && ::fstat(next, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(current);
    current = next;
    if (!folder) {
      if (next >= 0) ::close(next);
      current = -1;
    }
  }
  return current;
}

// The decision for the file open as `fd`, `depth` stacked file systems
// down.
bool KeepsOwnersAt(int fd, std::string_view mountinfo, int depth) {
  if (OnOneOwnerShareForTest(fd)) return false;
  struct statfs system {};
  if (::fstatfs(fd, &system) != 0) return false;
  const auto kind = static_cast<unsigned long>(system.f_type);
  uint64_t mountId = 0;
  std::string device;
  return KeepsEachFilesOwner(kind, {}) && MountOfFile(fd, mountId, device) &&
         MountKeepsOwnersAt(kind, mountId, device, mountinfo, depth);
}

bool MountKeepsOwnersAt(unsigned long kind, uint64_t mountId, std::string_view device,
                        std::string_view mountinfo, int depth) {
  const std::vector<std::string_view> fields = MountLineIn(mountinfo, mountId, device);
  const std::string_view type = FieldAfterDash(fields, 1);
  if (!KeepsEachFilesOwner(kind, type)) return false;
  // An id-mapped mount (the table marks it "idmapped" among the mount's
  // own options) shows each file's owner mapped: the owner shown is not the
  // one the file system keeps, and whoever owns the file there may change it.
  if (fields.size() > 5) {
    for (const std::string_view option : Parts(fields[5], ',')) {
      if (option == "idmapped") return false;
    }
  }
  const auto known = std::find_if(std::begin(kOwnerKeepingKinds), std::end(kOwnerKeepingKinds),
                                  [kind](const OwnerKeepingKind& k) { return k.kind == kind; });
  if (!known->stacked) return true;
  // A stacked file system shows the owners its layers keep: each layer is
  // decided as a file of its own would be. One that is not named from the
  // root (the mounter's working folder is unknown here), cannot be opened
  // from here, or lies too deep, leaves the owners unknown.
  if (depth >= kMaxStackDepth) return false;
  const std::vector<std::string> layers = StackedLayers(fields, type);
  if (layers.empty()) return false;
  for (const std::string& layer : layers) {
    const int layerFd = OpenFolderWithoutLinks(layer);
    if (layerFd < 0) return false;
    const bool keeps = KeepsOwnersAt(layerFd, mountinfo, depth + 1);
    ::close(layerFd);
    if (!keeps) return false;
  }
  return true;
}

}  // namespace

bool KeepsEachFilesOwner(unsigned long kind, std::string_view mountType) {
  for (const OwnerKeepingKind& known : kOwnerKeepingKinds) {
    if (known.kind != kind) continue;
    return mountType.empty() || std::find(std::begin(known.types), std::end(known.types),
                                          mountType) != std::end(known.types);
  }
  return false;
}

std::string MountTypeIn(std::string_view mountinfo, uint64_t mountId, std::string_view device) {
  return std::string(FieldAfterDash(MountLineIn(mountinfo, mountId, device), 1));
}

std::vector<std::string> StackedLayersIn(std::string_view mountinfo, uint64_t mountId,
                                         std::string_view device) {
  const std::vector<std::string_view> fields = MountLineIn(mountinfo, mountId, device);
  return StackedLayers(fields, FieldAfterDash(fields, 1));
}

std::string MountTypeOf(int fd) {
  uint64_t mountId = 0;
  std::string device;
  if (!MountOfFile(fd, mountId, device)) return {};
  std::string mounts;
  if (ReadWholeFile("/proc/self/mountinfo", mounts) != 0) return {};
  return MountTypeIn(mounts, mountId, device);
}

bool MountKeepsOwners(unsigned long kind, uint64_t mountId, std::string_view device,
                      std::string_view mountinfo) {
  return KeepsEachFilesOwner(kind, {}) && MountKeepsOwnersAt(kind, mountId, device, mountinfo, 0);
}

bool FileSystemKeepsOwners(int fd) {
  if (OnOneOwnerShareForTest(fd)) return false;
  struct statfs system {};
  if (::fstatfs(fd, &system) != 0) return false;
  // Only a kind that keeps owners needs the mount table: its mount's type
  // as a second word, and the layers of a stacked one. A table that cannot
  // be read names no type (the kind alone decides) and no layers.
  if (!KeepsEachFilesOwner(static_cast<unsigned long>(system.f_type), {})) return false;
  std::string mounts;
  ReadWholeFile("/proc/self/mountinfo", mounts);
  return KeepsOwnersAt(fd, mounts, 0);
}

void SetOneOwnerShareForTest(const std::string& folder, uid_t owner) {
  OneOwnerShareFolder() = folder;
  if (!folder.empty() && folder.back() != '/') OneOwnerShareFolder() += '/';
  g_oneOwnerShareOwner = owner;
}

int OpenOwnFolderAt(int parentFd, const std::string& name, bool create, int& error,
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
  if (StatShown(fd, info) != 0 || !S_ISDIR(info.st_mode)) {
    error = ENOTDIR;
  } else if (info.st_uid != bookOwner && !IsUsersOwner(info.st_uid, fd)) {
    error = EPERM;
  }
  if (error == 0) return fd;
  ::close(fd);
  return -1;
}

int StatUsersRegularFileAt(int folderFd, const std::string& name, struct stat& info) {
  int error = StatRegularFileAt(folderFd, name, info);
  if (error != ELOOP) return error;
  std::string last;
  const int holder = FollowUsersLinks(folderFd, name, last, error);
  if (holder < 0) return error;
  error = StatRegularFileAt(holder, last, info);
  ::close(holder);
  return error;
}

int OpenUsersRegularFileAt(int folderFd, const std::string& name, struct stat& info, int& error,
                           int flags) {
  const int fd = OpenRegularFileAt(folderFd, name, info, error, flags);
  if (fd >= 0 || error != ELOOP) return fd;
  // Looked at first, so that a FIFO or device at the link's end is never
  // opened; the open does not follow a link or wait, for whatever was put
  // there meanwhile.
  std::string last;
  const int holder = FollowUsersLinks(folderFd, name, last, error);
  if (holder < 0) return -1;
  const int linked = OpenRegularFileAt(holder, last, info, error, flags);
  ::close(holder);
  return linked;
}

namespace {

constexpr unsigned long kNfsKind = 0x6969;

// Local file systems that keep no owners (FAT, exFAT, NTFS, the images of
// optical discs, HFS): this kernel knows every open of their files as of
// those that keep owners.
constexpr unsigned long kOtherLocalKinds[] = {
    0x4D44,      // vfat, msdos
    0x2011BAB0,  // exfat
    0x7366746E,  // ntfs3
    0x5346544E,  // ntfs
    0x9660,      // iso9660
    0x15013346,  // udf
    0x482B,      // hfsplus
    0x4244,      // hfs
};
// File systems served elsewhere whose server is told of every open and
// keeps the file for it, under numbers of its own: FUSE, CIFS and SMB2, 9p
// (a virtual machine's shared folder, WSL's Windows drives), CephFS, and
// the cluster file systems GFS2 and OCFS2, whose nodes keep a file while
// any of them has it open.
constexpr unsigned long kServedKeepingKinds[] = {
    0x65735546,  // fuse, fuseblk, virtiofs
    0xFF534D42,  // cifs
    0xFE534D42,  // smb2, smb3
    0x01021997,  // 9p
    0x00C36400,  // ceph
    0x01161970,  // gfs2
    0x7461636F,  // ocfs2
};

}  // namespace

bool KeepsOpenFiles(unsigned long kind, std::string_view mountType) {
  if (kind == kNfsKind) return mountType == "nfs4";
  const auto among = [kind](const auto& kinds) {
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
  };
  const bool local = std::any_of(std::begin(kOwnerKeepingKinds), std::end(kOwnerKeepingKinds),
                                 [kind](const OwnerKeepingKind& k) { return k.kind == kind; });
  return local || among(kOtherLocalKinds) || among(kServedKeepingKinds);
}

bool FileSystemKeepsOpenFiles(int fd) {
  if (LiesBelow(fd, OpenFilesNotKeptFolder())) return false;
  struct statfs system {};
  if (::fstatfs(fd, &system) != 0) return false;
  const auto kind = static_cast<unsigned long>(system.f_type);
  // Only NFS tells its version by the mount's type.
  return KeepsOpenFiles(kind, kind == kNfsKind ? MountTypeOf(fd) : std::string());
}

namespace {

bool IsUsersOrRoots(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// True when the right to write that the group class of the folder open as
// `folderFd` (with the status `folder`) gives is nobody's but the user's:
// its group is the user's private group (IsUsersPrivateGroup), and no
// entry of its access ACL gives another user or group that right (with an
// ACL the mode's group bits are its mask, which a named entry's right sets
// too). An ACL that cannot be read gives it to someone unknown.
bool OnlyTheUserWritesAsTheGroup(int folderFd, const struct stat& folder) {
  if (!IsUsersPrivateGroup(folder.st_gid)) return false;
  const int readable = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (readable < 0) return false;
  std::vector<char> acl;
  const bool read = ReadAclWith(
      [readable](char* data, size_t size) {
        return ::fgetxattr(readable, "system.posix_acl_access", data, size);
      },
      acl);
  ::close(readable);
  if (!read) return false;
  if (acl.empty()) return true;
  // Version 2, then entries of a tag (2 bytes), permissions (2) and an id
  // (4), little-endian; a named user is tag 2, a named group tag 8.
  if (acl.size() < 4 || (acl.size() - 4) % 8 != 0 || acl[0] != 2) return false;
  for (size_t at = 4; at < acl.size(); at += 8) {
    const unsigned tag =
        static_cast<unsigned char>(acl[at]) | static_cast<unsigned char>(acl[at + 1]) << 8;
    if ((tag == 0x02 || tag == 0x08) && (static_cast<unsigned char>(acl[at + 2]) & 2) != 0)
      return false;
  }
  return true;
}

// True when nobody but the user (and root) may make, rename or remove an
// entry of the folder open as `folderFd`, with the status `folder`, that
// would take the place of its entry with the status `next`.
bool OnlyTheUserMaySwapIn(int folderFd, const struct stat& folder, const struct stat& next) {
  if (!IsUsersOrRoots(folder.st_uid)) return false;
  if ((folder.st_mode & S_IWOTH) == 0 &&
      ((folder.st_mode & S_IWGRP) == 0 || OnlyTheUserWritesAsTheGroup(folderFd, folder)))
    return true;
  // In a sticky folder others may make entries, but rename or remove only
  // their own.
  return (folder.st_mode & S_ISVTX) != 0 && IsUsersOrRoots(next.st_uid);
}

// The most folders looked at on the way up to the root.
constexpr int kMaxFolderDepth = 256;

// The walk of OnlyTheUserMaySwap from the folder that holds `name` (of the
// folder open as `folderFd`) up to the root. `file` is the status of the
// file that must stand at the name; null where any may stand there, or
// none (a file the user is about to make: his own). True when every folder
// passes; else false, with the folder that does not pass (or cannot be
// looked at) in `refusing` as a new descriptor (O_PATH), -1 when none was
// reached, and `depth` the number of folders below it on the way.
bool WalkUpFrom(int folderFd, const std::string& name, const struct stat* file, int& refusing,
                int& depth) {
  refusing = -1;
  depth = 0;
  // A path is followed to its folder first, so that the walk up starts in
  // the folder that holds the file.
  const size_t slash = name.find_last_of('/');
  const std::string path = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const int holder = ::openat(folderFd, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (holder < 0) return false;
  std::string last;
  int error = 0;
  int current = FollowUsersLinks(holder, name.substr(slash + 1), last, error, file == nullptr);
  ::close(holder);
  if (current < 0) return false;
  struct stat next {};
  bool only = StatAsStoredAt(current, last, next) == 0;
  if (file == nullptr && !only) {
    next = {};
    next.st_uid = ::geteuid();
    only = true;
  } else if (file != nullptr) {
    only = only && next.st_dev == file->st_dev && next.st_ino == file->st_ino;
  }
  for (; only && depth < kMaxFolderDepth; ++depth) {
    struct stat folder {};
    only = StatAsStored(current, folder) == 0 && OnlyTheUserMaySwapIn(current, folder, next);
    if (!only) break;
    // ".." is the folder above, whatever name led here; the root is its
    // own.
    const int above = ::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat aboveInfo {};
    only = above >= 0 && ::fstat(above, &aboveInfo) == 0;
    if (!only) break;
    ::close(current);
    current = above;
    if (aboveInfo.st_dev == folder.st_dev && aboveInfo.st_ino == folder.st_ino) {
      ::close(current);
      return true;
    }
    next = folder;
  }
  refusing = current;
  return false;
}

}  // namespace

bool OnlyTheUserMaySwap(int folderFd, const std::string& name, const struct stat& file) {
  int refusing = -1;
  int depth = 0;
  const bool only = WalkUpFrom(folderFd, name, &file, refusing, depth);
  if (refusing >= 0) ::close(refusing);
  return only;
}

bool OnlyTheUserMaySwapInFolder(int folderFd) {
  struct stat folder {};
  struct stat own {};
  own.st_uid = ::geteuid();
  return StatAsStored(folderFd, folder) == 0 && S_ISDIR(folder.st_mode) &&
         OnlyTheUserMaySwapIn(folderFd, folder, own);
}

std::string FolderOthersMaySwapIn(int folderFd, const std::string& name) {
  int refusing = -1;
  int depth = 0;
  if (WalkUpFrom(folderFd, name, nullptr, refusing, depth) || refusing < 0) return {};
  // The folder's path as the system knows it; where /proc is not mounted,
  // the path's own folder, `depth` folders up.
  char shown[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(refusing);
  const ssize_t length = ::readlink(link.c_str(), shown, sizeof shown);
  ::close(refusing);
  if (length > 0 && shown[0] == '/') {
    std::string path(shown, static_cast<size_t>(length));
    return path == "/" ? path : path + "/";
  }
  std::filesystem::path folder = std::filesystem::path(name).parent_path().lexically_normal();
  for (int up = 0; up < depth && folder.has_relative_path(); ++up) folder = folder.parent_path();
  std::string path = folder.empty() ? std::string(".") : folder.string();
  return path.ends_with('/') ? path : path + "/";
}

std::shared_ptr<const PinnedFile> PinnedFile::Of(int fd, int folderFd, const std::string& name) {
  struct stat of {};
  if (const int error = StatAsStored(fd, of); error != 0) {
    errno = error;
    return nullptr;
  }
  // A pin cannot keep a file where the file system does not keep what is
  // open: the file is taken only where nobody else could put another one
  // in its place.
  if (!FileSystemKeepsOpenFiles(fd) && (name.empty() || !OnlyTheUserMaySwap(folderFd, name, of))) {
    errno = EREMCHG;
    return nullptr;
  }
  // The descriptor's own entry leads to the file itself, whatever its name
  // is now; opened anew it is an open of its own, which no lock of `fd`
  // reaches. A FIFO or device is never waited on.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int error = ENOENT;
  int pin = -1;
  if (!g_withoutProcForTest) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    pin = ::open(self.c_str(), kFlags);
    error = pin < 0 ? errno : 0;
  }
  // Without /proc the file is opened where it lies, and taken only when
  // it is the very file of `fd` (which keeps its numbers meanwhile).
  if (pin < 0 && (error == ENOENT || error == ENOTDIR) && !name.empty()) {
    // A path is followed to its folder first: a link at its end is then
    // read relative to that folder.
    const size_t slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    const int holder = ::openat(folderFd, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    error = holder < 0 ? errno : 0;
    struct stat named {};
    if (holder >= 0) {
      pin = OpenUsersRegularFileAt(holder, name.substr(slash + 1), named, error, O_RDONLY);
      ::close(holder);
    }
  }
  struct stat info {};
  if (pin >= 0) {
    if (const int statError = StatAsStored(pin, info); statError != 0) {
      error = statError;
    } else if (info.st_dev != of.st_dev || info.st_ino != of.st_ino) {
      error = ESTALE;
    }
  }
  if (pin < 0 || error != 0) {
    if (pin >= 0) ::close(pin);
    errno = error;
    return nullptr;
  }
  return std::shared_ptr<const PinnedFile>(
      new PinnedFile(pin, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)));
}

PinnedFile::~PinnedFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::shared_ptr<const HeldFolder> HeldFolder::Of(int fd) {
  const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (held < 0) return nullptr;
  return std::shared_ptr<const HeldFolder>(new HeldFolder(held));
}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) ::close(fd_);
}

bool RemovePinnedFileAt(int folderFd, const std::string& name, const PinnedFile& file) {
  struct stat info {};
  return StatAsStoredAt(folderFd, name, info) == 0 && S_ISREG(info.st_mode) && file.Is(info) &&
         ::unlinkat(folderFd, name.c_str(), 0) == 0;
}

int OpenUsersPlaceAt(int folderFd, const std::string& name, std::string& last, int& error) {
  return FollowUsersLinks(folderFd, name, last, error, true);
}

void SetWithoutProcForTest(bool without) { g_withoutProcForTest = without; }

void SetOpenFilesNotKeptForTest(const std::string& folder) {
  OpenFilesNotKeptFolder() = folder;
  if (!folder.empty() && folder.back() != '/') OpenFilesNotKeptFolder() += '/';
}

}  // namespace platform
