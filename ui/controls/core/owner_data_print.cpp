/*
 * Lays out a list table on A4 in tenths of a millimetre and emits it as text, line, box and
 * page-break items. The steps of ListPrinter build on each other: SetUp fixes the content area,
 * ChooseFontAndWidths the font size and column widths, ChooseRowHeight the row height and page
 * total, and PrintRows then emits the pages. The page total is needed before the first header is
 * written, so CountPages walks the same breaks as PrintRows, and the two must change together.
 */
#include "ui/controls/core/owner_data_print.h"

#include <algorithm>
#include <cstdint>

#include "data/option_cache.h"
#include "foundation/csv_cell.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"
#include "ui/controls/core/owner_data_metrics.h"

namespace ui {

using controls::PrintRect;

namespace {

namespace T {
using controls::kDtBottom;
using controls::kDtCenter;
using controls::kDtLeft;
using controls::kDtNoPrefix;
using controls::kDtRight;
using controls::kDtSingleLine;
using controls::kDtVCenter;
}  // namespace T
constexpr const char* kFace = "Arial";

unsigned AlignFlags(int format) {
  if (format == 1) return T::kDtRight;
  if (format == 2) return T::kDtCenter;
  return T::kDtLeft;
}

bool RemoveAll(std::string& text, std::string_view tag) {
  bool found = false;
  for (size_t pos = text.find(tag); pos != std::string::npos; pos = text.find(tag, pos)) {
    text.erase(pos, tag.size());
    found = true;
  }
  return found;
}

int64_t Sum(const std::vector<int>& widths) {
  int64_t sum = 0;
  for (int w : widths) sum += w;
  return sum;
}

// Serves one Run: the page number and the chosen sizes live in the fields and are not reset. It
// keeps references to the target, source and job, so all three must outlive it.
class ListPrinter {
 public:
  ListPrinter(controls::IPrintTarget& target, const OwnerDataPrintSource& source,
              const OwnerDataPrintJob& job)
      : t_(target), src_(source), job_(job) {}

  OwnerDataPrintLayout Run() {
    OwnerDataPrintLayout layout;
    const CListDataTable& table = *src_.table;
    // Without rows the target is not touched and the page count stays 0, even when totals are
    // attached.
    if (table.GetRowCount() == 0) return layout;
    SetUp();
    ChooseFontAndWidths();
    ChooseRowHeight();
    layout.fontSize = s_;
    layout.rowHeight = h_;
    layout.pageCount = pages_;
    layout.widths = widths_;
    layout.narrowed = narrowed_;
    PrintRows();
    return layout;
  }

 private:
  int Columns() const { return static_cast<int>(src_.titles.size()); }
  int Format(int c) const {
    return c < static_cast<int>(src_.formats.size()) ? src_.formats[static_cast<size_t>(c)] : 0;
  }
  int Measure(const std::string& text, int points, bool bold) {
    return t_.MeasureTextWidth(text, points, bold);
  }

  void SetUp() {
    page_ = job_.landscape ? PrintRect{0, 0, 2970, 2100} : PrintRect{0, 0, 2100, 2970};
    t_.SetPageRect(page_);
    // A text wider than its cell is cut at the cell's edge, in the PDF as on
    // paper and in the preview, so it never runs into the next column or
    // past the margin.
    t_.SetTextClipping(true);
    t_.SetFontName(kFace);
    content_ = page_;
    // With all four margins at 0 the content area is the full page. A margin of 20 mm moves its
    // edge by 200 units, and a negative one counts as 0.
    if (job_.marginLeft || job_.marginTop || job_.marginRight || job_.marginBottom) {
      // Margins in mm from the settings; each is kept within what the print
      // options take, so a damaged value cannot leave no room for the list.
      auto margin = [](int mm) { return 10 * std::clamp(mm, 0, data::kMaxPrintMarginMm); };
      content_.left += margin(job_.marginLeft);
      content_.top += margin(job_.marginTop);
      content_.right -= margin(job_.marginRight);
      content_.bottom -= margin(job_.marginBottom);
    }
    if (!src_.note.empty()) {
      // The note is tried at 10 and 9 points and takes 8 without a further check, so a very long
      // one can still be cut.
      noteSize_ = 10;
      if (Measure(src_.note, 10, false) > Width(content_)) {
        noteSize_ = Measure(src_.note, 9, false) > Width(content_) ? 8 : 9;
      }
      const int line = t_.EstimateTextBlock("0", noteSize_, false, content_.right - content_.left);
      // The note's rectangle needs the old bottom edge, so it is set before the content area gives
      // up these two lines.
      noteRect_ = {content_.left, content_.bottom - 2 * line, content_.right, content_.bottom};
      content_.bottom -= 2 * line;
    }
  }

