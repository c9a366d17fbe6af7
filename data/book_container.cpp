#include "data/book_container.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/unicase.h"
#include "platform/zip_archive.h"

namespace data {
namespace {

constexpr unsigned kTextCannotOpenContainer = 414;
constexpr unsigned kTextCannotCreateFolder = 415;
constexpr unsigned kTextNoBookInContainer = 416;
constexpr unsigned kTextCannotUnpackBook = 417;
constexpr unsigned kTextTargetIsOpenBook = 30950;
constexpr unsigned kTextReplaceExistingBook = 30951;
using foundation::kMbIconQuestion;
using foundation::kMbYesNo;
constexpr int kIdYes = 6;

constexpr uint64_t kDefaultEntryLimit = uint64_t{2} << 30;  // 2 GiB
constexpr uint64_t kDefaultTotalLimit = uint64_t{4} << 30;  // 4 GiB
constexpr size_t kDefaultEntryCountLimit = 10000;
uint64_t g_entryLimit = kDefaultEntryLimit;
uint64_t g_totalLimit = kDefaultTotalLimit;
size_t g_entryCountLimit = kDefaultEntryCountLimit;

// True when unpacking `entries` stays within the entry count, the total size
// the container declares and the free space of `folder`. A mailed container
// must not be able to fill the disk.
bool FitsUnpackLimits(const std::vector<platform::ZipEntryInfo>& entries,
                      const std::string& folder) {
  if (entries.size() > g_entryCountLimit) return false;
  uint64_t declared = 0;
  for (const platform::ZipEntryInfo& entry : entries) {
    if (entry.size > g_totalLimit || declared > g_totalLimit - entry.size) return false;
    declared += entry.size;
  }
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) == 0) {
    const uint64_t available = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
    if (declared > available) return false;
  }
  return true;
}

uint64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

void ShowWarning(unsigned id) {
  foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(id),
                                          kMbOk | kMbIconWarning);
}

// The name under which an entry is written: its last path part. Entries that
// climb out of a folder or start at a root are refused ("").
std::string ExtractionName(std::string_view entry) {
  if (entry.empty() || entry.front() == '/' || entry.front() == '\\') return {};
  if (entry.size() >= 2 && entry[1] == ':') return {};
  size_t start = 0;
  while (start <= entry.size()) {
    size_t end = entry.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = entry.size();
    if (entry.substr(start, end - start) == "..") return {};
    start = end + 1;
  }
  const size_t slash = entry.find_last_of("/\\");
  const std::string name(slash == std::string_view::npos ? entry : entry.substr(slash + 1));
  return platform::IsPlainFileName(name) ? name : std::string();
}

bool PathTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// The free numbered names "name (n).ext" of one unpacking. Each name keeps
// the number its search goes on from, so that many entries of one name are
// numbered in one pass instead of each searching from 2 again (1,000 such
// entries once cost a million file checks).
class NumberedNames {
 public:
  explicit NumberedNames(const std::string& folder) : folder_(folder) {}

  // The first "name (n).ext" from the name's last number on that names
  // nothing in the folder; "" when none up to 10,000 is free.
  std::string Free(const std::string& name) {
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    constexpr int kMaxNumber = 10000;
    int& n = next_.try_emplace(name, 2).first->second;
    for (; n <= kMaxNumber; ++n) {
      std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
      if (!PathTaken(folder_ + candidate)) {
        ++n;
        return candidate;
      }
    }
    return {};
  }

 private:
  const std::string& folder_;
  std::map<std::string, int> next_;
};

