// Loading and opening books.

#include "data/book_file.h"

#include "data/old_book_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "data/account_cache.h"
#include "data/book_backup.h"
#include "data/book_container.h"
#include "data/book_dialogs.h"
#include "data/book_file_state.h"
#include "data/book_password.h"
#include "data/document_folder.h"
#include "data/eu_country.h"
#include "data/old_book_format.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/var_data.h"
#include "foundation/amounts.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/unicase.h"

namespace data {
namespace {

constexpr unsigned kTextCannotOpenBook = 131;
constexpr unsigned kTextProgramName = 133;
constexpr unsigned kTextConvertOldBook = 185;
constexpr unsigned kTextBookDamaged = 5790;
constexpr unsigned kTextAllFiles = 29081;
constexpr unsigned kTextOldPasswordUnverifiable = 29300;
constexpr unsigned kTextBookBusy = 29301;

// Setting 24: the line colour of printed lists (COLORREF).
uint32_t PrintLineColour(int index) {
  switch (index) {
    case 1:
      return 0x7F7F7F;
    case 2:
      return 0x000000;
    case 3:
      return 0xE6B464;
    default:
      return 0xE6E6E6;
  }
}

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         platform::EqualsNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

std::string BookFilter(const char* pattern) {
  return foundation::ConstructTranslatedString(kTextProgramName) + pattern +
         foundation::ConstructTranslatedString(kTextAllFiles) + " (*.*)|*.*||";
}

void ShowCannotOpenBook(const std::string& path) {
  std::string text;
  foundation::FormatTranslatedString(text, kTextCannotOpenBook, path);
  foundation::UserInterface().ShowMessage(text, kMbOk | kMbIconWarning);
}

// Whether the last OpenBookFile failed because another program held the book.
bool g_lastOpenFoundBusy = false;

// Another program holds the book alone (it compacts it) or keeps a part of
// it locked: the book cannot be read just now.
void ShowBookBusy(const std::string& path) {
  g_lastOpenFoundBusy = true;
  std::string text;
  foundation::FormatTranslatedString(text, kTextBookBusy, foundation::GetFileNameFromPath(path));
  foundation::UserInterface().ShowMessage(text, kMbOk | kMbIconWarning);
}

// An old book's password was kept in a form this program cannot check: the
// book is open, the user is told so and may set a new password.
void ReplaceUnverifiablePassword(const std::string& path) {
  const std::string stored = GetOptionCache().GetString(kOptPassword);
  if (stored.empty() || IsBookPasswordHash(stored)) return;
  foundation::UserInterface().ShowMessage(
      foundation::ConstructTranslatedString(kTextOldPasswordUnverifiable),
      kMbOk | kMbIconInformation);
  std::string password;
  if (BookFileDialogs().AskNewBookPassword(foundation::GetFileNameFromPath(path), password)) {
    GetOptionCache().SetBookPassword(password);
  }
}

}  // namespace

void ShowBookDamage(const std::string& path) {
  std::string text;
  foundation::FormatTranslatedString(text, kTextBookDamaged, foundation::GetFileNameFromPath(path),
                                     foundation::CStammdaten().GetBackupFolder());
  foundation::UserInterface().ShowMessage(text, kMbOk | kMbIconWarning);
}

namespace {

void (*g_bookLoadedObserver)() = nullptr;

}  // namespace

void SetBookLoadedObserver(void (*observer)()) { g_bookLoadedObserver = observer; }

namespace {

// The settings, EU countries and accounts of `images` into their caches.
void ApplyBookValues(const RecordImages& images) {
  BookFileState& state = GetBookFileState();
  COptionCache& options = GetOptionCache();
  options.Load(images.Source());
  GetEuLandArray().Load(images.Source());

  foundation::GetGlobalDecimalSeparator(options.GetDecimalSeparator().c_str());
  foundation::GetGlobalCurrency(options.GetCurrency().c_str());

  state.printValues.minFontSize = options.GetInt(kOptPrintMinFontSize, 8);
  state.printValues.lineColour = PrintLineColour(options.GetInt(kOptPrintLineColour, 0));
  state.printValues.headerLine = options.GetPrintHeaderLine();

  GetAccountCache().Load(images.Source());
}

// Reads the open book's settings, EU countries and accounts into their
// caches, gathered in one pass over the file that also builds the block
// tables anew. When the pass fails (a file error, or a lock that another
// program keeps) the caches stay as they were: a book is never shown empty
// because it could not be read.
bool LoadBookValues() {
  CVarBase& store = GetBookStore();
  StoreOperation operation(store);
  RecordImages images({kTypeOption, kTypeEuCountry, kTypeAccount});
  if (!store.BuildBlockTable(&images)) return false;
  ApplyBookValues(images);
  return true;
}

// Makes the book store's file `book` again after another book could not be
// loaded: the book open until then is held again, and only that very file.
// Another file put at its name meanwhile is refused (and named) by this
// hold and by every later operation, as for the held book itself.
void ReturnToBook(const CVarBase::BookIdentity& book) {
  CVarBase& store = GetBookStore();
  store.SetFile(book);
  if (!GetBookFileState().currentPath.empty()) store.HoldBook();
}

// Makes `book` at `path` the open book again, after the book store was
// pointed at another book that has gone again (an old book's conversion
// that was cancelled). Only that very file is taken: when another one
// stands at its name it is refused (named), the store refuses every later
// operation, and the caches show nothing of the book that has gone.
void ReturnToEarlierBook(const std::string& path, const CVarBase::BookIdentity& book) {
  BookFileState& state = GetBookFileState();
  CVarBase& store = GetBookStore();
  const CVarBase::BookIdentity now = store.Identity();
  state.currentPath = path;
  if (path.empty()) return;
  if (now.path == book.path && (now.IsSameFile(book) || (!now.Known() && !book.Known()))) return;
  store.SetFile(book);
  state.documentFolder = DocumentFolderOf(path);
  state.changed = false;
  if (store.HoldBook() && LoadBookValues()) {
    if (g_bookLoadedObserver != nullptr) g_bookLoadedObserver();
    return;
  }
  ApplyBookValues(RecordImages({kTypeOption, kTypeEuCountry, kTypeAccount}));
}

// The place a book path names: the folder that holds the file, as its
// device and inode, and the file's name there, found as the opens find it
// (the folder's path as it is, a link at the name only where it is the
// user's own, to its end). False when it cannot be had.
struct BookPlace {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  bool operator==(const BookPlace&) const = default;
};
bool PlaceOf(const std::string& path, BookPlace& place) {
  const std::string folder = BookFolderOf(path);
  const int folderFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return false;
  int error = 0;
  const int holder = platform::OpenUsersPlaceAt(folderFd, foundation::GetFileNameFromPath(path),
                                                place.name, error);
  ::close(folderFd);
  if (holder < 0) return false;
  struct stat info {};
  const bool known = ::fstat(holder, &info) == 0 && place.name != ".";
  ::close(holder);
  place.device = info.st_dev;
  place.inode = info.st_ino;
  return known;
}

// True when `path` names the open book's place: its path, or the same
// place reached another way (a link to the folder, "." or ".." on the way,
// or a link of the user's own to the book's name, which the opens follow).
// The folders are open while their numbers are read, so they name no
// other folder.
bool NamesTheOpenBook(const std::string& path) {
  const std::string open = GetCurrentBookFilePath();
  if (open.empty() || path.empty()) return false;
  const std::string asked = platform::ToSlashes(AbsoluteBookPath(path));
  const std::string held = platform::ToSlashes(AbsoluteBookPath(open));
  if (asked == held) return true;
  BookPlace one;
  BookPlace other;
  return PlaceOf(asked, one) && PlaceOf(held, other) && one == other;
}

// The file that opening the book at `path` may take: where `path` names
// the open book's place, only the file held as the book (opening it again
// is a way back to it, and what someone put at its name is not the book);
// else whatever file stands there.
CVarBase::BookIdentity FileToOpenAt(const std::string& path) {
  if (!NamesTheOpenBook(path)) return {path};
  return {path, GetBookStore().Identity().file};
}

}  // namespace

void ReloadBookValues() {
  if (!GetBookFileState().currentPath.empty()) LoadBookValues();
}

bool LoadBook(const std::string& path) { return LoadBookFile(FileToOpenAt(path)); }

bool LoadBookFile(const CVarBase::BookIdentity& book) {
  const std::string& path = book.path;
  BackupBookOnExit();
  BookFileState& state = GetBookFileState();
  CVarBase& store = GetBookStore();
  const CVarBase::BookIdentity previousStoreFile = store.Identity();
  store.SetFile(book);
  // Held while it is open, so that other processes know. While another
  // program compacts the book it cannot be held: that is a failure, never
  // an empty book. A book that no other process has open and that is
  // mostly free blocks is compacted before any of its records is loaded.
  if (!store.HoldBook()) {
    ReturnToBook(previousStoreFile);
    return false;
  }
  store.CompactWhenAlone();
  // One pass over the file builds the block tables (clearing leftover
  // copies) and gathers the settings, EU countries and accounts that
  // opening needs. The store stays open until they are loaded, so that
  // damage found on the way is shown (once) with the book loaded.
  if (!store.Open()) {
    ReturnToBook(previousStoreFile);
    return false;
  }
  const std::string previousPath = std::exchange(state.currentPath, path);
  if (!LoadBookValues()) {
    state.currentPath = previousPath;
    store.Close();
    ReturnToBook(previousStoreFile);
    return false;
  }
  state.documentFolder = DocumentFolderOf(path);
  // Made 0700 when missing, as every write into it reaches it; a link or
  // folder of another owner there is left as it is (each write refuses it).
  {
    DocumentFolder documents;
    BookFileError refused;
    documents.OpenOfBook(path, true, refused);
  }
  store.Close();
  state.changed = false;
  // A note of a book made for the next open, or chosen as a chart, is moot
  // once a book is loaded: its pin goes with it.
  state.madeBook = {};
  state.chartSource = {};
  state.checkMade = {};
  if (g_bookLoadedObserver != nullptr) g_bookLoadedObserver();
  return true;
}

std::string GetBookPassword(const std::string& path, bool* readWhole,
                            CVarBase::BookIdentity* read) {
  if (readWhole) *readWhole = true;
  const CVarBase::BookIdentity file =
      read != nullptr && read->Known() && read->path == path ? *read : CVarBase::BookIdentity{path};
  if (read) *read = {path};
  if (!platform::FileExists(platform::ToSlashes(path))) return {};
  CVarBase& second = GetSecondStore();
  second.SetFile(file);
  std::string password;
  COptionItemExtern item;
  while (item.ReadNext()) {
    if (item.GetKey() == kOptPassword) password = item.GetValue();
  }
  // A walk that ended early (another program compacts the book, or a file
  // error) may have missed the password.
  if (readWhole && item.LastWalkEnd() == CVarData::WalkEnd::kFailed) *readWhole = false;
  if (read) *read = second.Identity();
  // The second store keeps no file of a book: the identity given out pins
  // the one read for as long as it is needed.
  second.SetFileName({});
  return password;
}

bool AskBookPassword(const std::string& path, CVarBase::BookIdentity* checked) {
  bool readWhole = true;
  const std::string stored = GetBookPassword(path, &readWhole, checked);
  // Settings that could not be read whole never let a book open unasked
  // (a file error was shown on the way).
  if (!readWhole) {
    const CVarBase::Error error = GetSecondStore().LastError();
    if (error == CVarBase::Error::kLockBusy) ShowBookBusy(path);
    if (error == CVarBase::Error::kNotABook) ShowCannotOpenBook(path);
    return false;
  }
  if (stored.empty() || !IsBookPasswordHash(stored)) return true;
  const auto accept = [&stored](const std::string& entered) {
    return CheckBookPassword(stored, entered) == BookPasswordCheck::kAccepted;
  };
  return BookFileDialogs().RunPasswordDialog(foundation::GetFileNameFromPath(path), accept);
}

bool LastOpenFoundBookBusy() { return g_lastOpenFoundBusy; }

void NoteMadeBook(const CVarBase::BookIdentity& made) { GetBookFileState().madeBook = made; }

bool OpenBookFile(std::string& path, bool askPassword) {
  g_lastOpenFoundBusy = false;
  std::string target = AbsoluteBookPath(path);
  // The file that is loaded: the book a copy, an unpack or a conversion
  // made, the open book's own file when its place is opened again, or the
  // file whose password was checked; what someone puts at its name
  // meanwhile is not.
  CVarBase::BookIdentity book = FileToOpenAt(target);
  const CVarBase::BookIdentity made = std::exchange(GetBookFileState().madeBook, {});
  if (made.Known() &&
      platform::ToSlashes(AbsoluteBookPath(made.path)) == platform::ToSlashes(target)) {
    book = {target, made.file};
  }
  if (EndsWithNoCase(target, ".bhg")) {
    const std::string previous = GetCurrentBookFilePath();
    const CVarBase::BookIdentity held = GetBookStore().Identity();
    if (!ConvertOldBookFile(target, true)) {
      ReturnToEarlierBook(previous, held);
      return false;
    }
    book = GetBookStore().Identity();
    NoteMadeBook({});
  }
  CVarBase::BookIdentity checked = book;
  if (askPassword && !AskBookPassword(target, &checked)) return false;
  if (!book.Known()) book = checked;
  if (!LoadBookFile(book)) {
    const CVarBase::Error error = GetBookStore().LastError();
    if (error == CVarBase::Error::kNotABook) ShowCannotOpenBook(target);
    if (error == CVarBase::Error::kLockBusy) ShowBookBusy(target);
    return false;
  }
  path = target;
  AddRecentBookFile(target);
  if (askPassword) ReplaceUnverifiablePassword(target);
  return true;
}

std::string OpenBookFileWithDialog() {
  std::string folder = GetCurrentBookFilePath().empty()
                           ? foundation::GetDataFilePath("")
                           : foundation::GetFolderFromPath(GetCurrentBookFilePath());
  std::string path;
  if (GetRecentBookFiles().empty()) {
    std::string fileName;
    if (!foundation::ShowOpenFileDialog(BookFilter("|*.tdr;*.tdrx;*.bhg|"), folder, path,
                                        fileName)) {
      return {};
    }
  } else {
    path = folder;
    if (!BookFileDialogs().RunOpenDialog(GetRecentBookFiles(), path)) return {};
  }
  if (path.empty()) return {};
  if (EndsWithNoCase(path, ".tdrx")) {
    path = UnpackBookFile(path);
    if (path.empty()) return {};
  }
  if (FileExistsByStatus(path) && CanOpenOrCreateFile(path)) return path;
  ShowCannotOpenBook(path);
  return {};
}

bool ConvertOldBookFile(std::string& path, bool askFirst) {
  if (!EndsWithNoCase(path, ".bhg")) return false;
  const std::string newPath = foundation::MakeUniquePath(path.substr(0, path.size() - 4) + ".tdr");
  std::string text;
  foundation::FormatTranslatedString(text, kTextConvertOldBook,
                                     foundation::GetFileNameFromPath(path),
                                     foundation::GetFileNameFromPath(newPath));
  const int answer = foundation::UserInterface().ShowMessage(
      text, (askFirst ? kMbOkCancel : kMbOk) | kMbIconInformation);
  if (askFirst && answer != kIdOk) return false;

  IOldBookConverter* converter = OldBookConverter();
  if (converter == nullptr) {
    foundation::ShowFileError(path, ENOTSUP);
    return false;
  }
  // The reader has said why the file cannot be read; a second box with a
  // made-up reason would only confuse.
  if (!converter->ReadOldBook(path)) return false;
  CVarBase creator;
  creator.SetFileName(newPath);
  if (!creator.CreateBook()) return false;
  // The book just made, and no other file put at its name meanwhile.
  const CVarBase::BookIdentity made = creator.Identity();
  creator.SetFileName({});
  if (!LoadBookFile(made)) return false;
  if (!converter->RunTakeover(foundation::GetFileNameFromPath(path))) {
    RemoveMadeBook(made);
    return false;
  }
  // The old file stays as "*.old", without the PINs it held.
  RemovePinsFromOldBook(platform::ToSlashes(path));
  std::rename(platform::ToSlashes(path).c_str(), platform::ToSlashes(path + ".old").c_str());
  path = newPath;
  // A caller that opens the new book by its path (the first start's
  // takeover) opens only the file made here.
  NoteMadeBook(GetBookStore().Identity());
  return true;
}

void RemoveMadeBook(const CVarBase::BookIdentity& book) {
  if (!book.Known()) return;
  // Removed in the folder it was made in, where that is held: whoever may
  // rename a folder higher on its path cannot send the removal to another
  // file of the user's. Only while the name there leads to the very file.
  const std::string path = platform::ToSlashes(book.path);
  const std::string name = foundation::GetFileNameFromPath(path);
  int folderFd = book.madeIn != nullptr ? book.madeIn->Descriptor() : -1;
  int opened = -1;
  if (folderFd < 0) {
    const std::string folder = BookFolderOf(path);
    opened = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    folderFd = opened;
  }
  if (folderFd >= 0) platform::RemovePinnedFileAt(folderFd, name, *book.file);
  if (opened >= 0) ::close(opened);
}

std::string AskSaveBookFileAs(const std::string& defaultPath) {
  std::string path = defaultPath;
  std::string fileName;
  if (!foundation::ShowSaveFileDialog(BookFilter(" (*.tdr)|*.tdr|"),
                                      foundation::GetDataFilePath(""), "tdr", path, fileName)) {
    return {};
  }
  return path;
}

}  // namespace data
