/*
 * Turns a list whose cells hold several lines into a printout, into CSV lines and into coloured
 * screen lines, with the tag removal in common. For the printout, column widths are counted in
 * characters, scaled by the font's measured average width and shrunk when they exceed the page;
 * the cells are flattened into tab-separated lines, which are split again while the pages are
 * filled. CSV and screen lines are built straight from the cell texts. Nothing is kept between
 * calls: results go to the caller and to the print target.
 */
#include "ui/controls/core/multiline_list_layout.h"

#include <algorithm>

#include "foundation/csv_cell.h"
#include "foundation/text_lookup.h"
#include "platform/codepage.h"

namespace ui {

namespace {

using controls::PrintRect;

// The invisible word joiner that keeps outside text from forming a tag on
// screen (foundation::EscapeMarkup); a printout or a file has no markup and
// takes the text without it, once the tags are gone.
constexpr char kWordJoiner[] = "\xE2\x81\xA0";

// The tags are taken out one after another. After an erase the search goes on at the same
// position, so a tag directly behind the erased one is found too. A tag must not be empty, or the
// search would never move on.
std::string Removed(std::string text, std::initializer_list<const char*> tags) {
  for (std::string_view tag : tags) {
    for (size_t pos = text.find(tag); pos != std::string::npos; pos = text.find(tag, pos)) {
      text.erase(pos, tag.size());
    }
  }
  return text;
}

// Gives one part more than there are separators, so an empty text yields one empty part, and a
// text ending in the separator yields an empty last part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t pos = text.find(separator); pos != std::string::npos;
       pos = text.find(separator, start)) {
    parts.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Counts code points, not bytes, so that an umlaut is one character in the widths.
int Chars(const std::string& text) { return static_cast<int>(platform::CountCodePoints(text)); }

unsigned Align(int format) {
  if (format == 1) return controls::kDtRight;
  if (format == 2) return controls::kDtCenter;
  return controls::kDtLeft;
}

}  // namespace

std::vector<int> MultiLineCharWidths(const MultiLinePrintSource& source, int* widest) {
  std::vector<int> widths;
  for (const std::string& title : source.titles) widths.push_back(Chars(title));
  for (const auto& row : source.rows) {
    // Cells beyond the titles are ignored, and a short row leaves the remaining columns as they
    // are.
    for (size_t c = 0; c < widths.size() && c < row.size(); ++c) {
      for (const std::string& line :
           Split(Removed(row[c], {"<b>", "<green>", "<red>", "<gray>", "<blue>", kWordJoiner}),
                 '\n')) {
        // The title counts without the extra 2: the title "Name" gives 4, and a cell with the
        // lines "ab" and "<b>abcdef" raises it to 6 + 2 = 8.
        widths[c] = std::max(widths[c], Chars(line) + 2);
      }
    }
  }
  if (widest) {
    *widest = 0;
    // Strictly greater, so the first of equally wide columns stays. Without columns the result is
    // 0, which is then no valid index; ShrinkMultiLineWidths checks for that.
    for (size_t c = 1; c < widths.size(); ++c) {
      if (widths[c] > widths[static_cast<size_t>(*widest)]) *widest = static_cast<int>(c);
    }
  }
  return widths;
}

std::vector<PrintedLine> MultiLinePrintedLines(const MultiLinePrintSource& source) {
  std::vector<PrintedLine> printed;
  const size_t columns = source.titles.size();
  for (size_t r = 0; r < source.rows.size(); ++r) {
    std::vector<std::vector<std::string>> cells(columns);
    size_t lines = 0;
    for (size_t c = 0; c < columns; ++c) {
      const std::string text = c < source.rows[r].size() ? source.rows[r][c] : std::string();
      // The colour tags go (the printout is black); "<b>" stays for the bold
      // print of the line.
      for (std::string& line :
           Split(Removed(text, {"<green>", "<red>", "<gray>", "<blue>"}), '\n')) {
        // A follow-up line of at most two characters, also an empty one, is appended without a
        // blank: "12\nkg" prints as "12kg". "<b>" and the word joiner are still in the text and
        // count here, so "<b>x" has four characters and gets its own line.
        if (!cells[c].empty() && Chars(line) <= 2) {
          cells[c].back() += line;
        } else {
          cells[c].push_back(std::move(line));
        }
      }
      lines = std::max(lines, cells[c].size());
    }
    // The cell with the most lines decides how many the row prints; a row of empty cells still
    // prints one.
    for (size_t k = 0; k < lines; ++k) {
      PrintedLine line;
      line.row = static_cast<int>(r);
      for (size_t c = 0; c < columns; ++c) {
        // The tab is written even when this cell has no line left, so that PrintMultiLineList
        // finds each column at its index after splitting; the cell texts must hold no tab
        // themselves.
        if (c > 0) line.text += '\t';
        if (k < cells[c].size()) line.text += cells[c][k];
      }
      printed.push_back(std::move(line));
    }
  }
  return printed;
}

void ShrinkMultiLineWidths(std::vector<int>& widths, int widest, int excess, int charWidth) {
  if (excess <= 0 || widest < 0 || widest >= static_cast<int>(widths.size())) return;
  int& wide = widths[static_cast<size_t>(widest)];
  // Example with charWidth 20, so a floor of 200: a column of 500 with excess 250 ends at 250.
  // With excess 400 it stops at 200, and the missing 100 come from the other columns.
  if (wide - excess >= 10 * charWidth) {
    wide -= excess;
    return;
  }
  // The 0 keeps a column that is already below ten characters from growing.
  const int lost = std::max(0, wide - 10 * charWidth);
  wide -= lost;
  excess -= lost;
  // One character at a time from the other columns; ends when none can give.
  for (bool gave = true; excess > 0 && gave;) {
    gave = false;
    for (size_t c = 0; c < widths.size() && excess > 0; ++c) {
      if (static_cast<int>(c) == widest || widths[c] <= charWidth) continue;
      // The last step takes a full character too, so the sum can end up to charWidth - 1 below the
      // goal.
      widths[c] -= charWidth;
      excess -= charWidth;
      gave = true;
    }
  }
}

int AverageCharWidthOf(controls::IPrintTarget& target, int points) {
  static const std::string kSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The sample has 52 letters, so dividing by 26 gives twice the average, and adding 1 before
  // halving rounds up: a width of 546 gives 21 and then 11.
  return (target.MeasureTextWidth(kSample, points, false) / 26 + 1) / 2;
}

MultiLinePrintLayout PrintMultiLineList(controls::IPrintTarget& target,
                                        const MultiLinePrintSource& source,
                                        const MultiLinePrintJob& job) {
  MultiLinePrintLayout layout;
  // Page coordinates are tenths of a millimetre, here for A4; the margins come in millimetres and
  // are therefore multiplied by 10.
  const int pageW = job.landscape ? 2970 : 2100;
  const int pageH = job.landscape ? 2100 : 2970;
  target.SetPageRect({0, 0, pageW, pageH});
  const int inset = AverageCharWidthOf(target, 8) * 2 / 3;
  // The text stands in from the side margins by the inset; the title line and the stripes add it
  // back and so reach the margins.
  const PrintRect content{inset + 10 * job.marginLeft, 10 * job.marginTop,
                          10 * ((job.landscape ? 297 : 210) - job.marginRight) - inset,
                          10 * ((job.landscape ? 210 : 297) - job.marginBottom)};
  const int contentW = content.right - content.left;
  int widest = 0;
  const std::vector<int> chars = MultiLineCharWidths(source, &widest);
  // Measured at 10 points whatever size the columns end up with, plus a fifth, so the line spacing
  // stays the same when the text gets smaller.
  const int rowHeight = target.EstimateTextBlock("0", 10, false, contentW) * 6 / 5;
  const int gap = rowHeight / 5;
  int size = 9;
  auto widthsAt = [&](int points) {
    std::vector<int> w;
    const int average = AverageCharWidthOf(target, points);
    for (int c : chars) w.push_back(c * average);
    return w;
  };
  auto sum = [](const std::vector<int>& w) {
    int64_t s = 0;
    for (int x : w) s += x;
    return s;
  };
  // Three steps to fit the width: 9 points, then 8 points measured anew, then columns cut at 8
  // points.
  std::vector<int> widths = widthsAt(size);
  if (sum(widths) > contentW) {
    size = 8;
    widths = widthsAt(size);
  }
  if (sum(widths) > contentW) {
    ShrinkMultiLineWidths(widths, widest, static_cast<int>(sum(widths) - contentW),
                          AverageCharWidthOf(target, size));
  }
  layout.fontSize = size;
  layout.rowHeight = rowHeight;
  layout.widths = widths;

  const std::vector<PrintedLine> lines = MultiLinePrintedLines(source);
  auto columnRect = [&](size_t c, int top) {
    int x = content.left;
    for (size_t i = 0; i < c; ++i) x += widths[i];
    return PrintRect{x, top, x + widths[c], top + rowHeight};
  };
  int y = content.top;
  int page = 0;
  bool striped = true;  // toggles before the first row, which is not striped
  for (size_t i = 0; i < lines.size(); ++i) {
    // Only a new list row toggles the stripe and adds the gap, so the lines of one row share a
    // background and stand close together.
    if (i == 0 || lines[i].row != lines[i - 1].row) {
      striped = !striped;
      if (i != 0) y += gap;
    }
    // The check is made per printed line, so a row can continue on the next page. The first line
    // opens page 1 without a break; without lines nothing is drawn and the page count stays 0.
    if (i == 0 || y + rowHeight > content.bottom) {
      if (i != 0) target.AddPageBreak();
      ++page;
      y = content.top;
      // The page number is printed only together with a title. With a rowHeight of 60 the title
      // puts the column titles 120 lower, and the first list line follows another 90 below them.
      if (!job.title.empty()) {
        const PrintRect band{content.left, y, content.right, y + rowHeight};
        target.AddText(band, job.title, controls::kDtVCenter | controls::kDtSingleLine, size + 1,
                       false, 0);
        std::string pageText;
        foundation::FormatTranslatedString(pageText, 137, page);
        target.AddText(band, pageText,
                       controls::kDtRight | controls::kDtVCenter | controls::kDtSingleLine, size,
                       false, 0);
        y += 2 * rowHeight;
      }
      for (size_t c = 0; c < widths.size(); ++c) {
        const int format = c < source.formats.size() ? source.formats[c] : 0;
        target.AddText(columnRect(c, y), source.titles[c],
                       Align(format) | controls::kDtVCenter | controls::kDtSingleLine, size, false,
                       0);
      }
      target.SetLineColor(0xA0A0A0);
      target.AddLine(content.left - inset, y + rowHeight, content.right + inset, y + rowHeight,
                     0xA0A0A0);
      y = y + rowHeight + rowHeight / 2;
    }
    if (striped) {
      // Added before the texts so that it does not cover them.
      target.AddFilledRect({content.left - inset, y, content.right + inset, y + rowHeight},
                           0xF0F0F0);
    }
    const std::vector<std::string> parts = Split(lines[i].text, '\t');
    for (size_t c = 0; c < widths.size() && c < parts.size(); ++c) {
      std::string text = parts[c];
      // One "<b>" anywhere in the cell's line makes all of it bold.
      const bool bold = text.find("<b>") != std::string::npos;
      text = Removed(text, {"<b>", kWordJoiner});
      if (text.empty()) continue;
      const int format = c < source.formats.size() ? source.formats[c] : 0;
      target.AddText(columnRect(c, y), text,
                     Align(format) | controls::kDtVCenter | controls::kDtSingleLine, size, bold, 0);
    }
    y += rowHeight;
  }
  layout.pages = page;
  return layout;
}

std::vector<std::string> MultiLineCsvLines(const std::vector<std::string>& titles,
                                           const std::vector<std::vector<std::string>>& rows,
                                           const std::string& separator) {
  std::vector<std::string> lines;
  std::string header;
  for (size_t c = 0; c < titles.size(); ++c) {
    if (c > 0) header += separator;
    header += foundation::CsvCell(titles[c], separator);
  }
  lines.push_back(std::move(header));
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < titles.size(); ++c) {
      if (c > 0) line += separator;
      // Every line has a field per title, and a missing cell leaves its field empty. With three
      // titles and the separator ";" the cells "a\nb" and "<red>5" give "a b;5;".
      if (c < row.size()) {
        // The lines of a cell are joined with a blank, without the tags of
        // any line; the cell is then quoted when it holds the separator or
        // a quote.
        std::string cell =
            Removed(row[c], {"<b>", "<green>", "<red>", "<gray>", "<blue>", kWordJoiner});
        std::replace(cell.begin(), cell.end(), '\n', ' ');
        line += foundation::CsvCell(cell, separator);
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

platform::COLORREF MultiLineRowBack(const MultiLineColors& colors, int row, bool selected) {
  if (selected) return colors.selectionBack;
  return row % 2 == 0 ? colors.even : colors.odd;
}

std::vector<MultiLineTextLine> MultiLineCellLines(const std::string& text,
                                                  const MultiLineColors& colors, bool selected) {
  std::vector<MultiLineTextLine> lines;
  // Without this, Split would give one empty line for an empty cell.
  if (text.empty()) return lines;
  const std::vector<std::string> parts = Split(text, '\n');
  for (size_t k = 0; k < parts.size(); ++k) {
    MultiLineTextLine line;
    line.text = parts[k];
    line.smaller = k > 0;
    if (line.text.find("<b>") != std::string::npos) {
      line.bold = true;
      line.text = Removed(line.text, {"<b>"});
    }
    line.color = colors.text;
    const std::pair<const char*, platform::COLORREF> tags[] = {{"<green>", colors.green},
                                                               {"<red>", colors.red},
                                                               {"<blue>", colors.blue},
                                                               {"<gray>", colors.gray}};
    // The order of the array decides, not the place in the text: "<gray>a<red>" is gray.
    for (const auto& [tag, color] : tags) {
      if (line.text.find(tag) == std::string::npos) continue;
      line.text = Removed(line.text, {tag});
      line.color = color;
    }
    // Stands after the tag loop, so that the tags are still removed but their colours do not show
    // on the selection.
    if (selected) line.color = colors.selectionText;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace ui
