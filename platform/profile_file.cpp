#include "platform/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/unicase.h"

namespace platform {
namespace {

// How long a writer waits for another writer of the same file.
constexpr int kLockTimeoutMs = 10000;

// An exclusive lock on a file's companion lock file, shared by every process
// and workstation that writes the same INI file. An open-file-description
// lock, so two writers in one process exclude each other as well. The INI
// file itself cannot carry the lock: a write replaces it by another file.
class WriterLock {
 public:
  WriterLock(const std::string& lockPath, int timeoutMs) {
    fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // Polling with a deadline: a stuck peer on a network share must not
    // hang the program.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
        locked_ = true;
        return;
      }
      if (errno != EAGAIN && errno != EACCES && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~WriterLock() {
    if (fd_ >= 0) close(fd_);  // closing the descriptor releases the lock
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  bool Locked() const { return locked_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string> SplitLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The section name when `line` is a section header.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  const size_t close = line.find(']');
  if (close != std::string_view::npos) line = line.substr(0, close);
  return Trim(line);
}

// Splits a "key=value" line; false for lines without "=", comments and
// headers.
bool KeyValueOf(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return false;
  const size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(trimmed.substr(0, eq));
  value = Trim(trimmed.substr(eq + 1));
  return true;
}

// Position of a key line within the lines of a file.
struct Location {
  long section = -1;    // index of the header line, -1 when missing
  long key = -1;        // index of the key line, -1 when missing
  long lastEntry = -1;  // last non-blank line of the section
};

Location Find(const std::vector<std::string>& lines, std::string_view section,
              std::string_view key) {
  Location at;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionOf(lines[i])) {
      if (inside) break;  // the first matching section ends here
      if (EqualsNoCase(DecodeStoredText(*name), section)) {
        inside = true;
        at.section = at.lastEntry = static_cast<long>(i);
      }
      continue;
    }
    if (!inside) continue;
    if (!Trim(lines[i]).empty()) at.lastEntry = static_cast<long>(i);
    std::string_view k, v;
    if (at.key < 0 && KeyValueOf(lines[i], k, v) && EqualsNoCase(DecodeStoredText(k), key)) {
      at.key = static_cast<long>(i);
    }
  }
  return at;
}

// Replaces `path` by `content` through a temporary file in the same folder.
bool ReplaceFile(const std::string& path, const std::string& content) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat st {};
  // An existing file keeps its permissions; a new one is private.
  fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600);
  const bool written = WriteAll(fd, content.data(), content.size()) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

std::string Join(const std::vector<std::string>& lines, const char* eol) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += eol;
  }
  return out;
}

bool ValidNames(std::string_view section, std::string_view key) {
  const std::string_view k = Trim(key);
  if (k.empty() || k.front() == '[' || k.front() == ';') return false;
  if (k.find_first_of("=\r\n") != std::string_view::npos) return false;
  return section.find_first_of("]\r\n") == std::string_view::npos;
}

// Read-modify-write under the file's lock. `change` edits the lines and
// returns false when there is nothing to write.
template <typename Change>
bool Rewrite(const std::string& file, bool createWhenMissing, Change change) {
  WriterLock lock(file + ".lock", kLockTimeoutMs);
  if (!lock.Locked()) return false;
  std::string content;
  if (const int error = ReadWholeFile(file, content); error != 0) {
    if (error != ENOENT) return false;
    if (!createWhenMissing) return true;
    content.clear();
  }
  const char* eol = content.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines = SplitLines(content);
  if (!change(lines)) return true;
  return ReplaceFile(file, Join(lines, eol));
}

}  // namespace

std::optional<std::string> ReadProfileValue(const std::string& file, std::string_view section,
                                            std::string_view key) {
  std::string content;
  if (ReadWholeFile(file, content) != 0) return std::nullopt;
  const std::vector<std::string> lines = SplitLines(content);
  const Location at = Find(lines, Trim(section), Trim(key));
  if (at.key < 0) return std::nullopt;
  std::string_view k, v;
  KeyValueOf(lines[static_cast<size_t>(at.key)], k, v);
  return DecodeStoredText(v);
}

bool WriteProfileValue(const std::string& file, std::string_view section, std::string_view key,
                       std::string_view value) {
  if (!ValidNames(section, key)) return false;
  std::string clean(Trim(value));
  for (char& c : clean) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  const std::string line = std::string(Trim(key)) + "=" + clean;
  const std::string_view sec = Trim(section);
  return Rewrite(file, true, [&](std::vector<std::string>& lines) {
    const Location at = Find(lines, sec, Trim(key));
    if (at.key >= 0) {
      // The key keeps the spelling it has in the file.
      std::string& existing = lines[static_cast<size_t>(at.key)];
      std::string_view k, v;
      KeyValueOf(existing, k, v);
      existing = std::string(k) + "=" + clean;
    } else if (at.section >= 0) {
      lines.insert(lines.begin() + at.lastEntry + 1, line);
    } else {
      lines.push_back("[" + std::string(sec) + "]");
      lines.push_back(line);
    }
    return true;
  });
}

bool DeleteProfileValue(const std::string& file, std::string_view section, std::string_view key) {
  if (!ValidNames(section, key)) return true;  // such a key cannot be in the file
  return Rewrite(file, false, [&](std::vector<std::string>& lines) {
    const Location at = Find(lines, Trim(section), Trim(key));
    if (at.key < 0) return false;
    lines.erase(lines.begin() + at.key);
    return true;
  });
}

std::vector<std::string> ReadProfileSectionNames(const std::string& file) {
  std::vector<std::string> names;
  std::string content;
  if (ReadWholeFile(file, content) != 0) return names;
  for (const std::string& line : SplitLines(content)) {
    if (auto name = SectionOf(line)) names.push_back(DecodeStoredText(*name));
  }
  return names;
}

}  // namespace platform
