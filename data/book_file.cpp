// Loading and opening books.

#include "data/book_file.h"

#include "data/old_book_format.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "data/account_cache.h"
#include "data/book_backup.h"
#include "data/book_container.h"
#include "data/book_dialogs.h"
#include "data/book_file_state.h"
#include "data/book_password.h"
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

// Reads the open book's settings, EU countries and accounts into their
// caches, gathered in one pass over the file that also builds the block
// tables anew.
void LoadBookValues() {
  BookFileState& state = GetBookFileState();
  CVarBase& store = GetBookStore();
  StoreOperation operation(store);
  RecordImages images({kTypeOption, kTypeEuCountry, kTypeAccount});
  const bool scanned = store.BuildBlockTable(&images);
  COptionCache& options = GetOptionCache();
  if (scanned) {
    options.Load(images.Source());
    GetEuLandArray().Load(images.Source());
  } else {
    options.Load();
    GetEuLandArray().Load();
  }

  foundation::GetGlobalDecimalSeparator(options.GetDecimalSeparator().c_str());
  foundation::GetGlobalCurrency(options.GetCurrency().c_str());

  state.printValues.minFontSize = options.GetInt(kOptPrintMinFontSize, 8);
  state.printValues.lineColour = PrintLineColour(options.GetInt(kOptPrintLineColour, 0));
  state.printValues.headerLine = options.GetPrintHeaderLine();

  if (scanned) {
    GetAccountCache().Load(images.Source());
  } else {
    GetAccountCache().Load();
  }
}

}  // namespace

void ReloadBookValues() {
  if (!GetBookFileState().currentPath.empty()) LoadBookValues();
}

bool LoadBook(const std::string& path) {
  BackupBookOnExit();
  BookFileState& state = GetBookFileState();
  CVarBase& store = GetBookStore();
  const std::string previousStoreFile = store.GetFileName();
  store.SetFileName(path);
  if (!store.Open()) {
    store.SetFileName(previousStoreFile);
    return false;
  }
  store.Close();
  // Held while it is open, so that other processes know; a book that no
  // other process has open and that is mostly free blocks is compacted
  // before any of its records is loaded.
  if (store.HoldBook()) store.CompactWhenAlone();
  // One pass over the file builds the block tables (clearing leftover
  // copies) and gathers the settings, EU countries and accounts that
  // opening needs. The store stays open until they are loaded, so that
  // damage found on the way is shown (once) with the book loaded.
  const bool open = store.Open();
  state.currentPath = path;
  state.documentFolder = DocumentFolderOf(path);
  platform::EnsureFolder(state.documentFolder);
  LoadBookValues();
  if (open) store.Close();
  state.changed = false;
  if (g_bookLoadedObserver != nullptr) g_bookLoadedObserver();
  return true;
}

std::string GetBookPassword(const std::string& path) {
  if (!platform::FileExists(platform::ToSlashes(path))) return {};
  GetSecondStore().SetFileName(path);
  std::string password;
  COptionItemExtern item;
  while (item.ReadNext()) {
    if (item.GetKey() == kOptPassword) password = item.GetValue();
  }
  return password;
}

bool AskBookPassword(const std::string& path) {
  const std::string stored = GetBookPassword(path);
  if (stored.empty() || !IsBookPasswordHash(stored)) return true;
  const auto accept = [&stored](const std::string& entered) {
    return CheckBookPassword(stored, entered) == BookPasswordCheck::kAccepted;
  };
  return BookFileDialogs().RunPasswordDialog(foundation::GetFileNameFromPath(path), accept);
}

bool OpenBookFile(std::string& path, bool askPassword) {
  std::string target = path;
  if (EndsWithNoCase(target, ".bhg")) {
    const std::string previous = GetCurrentBookFilePath();
    if (!ConvertOldBookFile(target, true)) {
      GetBookFileState().currentPath = previous;
      if (!previous.empty()) LoadBook(previous);
      return false;
    }
  }
  if (askPassword && !AskBookPassword(target)) return false;
  if (!LoadBook(target)) {
    if (GetBookStore().LastError() == CVarBase::Error::kNotABook) ShowCannotOpenBook(target);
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
  if (!creator.CreateBook() || !LoadBook(newPath)) return false;
  if (!converter->RunTakeover(foundation::GetFileNameFromPath(path))) {
    foundation::TryDeleteFile(newPath);
    return false;
  }
  // The old file stays as "*.old", without the PINs it held.
  RemovePinsFromOldBook(platform::ToSlashes(path));
  std::rename(platform::ToSlashes(path).c_str(), platform::ToSlashes(path + ".old").c_str());
  path = newPath;
  return true;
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
