#pragma once
// The printout and the CSV lines of the multi-line list, whose cells hold
// several lines separated by "\n": column widths in characters, one printed
// line per text line (very short follow-up lines joined to the line before),
// striped rows, and on every page the title, "Seite %d" and the column
// titles.

#include <string>
#include <vector>

#include "platform/colorref.h"
#include "ui/controls/core/print_target.h"

namespace ui {

struct MultiLinePrintSource {
  std::vector<std::string> titles;
  std::vector<int> formats;                    // 0 left, 1 right, 2 centred
  std::vector<std::vector<std::string>> rows;  // cell texts per row
};

struct MultiLinePrintJob {
  std::string title;
  bool landscape = false;
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;  // millimetres
};

// One printed line: the texts of every column, separated by tabs, and the
// list row it belongs to.
struct PrintedLine {
  std::string text;
  int row = 0;
};

// Column widths in characters: the title's length, raised by each cell's
// longest line (without "<b>" and the colour tags) plus 2. `widest` gets the
// first of the widest columns.
std::vector<int> MultiLineCharWidths(const MultiLinePrintSource& source, int* widest);
// The printed lines of the rows (the colour tags "<green>", "<red>",
// "<gray>" and "<blue>" removed; the printout is black).
std::vector<PrintedLine> MultiLinePrintedLines(const MultiLinePrintSource& source);
// Takes `excess` off the widths: off the widest column while it keeps ten
// characters, else that column down to ten characters and then one
// character at a time from the others, left to right, while any is wider
// than one character.
void ShrinkMultiLineWidths(std::vector<int>& widths, int widest, int excess, int charWidth);

struct MultiLinePrintLayout {
  int fontSize = 0;
  int rowHeight = 0;
  int pages = 0;
  std::vector<int> widths;
};
// Adds the printout to `target`.
MultiLinePrintLayout PrintMultiLineList(controls::IPrintTarget& target,
                                        const MultiLinePrintSource& source,
                                        const MultiLinePrintJob& job);

// Average character width at `points` as the target measures it.
int AverageCharWidthOf(controls::IPrintTarget& target, int points);

// CSV lines: the titles, then each row's cells with "\n" as a blank and
// without tags, joined by `separator`, quoted only where the cell needs it.
std::vector<std::string> MultiLineCsvLines(const std::vector<std::string>& titles,
                                           const std::vector<std::vector<std::string>>& rows,
                                           const std::string& separator);

// Colours of the multi-line list's rows.
struct MultiLineColors {
  platform::COLORREF even = 0xFFFFFF;
  platform::COLORREF odd = 0xFFFFFF;
  platform::COLORREF text = 0x1E1E1E;
  platform::COLORREF selectionBack = 0x815F4C;
  platform::COLORREF selectionText = 0xFFFFFF;
  platform::COLORREF green = 0x008100;
  platform::COLORREF red = 0x0000C0;
  platform::COLORREF blue = 0x993300;
  platform::COLORREF gray = 0x505050;
};
// Background of a row: the selection colour, else the even or odd colour.
platform::COLORREF MultiLineRowBack(const MultiLineColors& colors, int row, bool selected);

// How one text line of a cell is drawn.
struct MultiLineTextLine {
  std::string text;
  bool bold = false;
  bool smaller = false;  // the lines after the first, one point smaller
  platform::COLORREF color = 0;
};
// The lines of a cell: "<b>" makes a line bold; "<green>", "<red>",
// "<blue>" and "<gray>" (in this order, a later one winning) set its
// colour; a selected row keeps the selection text colour. All these tags
// are removed.
std::vector<MultiLineTextLine> MultiLineCellLines(const std::string& text,
                                                  const MultiLineColors& colors, bool selected);

}  // namespace ui