  void MeasureWidths() {
    const CListDataTable& table = *src_.table;
    // The width of a "0" is the unit of padding: each column gets its widest text plus one unit on
    // either side.
    z_ = Measure("0", s_, false);
    widths_.assign(static_cast<size_t>(Columns()), 0);
    for (int c = 0; c < Columns(); ++c) {
      int w = Measure(src_.titles[static_cast<size_t>(c)], s_, true);
      for (int row = 0; row < table.GetRowCount(); ++row) {
        const std::string& cell = table.CellTextRef(row, c);
        // Cells are measured bold even if they print in regular weight, so bold rows are allowed
        // for.
        if (!cell.empty()) w = std::max(w, Measure(cell, s_, true));
      }
      if (src_.hasTotals && c < static_cast<int>(src_.totals.size())) {
        w = std::max(w, Measure(src_.totals[static_cast<size_t>(c)], s_, false));
      }
      widths_[static_cast<size_t>(c)] = w + 2 * z_;
    }
  }

  // Starts at 12 points, or at the minimum if that is larger, and measures all columns anew at
  // each smaller size until they fit. At the minimum size the loop ends with widths that may still
  // be too large, which the steps after it deal with.
  void ChooseFontAndWidths() {
    s_ = std::max(12, job_.minFontSize);
    for (;;) {
      MeasureWidths();
      if (Sum(widths_) > Width(content_) - z_ && s_ > job_.minFontSize) {
        --s_;
        continue;
      }
      break;
    }
    const int available = Width(content_) - z_;
    if (Sum(widths_) > available && job_.shrinkColumn >= 0 && job_.shrinkColumn < Columns()) {
      int& w = widths_[static_cast<size_t>(job_.shrinkColumn)];
      const int64_t excess = Sum(widths_) - available;
      // With widths 900, 700 and 500 and 2000 available, a shrink column of 700 gives up the
      // excess of 100 and keeps 600. If it is no wider than the excess, it falls back to its
      // title's width, and the sum may still be too large.
      if (w > excess) {
        w -= static_cast<int>(excess);
      } else {
        w = Measure(src_.titles[static_cast<size_t>(job_.shrinkColumn)], s_, false);
      }
      // Its longest texts are cut now: the other orientation shows more.
      narrowed_ = true;
    }
    const int64_t sum = Sum(widths_);
    if (sum <= available || sum <= 0) return;
    narrowed_ = true;
    // Last resort: the text columns give way, so dates and amounts are never
    // cut; only when they alone do not fit is every column scaled.
    int64_t fixedSum = 0;
    int64_t textSum = 0;
    int textColumns = 0;
    std::vector<bool> fixed(static_cast<size_t>(Columns()));
    for (int c = 0; c < Columns(); ++c) {
      fixed[static_cast<size_t>(c)] = IsUncuttableColumn(c);
      if (fixed[static_cast<size_t>(c)]) {
        fixedSum += widths_[static_cast<size_t>(c)];
      } else {
        textSum += widths_[static_cast<size_t>(c)];
        ++textColumns;
      }
    }
    const int64_t room = available - fixedSum;
    // Text columns share the room only if it averages at least four digit widths for each. With
    // 2000 available, 800 fixed and 1600 of text, the room is 1200, so a text column of 400
    // becomes 300. Division rounds down, so the sum stays within the available width.
    if (textColumns > 0 && room >= static_cast<int64_t>(textColumns) * 4 * z_) {
      for (int c = 0; c < Columns(); ++c) {
        int& w = widths_[static_cast<size_t>(c)];
        if (!fixed[static_cast<size_t>(c)]) w = static_cast<int>(w * room / textSum);
      }
      return;
    }
    for (int& w : widths_) w = static_cast<int>(static_cast<int64_t>(w) * available / sum);
  }

