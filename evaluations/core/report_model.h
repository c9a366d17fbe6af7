#pragma once
// ReportModel: what the report control shows for one report. Each line is a
// row of tab-separated cells carrying the control's markup tags ("<h1>",
// "<b>", "<red>", "<line>", "<dotted>", "<fill>", ...) plus a link value
// (0 = the line cannot be selected). The model also carries the column
// alignments and colours, the stretch column and the title of printouts, so
// the Qt control and the print layout take it over as it stands.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace evaluations {

// Column alignments of the report control (its DrawText alignment values).
enum ReportAlignment : int {
  kReportAlignLeft = 0,
  kReportAlignCenter = 1,
  kReportAlignRight = 2,
};

struct ReportLine {
  std::string text;
  uint32_t link = 0;
};

struct ReportModel {
  std::vector<ReportLine> lines;
  std::vector<int> columnAlignments;   // per column; missing = left
  std::vector<uint32_t> columnColors;  // COLORREF per column; missing = background
  int stretchColumn = 0;               // negative = none
  std::string printTitle;              // lines separated by "\n"

  // Appends one line; returns its index.
  int AddLine(std::string text, uint32_t link = 0);
  // Appends `count` empty lines.
  void AddEmptyLines(int count);
  // All lines as one text for comparisons: one row per line, cells joined
  // by "|", the link value appended as "  #<value>" when it is not 0.
  std::string Dump() const;
};

// `text` made safe for one cell: tabs and line breaks become blanks, so a
// user's text can never shift the cells of its line.
std::string CellText(std::string_view text);

}  // namespace evaluations
