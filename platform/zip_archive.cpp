#include "platform/zip_archive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>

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

}  // namespace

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
  // The archive is built under a temporary name beside the target; the
  // target is replaced only by Commit.
  ReplacingFile probe;
  if (!probe.Begin(targetPath)) return false;
  temp_ = probe.TempPath();
  probe.CloseDescriptor();
  int error = 0;
  archive_ = zip_open(temp_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // The probe removes its empty file; libzip writes the archive afresh.
  probe.Abandon();
  if (archive_ == nullptr) {
    temp_.clear();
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
  if (!hasEntries || zip_close(archive_) != 0) {
    Discard();
    return false;
  }
  archive_ = nullptr;
  ReplacingFile replace;
  // Hand the finished archive to the replacing step under its own name.
  if (!replace.Begin(target_)) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  replace.CloseDescriptor();
  const std::string handOver = replace.TempPath();
  bool ok = ::rename(temp_.c_str(), handOver.c_str()) == 0;
  if (!ok) ::unlink(temp_.c_str());
  temp_.clear();
  return ok && replace.Commit();
}

void ZipWriter::Discard() {
  if (archive_ != nullptr) zip_discard(archive_);
  archive_ = nullptr;
  if (!temp_.empty()) ::unlink(temp_.c_str());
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
