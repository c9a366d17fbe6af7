#include "app/core/book_commands.h"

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

namespace app {
namespace {

using foundation::kMbIconWarning;
constexpr unsigned kIdsCannotOpenBook = 131;

IBookCommandDialogs g_defaultDialogs;
IBookCommandDialogs* g_dialogs = &g_defaultDialogs;

std::string Text(unsigned id) { return foundation::ConstructTranslatedString(id); }

// Drops the first recent book (the book that is left by "save as").
void DropFirstRecentBook() {
  std::vector<std::string> files = data::GetRecentBookFiles();
  if (files.empty()) return;
  files.erase(files.begin());
  foundation::CStammdaten().PutRecentFiles(files);
  data::ResetRecentBookFiles();
}

}  // namespace

IBookCommandDialogs& BookCommandDialogs() { return *g_dialogs; }
void SetBookCommandDialogs(IBookCommandDialogs* dialogs) {
  g_dialogs = dialogs ? dialogs : &g_defaultDialogs;
}

bool OpenBookFromPath(const std::string& path) {
  if (!data::FileExistsByStatus(path)) {
    std::string text;
    foundation::FormatTranslatedString(text, kIdsCannotOpenBook, path);
    foundation::UserInterface().ShowMessage(text, kMbIconWarning);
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
  if (path == book) return false;
  const std::optional<std::vector<std::string>> documents = data::DocumentsNamedByBookings();
  if (!documents) return false;
  data::BookFileError error;
  if (!data::CopyBookFileWithDocuments(book, path, *documents, &error)) {
    foundation::ShowFileError(error.path, error.error);
    return false;
  }
  DropFirstRecentBook();
  return data::OpenBookFile(path, false);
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
    foundation::ShowFileError(error.path, error.error);
  }
}

void SendBookByMail() {
  const std::string book = data::GetCurrentBookFilePath();
  if (book.empty()) return;
  std::string recipient = data::GetOptionCache().GetMailRecipient();
  bool withDocuments = false;
  if (!BookCommandDialogs().RunSendDialog(recipient, withDocuments)) return;
  data::GetOptionCache().SetString(kOptionMailRecipient, recipient);

  std::string attachment = book;
  unsigned textId = kIdsMailBook;
  if (withDocuments) {
    const std::string container = MailContainerPath(book);
    // Every receipt a booking carries goes along, not only the PDF files. A
    // pack that cannot be written is said, naming the file it failed on
    // (a receipt that is a link or a FIFO, say), not replaced by the bare
    // book.
    const std::optional<std::vector<std::string>> documents = data::DocumentsNamedByBookings();
    if (!documents) return;
    data::BookFileError error;
    if (!data::PackBookFile(book, container, *documents, &error)) {
      foundation::ShowFileError(error.path, error.error);
      return;
    }
    attachment = container;
    textId = kIdsMailContainer;
  }
  const std::string name = foundation::GetFileNameFromPath(attachment);
  std::string text;
  foundation::FormatTranslatedString(text, textId, name, GetMakerWebAddress());
  BookCommandDialogs().SendMail(recipient, name, text, attachment);
}

}  // namespace app
