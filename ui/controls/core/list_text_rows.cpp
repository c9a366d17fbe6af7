/*
 * Builds one text line per row, passing the fields through a cell helper for the chosen form and
 * joining them. Rows may differ in length, and an empty row still gives an empty line, so lines
 * and rows keep the same numbering.
 */
#include "ui/controls/core/list_text_rows.h"

#include "foundation/csv_cell.h"

namespace controls {

std::string JoinQuotedRow(const std::vector<std::string>& fields, const std::string& separator) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Three fields get two separators, with none at the end.
    if (i > 0) line += separator;
    line += foundation::CsvQuotedCell(fields[i]);
  }
  return line;
}

std::string JoinPlainRow(const std::vector<std::string>& fields, const std::string& separator) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += foundation::PlainTextCell(fields[i], separator);
  }
  return line;
}

std::vector<std::string> BuildListTextLines(const std::vector<std::vector<std::string>>& rows,
                                            const std::string& separator, bool quoted) {
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const auto& row : rows) {
    // No line ending is added here.
    lines.push_back(quoted ? JoinQuotedRow(row, separator) : JoinPlainRow(row, separator));
  }
  return lines;
}

}  // namespace controls
