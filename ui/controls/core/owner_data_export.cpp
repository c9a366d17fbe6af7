/*
 * Turns a table into text lines, the title line first and then one line per row, and writes such
 * lines to a file. Both export forms go through the same builder and differ only in the function
 * that encodes a field. Building and writing are separate steps, so the caller passes the finished
 * lines on to WriteExportLines.
 */
#include "ui/controls/core/owner_data_export.h"

#include <cerrno>

#include "foundation/containers_string.h"
#include "foundation/csv_cell.h"
#include "foundation/line_file.h"
#include "platform/codepage.h"
#include "ui/controls/core/owner_data_metrics.h"

namespace ui {

namespace {

std::string Cell(const OwnerDataExportSource& source, int row, int column) {
  const std::string& text = source.table->CellTextRef(row, column);
  return source.colorTags ? StripColorTags(text) : text;
}

template <typename Field>
std::vector<std::string> BuildLines(const OwnerDataExportSource& source,
                                    const std::string& separator, Field field) {
  std::vector<std::string> lines;
  // Missing titles or a missing table give no lines at all, while a table without rows still gives
  // the title line.
  if (!source.titles || !source.table) return lines;
  const int columns = static_cast<int>(source.titles->size());
  std::string line;
  for (int c = 0; c < columns; ++c) {
    if (c > 0) line += separator;
    line += field(ExportTitle((*source.titles)[static_cast<size_t>(c)]));
  }
  lines.push_back(std::move(line));
  for (int row = 0; row < source.table->GetRowCount(); ++row) {
    // The string was moved from and its content is unspecified, so it must be cleared before it is
    // filled again.
    line.clear();
    for (int c = 0; c < columns; ++c) {
      if (c > 0) line += separator;
      line += field(Cell(source, row, c));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::string ExportTitle(const std::string& title) {
  // The cut is made at a code point, so that no multi-byte character is split.
  return title.substr(0, platform::OffsetOfCodePoint(title, 79));
}

std::vector<std::string> BuildQuotedExportLines(const OwnerDataExportSource& source,
                                                const std::string& separator) {
  return BuildLines(source, separator,
                    [](const std::string& text) { return foundation::CsvQuotedCell(text); });
}

std::vector<std::string> BuildPlainExportLines(const OwnerDataExportSource& source,
                                               const std::string& separator) {
  return BuildLines(source, separator,
                    [&](const std::string& text) { return foundation::PlainTextCell(text, separator); });
}

// Sets errno itself only on failure, so read it only after a false result.
bool WriteExportLines(const std::string& path, const std::vector<std::string>& lines) {
  const int error = foundation::WriteLineFile(path, lines);
  // The caller reports the failure with the error number left in errno.
  if (error != 0) errno = error;
  return error == 0;
}

}  // namespace ui
