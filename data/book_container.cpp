#include "data/book_container.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "data/record_store.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/markup_escape.h"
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
constexpr unsigned kTextDocumentLeftOut = 30985;
constexpr unsigned kTextDocumentsLeftOut = 30986;
constexpr unsigned kTextMoreDocumentsLeftOut = 30987;
// A message box shows this many of the documents left out, then how many more.
constexpr size_t kLeftOutNamesShown = 10;
using foundation::kMbIconQuestion;
using foundation::kMbYesNo;
constexpr int kIdYes = 6;

constexpr uint64_t kDefaultEntryLimit = uint64_t{2} << 30;  // 2 GiB
// A real book's container: years of scanned receipts. The unpack's guard
// against a hostile container is the free space of the target, which each
// entry is counted against with at least one block, and these bounds.
constexpr uint64_t kDefaultTotalLimit = uint64_t{64} << 30;  // 64 GiB
constexpr size_t kDefaultEntryCountLimit = 100001;
constexpr uint64_t kBlockBytes = 4096;
uint64_t g_entryLimit = kDefaultEntryLimit;
uint64_t g_totalLimit = kDefaultTotalLimit;
size_t g_entryCountLimit = kDefaultEntryCountLimit;

// True when unpacking `entries` stays within the entry count, the total size
// the container declares and the free space of the folder open as
// `folderFd`; `declared` is then that total. A mailed container must not be
// able to fill the disk: each entry counts at least one block, and no entry
// is later written beyond what it declared.
bool FitsUnpackLimits(const std::vector<platform::ZipEntryInfo>& entries, int folderFd,
                      uint64_t& declared) {
  if (entries.size() > g_entryCountLimit) return false;
  declared = 0;
  uint64_t needed = 0;
  for (const platform::ZipEntryInfo& entry : entries) {
    if (entry.size > g_totalLimit || declared > g_totalLimit - entry.size) return false;
    declared += entry.size;
    needed += std::max(entry.size, kBlockBytes);
  }
  struct statvfs disk {};
  if (::fstatvfs(folderFd, &disk) == 0) {
    const uint64_t available = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
    if (needed > available) return false;
  }
  return true;
}

