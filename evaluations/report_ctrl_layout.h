#pragma once
// The Qt-free half of the report control: the cell markup, the measuring of
// columns and lines, and the layout of a report onto the pages of a print
// document. The screen control supplies its font metrics; print metrics come
// from the print document.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/colorref.h"

namespace printing {
class CPrintDocument;
}

namespace evaluations {

using platform::COLORREF;

// Rules a cell can draw instead of its text.
enum ReportRule : int { kRuleNone = 0, kRuleSolid = 1, kRuleDotted = 2 };

// A cell with its tags taken out.
struct ReportCell {
  std::string text;  // what is drawn, without tags
  int size = 100;    // tenths of a point
  bool big = false;  // "<h1>"
  bool bold = false;
  bool hasColor = false;
  COLORREF color = 0;
  bool span = false;  // "<2>": spans the next column, centred
  int rule = kRuleNone;
  bool fill = false;  // paint the cell in the background colour first
};

// Splits a line at tabs; empty cells count.
std::vector<std::string> SplitReportCells(const std::string& line);
// The tags of `cell` read at the control's font size `baseSize`; `lastColumn`
// drops "<2>" in the last column.
ReportCell ParseReportCell(const std::string& cell, int baseSize, bool lastColumn);

// The line metrics layout works with (pixels or tenths of a millimetre).
struct ReportMetrics {
  int gap = 0;           // one third of the big font's height
  int normalHeight = 0;  // height of a normal line
  int bigHeight = 0;     // height of a line with "<h1>"
  int charWidth = 1;     // width of one column character
};

struct ReportLayoutInput {
  const std::vector<std::string>* lines = nullptr;
  std::vector<int> alignments;  // per column, 0 left, 1 centred, 2 right
  int stretchColumn = 0;        // negative = none
  int minFillPercent = 75;
};

// Measures the columns and lines: fills `widths` and `heights`, returns the
// sum of the heights. On screen a narrow report widens the stretch column
// to the minimum fill; a report too wide for `available` is shrunk column
// by column down to floors.
int ComputeReportLayout(const ReportLayoutInput& input, const ReportMetrics& metrics, int available,
                        bool print, std::vector<int>& widths, std::vector<int>& heights);

// Where one cell of a line goes: its rectangle from `left` to `right` and
// the rectangle its text is drawn in.
struct ReportCellBox {
  ReportCell cell;
  int align = 0;
  int left = 0;
  int right = 0;
  int textLeft = 0;
  int textRight = 0;
};

// The cells of `line` placed from `left` over the column `widths`: a
// single-cell line spans all columns, "<2>" adds the next column and
// centres, a right-aligned text ends `rightPad(cell)` before the edge and,
// after an empty cell, may run left over the empty column; a left-aligned
// text runs on over the empty cells after it.
std::vector<ReportCellBox> LayoutReportLine(const std::string& line, const std::vector<int>& widths,
                                            const std::vector<int>& alignments, int baseSize,
                                            int left,
                                            const std::function<int(const ReportCell&)>& rightPad);

// The print metrics of a fresh print document's font at `size` tenths of a point.
ReportMetrics PrintReportMetrics(int size);

struct ReportPrintInput {
  std::vector<std::string> lines;
  std::vector<uint32_t> backgrounds;  // per line; 1 = none
  std::vector<int> alignments;
  int stretchColumn = 0;
  int minFillPercent = 75;
  int fontSize = 100;
  std::string fontName = "Arial";
};

// Lays the report out on A4 pages (turned when `landscape`) of `document`
// within the margins in millimetres: the header line and the title lines
// (split at "\n") go before the report when not empty; a line that would
// run past the bottom margin starts a new page.
void LayoutReportPrintPages(const ReportPrintInput& report, printing::CPrintDocument& document,
                            bool landscape, const std::string& title, const std::string& headerLine,
                            int leftMm, int topMm, int rightMm, int bottomMm);

}  // namespace evaluations
