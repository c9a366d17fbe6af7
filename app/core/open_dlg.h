#pragma once
// What the open dialog shows and changes: the rows of the recent books and
// their removal from the list.

#include <string>
#include <vector>

namespace app {

// One row of the recent-books list: two two-line cells with colour tags and
// the entry's index in the recent list.
struct RecentBookRow {
  std::string fileCell;  // "<blue>name\npath", or grey for a missing file
  std::string infoCell;  // "date\n<gray>(size KB)", or "-" for a missing file
  int index = 0;
};

// The rows of the first five entries of `recentBooks`, in list order.
std::vector<RecentBookRow> BuildRecentBookRows(const std::vector<std::string>& recentBooks);

// `recentBooks` without the entries at `indexes` (indexes outside the list
// are ignored), the others in their order.
std::vector<std::string> RemoveRecentBooks(const std::vector<std::string>& recentBooks,
                                           const std::vector<int>& indexes);

// Removes the entries at `indexes` from the program-wide recent books and
// writes the shortened list to the settings ("LastFile1".."LastFile5").
void RemoveRecentBooksAndStore(const std::vector<int>& indexes);

// The initial folder of the file choice: the open book's folder, or the
// data folder while no book is known.
std::string BookChoiceFolder();

}  // namespace app