uint64_t FileSizeAt(int folderFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
             ? static_cast<uint64_t>(st.st_size)
             : 0;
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

// The free numbered names "name (n).ext" of one unpacking. Each name keeps
// the number its search goes on from, so that many entries of one name are
// numbered in one pass instead of each searching from 2 again (1,000 such
// entries once cost a million file checks).
class NumberedNames {
 public:
  explicit NumberedNames(const DocumentFolder& folder) : folder_(folder) {}

  // The first "name (n).ext" from the name's last number on that names
  // nothing in the folder; "" when none up to the entry count is free, or
  // when the numbered name is longer than the folder takes (a larger
  // number would be longer still).
  std::string Free(const std::string& name) {
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    const size_t maxNumber = g_entryCountLimit + 1;
    size_t& n = next_.try_emplace(name, 2).first->second;
    for (; n <= maxNumber; ++n) {
      std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
      if (!folder_.CanName(candidate)) return {};
      if (!folder_.Has(candidate)) {
        ++n;
        return candidate;
      }
    }
    return {};
  }

 private:
  const DocumentFolder& folder_;
  std::map<std::string, size_t> next_;
};

// True when the files `a` and `b` of the folder open as `folderFd` hold the
// same bytes (neither read through a link or from a FIFO).
bool SameContent(int folderFd, const std::string& a, const std::string& b) {
  struct stat info {};
  int error = 0;
  const int first = platform::OpenRegularFileAt(folderFd, a, info, error);
  const int second = first >= 0 ? platform::OpenRegularFileAt(folderFd, b, info, error) : -1;
  bool same = first >= 0 && second >= 0;
  char one[65536], two[65536];
  while (same) {
    const ssize_t n = ::read(first, one, sizeof one);
    const ssize_t m = n >= 0 ? ::read(second, two, static_cast<size_t>(n) + 1) : -1;
    same = n >= 0 && m == n && std::equal(one, one + n, two);
    if (n <= 0) break;
  }
  if (first >= 0) ::close(first);
  if (second >= 0) ::close(second);
  return same;
}

// Unpacks the documents of `zip` into `folder` without losing a file: an
// entry whose name another entry already took is written under a free
// numbered name, and a document already in the folder is moved aside under
// one (and dropped only when the entry brought the very same bytes), so the
// book's bookings find the container's document under its own name. Every
// entry but `book` and folder entries is a document. `left` counts down the
// bytes the whole container may still write. The names of the documents
// that were not written (a damaged entry, a name that cannot be a file
// name there, a write that failed), each as the container names it.
std::vector<std::string> UnpackDocuments(platform::ZipReader& zip, int book, DocumentFolder& folder,
                                         uint64_t& left) {
  const auto& entries = zip.Entries();
  std::set<std::string> written;
  std::vector<std::string> leftOut;
  NumberedNames numbered(folder);
  for (size_t i = 0; i < entries.size(); ++i) {
    BookFileDialogs().ShowUnpackProgress(i, entries.size());
    if (static_cast<int>(i) == book || entries[i].isFolder) continue;
    const std::string name = ExtractionName(entries[i].name);
    // A name this folder cannot hold is left out at once: it is neither
    // looked up nor numbered.
    if (!folder.CanName(name)) {
      leftOut.push_back(entries[i].name);
      continue;
    }
    std::string as = name;
    std::string aside;
    if (written.count(name) != 0) {
      as = numbered.Free(name);
    } else if (folder.Has(name)) {
      aside = numbered.Free(name);
      if (aside.empty() || !folder.Rename(name, aside)) {
        aside.clear();
        as = numbered.Free(name);
      }
    }
    if (as.empty() || !zip.ExtractToAt(static_cast<int>(i), folder.Descriptor(), as,
                                       std::min({g_entryLimit, left, entries[i].size}))) {
      if (!aside.empty()) folder.Rename(aside, name);
      leftOut.push_back(entries[i].name);
      continue;
    }
    written.insert(as);
    left -= std::min(left, FileSizeAt(folder.Descriptor(), as));
    if (!aside.empty() && SameContent(folder.Descriptor(), as, aside)) folder.Remove(aside);
  }
  return leftOut;
}

// Tells the user which documents of a container were not written into the
// document folder `folder`, as the import names the lines it skipped: a
// booking that names one of them finds no document there.
void ShowDocumentsLeftOut(const std::vector<std::string>& names, const std::string& folder) {
  if (names.empty()) return;
  std::string list;
  for (size_t i = 0; i < names.size() && i < kLeftOutNamesShown; ++i) {
    list += "<br>'" + foundation::EscapeMarkup(names[i]) + "'";
  }
  if (names.size() > kLeftOutNamesShown) {
    std::string more;
    foundation::FormatTranslatedString(more, kTextMoreDocumentsLeftOut,
                                       static_cast<int>(names.size() - kLeftOutNamesShown));
    list += "<br>" + more;
  }
  const std::string named =
      foundation::EscapeMarkup(folder.size() > 1 && folder.back() == '/'
                                   ? std::string_view(folder).substr(0, folder.size() - 1)
                                   : std::string_view(folder));
  std::string text;
  if (names.size() == 1) {
    foundation::FormatTranslatedString(text, kTextDocumentLeftOut, named, list);
  } else {
    foundation::FormatTranslatedString(text, kTextDocumentsLeftOut, static_cast<int>(names.size()),
                                       named, list);
  }
  foundation::UserInterface().ShowMessage(text, kMbOk | kMbIconWarning);
}

// True when `info` is the file the book store holds as the open book.
bool IsTheHeldBook(const struct stat& info) { return GetBookStore().Identity().Is(info); }

// True when `name` in the folder open as `folderFd` (a link there
// followed) is the book at `book` or the open book, compared by device and
// inode: a copy renamed over it would replace the live book, whose
// presence lock would stay on the replaced file while another program took
// the book for its own. `error` then names `path` (the target as chosen).
bool IsTheBookItself(int folderFd, const std::string& name, const std::string& path,
                     const std::string& book, BookFileError& error) {
  struct stat target {
  }, source{};
  // As the file system keeps it now: a share's cache may show the name
  // as the file that stood there before.
  if (platform::StatAsStoredAt(folderFd, name, target, true) != 0) return false;
  // The file the book store holds is the open book wherever it lies now,
  // also renamed away from its name.
  if (IsTheHeldBook(target)) {
    error = {path, EBUSY};
    return true;
  }
  for (const std::string& books : {book, platform::ToSlashes(GetCurrentBookFilePath())}) {
    if (!books.empty() && ::stat(books.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
        source.st_ino == target.st_ino) {
      error = {path, EBUSY};
      return true;
    }
  }
  return false;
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
    const std::string entry = platform::ToSlashes(AbsoluteBookPath(recent));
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
  struct stat existing {};
  if ((!open.empty() && (open == target || SameFile(open, target))) ||
      (platform::StatAsStoredAt(AT_FDCWD, target, existing, true) == 0 &&
       IsTheHeldBook(existing))) {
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
  const std::string folder = BookFolderOf(book);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) error = {folder.empty() ? std::string("./") : folder, errno};
  return fd;
}

// True when `info` is the status of a file at `path`, the open book's
// name, that is not the file the book store holds: another file put at its
// name (the book renamed away) is neither packed nor copied as the book.
bool IsAnotherFileAtTheOpenBooksName(const std::string& path, const struct stat& info) {
  const CVarBase& store = GetBookStore();
  return platform::ToSlashes(store.GetFileName()) == path &&
         !store.IsHeldBook(info.st_dev, info.st_ino);
}

// What a pack or copy of a book reads, each folder reached once and every
// file only through its folder's descriptor: the book's folder with the
// book (a link of the user's own followed), and the document folder, opened
// as DocumentFolder opens it, with the documents. Whoever may rename
// entries of the book's folder or write in the document folder cannot make
// it read a file elsewhere (a link) or wait (a FIFO): such a source is
// refused, named.
class BookSources {
 public:
  BookSources() = default;
  ~BookSources() {
    if (bookFolderFd_ >= 0) ::close(bookFolderFd_);
  }
  BookSources(const BookSources&) = delete;
  BookSources& operator=(const BookSources&) = delete;

  // Opens the folders of the book at `book` and lists its documents, as
  // PackedDocumentNames tells them. False, with `error`, when a folder
  // cannot be opened or is refused; a missing document folder holds no
  // documents.
  bool Open(const std::string& book, const std::vector<std::string>& named, BookFileError& error) {
    bookName_ = foundation::GetFileNameFromPath(book);
    bookPath_ = book;
    bookFolderFd_ = OpenBookFolder(book, error);
    if (bookFolderFd_ < 0) return false;
    // Read only as the book's own: the user's, or that of the owner of a
    // shared book; a co-user's folder beside the user's book is refused.
    struct stat bookInfo {};
    const bool shared = platform::StatUsersRegularFileAt(bookFolderFd_, bookName_, bookInfo) == 0 &&
                        bookInfo.st_uid != ::geteuid();
    BookFileError folderError;
    if (!documents_.OpenIn(bookFolderFd_, BookFolderOf(book), bookName_ + ".files", false,
                           folderError, shared ? bookInfo.st_uid : static_cast<uid_t>(-1))) {
      if (folderError.error == ENOENT) return true;
      error = folderError;
      return false;
    }
    const int listFd = ::openat(documents_.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
      const int listError = errno;
      if (listFd >= 0) ::close(listFd);
      return Fail(error, documents_.Path(), listError);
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
  int DocumentFolder() const { return documents_.Descriptor(); }
  const std::string& DocumentFolderPath() const { return documents_.Path(); }
  const std::vector<std::string>& Documents() const { return names_; }

  // True when the book and each document is a regular file of its own,
  // looked at without opening it; else false with `error` naming the
  // first that is not. `bytes` gets the size of each, the book's first.
  // Nothing is written before that holds.
  bool AreRegularFiles(BookFileError& error, std::vector<uint64_t>& bytes) const {
    bytes.clear();
    struct stat info {};
    int number = platform::StatUsersRegularFileAt(bookFolderFd_, bookName_, info);
    if (number != 0) return Fail(error, bookPath_, number);
    if (IsAnotherFileAtTheOpenBooksName(bookPath_, info)) return Fail(error, bookPath_, ESTALE);
    bytes.push_back(static_cast<uint64_t>(info.st_size));
    for (const std::string& name : names_) {
      number = platform::StatRegularFileAt(DocumentFolder(), name, info);
      if (number != 0) return Fail(error, DocumentFolderPath() + name, number);
      bytes.push_back(static_cast<uint64_t>(info.st_size));
    }
    return true;
  }

  // The path under which the source that gave the entry `entry` of a
  // container is named.
  std::string PathOfEntry(const std::string& entry) const {
    return entry == bookName_ ? bookPath_ : DocumentFolderPath() + entry;
  }

 private:
  static bool Fail(BookFileError& error, const std::string& path, int number) {
    error = {path, number};
    return false;
  }

  // Takes `name` as a document when it is a plain name in the document
  // folder that is not a folder (a link or FIFO included, to be refused
  // when read) and not taken yet. The names taken are looked up in a set:
  // a search of the list for each name cost a folder of 100,000 receipts
  // billions of comparisons.
  void AddDocument(const std::string& name) {
    if (!platform::IsPlainFileName(name) || taken_.contains(name)) return;
    struct stat info {};
    if (::fstatat(DocumentFolder(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(info.st_mode)) {
      return;
    }
    taken_.insert(name);
    names_.push_back(name);
  }

  int bookFolderFd_ = -1;
  std::string bookName_, bookPath_;
  data::DocumentFolder documents_;
  std::vector<std::string> names_;
  std::set<std::string> taken_;
};

// False, with `error` naming why, when the container of `sources`, whose
// files have the sizes `bytes` (the book's first), would not be unpacked
// again: more entries than the unpack takes, a file larger than an entry
// may be, more bytes in all than a container may unpack, or a document
// under the book's name, which the book's entry would take.
bool UnpackWouldTake(const BookSources& sources, const std::vector<uint64_t>& bytes,
                     BookFileError& error) {
  if (1 + sources.Documents().size() > g_entryCountLimit) {
    error = {sources.DocumentFolderPath(), E2BIG};
    return false;
  }
  uint64_t total = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const std::string path = i == 0 ? sources.PathOfEntry(sources.BookName())
                                    : sources.DocumentFolderPath() + sources.Documents()[i - 1];
    if (bytes[i] > g_entryLimit) {
      error = {path, EFBIG};
      return false;
    }
    total += bytes[i];
  }
  if (total > g_totalLimit) {
    error = {sources.PathOfEntry(sources.BookName()), EOVERFLOW};
    return false;
  }
  for (const std::string& name : sources.Documents()) {
    if (name == sources.BookName()) {
      error = {sources.DocumentFolderPath() + name, ENOTUNIQ};
      return false;
    }
  }
  return true;
}

// Copies the file `name` of the folder open as `folderFd`, named `path`, as
// `targetName` into the folder open as `targetFd` (named `targetPath`), when
// it is a regular file of its own (or, with `followUsersLink`, one the
// user's own link points to).
bool CopySource(int folderFd, const std::string& name, const std::string& path, int targetFd,
                const std::string& targetPath, const std::string& targetName, bool followUsersLink,
                BookFileError& error,
                std::shared_ptr<const platform::PinnedFile>* written = nullptr) {
  struct stat info {};
  int openError = 0;
  const int fd = followUsersLink ? platform::OpenUsersRegularFileAt(folderFd, name, info, openError)
                                 : platform::OpenRegularFileAt(folderFd, name, info, openError);
  if (fd < 0) {
    error = {path, openError};
    return false;
  }
  if (IsAnotherFileAtTheOpenBooksName(path, info)) {
    ::close(fd);
    error = {path, ESTALE};
    return false;
  }
  errno = 0;
  const bool copied = platform::CopyOpenFileReplacingAt(fd, targetFd, targetName, written);
  if (!copied) error = {targetPath + targetName, errno != 0 ? errno : EIO};
  ::close(fd);
  return copied;
}

}  // namespace

uint64_t GetContainerEntryLimit() { return g_entryLimit; }
void SetContainerEntryLimit(uint64_t bytes) { g_entryLimit = bytes ? bytes : kDefaultEntryLimit; }

size_t MaxContainerDocuments() { return g_entryCountLimit - 1; }

void SetContainerTotalLimits(uint64_t bytes, size_t entries) {
  g_totalLimit = bytes ? bytes : kDefaultTotalLimit;
  g_entryCountLimit = entries ? entries : kDefaultEntryCountLimit;
}

std::optional<std::vector<std::string>> PackedDocumentNames(const std::string& bookPath,
                                                            const std::vector<std::string>& named,
                                                            BookFileError* error) {
  BookSources sources;
  BookFileError failure;
  if (sources.Open(platform::ToSlashes(bookPath), named, failure)) return sources.Documents();
  // A book whose folder is gone has no documents either.
  const bool bookFolderGone = failure.error == ENOENT && !failure.path.ends_with(".files/");
  if (bookFolderGone) return std::vector<std::string>();
  if (error != nullptr) *error = failure;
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
  if (IsTheBookItself(AT_FDCWD, target, target, book, result)) return false;
  BookSources sources;
  std::vector<uint64_t> bytes;
  if (!sources.Open(book, named, result) || !sources.AreRegularFiles(result, bytes) ||
      !UnpackWouldTake(sources, bytes, result)) {
    return false;
  }
  platform::ZipWriter zip;
  errno = 0;
  bool packed = zip.Create(target);
  if (!packed) {
    result = {target, errno != 0 ? errno : EIO};
    return false;
  }
  // What was checked above was what stood at the names then; the pack reads
  // the files it takes now, and the checks hold for those: the book the
  // store holds, and sizes an unpack takes.
  struct stat info {};
  packed = zip.AddFileAt(sources.BookFolder(), sources.BookName(), sources.BookName(), true, &info);
  if (packed && IsAnotherFileAtTheOpenBooksName(book, info)) {
    result = {book, ESTALE};
    return false;
  }
  bytes.assign(1, static_cast<uint64_t>(info.st_size));
  for (const std::string& name : sources.Documents()) {
    packed = packed && zip.AddFileAt(sources.DocumentFolder(), name, name, false, &info);
    bytes.push_back(static_cast<uint64_t>(info.st_size));
  }
  if (packed && !UnpackWouldTake(sources, bytes, result)) return false;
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
    if (!MayWriteBookTo(target)) continue;
    BookFileError error;
    const int bookFolderFd =
        platform::IsPlainFileName(bookName) ? OpenBookFolder(target, error) : -1;
    if (bookFolderFd < 0) {
      ShowWarning(kTextCannotCreateFolder);
      continue;
    }
    struct FolderEnd {
      int fd;
      ~FolderEnd() { ::close(fd); }
    } folderEnd{bookFolderFd};
    DocumentFolder documents;
    if (!documents.OpenIn(bookFolderFd, BookFolderOf(target), bookName + ".files", true, error)) {
      // A link or folder of another owner is named; another failure is
      // told as before. Either way another place is asked for.
      if (error.error == ELOOP || error.error == EREMOTE || error.error == EPERM) {
        ShowBookFileError(error);
      } else {
        ShowWarning(kTextCannotCreateFolder);
      }
      continue;
    }
    platform::ZipReader zip;
    if (!zip.Open(container)) {
      ShowWarning(kTextCannotOpenContainer);
      continue;
    }
    const auto& entries = zip.Entries();
    uint64_t declared = 0;
    if (!FitsUnpackLimits(entries, bookFolderFd, declared)) {
      ShowWarning(kTextCannotOpenContainer);
      return {};
    }
    // What is written is counted too: no entry is written beyond what it
    // declares, and all of them together not beyond what the container
    // declares, which the free space was checked against. Every entry but
    // the book is a document: a backup holds every file its bookings name,
    // not only PDF files.
    uint64_t left = declared;
    const int book = zip.FindFirst("*.tdr");
    const std::vector<std::string> leftOut = UnpackDocuments(zip, book, documents, left);
    unsigned failure = 0;
    // The book written on a file system that cannot keep a file the
    // program has open where others may write in its folder is not kept,
    // and one whose temporary file someone replaced is not renamed in:
    // told as such.
    int refused = 0;
    std::shared_ptr<const platform::PinnedFile> written;
    errno = 0;
    if (book < 0) {
      failure = kTextNoBookInContainer;
    } else if (!zip.ExtractToAt(
                   book, bookFolderFd, bookName,
                   std::min({g_entryLimit, left, entries[static_cast<size_t>(book)].size}),
                   &written)) {
      // The book is written under the chosen name whatever its entry is called.
      failure = kTextCannotUnpackBook;
      if (errno == EREMCHG || errno == EAGAIN) refused = errno;
    } else {
      // The book is opened next, and only the file written here, which
      // the note keeps pinned until then.
      NoteMadeBook({target, written});
    }
    // Said once the progress window is gone: why there is no book, and
    // every document that was not written, whatever became of the book.
    BookFileDialogs().ShowUnpackProgress(entries.size(), entries.size());
    if (refused != 0) {
      ShowBookFileError({target, refused});
    } else if (failure != 0) {
      ShowWarning(failure);
    }
    ShowDocumentsLeftOut(leftOut, documents.Path());
    return failure != 0 ? std::string() : target;
  }
}

bool CopyBookFileWithDocuments(const std::string& bookPath, const std::string& targetPath,
                               const std::vector<std::string>& named, BookFileError* error,
                               CVarBase::BookIdentity* copy) {
  BookFileError failure;
  BookFileError& result = error != nullptr ? *error : failure;
  result = {};
  const std::string book = platform::ToSlashes(bookPath);
  const std::string target = platform::ToSlashes(targetPath);
  if (copy != nullptr) *copy = {target};
  if (target.size() >= 5 &&
      platform::EqualsNoCase(std::string_view(target).substr(target.size() - 5), ".tdrx")) {
    return PackBookFile(book, target, named, &result);
  }
  BookSources sources;
  std::vector<uint64_t> bytes;
  if (!sources.Open(book, named, result) || !sources.AreRegularFiles(result, bytes)) return false;
  const std::string targetName = foundation::GetFileNameFromPath(target);
  const std::string targetFolder = BookFolderOf(target);
  const int targetFd = OpenBookFolder(target, result);
  if (targetFd < 0) {
    result.path = target;
    return false;
  }
  struct FolderEnd {
    int fd;
    ~FolderEnd() { ::close(fd); }
  } folderEnd{targetFd};
  if (IsTheBookItself(targetFd, targetName, target, book, result)) return false;
  if (sources.DocumentFolder() >= 0) {
    DocumentFolder documents;
    if (!documents.OpenIn(targetFd, targetFolder, targetName + ".files", true, result)) {
      return false;
    }
    for (const std::string& name : sources.Documents()) {
      if (!CopySource(sources.DocumentFolder(), name, sources.DocumentFolderPath() + name,
                      documents.Descriptor(), documents.Path(), name, false, result)) {
        return false;
      }
    }
  }
  // Only a copy that is opened next is pinned: a copy written and not
  // opened ("Kopie speichern") is never taken as the book, so it is written
  // also where the file system cannot keep an open file.
  std::shared_ptr<const platform::PinnedFile> written;
  if (!CopySource(sources.BookFolder(), sources.BookName(), book, targetFd, targetFolder,
                  targetName, true, result, copy != nullptr ? &written : nullptr)) {
    return false;
  }
  if (copy != nullptr) *copy = {target, written};
  return true;
}

bool CopyBookFile(const std::string& bookPath, const std::string& targetPath,
                  BookFileError* error) {
  BookFileError failure;
  BookFileError& result = error != nullptr ? *error : failure;
  result = {};
  const std::string book = platform::ToSlashes(bookPath);
  const std::string target = platform::ToSlashes(targetPath);
  const int folderFd = OpenBookFolder(book, result);
  if (folderFd < 0) return false;
  const int targetFd = OpenBookFolder(target, result);
  if (targetFd < 0) result.path = target;
  const bool copied =
      targetFd >= 0 &&
      !IsTheBookItself(targetFd, foundation::GetFileNameFromPath(target), target, book, result) &&
      CopySource(folderFd, foundation::GetFileNameFromPath(book), book, targetFd,
                 BookFolderOf(target), foundation::GetFileNameFromPath(target), true, result);
  if (targetFd >= 0) ::close(targetFd);
  ::close(folderFd);
  return copied;
}

}  // namespace data
