/*
 * Turns tagged, tab-separated lines into column widths, line heights and cell boxes, and writes
 * them as items to a print document. ComputeReportLayout runs first over all lines;
 * LayoutReportLine then places one line's cells within those widths, for the screen control and
 * PrintLine alike. Nothing is kept between calls. Lengths are in the unit of the metrics passed
 * in: pixels on screen, tenths of a millimetre in print.
 */
#include "evaluations/report_ctrl_layout.h"

#include <algorithm>

#include "printing/core/print_document.h"

namespace evaluations {
namespace {

constexpr int kScreenMargin = 6;
constexpr int kPrintMargin = 2;
constexpr COLORREF kPrintRuleColor = 0x464646;
constexpr int kPrintRuleWidth = 3;

// Removes the first `tag` of `text`; true when there was one.
bool TakeTag(std::string& text, const char* tag) {
  const size_t at = text.find(tag);
  if (at == std::string::npos) return false;
  text.erase(at, std::char_traits<char>::length(tag));
  return true;
}

// Counts the bytes that do not continue a UTF-8 sequence, so a two-byte umlaut is one character.
int CodePoints(const std::string& text) {
  int count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

int LengthWithoutTags(std::string text) {
  for (const char* tag :
       {"<h1>", "<b>", "<red>", "<blue>", "<green>", "<gray>", "<2>", "<small>", "<fill>"}) {
    TakeTag(text, tag);
  }
  return CodePoints(text);
}

}  // namespace

std::vector<std::string> SplitReportCells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return cells;
}

// The order of the tests settles conflicts: h1 wins over small, and a solid rule over a dotted
// one. With base size 100, h1 gives 120 and small 80.
ReportCell ParseReportCell(const std::string& cell, int baseSize, bool lastColumn) {
  ReportCell out;
  std::string text = cell;
  out.size = baseSize;
  if (TakeTag(text, "<h1>")) {
    out.big = true;
    out.size = baseSize + 20;
  }
  if (TakeTag(text, "<small>") && !out.big) out.size = baseSize - 20;
  out.bold = TakeTag(text, "<b>");
  static const struct {
    const char* tag;
    COLORREF color;
  } kColors[] = {
      {"<red>", 0x0000C0}, {"<blue>", 0x993300}, {"<green>", 0x148200}, {"<gray>", 0x464646}};
  for (const auto& entry : kColors) {
    // TakeTag stands first so that each colour tag leaves the text even when a colour is already
    // set. Table order decides, not text order: blue followed by red comes out red.
    if (TakeTag(text, entry.tag) && !out.hasColor) {
      out.hasColor = true;
      out.color = entry.color;
    }
  }
  out.span = TakeTag(text, "<2>") && !lastColumn;
  if (TakeTag(text, "<line>")) out.rule = kRuleSolid;
  if (TakeTag(text, "<dotted>") && out.rule == kRuleNone) out.rule = kRuleDotted;
  out.fill = TakeTag(text, "<fill>");
  out.text = out.rule == kRuleNone ? text : std::string();
  return out;
}

// Counts widths in characters, then scales them by charWidth. There is one width per column of the
// line with the most cells; the result is the sum of the heights, 0 without lines.
int ComputeReportLayout(const ReportLayoutInput& input, const ReportMetrics& metrics, int available,
                        bool print, std::vector<int>& widths, std::vector<int>& heights) {
  widths.clear();
  heights.clear();
  if (!input.lines || input.lines->empty()) return 0;
  std::vector<int> counts;
  int singleMax = 10;
  int total = 0;
  for (const std::string& line : *input.lines) {
    // A line of nothing but empty, rule or fill cells stays only a gap high.
    int height = metrics.gap;
    const std::vector<std::string> cells = SplitReportCells(line);
    if (counts.size() < cells.size()) counts.resize(cells.size(), 1);
    for (size_t c = 0; c < cells.size(); ++c) {
      const std::string& cell = cells[c];
      if (cell.empty() || cell == "<line>" || cell == "<dotted>" || cell == "<fill>") continue;
      height = std::max(height, metrics.normalHeight);
      if (cell.find("<h1>") != std::string::npos) height = std::max(height, metrics.bigHeight);
      // A lone cell gets the full width in LayoutReportLine, so it counts only in a report of one
      // column. Other cells count unless the next one is empty, since their text may then run on
      // over it.
      if (cells.size() == 1) {
        singleMax = std::max(singleMax, CodePoints(cell));
      } else if (c + 1 == cells.size() || !cells[c + 1].empty()) {
        counts[c] = std::max(counts[c], LengthWithoutTags(cell));
      }
    }
    heights.push_back(height);
    total += height;
  }
  for (size_t c = 0; c < counts.size(); ++c) {
    // Room for the pad that keeps right-aligned text off the edge.
    if (c < input.alignments.size() && input.alignments[c] == 2) counts[c] += 2;
  }
  if (counts.size() == 1) counts[0] = singleMax;
  const int cw = std::max(metrics.charWidth, 1);
  const int margin = print ? kPrintMargin : kScreenMargin;
  int sum = 0;
  for (int count : counts) {
    // A column of 8 characters at charWidth 7 becomes (8 + 6) * 7 = 98 on screen and (8 + 2) * 7 =
    // 70 in print.
    widths.push_back((count + margin) * cw);
    sum += widths.back();
  }
  const int columns = static_cast<int>(widths.size());
  const bool hasStretch = input.stretchColumn >= 0 && input.stretchColumn < columns;
  int excess = sum - available;
  // Takes as much of the excess from one column as its floor allows: width 98, excess 30 and floor
  // 63 leave 68 and no excess.
  auto shrink = [&](int c, int floor) {
    if (excess <= 0) return;
    const int reduced = std::max(widths[c] - excess, floor);
    if (reduced < widths[c]) {
      excess -= widths[c] - reduced;
      widths[c] = reduced;
    }
  };
  // Works in passes until the excess is gone: columns of up to 3 characters go down to one, then
  // margins to one character, then the stretch column and at last the others to 10. Columns
  // further left pay first. The sum may still exceed available.
  if (excess > 0) {
    for (int c = 0; c < columns; ++c)
      if (counts[c] <= 3) shrink(c, cw);
    for (int c = 0; c < columns; ++c) shrink(c, (counts[c] + 1) * cw);
    if (hasStretch) shrink(input.stretchColumn, 10 * cw);
    for (int c = 0; c < columns; ++c) shrink(c, 10 * cw);
  }
  if (!print && hasStretch) {
    // On screen 800 available at 75 percent is 600, so a sum of 450 adds 150 to the stretch
    // column. The 64-bit product avoids overflow.
    const int64_t fill = static_cast<int64_t>(available) * input.minFillPercent / 100;
    if (sum < fill) widths[input.stretchColumn] += static_cast<int>(fill - sum);
  }
  return total;
}

std::vector<ReportCellBox> LayoutReportLine(const std::string& line, const std::vector<int>& widths,
                                            const std::vector<int>& alignments, int baseSize,
                                            int left,
                                            const std::function<int(const ReportCell&)>& rightPad) {
  std::vector<ReportCellBox> boxes;
  if (line.empty()) return boxes;
  const std::vector<std::string> cells = SplitReportCells(line);
  int total = 0;
  for (int width : widths) total += width;
  int x = left;
  for (size_t c = 0; c < cells.size(); ++c) {
    const bool last = c + 1 >= widths.size();
    ReportCellBox box;
    box.cell = ParseReportCell(cells[c], baseSize, last);
    box.align = c < alignments.size() ? alignments[c] : 0;
    const int width = c < widths.size() ? widths[c] : 0;
    box.left = x;
    box.right = cells.size() == 1 ? left + total : x + width;
    // A spanning cell is centred over two columns; x still advances by one, so the next cell keeps
    // its own box.
    if (box.cell.span && c + 1 < widths.size()) {
      box.right += widths[c + 1];
      box.align = 1;
    }
    box.textLeft = box.left;
    box.textRight = box.right;
    // A right-aligned text ends before the edge and may run left over an
    // empty cell before it; a left-aligned text runs on over the empty
    // cells after it, which did not widen its column; a centred text stays
    // in its column (a rate centred after an empty amount is the rate
    // column's).
    if (box.align == 2) {
      box.textRight -= rightPad(box.cell);
      if (c > 0 && cells[c - 1].empty() && c - 1 < widths.size()) box.textLeft -= widths[c - 1];
    } else if (box.align == 0 && cells.size() > 1) {
      // With left 0, widths 50, 60, 70 and text in the first cell alone, the text may use 180
      // while box.right, used for fills and rules, stays at 50.
      for (size_t next = c + 1;
           next < widths.size() && (next >= cells.size() || cells[next].empty()); ++next) {
        box.textRight += widths[next];
      }
    }
    boxes.push_back(box);
    x += width;
  }
  return boxes;
}

// Follows the formulas of LayoutForScreen with print measurements from a scratch document; size
// 100 is measured as 10 point and, for headings, 12.
ReportMetrics PrintReportMetrics(int size) {
  printing::CPrintDocument measure;
  ReportMetrics metrics;
  const printing::PrintSize big = measure.GetAverageCharWidth((size + 20) / 10);
  const printing::PrintSize normal = measure.GetAverageCharWidth(size / 10);
  metrics.gap = big.cy / 3;
  metrics.normalHeight = normal.cy + metrics.gap;
  metrics.bigHeight = big.cy + metrics.gap / 2 + metrics.gap;
  metrics.charWidth = std::max(normal.cx, 1);
  return metrics;
}

namespace {

void PrintLine(const ReportPrintInput& report, size_t index, const std::vector<int>& widths,
               printing::CPrintDocument& document, int left, int top, int bottom) {
  const std::string& line = report.lines[index];
  int total = 0;
  for (int width : widths) total += width;
  const uint32_t background = index < report.backgrounds.size() ? report.backgrounds[index] : 1;
  // Copies pen width and visibility from the document's current state, so m_nLineWidth has to be
  // set before a rule item is made.
  auto newItem = [&document](int kind) -> printing::CPrintItem& {
    printing::CPrintItem& item = document.NewItem();
    item.m_nKind = kind;
    item.m_nPenWidth = document.m_nLineWidth;
    item.m_nVisibility = document.m_nVisibility;
    return item;
  };
  if (background != 1 && !line.empty()) {
    printing::CPrintItem& item = newItem(printing::kItemFill);
    item.m_rect = {left, top, left + total, bottom};
    item.m_crColor = background;
  }
  const auto boxes = LayoutReportLine(line, widths, report.alignments, report.fontSize, left,
                                      [&document](const ReportCell& cell) {
                                        return document.GetAverageCharWidth(cell.size / 10).cx;
                                      });
  for (const ReportCellBox& box : boxes) {
    document.m_crText = box.cell.hasColor ? box.cell.color : 0x1E1E1E;
    if (box.cell.rule != kRuleNone) {
      document.m_crLine = kPrintRuleColor;
      document.m_nLineWidth = kPrintRuleWidth;
      const int cw = document.GetAverageCharWidth(box.cell.size / 10).cx;
      const int y = (top + bottom) / 2;
      printing::CPrintItem& item = newItem(printing::kItemLine);
      item.m_rect = {box.left + cw / 2, y, box.right - cw / 2, y};
      item.m_crColor = document.m_crLine;
      continue;
    }
    if (box.cell.text.empty()) continue;
    document.m_strFont = report.fontName;
    const unsigned align = box.align == 2   ? printing::kDtRight
                           : box.align == 1 ? printing::kDtCenter
                                            : 0u;
    document.AddText(box.cell.text, {box.textLeft, top, box.textRight, bottom},
                     align | printing::kDtSingleLine | printing::kDtVCenter, box.cell.size / 10,
                     box.cell.bold ? 1 : 0);
  }
}

}  // namespace

void LayoutReportPrintPages(const ReportPrintInput& source, printing::CPrintDocument& document,
                            bool landscape, const std::string& title, const std::string& headerLine,
                            int leftMm, int topMm, int rightMm, int bottomMm) {
  // A4 in tenths of a millimetre: a 20 mm margin on each side in portrait gives 200 to 1900, 1700
  // wide.
  const int pageWidth = landscape ? 2970 : 2100;
  const int pageHeight = landscape ? 2100 : 2970;
  document.m_rcPage = {0, 0, pageWidth, pageHeight};
  const int left = leftMm * 10;
  const int top = topMm * 10;
  const int right = pageWidth - rightMm * 10;
  const int bottom = pageHeight - bottomMm * 10;

  // Works on a copy, so header and title become ordinary lines, measured and broken like the rest
  // and printed once at the start.
  ReportPrintInput report = source;
  if (!title.empty() || !headerLine.empty()) {
    std::vector<std::string> lines;
    if (!headerLine.empty()) {
      lines = {headerLine, "<line>", ""};
    }
    if (!title.empty()) {
      size_t start = 0;
      for (;;) {
        const size_t end = title.find('\n', start);
        lines.push_back(
            title.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
      lines.push_back("");
    }
    // The added lines need matching backgrounds, or those of the report would shift to other
    // lines.
    std::vector<uint32_t> backgrounds(lines.size(), 1);
    lines.insert(lines.end(), source.lines.begin(), source.lines.end());
    backgrounds.insert(backgrounds.end(), source.backgrounds.begin(), source.backgrounds.end());
    report.lines = std::move(lines);
    report.backgrounds = std::move(backgrounds);
  }

  ReportLayoutInput input;
  input.lines = &report.lines;
  input.alignments = report.alignments;
  input.stretchColumn = report.stretchColumn;
  input.minFillPercent = report.minFillPercent;
  std::vector<int> widths;
  std::vector<int> heights;
  ComputeReportLayout(input, PrintReportMetrics(report.fontSize), right - left, true, widths,
                      heights);
  int y = top;
  for (size_t i = 0; i < report.lines.size(); ++i) {
    // A line that would cross the bottom margin moves to a new page: at bottom 2770, y 2750 plus
    // height 40 breaks. The test y > top keeps a line taller than the page from leaving an empty
    // page before it.
    if (y + heights[i] > bottom && y > top) {
      document.NewItem().m_nKind = printing::kItemPageBreak;
      y = top;
    }
    PrintLine(report, i, widths, document, left, y, y + heights[i]);
    y += heights[i];
  }
}

}  // namespace evaluations
