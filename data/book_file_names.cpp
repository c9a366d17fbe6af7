// Names and folders around a book file, and the list of recent books.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "data/book_file.h"
#include "data/book_file_state.h"
#include "data/old_settings.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/unicase.h"
#include "platform/zip_archive.h"

namespace data {
namespace {

constexpr size_t kMaxRecentBooks = 5;

// The product whose registry value "Path" is the base of the default book
// folder; a setting so that another installation can point elsewhere.
constexpr char kBookFolderProductSetting[] = "BookFolderProduct";
constexpr char kBookFolderProductDefault[] = "Rendavo";

struct RecentBooks {
  bool loaded = false;
  std::vector<std::string> files;
};

RecentBooks& Recent() {
  static RecentBooks recent;
  return recent;
}

}  // namespace

BookFileState& GetBookFileState() {
  static BookFileState state;
  return state;
}

std::string GetCurrentBookFilePath() { return GetBookFileState().currentPath; }

bool IsBookChanged() { return GetBookFileState().changed; }
void SetBookChanged(bool changed) { GetBookFileState().changed = changed; }

const std::vector<std::string>& GetRecentBookFiles() {
  RecentBooks& recent = Recent();
  if (!recent.loaded) {
    ReadRecentFilesFromSettings(foundation::CStammdaten(), recent.files);
    if (recent.files.size() > kMaxRecentBooks) recent.files.resize(kMaxRecentBooks);
    recent.loaded = true;
  }
  return recent.files;
}

void AddRecentBookFile(const std::string& path) {
  GetRecentBookFiles();
  std::vector<std::string>& files = Recent().files;
  if (!files.empty() && platform::EqualsNoCase(files.front(), path)) return;
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (platform::EqualsNoCase(*it, path)) {
      files.erase(it);
      break;
    }
  }
  files.insert(files.begin(), path);
  if (files.size() > kMaxRecentBooks) files.resize(kMaxRecentBooks);
  foundation::CStammdaten().PutRecentFiles(files);
}

void ResetRecentBookFiles() { Recent() = RecentBooks(); }

bool IsAutoBackupEnabled() { return foundation::CStammdaten().GetLocalInt("AutoBackup", 0) != 0; }

std::string GetBookFileTitle() {
  std::string name = foundation::GetFileNameFromPath(GetCurrentBookFilePath());
  if (name.size() >= 4 && platform::EqualsNoCase(name.substr(name.size() - 4), ".tdr")) {
    name.resize(name.size() - 4);
  }
  return name;
}

std::string GetDocumentFolderPath() {
  const std::string& folder = GetBookFileState().documentFolder;
  return folder.empty() ? foundation::GetRootDirectory() : folder;
}

std::string GetDocumentFilePath(const std::string& name) {
  if (name.empty()) return GetDocumentFolderPath();
  if (!platform::IsPlainFileName(name)) return {};
  return GetDocumentFolderPath() + name;
}

std::string DocumentFolderOf(const std::string& bookPath) {
  return BookFolderOf(bookPath) + foundation::GetFileNameFromPath(bookPath) + ".files/";
}

std::string BookFolderOf(const std::string& bookPath) {
  const std::string folder = foundation::GetFolderFromPath(bookPath);
  return folder == bookPath ? std::string() : folder;
}

std::string AbsoluteBookPath(const std::string& bookPath) {
  std::string path = platform::ToSlashes(bookPath);
  if (path.empty() || path.front() == '/') return bookPath;
  char folder[PATH_MAX];
  if (::getcwd(folder, sizeof folder) == nullptr) return bookPath;
  while (path.starts_with("./")) path.erase(0, 2);
  std::string absolute = folder;
  if (absolute.back() != '/') absolute += '/';
  return absolute + path;
}

std::string GetDefaultBookFolder(const std::string& name) {
  static const std::string base = [] {
    const std::string product =
        foundation::CStammdaten().GetGlobal(kBookFolderProductSetting, kBookFolderProductDefault);
    std::string folder =
        foundation::ReadRegistryString(foundation::GetProductRegistryPath(product), "Path");
    foundation::AppendBackslashIfMissing(folder);
    return platform::ToSlashes(folder);
  }();
  return base + "Buchhaltung/" + name;
}

std::string TransliterateUmlauts(const std::string& text) {
  std::string out;
  char32_t cp = 0;
  for (size_t i = 0, len = 0; (len = platform::DecodeUtf8At(text, i, cp)) > 0; i += len) {
    if ((cp >= U'0' && cp <= U'9') || (cp >= U'A' && cp <= U'Z') || (cp >= U'a' && cp <= U'z') ||
        cp == U'_') {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    switch (cp) {
      case U'Ä':
        out += "Ae";
        break;
      case U'Ö':
        out += "Oe";
        break;
      case U'Ü':
        out += "Ue";
        break;
      case U'ä':
        out += "ae";
        break;
      case U'ö':
        out += "oe";
        break;
      case U'ü':
        out += "ue";
        break;
      case U'ß':
        out += "ss";
        break;
      case U'è':
      case U'é':
        out += "e";
        break;
      default:
        break;
    }
  }
  return out;
}

bool FileExistsByStatus(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(platform::ToSlashes(path).c_str(), &info) == 0;
}

bool CanOpenOrCreateFile(const std::string& path) {
  if (path.empty()) return false;
  const std::string file = platform::ToSlashes(path);
  // An existing file is opened only (opening it as a book tells why a link
  // there is not followed); a missing one is made at the name itself,
  // never where a link at the name points.
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0 || errno != ENOENT) {
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  }
  // Made in its folder, held open, where it is removed again if it is
  // not kept.
  const std::string folder = BookFolderOf(file);
  const std::string name = foundation::GetFileNameFromPath(file);
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return false;
  fd = ::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    ::close(folderFd);
    return false;
  }
  // The file made is handed on, pinned, to the new book made at its path
  // next: that book is made only in this very file. One that cannot be
  // pinned is removed again; the new book then makes its file itself and
  // tells why it cannot keep it.
  std::shared_ptr<const platform::PinnedFile> pin = platform::PinnedFile::Of(fd, folderFd, name);
  if (pin != nullptr) {
    GetBookFileState().checkMade = {file, std::move(pin), platform::HeldFolder::Of(folderFd)};
  } else {
    struct stat made {};
    struct stat named {};
    if (platform::StatAsStored(fd, made) == 0 &&
        platform::StatAsStoredAt(folderFd, name, named) == 0 && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino) {
      ::unlinkat(folderFd, name.c_str(), 0);
    }
  }
  ::close(fd);
  ::close(folderFd);
  return true;
}

const BookPrintValues& GetBookPrintValues() { return GetBookFileState().printValues; }

}  // namespace data
