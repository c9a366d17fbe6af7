#include "platform/zip_archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/unicase.h"

namespace platform {
namespace {

// Version-made-by systems whose external attributes carry a Unix mode in
// their high 16 bits.
bool HasUnixMode(zip_uint8_t system) { return system == ZIP_OPSYS_UNIX; }

bool MatchFrom(std::u32string_view name, std::u32string_view pattern) {
  // Iterative wildcard match with one back-track point for the last "*".
  size_t n = 0, p = 0, starP = std::u32string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u32string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

std::u32string FoldedCodePoints(std::string_view text) {
  std::u32string out;
  const std::string lower = ToLowerUtf8(text);
  char32_t cp = 0;
  for (size_t i = 0, len = 0; (len = DecodeUtf8At(lower, i, cp)) > 0; i += len) out.push_back(cp);
  return out;
}

std::function<void(double)>& WriteProgressHook() {
  static std::function<void(double)> hook;
  return hook;
}

void ReportWriteProgress(zip_t*, double share, void*) {
  if (WriteProgressHook()) WriteProgressHook()(share);
}

std::function<void(ZipPackStep, const std::string&)>& PackStepHook() {
  static std::function<void(ZipPackStep, const std::string&)> hook;
  return hook;
}

std::function<void(ZipFileEvent, int)>& FileTrace() {
  static std::function<void(ZipFileEvent, int)> trace;
  return trace;
}

void Trace(ZipFileEvent event, int fd) {
  if (FileTrace()) FileTrace()(event, fd);
}

// Syncs the file or folder open as `fd` to the disk and traces `event`
// when that worked.
bool SyncTraced(int fd, ZipFileEvent event) {
  if (::fsync(fd) != 0) return false;
  Trace(event, fd);
  return true;
}

std::function<void(struct stat&)>& SourceView() {
  static std::function<void(struct stat&)> view;
  return view;
}

// `info` as a source's status, as the file system shows it where tests
// stand one in; 0 for a status had, else the error number.
int ShownSource(struct stat& info, int error) {
  if (error == 0 && SourceView()) SourceView()(info);
  return error;
}

bool& ModelessFileSystem() {
  static bool modeless = false;
  return modeless;
}

std::string& ForeignOwnerFolder() {
  static std::string folder;
  return folder;
}

// True when the file open as `fd` lies below the folder that tests let
// show another owner.
bool ShowsForeignOwner(int fd) {
  const std::string& folder = ForeignOwnerFolder();
  if (folder.empty()) return false;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  return length > 0 && std::string_view(path, static_cast<size_t>(length)).starts_with(folder);
}

// fstat, with the modes a file system without Unix modes shows, or the
// owner a share shows for the user's new files, where tests stand one in.
int StatOf(int fd, struct stat& info) {
  const int result = ::fstat(fd, &info);
  if (result == 0 && ModelessFileSystem()) {
    info.st_mode = (info.st_mode & S_IFMT) | (S_ISDIR(info.st_mode) ? 0755 : 0644);
  }
  if (result == 0 && ShowsForeignOwner(fd)) info.st_uid = ::geteuid() == 65534 ? 65533 : 65534;
  return result;
}

// fchmod, which changes nothing where tests stand in a file system without
// Unix modes.
int ChangeMode(int fd, mode_t mode) { return ModelessFileSystem() ? 0 : ::fchmod(fd, mode); }

// Which file an entry is: a name may be given to another file meanwhile,
// an open descriptor keeps its file.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

FileId IdOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// True when `name` in the folder open as `folderFd` is, itself and not
// through a link, the file `id`.
bool IsEntry(int folderFd, const std::string& name, const FileId& id) {
  struct stat info {};
  return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && IdOf(info) == id;
}

// Removes `name` from the folder open as `folderFd` when it is the file or
// folder `id` (a folder only when empty). Between the check and the removal
// only someone who may change that folder's entries could put another
// there, and such a one could remove it as well.
void RemoveEntry(int folderFd, const std::string& name, const FileId& id, int flags) {
  if (IsEntry(folderFd, name, id)) ::unlinkat(folderFd, name.c_str(), flags);
}

// Opens an entry of the folder `folderFd` for reading without following a
// link and without waiting on a FIFO or device.
int OpenEntry(int folderFd, const char* name, int flags) {
  return ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | flags);
}

// An archive is packed in a folder of its own beside its target,
// ".<name>.pack-" and six random characters, made 0700 and reached only
// through its descriptor: whatever happens to the names in the target's
// folder, nobody else can open the archive before it is whole and moved
// over the target, and a pack that ends on the way leaves only that folder.
constexpr char kPackFolderMark[] = ".pack-";
constexpr size_t kRandomLength = 6;

// ".<name>.pack-" as the pack folders of the archive `name` start; a long
// name is cut so that the folder's name stays within the longest file name
// (255 bytes).
std::string PackFolderPrefix(const std::string& name) {
  constexpr size_t kExtra = 1 + sizeof kPackFolderMark - 1 + kRandomLength;
  return "." + NamePartWithin(name, 255 - kExtra) + kPackFolderMark;
}
// The pack puts this file with this content in its folder before the
// archive, so that a leftover folder can be told from anything else of that
// name.
constexpr char kPackMarkName[] = ".taldor-pack";
constexpr std::string_view kPackMarkText = "Taldor pack folder\n";

bool IsRandomPart(std::string_view text) {
  if (text.size() != kRandomLength) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

std::string RandomPart() {
  static constexpr char kLetters[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device random;
  std::string text;
  for (size_t i = 0; i < kRandomLength; ++i) text += kLetters[random() % (sizeof kLetters - 1)];
  return text;
}

// True when the folder open as `fd` has no entries.
bool IsEmptyFolder(int fd) {
  const int own = OpenEntry(fd, ".", O_DIRECTORY);
  if (own < 0) return false;
  DIR* dir = ::fdopendir(own);
  if (dir == nullptr) {
    ::close(own);
    return false;
  }
  bool empty = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") empty = false;
  }
  ::closedir(dir);
  return empty;
}

// True when `name` in the folder `folderFd` is a regular file (not a link)
// of at most a few bytes whose content is the pack's mark.
bool IsPackMark(int folderFd, const char* name) {
  const int fd = OpenEntry(folderFd, name, 0);
  if (fd < 0) return false;
  char text[64];
  struct stat info {};
  const ssize_t length =
      ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ::read(fd, text, sizeof text) : -1;
  ::close(fd);
  return length >= 0 && std::string_view(text, static_cast<size_t>(length)) == kPackMarkText;
}

// Removes the folder `folderName` in the folder `parentFd`, which a pack of
// the archive `name` left: only when it is a real folder of this user, not
// a link, that holds the pack's mark and else nothing but a regular file
// named as the archive, and when it and each of them last changed at least
// `minAge` seconds ago. Anything else of that name stays as it is.
void RemoveLeftoverPackFolder(int parentFd, const std::string& folderName, const std::string& name,
                              time_t minAge) {
  const int fd = OpenEntry(parentFd, folderName.c_str(), O_DIRECTORY);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  const time_t now = ::time(nullptr);
  struct stat info {};
  bool ours = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
              now - info.st_mtime >= minAge;
  const FileId folderId = IdOf(info);
  std::vector<std::pair<std::string, FileId>> files;
  bool marked = false;
  while (ours) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string_view file = entry->d_name;
    if (file == "." || file == "..") continue;
    const bool isMark = file == kPackMarkName;
    struct stat fileInfo {};
    ours = (isMark || file == name) &&
           ::fstatat(fd, entry->d_name, &fileInfo, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(fileInfo.st_mode) && now - fileInfo.st_mtime >= minAge &&
           (!isMark || IsPackMark(fd, entry->d_name));
    marked = marked || isMark;
    files.emplace_back(file, IdOf(fileInfo));
  }
  if (ours && marked) {
    for (const auto& [file, id] : files) RemoveEntry(fd, file, id, 0);
    RemoveEntry(parentFd, folderName, folderId, AT_REMOVEDIR);
  }
  ::closedir(dir);
}

// Removes the pack folders for `name` in the folder `folderFd` that a pack
// left when its process ended before it finished. A folder that changed
// within the last minute may belong to a pack still running and stays.
void RemoveLeftoverPackFolders(int folderFd, const std::string& name) {
  const int fd = OpenEntry(folderFd, ".", O_DIRECTORY);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  const std::string prefix = PackFolderPrefix(name);
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (entryName.starts_with(prefix) && IsRandomPart(entryName.substr(prefix.size()))) {
      leftovers.emplace_back(entryName);
    }
  }
  ::closedir(dir);
  for (const std::string& leftover : leftovers) {
    RemoveLeftoverPackFolder(folderFd, leftover, name, 60);
  }
}

// While a pack runs the process may have as many descriptors open as the
// system lets it (the soft limit raised to the hard one): a pack holds each
// source open from its add until the archive is written, and a container
// takes up to a hundred thousand. The limit the process had comes back
// when the last pack ends, for the programs it starts later.
class DescriptorAllowance {
 public:
  DescriptorAllowance() {
    const std::lock_guard<std::mutex> lock(Mutex());
    if (Packs()++ > 0) return;
    struct rlimit limit {};
    Raised() = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max;
    if (!Raised()) return;
    Saved() = limit;
    limit.rlim_cur = limit.rlim_max;
    Raised() = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
  }
  ~DescriptorAllowance() {
    const std::lock_guard<std::mutex> lock(Mutex());
    if (--Packs() == 0 && Raised()) ::setrlimit(RLIMIT_NOFILE, &Saved());
  }
  DescriptorAllowance(const DescriptorAllowance&) = delete;
  DescriptorAllowance& operator=(const DescriptorAllowance&) = delete;

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static int& Packs() {
    static int packs = 0;
    return packs;
  }
  static bool& Raised() {
    static bool raised = false;
    return raised;
  }
  static struct rlimit& Saved() {
    static struct rlimit saved {};
    return saved;
  }
};

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Opens the folder `path` (the current folder for ""). A folder the user may
// write but not list (a drop folder) is opened only as a place: names can
// be made, renamed and removed in it, but it can be neither read nor
// synced.
int OpenTargetFolder(const std::string& path) {
  const char* folder = path.empty() ? "." : path.c_str();
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

// One file the archive takes: the regular file that `name`, in a folder the
// pack holds open, was when it was added, open for reading from then on.
// libzip reads it through that descriptor when the archive is written, and
// never opens the name again: a file someone else makes at the name
// meanwhile is not read, whatever device and inode numbers the file system
// gives it. The name is only looked at then, without opening it, and where
// it no longer shows the file added (removed, or another file put there)
// the pack fails, naming the entry.
struct ZipWriter::Source {
  ZipWriter* writer = nullptr;
  int folderFd = -1;  // held by the pack
  std::string name;
  std::string entryName;
  bool followUsersLink = false;
  int fd = -1;  // the file added
  FileId id;
  off_t offset = 0;  // of the next read
  zip_error_t error{};

  Source() { zip_error_init(&error); }
  ~Source() {
    zip_error_fini(&error);
    CloseFd(fd);
  }

  // Opens the file at the name, when it is a regular file (followed from a
  // link of the user's own with `followUsersLink`); 0, with its status in
  // `info`, or the error number that tells why not.
  int Take(struct stat& info) {
    int failure = 0;
    fd = followUsersLink ? OpenUsersRegularFileAt(folderFd, name, info, failure)
                         : OpenRegularFileAt(folderFd, name, info, failure);
    failure = ShownSource(info, failure);
    if (failure == 0) id = IdOf(info);
    return failure;
  }

  // 0 when the name still shows the file added; else the error number that
  // tells why not (EAGAIN for another file). The file added is held open,
  // so no other file can have its numbers.
  int StillAtName() const {
    struct stat info {};
    const int failure =
        ShownSource(info, followUsersLink ? StatUsersRegularFileAt(folderFd, name, info)
                                          : StatRegularFileAt(folderFd, name, info));
    return failure != 0 ? failure : IdOf(info) == id ? 0 : EAGAIN;
  }

  zip_int64_t Fail(int zipError, int systemError) {
    zip_error_set(&error, zipError, systemError);
    writer->NoteFailedSource(entryName, systemError);
    return -1;
  }

  static zip_int64_t Read(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    Source& source = *static_cast<Source*>(state);
    switch (command) {
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
      case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
        if (stat == nullptr) return -1;
        struct stat info {};
        int failure = source.StillAtName();
        if (failure == 0 && ::fstat(source.fd, &info) != 0) failure = errno;
        if (failure != 0) return source.Fail(ZIP_ER_OPEN, failure);
        zip_stat_init(stat);
        stat->size = static_cast<zip_uint64_t>(info.st_size);
        stat->mtime = info.st_mtime;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_OPEN: {
        const int failure = source.StillAtName();
        if (failure != 0) return source.Fail(ZIP_ER_OPEN, failure);
        source.offset = 0;
        return 0;
      }
      case ZIP_SOURCE_READ:
        for (;;) {
          const ssize_t n = ::pread(source.fd, data, length, source.offset);
          if (n >= 0) {
            source.offset += n;
            return n;
          }
          if (errno != EINTR) return source.Fail(ZIP_ER_READ, errno);
        }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
      case ZIP_SOURCE_FREE:
        delete &source;
        return 0;
      default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

// One pack: the target's folder, the pack folder and the archive, each open
// from when it was made, and what libzip's writing through the archive's
// descriptor reports.
struct ZipWriter::Pack {
  std::string folder;  // the target's folder as given, for the step hook
  std::string name;    // the target's file name
  std::string packName;
  int folderFd = -1;
  int packFd = -1;
  int archiveFd = -1;
  FileId packId, markId, archiveId;
  bool folderMade = false;  // a folder was made under packName
  bool packOpened = false;  // packFd is a folder, packId its identity
  bool markMade = false;
  bool archiveMade = false;  // the archive is in the pack folder
  zip_error_t error{};
  DescriptorAllowance descriptors;
  // The folders the sources lie in, each held open once.
  std::vector<std::pair<FileId, int>> sourceFolders;

  Pack() { zip_error_init(&error); }
  ~Pack() {
    zip_error_fini(&error);
    CloseFd(archiveFd);
    CloseFd(packFd);
    CloseFd(folderFd);
    for (auto& [id, fd] : sourceFolders) CloseFd(fd);
  }

  // A descriptor of the folder open as `fd` that the pack holds until it
  // ends; -1 when it cannot be held.
  int HoldSourceFolder(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    if (!S_ISDIR(info.st_mode)) {
      errno = ENOTDIR;
      return -1;
    }
    for (const auto& [id, held] : sourceFolders) {
      if (id == IdOf(info)) return held;
    }
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held >= 0) sourceFolders.emplace_back(IdOf(info), held);
    return held;
  }

  void Step(ZipPackStep step) const {
    if (PackStepHook()) PackStepHook()(step, folder + packName);
  }

  // libzip's writing of the archive, through its descriptor. The archive
  // starts empty, so libzip is told that nothing is there to read.
  static zip_int64_t Write(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    Pack& pack = *static_cast<Pack*>(state);
    const auto fail = [&pack](int zipError) {
      zip_error_set(&pack.error, zipError, errno);
      return zip_int64_t{-1};
    };
    switch (command) {
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
      case ZIP_SOURCE_STAT:
        errno = ENOENT;
        return fail(ZIP_ER_READ);
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&pack.error, data, length);
      case ZIP_SOURCE_BEGIN_WRITE:
      case ZIP_SOURCE_ROLLBACK_WRITE:
        if (::ftruncate(pack.archiveFd, 0) != 0 || ::lseek(pack.archiveFd, 0, SEEK_SET) != 0) {
          return fail(ZIP_ER_WRITE);
        }
        return 0;
      case ZIP_SOURCE_WRITE:
        if (!WriteAll(pack.archiveFd, static_cast<const char*>(data), length)) {
          return fail(ZIP_ER_WRITE);
        }
        return static_cast<zip_int64_t>(length);
      case ZIP_SOURCE_SEEK_WRITE: {
        const auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &pack.error);
        if (seek == nullptr) return -1;
        if (::lseek(pack.archiveFd, seek->offset, seek->whence) < 0) return fail(ZIP_ER_SEEK);
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE: {
        const off_t offset = ::lseek(pack.archiveFd, 0, SEEK_CUR);
        return offset < 0 ? fail(ZIP_ER_TELL) : offset;
      }
      case ZIP_SOURCE_COMMIT_WRITE:
      case ZIP_SOURCE_REMOVE:
      case ZIP_SOURCE_FREE:
      case ZIP_SOURCE_CLOSE:
        return 0;
      default:
        errno = 0;
        return fail(ZIP_ER_OPNOTSUPP);
    }
  }

  // Makes the pack folder and opens it; true when it is the folder this
  // pack made: reached without following a link, a real folder, empty,
  // 0700 where the file system keeps modes, and the mark made in it with
  // O_EXCL shows the folder's owner. Which owner that is does not count: a
  // share that maps every user to one (all_squash, "nobody" of NFSv4,
  // sshfs without idmap) shows another one for the user's new files, and
  // such a folder is the pack's own as well. Another user's folder put in
  // its place shows that user, not the owner of the mark, and one that is
  // not 0700 or holds anything is refused. A folder the file system shows
  // with the mount's mode is taken as it is.
  bool MakeFolder() {
    for (int attempt = 0; attempt < 16 && packName.empty(); ++attempt) {
      std::string candidate = PackFolderPrefix(name) + RandomPart();
      if (::mkdirat(folderFd, candidate.c_str(), 0700) == 0) {
        packName = std::move(candidate);
      } else if (errno != EEXIST) {
        return false;
      }
    }
    if (packName.empty()) return false;
    folderMade = true;
    Step(ZipPackStep::kFolderMade);
    packFd = OpenEntry(folderFd, packName.c_str(), O_DIRECTORY);
    struct stat folderInfo {};
    if (packFd < 0 || StatOf(packFd, folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
      return false;
    }
    packId = IdOf(folderInfo);
    packOpened = true;
    if (!IsEmptyFolder(packFd)) return false;
    // The mark, a file surely this pack's own, shows whether the file
    // system keeps the modes it is given and which owner it shows for the
    // user's new files.
    const int markFd =
        ::openat(packFd, kPackMarkName,
                 O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (markFd < 0) return false;
    struct stat markInfo {};
    bool ours = false;
    if (StatOf(markFd, markInfo) == 0 && S_ISREG(markInfo.st_mode)) {
      markId = IdOf(markInfo);
      markMade = true;
      ChangeMode(markFd, 0600);
      const bool keepsModes = StatOf(markFd, markInfo) == 0 && (markInfo.st_mode & 0777) == 0600;
      ours = folderInfo.st_uid == markInfo.st_uid &&
             (!keepsModes || (folderInfo.st_mode & 0777) == 0700);
    }
    const bool written = WriteAll(markFd, kPackMarkText.data(), kPackMarkText.size());
    ::close(markFd);
    return ours && written;
  }

  // Makes the archive, empty and private to the user, in the pack folder.
  bool MakeArchive() {
    archiveFd = ::openat(packFd, name.c_str(),
                         O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (archiveFd < 0) return false;
    struct stat info {};
    if (StatOf(archiveFd, info) != 0 || !S_ISREG(info.st_mode)) return false;
    archiveId = IdOf(info);
    archiveMade = true;
    return ChangeMode(archiveFd, 0600) == 0;
  }

  // Syncs the archive and moves it from the pack folder over the target:
  // only when the archive's name in the pack folder is still the file this
  // pack wrote.
  bool MoveArchive() {
    if (ChangeMode(archiveFd, 0600) != 0 || !SyncTraced(archiveFd, ZipFileEvent::kArchiveSynced)) {
      return false;
    }
    Step(ZipPackStep::kArchiveSynced);
    if (!IsEntry(packFd, name, archiveId) ||
        ::renameat(packFd, name.c_str(), folderFd, name.c_str()) != 0) {
      return false;
    }
    Trace(ZipFileEvent::kArchiveMoved, folderFd);
    archiveMade = false;
    // A drop folder, open only as a place, cannot be synced.
    SyncTraced(folderFd, ZipFileEvent::kFolderSynced);
    return true;
  }

  // Removes what this pack made and still holds: the archive unless it was
  // moved, the mark, and the folder it made when it is empty: the folder
  // it opened while that is still under its name, or, when it could not
  // open it, whatever empty folder the name holds. Nothing but an empty
  // folder is ever removed from the target's folder.
  void Clear() {
    if (archiveMade) RemoveEntry(packFd, name, archiveId, 0);
    if (markMade) RemoveEntry(packFd, kPackMarkName, markId, 0);
    if (packOpened) {
      RemoveEntry(folderFd, packName, packId, AT_REMOVEDIR);
    } else if (folderMade) {
      ::unlinkat(folderFd, packName.c_str(), AT_REMOVEDIR);
    }
    archiveMade = markMade = packOpened = folderMade = false;
  }
};

void SetZipWriteProgressHook(std::function<void(double)> hook) {
  WriteProgressHook() = std::move(hook);
}

void SetZipPackStepHook(std::function<void(ZipPackStep, const std::string&)> hook) {
  PackStepHook() = std::move(hook);
}

void SetZipFileTrace(std::function<void(ZipFileEvent, int)> trace) {
  FileTrace() = std::move(trace);
}

void SetZipSourceViewForTest(std::function<void(struct stat&)> view) {
  SourceView() = std::move(view);
}

void SetZipModelessFileSystemForTest(bool modeless) { ModelessFileSystem() = modeless; }

void SetZipForeignOwnerFolderForTest(const std::string& folder) {
  ForeignOwnerFolder() = folder;
  if (!folder.empty() && folder.back() != '/') ForeignOwnerFolder() += '/';
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
  return MatchFrom(FoldedCodePoints(name), FoldedCodePoints(pattern));
}

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter() { DropArchive(); }

bool ZipWriter::Create(const std::string& targetPath) {
  Discard();
  if (targetPath.empty() || targetPath.back() == '/') return false;
  const size_t slash = targetPath.find_last_of('/');
  auto pack = std::make_unique<Pack>();
  pack->folder = slash == std::string::npos ? "" : targetPath.substr(0, slash + 1);
  pack->name = targetPath.substr(pack->folder.size());
  if (pack->name == kPackMarkName) return false;
  pack->folderFd = OpenTargetFolder(pack->folder);
  if (pack->folderFd < 0) return false;
  RemoveLeftoverPackFolders(pack->folderFd, pack->name);
  pack_ = std::move(pack);
  zip_source_t* output = nullptr;
  if (pack_->MakeFolder() && pack_->MakeArchive()) {
    output = zip_source_function_create(&Pack::Write, pack_.get(), nullptr);
  }
  if (output != nullptr)
    archive_ = zip_open_from_source(output, ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  if (archive_ == nullptr) {
    const int error = errno;
    if (output != nullptr) zip_source_free(output);
    DropArchive();
    errno = error;
    return false;
  }
  pack_->Step(ZipPackStep::kArchiveStarted);
  return true;
}

void ZipWriter::NoteFailedSource(const std::string& entryName, int error) {
  if (!failedEntry_.empty()) return;
  failedEntry_ = entryName;
  failedError_ = error;
}

bool ZipWriter::AddFile(const std::string& sourcePath, const std::string& entryName) {
  const size_t slash = sourcePath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : sourcePath.substr(0, slash + 1);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    NoteFailedSource(entryName, errno);
    return false;
  }
  const bool added = AddFileAt(folderFd, sourcePath.substr(slash + 1), entryName);
  ::close(folderFd);
  return added;
}

bool ZipWriter::AddFileAt(int folderFd, const std::string& sourceName, const std::string& entryName,
                          bool followUsersLink, struct stat* added) {
  if (archive_ == nullptr || !IsPlainFileName(entryName) || !IsPlainFileName(sourceName)) {
    return false;
  }
  if (zip_name_locate(archive_, entryName.c_str(), ZIP_FL_ENC_RAW) >= 0) {
    NoteFailedSource(entryName, EEXIST);
    return false;
  }
  auto state = std::make_unique<Source>();
  state->writer = this;
  state->folderFd = pack_->HoldSourceFolder(folderFd);
  state->name = sourceName;
  state->entryName = entryName;
  state->followUsersLink = followUsersLink;
  struct stat info {};
  // A source that cannot be held open (no descriptor left) is refused as
  // well: it is never read by its name later.
  const int error = state->folderFd < 0 ? errno : state->Take(info);
  if (error != 0) {
    NoteFailedSource(entryName, error);
    return false;
  }
  if (added != nullptr) *added = info;
  zip_source_t* source = zip_source_function_create(&Source::Read, state.get(), nullptr);
  if (source == nullptr) return false;
  // The source is libzip's from now on; it ends it through ZIP_SOURCE_FREE.
  state.release();
  const zip_int64_t index = zip_file_add(archive_, entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  // Plain files: regular file, rw-r--r--.
  zip_file_set_external_attributes(archive_, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                   static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
  return true;
}

bool ZipWriter::Commit() {
  if (archive_ == nullptr) return false;
  pack_->Step(ZipPackStep::kSourcesAdded);
  // An archive without entries is not written by libzip; the container
  // always has its book, so that counts as a failure.
  const bool hasEntries = zip_get_num_entries(archive_, 0) > 0;
  if (WriteProgressHook()) {
    zip_register_progress_callback_with_state(archive_, 0.01, ReportWriteProgress, nullptr,
                                              nullptr);
  }
  bool ok = hasEntries && zip_close(archive_) == 0;
  if (ok) {
    archive_ = nullptr;
    pack_->Step(ZipPackStep::kArchiveWritten);
    ok = pack_->MoveArchive();
  }
  // Removes the pack folder, with the archive when it was not moved; the
  // failure's error number stays for the caller.
  const int error = errno;
  DropArchive();
  errno = error;
  return ok;
}

void ZipWriter::Discard() {
  failedEntry_.clear();
  failedError_ = 0;
  DropArchive();
}

void ZipWriter::DropArchive() {
  if (archive_ != nullptr) zip_discard(archive_);
  archive_ = nullptr;
  if (pack_ != nullptr) pack_->Clear();
  pack_.reset();
}

ZipReader::~ZipReader() { Close(); }

bool ZipReader::Open(const std::string& path) {
  Close();
  int error = 0;
  archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive_ == nullptr) return false;
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    ZipEntryInfo info;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) == 0) {
      if (st.valid & ZIP_STAT_NAME) info.name = st.name;
      if (st.valid & ZIP_STAT_SIZE) info.size = st.size;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive_, static_cast<zip_uint64_t>(i), 0, &system,
                                         &attributes) == 0 &&
        HasUnixMode(system)) {
      const mode_t mode = static_cast<mode_t>(attributes >> 16);
      info.isLink = S_ISLNK(mode);
      info.isFolder = S_ISDIR(mode);
    }
    if (!info.name.empty() && (info.name.back() == '/' || info.name.back() == '\\')) {
      info.isFolder = true;
    }
    entries_.push_back(std::move(info));
  }
  return true;
}

void ZipReader::Close() {
  if (archive_ != nullptr) zip_discard(archive_);
  archive_ = nullptr;
  entries_.clear();
}

int ZipReader::FindFirst(std::string_view pattern) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (MatchesFilePattern(entries_[i].name, pattern)) return static_cast<int>(i);
  }
  return -1;
}

bool ZipReader::ExtractTo(int index, const std::string& folder, const std::string& fileName,
                          uint64_t maxBytes) {
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return false;
  const bool extracted = ExtractToAt(index, folderFd, fileName, maxBytes);
  ::close(folderFd);
  return extracted;
}

bool ZipReader::ExtractToAt(int index, int folderFd, const std::string& fileName, uint64_t maxBytes,
                            std::shared_ptr<const PinnedFile>* made) {
  if (archive_ == nullptr || index < 0 || static_cast<size_t>(index) >= entries_.size()) {
    return false;
  }
  const ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
  if (!IsPlainFileName(fileName) || entry.isLink || entry.isFolder || entry.size > maxBytes) {
    return false;
  }
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) return false;
  ReplacingFile out;
  // The file that is to be the one written is pinned at its create.
  bool ok =
      made != nullptr ? out.BeginPinnedAt(folderFd, fileName) : out.BeginAt(folderFd, fileName);
  // Why the file could not be made (a pin refused: EREMCHG), kept past the
  // archive's close.
  const int beginFailure = ok ? 0 : errno;
  uint64_t written = 0;
  char buffer[65536];
  while (ok) {
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    written += static_cast<uint64_t>(n);
    // The declared size may lie; the inflated bytes are counted as well.
    ok = written <= maxBytes && WriteAll(out.Descriptor(), buffer, static_cast<size_t>(n));
  }
  // zip_fclose reports a CRC mismatch of the whole entry.
  if (zip_fclose(file) != 0) ok = false;
  if (ok && made != nullptr) ok = (*made = out.Pin()) != nullptr;
  ok = ok && out.Commit();
  if (!ok && made != nullptr) made->reset();
  if (beginFailure != 0) errno = beginFailure;
  return ok;
}

}  // namespace platform
