#include "app/core/book_commands.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/core/app_info.h"
#include "app/core/shell_texts.h"
#include "data/book_container.h"
#include "data/book_file.h"
#include "data/booking_documents.h"
#include "data/option_cache.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/unicase.h"

namespace app {
namespace {

using foundation::kMbIconWarning;
constexpr unsigned kIdsCannotOpenBook = 131;

IBookCommandDialogs g_defaultDialogs;
IBookCommandDialogs* g_dialogs = &g_defaultDialogs;

std::string Text(unsigned id) { return foundation::ConstructTranslatedString(id); }

// A mail's container is packed into a folder of its own in the program's
// private tmp folder (0700, under the writable root), where only the user
// can reach it while the mail program reads it; its name stays the book's.
// The folder holds a mark that this program keeps locked for as long as it
// runs; a folder whose mark nobody holds is left over and removed.
constexpr char kMailFolderPrefix[] = "mailbook-";
constexpr char kMailFolderMark[] = ".in-use";

// The marks of this program's mail folders, held open and locked until it
// ends (the mail program may read the container after the hand-off).
std::vector<int>& HeldMailMarks() {
  static std::vector<int> marks;
  return marks;
}

// A new mail folder, ending in "/"; "" when none can be made.
std::string MakeMailFolder() {
  const std::string folder = foundation::MakeTmpWorkFolder(kMailFolderPrefix);
  if (folder.empty()) return {};
  const int mark = ::open((folder + kMailFolderMark).c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (mark < 0 || ::flock(mark, LOCK_SH | LOCK_NB) != 0) {
    if (mark >= 0) ::close(mark);
    foundation::RemoveTmpFolder(folder);
    return {};
  }
  HeldMailMarks().push_back(mark);
  return folder;
}

// Drops `book` from the recent books (the book that "save as" left, once
// its copy is open); the list stays as it is when `book` is not in it.
void DropRecentBook(const std::string& book) {
  std::vector<std::string> files = data::GetRecentBookFiles();
  const auto it = std::find_if(files.begin(), files.end(), [&book](const std::string& file) {
    return platform::EqualsNoCase(file, book);
  });
  if (it == files.end()) return;
  files.erase(it);
  foundation::CStammdaten().PutRecentFiles(files);
  data::ResetRecentBookFiles();
}

// Message 131: the book at `path` cannot be opened.
void ShowCannotOpenBook(const std::string& path) {
  std::string text;
  foundation::FormatTranslatedString(text, kIdsCannotOpenBook, path);
  foundation::UserInterface().ShowMessage(text, kMbIconWarning);
}

}  // namespace

void RemoveLeftoverMailContainers() {
  const std::string tmp = foundation::GetTmpFilePath("");
  std::error_code error;
  std::vector<std::string> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(tmp, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kMailFolderPrefix) || name.size() != sizeof kMailFolderPrefix - 1 + 6) {
      continue;
    }
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    const int mark = ::open((tmp + name + "/" + kMailFolderMark).c_str(),
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    bool leftover;
    if (mark >= 0) {
      // A program that still runs holds its mark.
      leftover = ::flock(mark, LOCK_EX | LOCK_NB) == 0;
      ::close(mark);
    } else {
      // A folder without its mark is one whose program ended before it
      // made it, or one that is being made right now: only an old one goes.
      const auto changed = entry.last_write_time(error);
      leftover = !error &&
                 std::filesystem::file_time_type::clock::now() - changed > std::chrono::minutes(1);
    }
    if (leftover) leftovers.push_back(tmp + name + "/");
  }
  for (const std::string& folder : leftovers) foundation::RemoveTmpFolder(folder);
}

void ReleaseMailContainersForTest() {
  for (const int mark : HeldMailMarks()) ::close(mark);
  HeldMailMarks().clear();
}

IBookCommandDialogs& BookCommandDialogs() { return *g_dialogs; }
void SetBookCommandDialogs(IBookCommandDialogs* dialogs) {
  g_dialogs = dialogs ? dialogs : &g_defaultDialogs;
}

bool OpenBookFromPath(const std::string& path) {
  if (!data::FileExistsByStatus(path)) {
    ShowCannotOpenBook(path);
    return false;
  }
  std::string opened = path;
  return data::OpenBookFile(opened, true);
}

std::string RecentBookPath(int n) {
  const std::vector<std::string>& files = data::GetRecentBookFiles();
  return n >= 1 && static_cast<size_t>(n) <= files.size() ? files[static_cast<size_t>(n - 1)]
                                                          : std::string();
}

bool SaveBookAs() {
  const std::string book = data::GetCurrentBookFilePath();
  if (book.empty()) return false;
  const std::string filter =
      Text(kIdsBookFiles) + " (*.tdr)|*.tdr|" + Text(kIdsAllFiles) + " (*.*)|*.*||";
  std::string path = foundation::GetFileNameFromPath(book);
  std::string fileName;
  if (!foundation::ShowSaveFileDialog(filter, foundation::GetFolderFromPath(book), "tdr", path,
                                      fileName)) {
    return false;
  }
  // The book itself as target, by its name or through a link, is refused
  // by the copy, named.
  const std::optional<std::vector<std::string>> documents = data::DocumentsNamedByBookings();
  if (!documents) return false;
  data::BookFileError error;
  data::CVarBase::BookIdentity copy;
  if (!data::CopyBookFileWithDocuments(book, path, *documents, &error, &copy)) {
    data::ShowBookFileError(error);
    return false;
  }
  // A container (".tdrx" typed as the name) is no book to open.
  if (!copy.Known()) {
    ShowCannotOpenBook(path);
    return false;
  }
  // Only the file just written is opened: another one that someone who may
  // rename in the target's folder put at its name meanwhile is refused,
  // named, and the book stays the open one. The book left goes from the
  // recent books only once its copy is open.
  data::NoteMadeBook(copy);
  if (!data::OpenBookFile(path, false)) return false;
  if (!platform::EqualsNoCase(book, path)) DropRecentBook(book);
  return true;
}

void SaveBookCopy() {
  const std::string book = data::GetCurrentBookFilePath();
  if (book.empty()) return;
  std::string name;
  foundation::FormatTranslatedString(name, kIdsCopyOf, foundation::GetFileNameFromPath(book));
  std::string path = foundation::ReplaceExtensionWithTdrx(name);
  const std::string filter = Text(kIdsBookBackup) + " (*.tdrx)|*.tdrx|" + Text(kIdsBookFiles) +
                             " (*.tdr)|*.tdr|" + Text(kIdsAllFiles) + " (*.*)|*.*||";
  std::string fileName;
  if (!foundation::ShowSaveFileDialog(filter, foundation::GetFolderFromPath(book), "tdrx", path,
                                      fileName)) {
    return;
  }
  const std::optional<std::vector<std::string>> documents = data::DocumentsNamedByBookings();
  if (!documents) return;
  data::BookFileError error;
  if (!data::CopyBookFileWithDocuments(book, path, *documents, &error)) {
    data::ShowBookFileError(error);
  }
}

void SendBookByMail() {
  const std::string book = data::GetCurrentBookFilePath();
  if (book.empty()) return;
  std::string recipient = data::GetOptionCache().GetMailRecipient();
  bool withDocuments = false;
  if (!BookCommandDialogs().RunSendDialog(recipient, withDocuments)) return;
  data::GetOptionCache().SetString(kOptionMailRecipient, recipient);

  // The mail program reads its attachment only when it sends: whoever may
  // rename in the book's folder could put another file at the book's name
  // until then. What is mailed is a copy, or a pack with the receipts, in
  // a folder of the program's own, read now from the file the book store
  // holds; a book it cannot be made of is told, naming why, and nothing is
  // sent.
  std::optional<std::vector<std::string>> documents;
  if (withDocuments) {
    // Every receipt a booking carries goes along, not only the PDF files. A
    // pack that cannot be written is said, naming the file it failed on
    // (a receipt that is a link or a FIFO, say), not replaced by the bare
    // book.
    documents = data::DocumentsNamedByBookings();
    if (!documents) return;
  }
  const std::string folder = MakeMailFolder();
  if (folder.empty()) {
    foundation::ShowFileError(foundation::GetTmpFilePath(""), errno);
    return;
  }
  data::BookFileError error;
  std::string attachment = folder + foundation::GetFileNameFromPath(book);
  unsigned textId = kIdsMailBook;
  if (withDocuments) {
    attachment = folder + foundation::GetFileNameFromPath(MailContainerPath(book));
    textId = kIdsMailContainer;
  }
  if (withDocuments ? !data::PackBookFile(book, attachment, *documents, &error)
                    : !data::CopyBookFile(book, attachment, &error)) {
    data::ShowBookFileError(error);
    return;
  }
  const std::string name = foundation::GetFileNameFromPath(attachment);
  std::string text;
  foundation::FormatTranslatedString(text, textId, name, GetMakerWebAddress());
  BookCommandDialogs().SendMail(recipient, name, text, attachment);
}

}  // namespace app