  // A column of right-aligned cells, or one whose every cell is a number or
  // a date, must keep its width: a cut date or amount misleads the reader.
  bool IsUncuttableColumn(int c) const {
    if (Format(c) == 1) return true;
    const CListDataTable& table = *src_.table;
    bool any = false;
    for (int row = 0; row < table.GetRowCount(); ++row) {
      std::string cell = table.CellTextRef(row, c);
      for (const char* tag : {"<b>", "<red>", "<gray>", "<green>"}) RemoveAll(cell, tag);
      // Empty cells neither qualify nor disqualify a column; one with nothing but empty cells can
      // be cut.
      if (cell.empty()) continue;
      if (!foundation::IsCsvNumber(cell) && !IsDateText(cell)) return false;
      any = true;
    }
    return any;
  }

  // "05.01.2024", "05.01.24", "2024-01-05".
  static bool IsDateText(const std::string& text) {
    if (text.size() < 8 || text.size() > 10) return false;
    int digits = 0;
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        ++digits;
      } else if (c != '.' && c != '-' && c != '/') {
        return false;
      }
    }
    return digits >= 6;
  }

  // Compares the pages needed at the roomy height hMax with those at the tight hMin and keeps hMax
  // unless hMin saves pages. If it does, the space left is spread over the rows. With a text line
  // of 40, 100 rows, a title height of 50, a content height of 2235 and no totals or header line,
  // hMax 60 takes 4 pages of 2000 and hMin 50 takes 3 pages of 1800. The spare 400 divided by 103
  // adds 3, so rows become 53 high.
  void ChooseRowHeight() {
    const int l = t_.EstimateTextBlock("0", s_, false, Width(content_));
    g_ = l / 8;
    const int hMax = l * 3 / 2;
    const int hMin = l * 5 / 4;
    titleHeight_ = t_.EstimateTextBlock(job_.title, 14, false, Width(content_));
    int tt = titleHeight_;
    if (!job_.headerLine.empty()) {
      e_ = t_.EstimateTextBlock(job_.headerLine, 12, false, Width(content_));
      tt += e_ * 3 / 2;
    }
    const int64_t r = src_.table->GetRowCount() + (src_.hasTotals ? 2 : 0);
    const int64_t height = Height(content_);
    const int64_t u1 = height - (tt + 3 * hMax + g_);
    const int64_t u2 = height - 3 * hMin - (tt + 3 * hMax + g_) - tt;
    auto total = [&](int64_t h) { return r * h + (src_.hasTotals ? g_ + 2 * h : 0); };
    const int64_t p1 = u1 > 0 ? total(hMax) / u1 + 1 : 1;
    const int64_t p2 = u2 > 0 ? total(hMin) / u2 + 1 : 1;
    if (u2 > 0 && p2 < p1) {
      h_ = static_cast<int>(std::min<int64_t>(hMax, hMin + (p2 * u2 - total(hMin)) / (r + 3)));
    } else {
      h_ = hMax;
    }
    // Rows never get lower than the text they carry.
    h_ = std::max(h_, hMin);
    // "Seite x von y" counts the pages the rows really take.
    pages_ = CountPages();
  }

  // Must give the same y as PageHeader: the three rows added are a blank one, the column titles
  // and another blank one.
  int RowsTop() const {
    int areaTop = content_.top;
    if (!job_.headerLine.empty()) areaTop = content_.top + e_ + e_ / 2;
    return areaTop + titleHeight_ + 3 * h_;
  }

  // A row whose first cell starts with "<line>", in upper or lower case, needs just g_ in the
  // page-break test; both callers still advance by the full h_.
  int RowNeed(int i) const {
    const CListDataTable& table = *src_.table;
    if (i < table.GetRowCount()) {
      const std::string& first = table.CellTextRef(i, 0);
      if (first.size() >= 6 &&
          platform::EqualsNoCase(std::string_view(first).substr(0, 6), "<line>")) {
        return g_;
      }
    }
    return h_;
  }