bool SameContent(const std::string& a, const std::string& b) {
  std::ifstream first(a, std::ios::binary);
  std::ifstream second(b, std::ios::binary);
  if (!first || !second) return false;
  return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// Unpacks the documents of `zip` into `folder` without losing a file: an
// entry whose name another entry already took is written under a free
// numbered name, and a document already in the folder is moved aside under
// one (and dropped only when the entry brought the very same bytes), so the
// book's bookings find the container's document under its own name.
// `left` counts down the bytes the whole container may still write.
void UnpackDocuments(platform::ZipReader& zip, const std::string& folder, uint64_t& left) {
  const auto& entries = zip.Entries();
  std::set<std::string> written;
  NumberedNames numbered(folder);
  for (size_t i = 0; i < entries.size(); ++i) {
    BookFileDialogs().ShowUnpackProgress(i, entries.size());
    if (platform::MatchesFilePattern(entries[i].name, "*.tdr")) continue;
    const std::string name = ExtractionName(entries[i].name);
    if (name.empty()) continue;
    std::string as = name;
    std::string aside;
    if (written.count(name) != 0) {
      as = numbered.Free(name);
    } else if (PathTaken(folder + name)) {
      aside = numbered.Free(name);
      if (aside.empty() || std::rename((folder + name).c_str(), (folder + aside).c_str()) != 0) {
        aside.clear();
        as = numbered.Free(name);
      }
    }
    if (as.empty()) continue;
    if (!zip.ExtractTo(static_cast<int>(i), folder, as, std::min(g_entryLimit, left))) {
      if (!aside.empty()) std::rename((folder + aside).c_str(), (folder + name).c_str());
      continue;
    }
    written.insert(as);
    left -= std::min(left, FileSize(folder + as));
    if (!aside.empty() && SameContent(folder + as, folder + aside)) {
      std::remove((folder + aside).c_str());
    }
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The file name `name` with every `from` replaced by `to`.
std::string ReplaceAll(std::string name, std::string_view from, std::string_view to) {
  for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size())) {
    name.replace(at, from.size(), to);
  }
  return name;
}

// Proposes where the book of `container` is unpacked: beside the recent book
// that the container was packed from, else in the data folder; never the
// name of an existing file.
std::string ProposeBookPath(const std::string& container) {
  const std::string containerName = foundation::GetFileNameFromPath(container);
  const std::string bookName = ReplaceAll(platform::ToLowerUtf8(containerName), ".tdrx", ".tdr");
  std::string target;
  for (const std::string& recent : GetRecentBookFiles()) {
    if (recent.empty()) continue;
    const std::string entry = platform::ToSlashes(recent);
    const std::string packedName =
        ReplaceAll(platform::ToLowerUtf8(foundation::GetFileNameFromPath(entry)), ".tdr", ".tdrx");
    if (platform::EqualsNoCase(packedName, containerName)) {
      target = foundation::GetFolderFromPath(entry) + bookName;
    }
  }
  if (target.empty()) target = platform::ToSlashes(foundation::GetDataFilePath(bookName));
  return foundation::MakeUniquePath(target);
}

// True when `target` may receive the unpacked book: never the open book, and
// an existing file only when the user agrees to replace it.
bool MayWriteBookTo(const std::string& target) {
  const std::string open = platform::ToSlashes(GetCurrentBookFilePath());
  if (!open.empty() && (open == target || SameFile(open, target))) {
    ShowWarning(kTextTargetIsOpenBook);
    return false;
  }
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return true;
  std::string question;
  foundation::FormatTranslatedString(question, kTextReplaceExistingBook, target);
  return foundation::UserInterface().ShowMessage(question, kMbYesNo | kMbIconQuestion) == kIdYes;
}

// Opens the folder of the book at `book` ("." for a bare name); -1 with
// `error` naming the folder when it cannot be opened.
int OpenBookFolder(const std::string& book, BookFileError& error) {
  const std::string folder = foundation::GetFolderFromPath(book);
  const int fd = ::open(folder == book ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) error = {folder, errno};
  return fd;
}

// What a pack or copy of a book reads, each folder reached once and every
// file only through its folder's descriptor: the book's folder with the
// book, and the document folder, opened without following a link, with the
// documents. Whoever may rename entries of the book's folder or write in
// the document folder cannot make it read a file elsewhere (a link) or wait
// (a FIFO): such a source is refused, named.
class BookSources {
 public:
  BookSources() = default;
  ~BookSources() {
    if (bookFolderFd_ >= 0) ::close(bookFolderFd_);
    if (documentFolderFd_ >= 0) ::close(documentFolderFd_);
  }
  BookSources(const BookSources&) = delete;
  BookSources& operator=(const BookSources&) = delete;

  // Opens the folders of the book at `book` and lists its documents, as
  // PackedDocumentNames tells them. False, with `error`, when a folder
  // cannot be opened; a missing document folder holds no documents.
  bool Open(const std::string& book, const std::vector<std::string>& named, BookFileError& error) {
    bookName_ = foundation::GetFileNameFromPath(book);
    bookPath_ = book;
    documentFolder_ = DocumentFolderOf(book);
    bookFolderFd_ = OpenBookFolder(book, error);
    if (bookFolderFd_ < 0) return false;
    int openError = 0;
    documentFolderFd_ = platform::OpenFolderAt(bookFolderFd_, bookName_ + ".files", openError);
    if (documentFolderFd_ < 0) {
      return openError == ENOENT || Fail(error, documentFolder_, openError);
    }
    const int listFd = ::openat(documentFolderFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
      const int listError = errno;
      if (listFd >= 0) ::close(listFd);
      return Fail(error, documentFolder_, listError);
    }
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (platform::MatchesFilePattern(name, "*.pdf")) AddDocument(name);
    }
    ::closedir(dir);
    for (const std::string& name : named) AddDocument(name);
    return true;
  }

  int BookFolder() const { return bookFolderFd_; }
  const std::string& BookName() const { return bookName_; }
  // -1 when the book has no document folder.
  int DocumentFolder() const { return documentFolderFd_; }
  const std::string& DocumentFolderPath() const { return documentFolder_; }
  const std::vector<std::string>& Documents() const { return documents_; }

  // True when the book and each document is a regular file of its own,
  // looked at without opening it; else false with `error` naming the
  // first that is not. Nothing is written before that holds.
  bool AreRegularFiles(BookFileError& error) const {
    struct stat info {};
    int number = platform::StatRegularFileAt(bookFolderFd_, bookName_, info);
    if (number != 0) return Fail(error, bookPath_, number);
    for (const std::string& name : documents_) {
      number = platform::StatRegularFileAt(documentFolderFd_, name, info);
      if (number != 0) return Fail(error, documentFolder_ + name, number);
    }
    return true;
  }

  // The path under which the source that gave the entry `entry` of a
  // container is named.
  std::string PathOfEntry(const std::string& entry) const {
    return entry == bookName_ ? bookPath_ : documentFolder_ + entry;
  }

 private:
  static bool Fail(BookFileError& error, const std::string& path, int number) {
    error = {path, number};
    return false;
  }

  // Takes `name` as a document when it is a plain name in the document
  // folder that is not a folder (a link or FIFO included, to be refused
  // when read) and not taken yet.
  void AddDocument(const std::string& name) {
    if (!platform::IsPlainFileName(name)) return;
    if (std::find(documents_.begin(), documents_.end(), name) != documents_.end()) return;
    struct stat info {};
    if (::fstatat(documentFolderFd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(info.st_mode)) {
      return;
    }
    documents_.push_back(name);
  }

  int bookFolderFd_ = -1;
  int documentFolderFd_ = -1;
  std::string bookName_, bookPath_, documentFolder_;
  std::vector<std::string> documents_;
};

// Copies the file `name` of the folder open as `folderFd`, named `path`, to
// `target`, when it is a regular file of its own.
bool CopySource(int folderFd, const std::string& name, const std::string& path,
                const std::string& target, BookFileError& error) {
  struct stat info {};
  int openError = 0;
  const int fd = platform::OpenRegularFileAt(folderFd, name, info, openError);
  if (fd < 0) {
    error = {path, openError};
    return false;
  }
  const bool copied = platform::CopyOpenFileReplacing(fd, target);
  if (!copied) error = {target, errno != 0 ? errno : EIO};
  ::close(fd);
  return copied;
}

}  // namespace

