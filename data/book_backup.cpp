#include "data/book_backup.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/book_container.h"
#include "data/book_file.h"
#include "data/booking_documents.h"
#include "data/record_store.h"
#include "foundation/file_helpers.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/paths.h"
#include "platform/unicase.h"

namespace data {
namespace {

constexpr unsigned kTextBackupFailed = 30960;
constexpr unsigned kTextBackupRefused = 30972;
constexpr unsigned kTextSourceUnreadable = 30973;
// The local setting that names a book whose last backup failed, so that the
// backup is tried again when that book is next left, also in a later run.
constexpr char kPendingBackupKey[] = "BackupPending";

// Writes the backup of `book` into `folder` (ending in "/"): a copy of the
// book, or a container with its documents. False when it failed or would
// be the book itself; `error` then names the file it failed on, when one.
bool WriteBackup(const std::string& book, const std::string& folder, BookFileError& error) {
  std::string target = folder + foundation::GetFileNameFromPath(book);
  // The documents the bookings name, while the book store still holds the
  // book (a program that let go of it already packs the folder's PDF
  // files). A book whose bookings could not all be read gets no backup that
  // misses documents; it is tried again (the user was told why).
  // The walk that was cut short told why; the backup names the book it
  // could not read, not the backup folder.
  std::vector<std::string> named;
  if (platform::ToSlashes(GetBookStore().GetFileName()) == book) {
    std::optional<std::vector<std::string>> documents = DocumentsNamedByBookings();
    if (!documents) {
      error = {book, EIO};
      return false;
    }
    named = std::move(*documents);
  }
  // A document folder that cannot be read as the book's own gives no
  // backup that misses its documents.
  const std::optional<std::vector<std::string>> documents =
      PackedDocumentNames(book, named, &error);
  if (!documents) return false;
  // A target that is the book itself (a backup folder that is the book's,
  // also through a link) is refused by the copy, named.
  if (documents->empty()) return CopyBookFile(book, target, &error);
  // Only the file's own extension turns into the container's; a ".tdr"
  // inside a folder name stays as it is.
  if (target.size() >= 4 &&
      platform::EqualsNoCase(std::string_view(target).substr(target.size() - 4), ".tdr")) {
    target.resize(target.size() - 4);
  }
  return PackBookFile(book, target + ".tdrx", named, &error);
}

// The text of a failed backup into `folder`: what was refused or could not
// be read, named, when the failure lies there; else that the backup folder
// could not take it.
std::string BackupFailureText(const std::string& folder, const BookFileError& error) {
  std::string reason = BookFileRefusalText(error);
  const bool inBackupFolder =
      (error.path.empty() || error.path.starts_with(folder)) && error.error != EBUSY;
  if (reason.empty() && !inBackupFolder) {
    std::string named = error.path;
    if (named.size() > 1 && named.back() == '/') named.pop_back();
    foundation::FormatTranslatedString(reason, kTextSourceUnreadable, named);
  }
  std::string text;
  if (!inBackupFolder) {
    foundation::FormatTranslatedString(text, kTextBackupRefused, reason);
  } else {
    foundation::FormatTranslatedString(text, kTextBackupFailed, folder);
  }
  return text;
}

}  // namespace

bool BackupBookOnExit() {
  const std::string book = platform::ToSlashes(GetCurrentBookFilePath());
  if (book.empty() || !IsAutoBackupEnabled()) return true;
  foundation::CStammdaten settings;
  const bool pending = platform::EqualsNoCase(settings.GetLocal(kPendingBackupKey, ""), book);
  if (!IsBookChanged() && !pending) return true;

  std::string folder = platform::ToSlashes(settings.GetBackupFolder());
  foundation::AppendBackslashIfMissing(folder);
  folder = platform::ToSlashes(folder);
  BookFileError error;
  if (WriteBackup(book, folder, error)) {
    SetBookChanged(false);
    if (pending) settings.PutLocal(kPendingBackupKey, "");
    return true;
  }
  // The book stays changed and the failure is noted: the next time this
  // book is left the backup is tried again.
  settings.PutLocal(kPendingBackupKey, book);
  foundation::UserInterface().ShowMessage(BackupFailureText(folder, error),
                                          foundation::kMbOk | foundation::kMbIconWarning);
  return false;
}

}  // namespace data
