#include "ui/controls/core/list_text_rows.h"

namespace controls {

std::string JoinQuotedRow(const std::vector<std::string>& fields, const std::string& separator) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += '"';
    line += fields[i];
    line += '"';
  }
  return line;
}

std::string JoinPlainRow(const std::vector<std::string>& fields, const std::string& separator) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    std::string field = fields[i];
    if (!separator.empty()) {
      for (size_t at = field.find(separator); at != std::string::npos;
           at = field.find(separator, at + 1)) {
        field.replace(at, separator.size(), " ");
      }
    }
    line += field;
  }
  return line;
}

std::vector<std::string> BuildListTextLines(const std::vector<std::vector<std::string>>& rows,
                                            const std::string& separator, bool quoted) {
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const auto& row : rows) {
    lines.push_back(quoted ? JoinQuotedRow(row, separator) : JoinPlainRow(row, separator));
  }
  return lines;
}

}  // namespace controls
