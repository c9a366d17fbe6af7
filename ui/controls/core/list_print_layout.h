#pragma once
// Lays the rows of a tagged list out as a table on A4 pages: a title with
// the page number on every page, a shaded band of column titles, one rule
// per row, group, subgroup and separator rows, tagged cells, percentage
// bars, and the totals panel as the last rows. The column widths are fitted
// to the page by shrinking the font down to the minimum print size,
// squeezing the second column and, last, scaling all columns.

#include <string>
#include <vector>

#include "ui/controls/core/print_target.h"

namespace controls {

// Column formats as lists keep them.
inline constexpr int kLvcfmtLeft = 0;
inline constexpr int kLvcfmtRight = 1;
inline constexpr int kLvcfmtCenter = 2;

// What the list hands the layout.
struct ListPrintSource {
  std::vector<std::string> titles;             // one per set-up column
  std::vector<int> formats;                    // kLvcfmt* per column
  std::vector<std::vector<std::string>> rows;  // stored cell texts
  bool hasPanel = false;
  std::vector<std::string> panelTexts;  // the totals panel's cells
  COLORREF groupBack = 0x824D28;
  COLORREF groupText = 0xFFFFFF;
  COLORREF blue = 0x993300;
};

struct ListPrintOptions {
  std::string title;
  bool landscape = false;
  int marginLeft = 0;  // millimetres
  int marginTop = 0;
  int marginRight = 0;
  int marginBottom = 0;
  int minFontSize = 8;            // the book's minimum print font size
  COLORREF lineColor = 0xE6E6E6;  // the book's print line colour
  std::string headerLine;         // the extra header line of printouts
};

// Facts of a layout, for callers and tests.
struct ListPrintResult {
  int fontSize = 0;
  std::vector<int> widths;
  int rowHeight = 0;
  int pageCount = 0;  // the pages named in the page labels
  int pagesMade = 0;
};

// Fills `target`; false (nothing added) for a list without rows.
bool PrintListRows(IPrintTarget& target, const ListPrintSource& source,
                   const ListPrintOptions& options, ListPrintResult* result = nullptr);

}  // namespace controls
