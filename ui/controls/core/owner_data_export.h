#pragma once
// The text exports of the owner-data list: the column titles, then every
// row in the visible order, as a quoted CSV form or a plain form. Files are
// written in Windows-1252 ("?" for what has no byte there), CR LF line
// ends, no byte-order mark.

#include <string>
#include <vector>

#include "ui/controls/core/owner_data_table.h"

namespace ui {

// What the writers read of a list: the column titles and the table; with
// `colorTags` the cells lose "<red>", "<gray>" and "<green>".
struct OwnerDataExportSource {
  const std::vector<std::string>* titles = nullptr;
  const CListDataTable* table = nullptr;
  bool colorTags = false;
};

// Every field in double quotes, separated by `separator`; nothing escaped.
std::vector<std::string> BuildQuotedExportLines(const OwnerDataExportSource& source,
                                                const std::string& separator);
// Fields joined by `separator`, each occurrence of the separator inside a
// title or a text replaced by one blank; no quotes.
std::vector<std::string> BuildPlainExportLines(const OwnerDataExportSource& source,
                                               const std::string& separator);
// Writes the lines as a line file (foundation::WriteLineFile): the target is
// replaced only when the whole file was written. False on failure, with the
// error number in errno and the target as it was.
bool WriteExportLines(const std::string& path, const std::vector<std::string>& lines);

// A column title as the list hands it out: at most 79 characters.
std::string ExportTitle(const std::string& title);

}  // namespace ui
