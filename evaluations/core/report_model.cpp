/*
 * Collects a report's lines in order and writes them out as plain text for comparisons. Builders
 * pass users' texts through CellText first, because AddLine stores tabs and tags as they come.
 */
#include "evaluations/core/report_model.h"

#include <utility>

namespace evaluations {

int ReportModel::AddLine(std::string text, uint32_t link) {
  lines.push_back(ReportLine{std::move(text), link});
  return static_cast<int>(lines.size()) - 1;
}

void ReportModel::AddEmptyLines(int count) {
  for (int i = 0; i < count; ++i) AddLine(std::string());
}

std::string ReportModel::Dump() const {
  std::string out;
  for (const ReportLine& line : lines) {
    for (const char c : line.text) {
      // A "|" already in the text is not escaped, so it looks like a cell border in the dump.
      if (c == '\t')
        out += '|';
      else
        out += c;
    }
    if (line.link != 0) out += "  #" + std::to_string(line.link);
    out += '\n';
  }
  return out;
}

std::string CellText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Replaces one character by one, so the length stays: "\r\n" becomes two blanks.
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace evaluations