uint64_t GetContainerEntryLimit() { return g_entryLimit; }
void SetContainerEntryLimit(uint64_t bytes) { g_entryLimit = bytes ? bytes : kDefaultEntryLimit; }

void SetContainerTotalLimits(uint64_t bytes, size_t entries) {
  g_totalLimit = bytes ? bytes : kDefaultTotalLimit;
  g_entryCountLimit = entries ? entries : kDefaultEntryCountLimit;
}

std::optional<std::vector<std::string>> PackedDocumentNames(const std::string& bookPath,
                                                            const std::vector<std::string>& named) {
  BookSources sources;
  BookFileError error;
  if (sources.Open(platform::ToSlashes(bookPath), named, error)) return sources.Documents();
  // A book whose folder is gone has no documents either.
  if (error.error == ENOENT && error.path != sources.DocumentFolderPath()) {
    return std::vector<std::string>();
  }
  return std::nullopt;
}

bool PackBookFile(const std::string& bookPath, const std::string& targetPath,
                  const std::vector<std::string>& named, BookFileError* error) {
  BookFileError failure;
  BookFileError& result = error != nullptr ? *error : failure;
  result = {};
  const std::string book = platform::ToSlashes(bookPath);
  const std::string target = platform::ToSlashes(targetPath);
  // Packing a book over itself would replace it by the archive.
  if (SameFile(book, target)) {
    result = {target, EEXIST};
    return false;
  }
  BookSources sources;
  if (!sources.Open(book, named, result) || !sources.AreRegularFiles(result)) return false;
  platform::ZipWriter zip;
  bool packed = zip.Create(target);
  if (!packed) {
    result = {target, errno != 0 ? errno : EIO};
    return false;
  }
  packed = zip.AddFileAt(sources.BookFolder(), sources.BookName(), sources.BookName());
  for (const std::string& name : sources.Documents()) {
    packed = packed && zip.AddFileAt(sources.DocumentFolder(), name, name);
  }
  if (packed && zip.Commit()) return true;
  if (zip.FailedEntry().empty()) {
    result = {target, errno != 0 ? errno : EIO};
  } else {
    result = {sources.PathOfEntry(zip.FailedEntry()), zip.FailedEntryError()};
  }
  return false;
}

