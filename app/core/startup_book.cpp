/*
 * Finds the book to start with and opens it. OpenStartupBook takes the first path it gets from the
 * command line, the one-time takeover from older program generations, the head of the recent list
 * and the default book, which it creates when needed. If that path cannot be opened, the dialogs
 * behind StartupDialogs ask for another until one opens or the user cancels. The takeover has to
 * run before the recent list is read, because it may fill that list. A cancelled start returns
 * with `opened` still false.
 */
#include "app/core/startup_book.h"

#include <filesystem>

#include "data/book_container.h"
#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "data/new_book.h"
#include "data/old_settings.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/file_replace.h"
#include "platform/unicase.h"

namespace app {
namespace {

using foundation::kMbIconInformation;
using foundation::kMbIconWarning;
using foundation::kMbOk;
using foundation::kMbOkCancel;
constexpr int kIdOk = 1;
constexpr unsigned kIdsCannotOpenBook = 131;
constexpr unsigned kIdsProgramName = 133;
constexpr unsigned kIdsAllFiles = 29081;

IStartupDialogs g_defaultDialogs;
// Not owned and never null. An object given to SetStartupDialogs must live until it is replaced or
// reset with null.
IStartupDialogs* g_dialogs = &g_defaultDialogs;

// Shows message 131 for `path` and lets the user choose another book with
// the file dialog (a container is unpacked). The book dialogs replace this
// with their own dialogs.
bool ChooseOtherBook(std::string& path) {
  std::string text;
  foundation::FormatTranslatedString(text, kIdsCannotOpenBook, path);
  foundation::UserInterface().ShowMessage(text, kMbOk | kMbIconWarning);
  const std::string filter = foundation::ConstructTranslatedString(kIdsProgramName) +
                             "|*.tdr;*.tdrx;*.bhg|" +
                             foundation::ConstructTranslatedString(kIdsAllFiles) + " (*.*)|*.*||";
  std::string chosen;
  std::string fileName;
  if (!foundation::ShowOpenFileDialog(filter, foundation::GetDataFilePath(""), chosen, fileName)) {
    return false;
  }
  // The length test demands at least one character before ".tdrx". An empty result from unpacking
  // ends below like a cancelled dialog, and `path` then keeps its old value.
  if (chosen.size() > 5 && platform::EqualsNoCase(chosen.substr(chosen.size() - 5), ".tdrx")) {
    chosen = data::UnpackBookFile(chosen);
  }
  if (chosen.empty()) return false;
  path = chosen;
  return true;
}

// Copies `from` to `to`; false when `to` exists or the copy fails.
bool CopyWithoutOverwrite(const std::string& from, const std::string& to) {
  return platform::CopyFilePrivate(from, to, false) == 0;
}

// Takes over the recent books of the newest installed numbered generation;
// false when none is installed.
bool TakeOverRecentList(foundation::CStammdaten& settings) {
  struct Generation {
    std::string (*installPath)();
    foundation::CUniStammdaten (*open)();
  };
  // Newest generation first. The settings are opened through a function, so only those of the
  // generation found installed are opened.
  const Generation generations[] = {
      {data::GetInstallPathOfVersion7,
       [] { return foundation::CUniStammdaten(data::CStammdaten7()); }},
      {data::GetInstallPathOfVersion6,
       [] { return foundation::CUniStammdaten(data::CStammdaten6()); }},
      {data::GetInstallPathOfVersion5,
       [] { return foundation::CUniStammdaten(data::CStammdaten5()); }},
      {data::GetInstallPathOfVersion4,
       [] { return foundation::CUniStammdaten(data::CStammdaten4()); }},
  };
  for (const Generation& generation : generations) {
    if (generation.installPath().empty()) continue;
    const foundation::CUniStammdaten old = generation.open();
    std::vector<std::string> files;
    data::ReadRecentFilesFromSettings(old, files);
    settings.PutRecentFiles(files);
    // RunOnceTakeover has already asked for the recent list before it was rewritten; the reset is
    // there so that OpenStartupBook's next request gives the new entries.
    data::ResetRecentBookFiles();
    // The first installed generation settles the matter even when its list was empty: older ones
    // are not tried, and the first generation's book is not offered.
    return true;
  }
  return false;
}

// Converts the first generation's last book into the data folder after
// asking; true with `bookPath` set when it worked.
bool TakeOverFirstGenerationBook(std::string& bookPath) {
  if (data::GetInstallPathOfUnnumberedVersion().empty()) return false;
  const data::CGlobalStammdaten1 old;
  std::string last = old.GetGlobal("lastfile", "");
  // Only the text before the first comma is the path. Without a comma, find gives npos and the
  // whole entry stays.
  last = last.substr(0, last.find(','));
  if (last.empty()) return false;
  const int answer = foundation::UserInterface().ShowMessage(
      foundation::ConstructTranslatedString(kIdsWelcomeOldVersion),
      kMbOkCancel | kMbIconInformation);
  if (answer != kIdOk) return false;
  std::string target = foundation::GetDataFilePath(foundation::GetFileNameFromPath(last));
  if (!CopyWithoutOverwrite(last, target)) target = last;
  if (!data::ConvertOldBookFile(target, false)) return false;
  // Set only after the conversion has worked, so a failure leaves the caller's path empty and the
  // normal search goes on.
  bookPath = target;
  return true;
}

// Creates the default book, or, when that is impossible, a book where the
// user says. False when the user cancelled.
bool CreateDefaultBook(const std::string& name, const std::string& path) {
  if (data::CanOpenOrCreateFile(path) && data::CreateNewBookFile(path, -1, 1, "", -1)) return true;
  // Message and save dialog alternate until a book is created or the dialog returns an empty path.
  // The default name is offered anew each time.
  for (;;) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kIdsCannotCreateBook), kMbOk | kMbIconWarning);
    const std::string chosen = data::AskSaveBookFileAs(name);
    if (chosen.empty()) return false;
    if (data::CanOpenOrCreateFile(chosen) && data::CreateNewBookFile(chosen, -1, 1, "", -1)) {
      return true;
    }
  }
}