  int PrintedRows() const { return src_.table->GetRowCount() + (src_.hasTotals ? 2 : 0); }

  // The page breaks of PrintRows, without printing.
  int CountPages() const {
    int pages = 0;
    int y = content_.top;
    for (int i = 0; i < PrintedRows(); ++i) {
      // A row whose lower edge just touches the bottom of the content area already moves to the
      // next page; the first row opens page 1 in any case.
      if (i == 0 || y + RowNeed(i) >= content_.bottom) {
        ++pages;
        y = RowsTop();
      }
      y += h_;
    }
    return std::max(pages, 1);
  }

  void PageHeader(int& y) {
    SetTextColor(0x000000);
    int areaTop = content_.top;
    if (!job_.headerLine.empty()) {
      Text(job_.headerLine, {content_.left, content_.top, content_.right, content_.top + e_},
           T::kDtNoPrefix, 10, false);
      SetLineColor(job_.lineColor);
      Line(content_.left, content_.top + e_, content_.right, content_.top + e_);
      areaTop = content_.top + e_ + e_ / 2;
    }
    const int b = areaTop + titleHeight_;
    Text(job_.title, {content_.left, areaTop, content_.right, b}, T::kDtNoPrefix, 14, true);
    std::string pageText;
    foundation::FormatTranslatedString(pageText, 29000, page_number_, pages_);
    Text(pageText, {content_.left, content_.top, content_.right, b - 2},
         T::kDtRight | T::kDtBottom | T::kDtSingleLine, s_, false);
    t_.AddFilledRect({content_.left, b + h_, content_.right, b + 2 * h_ + 2}, 0xE6E6E6);
    int x = content_.left;
    for (int c = 0; c < Columns(); ++c) {
      const int w = widths_[static_cast<size_t>(c)];
      Text(src_.titles[static_cast<size_t>(c)], {x + z_, b + h_, x + w - z_, b + 2 * h_},
           AlignFlags(Format(c)) | T::kDtNoPrefix | T::kDtSingleLine | T::kDtVCenter, s_, true);
      x += w;
    }
    y = b + 3 * h_;
    if (!src_.note.empty()) {
      SetTextColor(0x1E1E1E);
      Text(src_.note, noteRect_, T::kDtNoPrefix | T::kDtSingleLine | T::kDtBottom, noteSize_,
           false);
    }
  }

  void PrintCells(int row, int kind, int y) {
    const CListDataTable& table = *src_.table;
    // The empty and totals rows lie past the table's rows, so they get flags of 0 instead of a
    // table lookup.
    const uint32_t flags = kind == 0 ? table.GetRowFlags(row) : 0;
    int x = content_.left;
    for (int c = 0; c < Columns(); ++c) {
      const int w = widths_[static_cast<size_t>(c)];
      std::string text;
      if (kind == 0) text = table.CellTextRef(row, c);
      if (kind == 2 && c < static_cast<int>(src_.totals.size())) {
        text = src_.totals[static_cast<size_t>(c)];
      }
      // In this column the first character is the icon count, not text; the printout drops it and
      // draws no icons.
      if (c == src_.iconCountColumn && !text.empty()) text.erase(0, 1);
      platform::COLORREF color = 0x000000;
      bool bold = (flags & kRowBold) != 0;
      const int index = static_cast<int>((flags & kRowColorMask) >> kRowColorShift);
      // A colour index on the row wins over tags in the cell, and then "<b>" is not looked at
      // either. Among the tags, red comes before gray and green, the order TakeColorTag uses.
      if (index != 0) {
        color = ListPaletteColor(index);
      } else if (src_.colorTags) {
        if (text.find("<red>") != std::string::npos) {
          color = 0x0000A4;
        } else if (text.find("<gray>") != std::string::npos) {
          color = 0x6E6E6E;
        } else if (text.find("<green>") != std::string::npos) {
          color = 0x209000;
        }
        if (text.find("<b>") != std::string::npos) bold = true;
      }
      // Tags are cut even when `colorTags` is off, so they are not printed as text.
      for (const char* tag : {"<b>", "<red>", "<gray>", "<green>"}) RemoveAll(text, tag);
      const int xi = (flags & kRowIndented) ? x + 3 * z_ : x;
      PrintRect rect{xi + z_, y, x + w, y + h_};
      if (Format(c) == 2) rect = {xi, y, x + w, y + h_};
      if (Format(c) == 1) rect = {xi, y, x + w - z_, y + h_};
      if (!text.empty()) {
        SetTextColor(color);
        Text(text, rect, AlignFlags(Format(c)) | T::kDtNoPrefix | T::kDtSingleLine | T::kDtVCenter,
             s_, bold);
      }
      x += w;
    }
  }