std::string UnpackBookFile(const std::string& containerPath) {
  const std::string container = platform::ToSlashes(containerPath);
  std::string target = ProposeBookPath(container);
  for (;;) {
    if (!BookFileDialogs().RunOpenContainerDialog(container, target)) return {};
    target = platform::ToSlashes(target);
    const std::string bookName = foundation::GetFileNameFromPath(target);
    const std::string bookFolder = foundation::GetFolderFromPath(target);
    const std::string documentFolder = target + ".files/";
    if (!MayWriteBookTo(target)) continue;
    if (!platform::IsPlainFileName(bookName) ||
        (::mkdir(documentFolder.c_str(), 0700) != 0 &&
         (errno != EEXIST || !platform::FolderExists(documentFolder)))) {
      ShowWarning(kTextCannotCreateFolder);
      continue;
    }
    platform::ZipReader zip;
    if (!zip.Open(container)) {
      ShowWarning(kTextCannotOpenContainer);
      continue;
    }
    const auto& entries = zip.Entries();
    if (!FitsUnpackLimits(entries, bookFolder)) {
      ShowWarning(kTextCannotOpenContainer);
      return {};
    }
    // What is written is counted too: an entry may inflate beyond the size
    // it declares, so each gets at most what is left of the total. Every
    // entry but a book is a document: a backup holds every file its
    // bookings name, not only PDF files.
    uint64_t left = g_totalLimit;
    // The window shows the unpacking's progress until it ends, whichever
    // way it ends.
    struct ProgressEnd {
      size_t total;
      ~ProgressEnd() { BookFileDialogs().ShowUnpackProgress(total, total); }
    } progressEnd{entries.size()};
    UnpackDocuments(zip, documentFolder, left);
    const int book = zip.FindFirst("*.tdr");
    if (book < 0) {
      ShowWarning(kTextNoBookInContainer);
      return {};
    }
    // The book is written under the chosen name whatever its entry is called.
    if (!zip.ExtractTo(book, bookFolder, bookName, std::min(g_entryLimit, left))) {
      ShowWarning(kTextCannotUnpackBook);
      return {};
    }
    return target;
  }
}

bool CopyBookFileWithDocuments(const std::string& bookPath, const std::string& targetPath,
                               const std::vector<std::string>& named, BookFileError* error) {
  BookFileError failure;
  BookFileError& result = error != nullptr ? *error : failure;
  result = {};
  const std::string book = platform::ToSlashes(bookPath);
  const std::string target = platform::ToSlashes(targetPath);
  if (target.size() >= 5 &&
      platform::EqualsNoCase(std::string_view(target).substr(target.size() - 5), ".tdrx")) {
    return PackBookFile(book, target, named, &result);
  }
  BookSources sources;
  if (!sources.Open(book, named, result) || !sources.AreRegularFiles(result)) return false;
  if (sources.DocumentFolder() >= 0) {
    const std::string targetFolder = DocumentFolderOf(target);
    const int made = ::mkdir(targetFolder.c_str(), 0700) == 0 ? 0 : errno;
    if (made != 0 && (made != EEXIST || !platform::FolderExists(targetFolder))) {
      result = {targetFolder, made};
      return false;
    }
    for (const std::string& name : sources.Documents()) {
      if (!CopySource(sources.DocumentFolder(), name, sources.DocumentFolderPath() + name,
                      targetFolder + name, result)) {
        return false;
      }
    }
  }
  return CopySource(sources.BookFolder(), sources.BookName(), book, target, result);
}

bool CopyBookFile(const std::string& bookPath, const std::string& targetPath,
                  BookFileError* error) {
  BookFileError failure;
  BookFileError& result = error != nullptr ? *error : failure;
  result = {};
  const std::string book = platform::ToSlashes(bookPath);
  const int folderFd = OpenBookFolder(book, result);
  if (folderFd < 0) return false;
  const bool copied = CopySource(folderFd, foundation::GetFileNameFromPath(book), book,
                                 platform::ToSlashes(targetPath), result);
  ::close(folderFd);
  return copied;
}

}  // namespace data
