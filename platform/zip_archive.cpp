#include "platform/zip_archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/codepage.h"
#include "platform/file_replace.h"
#include "platform/unicase.h"

namespace platform {
namespace {

// Version-made-by systems whose external attributes carry a Unix mode in
// their high 16 bits.
bool HasUnixMode(zip_uint8_t system) { return system == ZIP_OPSYS_UNIX; }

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

// An archive is written in a folder of its own beside its target,
// ".<name>.pack-" and six characters of mkdtemp, that nobody else may enter:
// whatever mode libzip gives the archive and its temporary file, nobody else
// can open them before the finished archive is made private and moved over
// the target, and a pack that ends on the way leaves only that folder.
constexpr char kPackFolderMark[] = ".pack-";
constexpr size_t kRandomLength = 6;

bool IsRandomPart(std::string_view text) {
  if (text.size() != kRandomLength) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// Removes the pack folder `path` of the archive `name`: only when it is a
// folder of this user closed to everyone else (0700) that holds nothing but
// regular files named as the archive or as libzip's temporary files for it
// ("<name>.XXXXXX"), and when it and each of them last changed at least
// `minAge` seconds ago. True when it was removed.
bool RemovePackFolder(const std::string& path, const std::string& name, time_t minAge) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  const time_t now = ::time(nullptr);
  struct stat info {};
  bool ours = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
              (info.st_mode & 07777) == 0700 && now - info.st_mtime >= minAge;
  std::vector<std::string> files;
  while (ours) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string_view file = entry->d_name;
    if (file == "." || file == "..") continue;
    const bool named =
        file == name || (file.size() == name.size() + 1 + kRandomLength && file.starts_with(name) &&
                         file[name.size()] == '.' && IsRandomPart(file.substr(name.size() + 1)));
    struct stat fileInfo {};
    ours = named && ::fstatat(fd, entry->d_name, &fileInfo, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(fileInfo.st_mode) && now - fileInfo.st_mtime >= minAge;
    files.emplace_back(file);
  }
  if (ours) {
    for (const std::string& file : files) ::unlinkat(fd, file.c_str(), 0);
  }
  ::closedir(dir);
  return ours && ::rmdir(path.c_str()) == 0;
}

// Removes the pack folders for `name` in `folder` that a pack left when its
// process ended before it finished. A folder that changed within the last
// minute may belong to a pack still running and stays.
void RemoveLeftoverPackFolders(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = "." + name + kPackFolderMark;
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (entryName.starts_with(prefix) && IsRandomPart(entryName.substr(prefix.size()))) {
      leftovers.emplace_back(entryName);
    }
  }
  ::closedir(dir);
  for (const std::string& leftover : leftovers) RemovePackFolder(folder + leftover, name, 60);
}

}  // namespace

void SetZipWriteProgressHook(std::function<void(double)> hook) {
  WriteProgressHook() = std::move(hook);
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

ZipWriter::~ZipWriter() { Discard(); }

bool ZipWriter::Create(const std::string& targetPath) {
  Discard();
  if (targetPath.empty() || targetPath.back() == '/') return false;
  const size_t slash = targetPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : targetPath.substr(0, slash + 1);
  const std::string name = targetPath.substr(folder.size());
  RemoveLeftoverPackFolders(folder, name);
  // Beside the target, so that the finished archive moves over it within
  // one file system.
  std::string packFolder = folder + "." + name + kPackFolderMark + std::string(kRandomLength, 'X');
  if (::mkdtemp(packFolder.data()) == nullptr) return false;
  // mkdtemp gives 0700 less the umask; the user must be able to write in it.
  struct stat info {};
  if (::chmod(packFolder.c_str(), 0700) != 0 || ::lstat(packFolder.c_str(), &info) != 0 ||
      !S_ISDIR(info.st_mode) || (info.st_mode & 07777) != 0700) {
    ::rmdir(packFolder.c_str());
    return false;
  }
  name_ = name;
  packFolder_ = std::move(packFolder);
  temp_ = packFolder_ + "/" + name;
  int error = 0;
  archive_ = zip_open(temp_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive_ == nullptr) {
    Discard();
    return false;
  }
  target_ = targetPath;
  return true;
}

bool ZipWriter::AddFile(const std::string& sourcePath, const std::string& entryName) {
  if (archive_ == nullptr || !IsPlainFileName(entryName)) return false;
  struct stat info {};
  if (::stat(sourcePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  zip_source_t* source = zip_source_file_create(sourcePath.c_str(), 0, -1, nullptr);
  if (source == nullptr) return false;
  const zip_int64_t index =
      zip_file_add(archive_, entryName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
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
  // An archive without entries is not written by libzip; the container
  // always has its book, so that counts as a failure.
  const bool hasEntries = zip_get_num_entries(archive_, 0) > 0;
  if (WriteProgressHook()) {
    zip_register_progress_callback_with_state(archive_, 0.01, ReportWriteProgress, nullptr,
                                              nullptr);
  }
  if (!hasEntries || zip_close(archive_) != 0) {
    Discard();
    return false;
  }
  archive_ = nullptr;
  // libzip gives the archive the mode of a plain create; it is made private
  // and synced before it leaves the pack folder.
  const int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  ok = ok && ::rename(temp_.c_str(), target_.c_str()) == 0;
  if (ok) {
    const std::string folder = target_.substr(0, target_.size() - name_.size());
    SyncFolder(folder.empty() ? "." : folder);
  }
  // Removes the pack folder, with the archive when it was not moved.
  Discard();
  return ok;
}

void ZipWriter::Discard() {
  if (archive_ != nullptr) zip_discard(archive_);
  archive_ = nullptr;
  if (!packFolder_.empty()) RemovePackFolder(packFolder_, name_, 0);
  packFolder_.clear();
  name_.clear();
  temp_.clear();
  target_.clear();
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
  if (archive_ == nullptr || index < 0 || static_cast<size_t>(index) >= entries_.size()) {
    return false;
  }
  const ZipEntryInfo& entry = entries_[static_cast<size_t>(index)];
  if (!IsPlainFileName(fileName) || entry.isLink || entry.isFolder || entry.size > maxBytes) {
    return false;
  }
  std::string target = folder;
  if (!target.empty() && target.back() != '/') target += '/';
  target += fileName;

  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) return false;
  ReplacingFile out;
  bool ok = out.Begin(target);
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
  return ok && out.Commit();
}

}  // namespace platform