  void PrintRows() {
    const CListDataTable& table = *src_.table;
    t_.SetLineWidth(4);
    const int dataRows = table.GetRowCount();
    const int printed = PrintedRows();
    int y = content_.top;
    for (int i = 0; i < printed; ++i) {
      // With 5 data rows and totals attached, rows 0 to 4 are data, 5 is the empty row and 6 the
      // totals.
      const int kind = i < dataRows ? 0 : (i == dataRows ? 1 : 2);  // data, empty, totals
      if (i == 0 || y + RowNeed(i) >= content_.bottom) {
        if (i != 0) {
          t_.AddPageBreak();
          ++page_number_;
        }
        PageHeader(y);
      }
      if (kind == 0 && i < dataRows - 1) {
        SetLineColor(job_.lineColor);
        Line(content_.left, y + h_, content_.right, y + h_);
      } else if (kind == 1) {
        SetLineColor(Darker(job_.lineColor));
        Line(content_.left, y + h_, content_.right, y + h_);
      }
      PrintCells(i, kind, y);
      y += h_;
    }
  }

  // Lowers each colour byte by 80 and stops at 0, so 0xE6E6E6 becomes 0x969696.
  static platform::COLORREF Darker(platform::COLORREF c) {
    auto part = [&](int shift) {
      const int v = static_cast<int>((c >> shift) & 0xFF) - 80;
      return static_cast<platform::COLORREF>(std::max(v, 0)) << shift;
    };
    return part(0) | part(8) | part(16);
  }

  void Text(const std::string& text, const PrintRect& rect, unsigned flags, int points, bool bold) {
    t_.AddText(rect, text, flags, points, bold, textColor_);
  }
  void SetTextColor(platform::COLORREF color) { textColor_ = color; }
  void SetLineColor(platform::COLORREF color) { lineColor_ = color; }
  void Line(int x1, int y1, int x2, int y2) { t_.AddLine(x1, y1, x2, y2, lineColor_); }
  static int Width(const PrintRect& r) { return r.right - r.left; }
  static int Height(const PrintRect& r) { return r.bottom - r.top; }

  controls::IPrintTarget& t_;
  platform::COLORREF textColor_ = 0;
  platform::COLORREF lineColor_ = 0;
  const OwnerDataPrintSource& src_;
  const OwnerDataPrintJob& job_;
  PrintRect page_, content_, noteRect_;
  int noteSize_ = 10;
  // s_ is the font size in points, z_ the width of "0", g_ an eighth of a text line, h_ the row
  // height and e_ the height estimated for the header line.
  int s_ = 12, z_ = 0, g_ = 0, h_ = 0, e_ = 0, titleHeight_ = 0, pages_ = 1;
  int page_number_ = 1;
  bool narrowed_ = false;
  std::vector<int> widths_;
};

}  // namespace

OwnerDataPrintLayout PrintOwnerDataList(controls::IPrintTarget& target,
                                        const OwnerDataPrintSource& source,
                                        const OwnerDataPrintJob& job) {
  if (!source.table) return {};
  return ListPrinter(target, source, job).Run();
}

// ListPrinter reads the font minimum and line colour from its job, so a change here reaches a
// printout only through a caller that copies it there.
ListPrintSettings& GetListPrintSettings() {
  static ListPrintSettings settings;
  return settings;
}

platform::COLORREF PrintLineColorForIndex(int index) {
  switch (index) {
    case 1:
      return 0x7F7F7F;
    case 2:
      return 0x000000;
    case 3:
      return 0xE6B464;
    default:
      return 0xE6E6E6;
  }
}

}  // namespace ui
