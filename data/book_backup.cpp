#include "data/book_backup.h"

#include <string>
#include <vector>

#include "data/book_container.h"
#include "data/book_file.h"
#include "foundation/file_helpers.h"
#include "foundation/program_settings.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/unicase.h"

namespace data {

bool BackupBookOnExit() {
  if (!IsBookChanged() || !IsAutoBackupEnabled()) return true;
  SetBookChanged(false);
  const std::string book = GetCurrentBookFilePath();
  if (book.empty()) return true;

  std::string target = platform::ToSlashes(foundation::CStammdaten().GetBackupFolder());
  foundation::AppendBackslashIfMissing(target);
  target += foundation::GetFileNameFromPath(book);

  std::vector<std::string> documents;
  foundation::FindFilesByPattern(GetDocumentFolderPath() + "*.pdf", documents);
  if (documents.empty()) {
    if (platform::EqualsNoCase(target, platform::ToSlashes(book))) return false;
    return platform::CopyFileReplacing(book, target);
  }
  // Only the file's own extension turns into the container's; a ".tdr"
  // inside a folder name stays as it is.
  if (target.size() >= 4 &&
      platform::EqualsNoCase(std::string_view(target).substr(target.size() - 4), ".tdr")) {
    target.resize(target.size() - 4);
  }
  return PackBookFile(book, target + ".tdrx");
}

}  // namespace data
