/*
 * Turns the recent-books list into display rows and takes chosen entries out of it again. Each row
 * carries the entry's index in the list it was built from, and the removal expects indexes into
 * that same list, so the list must not change in between. Book files are only queried for their
 * date and size; a removal shortens the list and leaves the files alone.
 */
#include "app/core/open_dlg.h"

#include <sys/stat.h>

#include <ctime>

#include "data/book_file.h"
#include "foundation/date.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "foundation/safe_format.h"
#include "foundation/text_lookup.h"

namespace app {
namespace {

constexpr unsigned kTextKb = 139;
constexpr size_t kShownRecentBooks = 5;

}  // namespace

std::vector<RecentBookRow> BuildRecentBookRows(const std::vector<std::string>& recentBooks) {
  std::vector<RecentBookRow> rows;
  for (size_t i = 0; i < recentBooks.size() && i < kShownRecentBooks; ++i) {
    const std::string& path = recentBooks[i];
    const std::string name = foundation::GetFileNameFromPath(path);
    RecentBookRow row;
    row.index = static_cast<int>(i);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      row.fileCell = "<blue>" + name + "\n" + path;
      std::tm local{};
      const time_t mtime = st.st_mtime;
      foundation::CDate date;
      if (localtime_r(&mtime, &local) != nullptr) {
        // tm_mon counts from 0 and tm_year from 1900, so January 2024 arrives as 0 and 124.
        date.Set(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
      }
      // Rounds up to whole kilobytes: 1 byte and 1024 bytes both give 1, 1025 bytes give 2, and an
      // empty file gives 0.
      const unsigned long kb = static_cast<unsigned long>((st.st_size + 1023) / 1024);
      row.infoCell = date.Format() + "\n<gray>(" + std::to_string(kb) + " " +
                     foundation::ConstructTranslatedString(kTextKb) + ")";
    } else {
      row.fileCell = "<gray>" + name + "\n<gray>" + path;
      row.infoCell = "-";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> RemoveRecentBooks(const std::vector<std::string>& recentBooks,
                                           const std::vector<int>& indexes) {
  // Entries are first blanked and only then squeezed out, so the remaining indexes keep their
  // meaning: {a, b, c} without 0 and 1 leaves c. An index given twice does no harm, and entries
  // that were already empty disappear too.
  std::vector<std::string> copy = recentBooks;
  for (int index : indexes) {
    if (index >= 0 && index < static_cast<int>(copy.size()))
      copy[static_cast<size_t>(index)].clear();
  }
  std::vector<std::string> kept;
  for (std::string& path : copy) {
    if (!path.empty()) kept.push_back(std::move(path));
  }
  return kept;
}

void RemoveRecentBooksAndStore(const std::vector<int>& indexes) {
  const std::vector<std::string> kept = RemoveRecentBooks(data::GetRecentBookFiles(), indexes);
  foundation::CStammdaten settings;
  settings.PutRecentFiles(kept);
  // The program-wide list is reset only after the shortened one has been stored.
  data::ResetRecentBookFiles();
}

std::string BookChoiceFolder() {
  const std::string current = data::GetCurrentBookFilePath();
  return current.empty() ? foundation::GetDataFilePath("") : foundation::GetFolderFromPath(current);
}

}  // namespace app