bool IsEmptyFile(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // A size that cannot be read counts as not empty, so OpenStartupBook keeps the path and lets its
  // opening loops deal with the trouble.
  return !error && size == 0;
}

}  // namespace

bool IStartupDialogs::RunErrorOpenDialog(std::string& path) { return ChooseOtherBook(path); }
bool IStartupDialogs::RunNewOrOpenDialog(std::string& path) { return ChooseOtherBook(path); }

IStartupDialogs& StartupDialogs() { return *g_dialogs; }
void SetStartupDialogs(IStartupDialogs* dialogs) {
  g_dialogs = dialogs ? dialogs : &g_defaultDialogs;
}

void RunOnceTakeover(foundation::CStammdaten& settings, std::string& bookPath,
                     StartupBookResult& result) {
  const std::string done = settings.GetGlobal("Uebernahme7", "");
  // A missing entry or one starting with 0 means the takeover is still to be done.
  if (!done.empty() && foundation::ParseLeadingInt(done) != 0) return;
  if (bookPath.empty() && data::GetRecentBookFiles().empty()) {
    if (TakeOverRecentList(settings)) {
      result.tookOverList = true;
    } else if (TakeOverFirstGenerationBook(bookPath)) {
      result.tookOverBook = true;
    }
  }
  // Written even when nothing was taken over or the user declined, so the question is not repeated
  // at the next start. A first start with a book on the command line also uses the takeover up.
  settings.PutGlobalInt("Uebernahme7", 1);
}

StartupBookResult OpenStartupBook(const CommandLine& commandLine,
                                  foundation::CStammdaten& settings) {
  StartupBookResult result;
  std::string path = commandLine.hasOpen ? commandLine.openPath : std::string();
  if (commandLine.container && !path.empty()) {
    path = data::UnpackBookFile(path);
    // Returns before the takeover, so a container that cannot be unpacked leaves the "Uebernahme7"
    // entry unwritten.
    if (path.empty()) return result;
  }
  RunOnceTakeover(settings, path, result);

  const std::vector<std::string>& recent = data::GetRecentBookFiles();
  // Only the newest entry is tried; when it is empty the default book is used, not the second
  // entry.
  if (path.empty() && !recent.empty() && !recent.front().empty()) path = recent.front();

  if (path.empty()) {
    const std::string name = foundation::ConstructTranslatedString(kIdsDefaultBookName);
    const std::string defaultPath = foundation::GetDataFilePath(name);
    // An empty file there is what a creation that broke off leaves behind;
    // it is made into the book instead of failing to open.
    if (data::FileExistsByStatus(defaultPath) && !IsEmptyFile(defaultPath)) {
      path = defaultPath;
    } else {
      if (!CreateDefaultBook(name, defaultPath)) return result;
      result.createdDefault = true;
      // A newly created book is reported as opened without a call of OpenBookFile, so creation has
      // to leave it open.
      result.opened = true;
      return result;
    }
  }

  // The dialog must change `path` or return false, since the same path would bring it up again.
  while (!data::FileExistsByStatus(path) || !data::CanOpenOrCreateFile(path)) {
    if (!StartupDialogs().RunErrorOpenDialog(path)) return result;
  }
  // A path chosen in this loop goes straight to OpenBookFile and does not pass the checks of the
  // loop above again.
  while (!data::OpenBookFile(path, true)) {
    if (!StartupDialogs().RunNewOrOpenDialog(path)) return result;
  }
  result.opened = true;
  return result;
}

}  // namespace app
