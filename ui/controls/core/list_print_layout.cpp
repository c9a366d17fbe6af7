/*
 * Turns list rows into drawing calls on a print target, page by page, in tenths of a millimetre.
 * Run fixes the order: font size and column widths come first, since the text heights are measured
 * at that size, and the row height follows from those heights and a page estimate. The pages are
 * then counted with the final row height, because the page labels need the total before the first
 * row is drawn. PrintRows moves y_ down the page and calls for a new head when a row does not fit.
 * CountPages walks the same rows without drawing, so both must break pages by the same rule.
 */
#include "ui/controls/core/list_print_layout.h"

#include <algorithm>
#include <cstdint>

#include "foundation/text_lookup.h"
#include "ui/controls/core/list_cell_markup.h"

namespace controls {

namespace {

constexpr unsigned kIdPageLabel = 29000;  // "Seite %d von %d"
constexpr COLORREF kBlack = 0;
constexpr COLORREF kHeaderBand = 0xE6E6E6;

unsigned AlignOf(const std::vector<int>& formats, size_t column) {
  // The format is compared as a whole value, so one with further bits set, or a missing one,
  // counts as left.
  const int format = column < formats.size() ? formats[column] : kLvcfmtLeft;
  if (format == kLvcfmtRight) return kDtRight;
  if (format == kLvcfmtCenter) return kDtCenter;
  return kDtLeft;
}

int64_t Sum(const std::vector<int>& widths) {
  int64_t sum = 0;
  for (int w : widths) sum += w;
  return sum;
}

const std::string& CellOf(const std::vector<std::string>& cells, size_t column) {
  // Static, because the function returns a reference that must outlive the call when a row is
  // shorter than the titles.
  static const std::string kEmpty;
  return column < cells.size() ? cells[column] : kEmpty;
}

COLORREF PrintColor(CellColor color, COLORREF blue) {
  // A COLORREF keeps red in its low byte, so 0x000078 is a dark red and 0x008100 a green.
  switch (color) {
    case CellColor::kGreen:
      return 0x008100;
    case CellColor::kRed:
      return 0x000078;
    case CellColor::kGray:
      return 0x505050;
    case CellColor::kBlue:
      return blue;
    default:
      return kBlack;
  }
}

class Layout {
 public:
  Layout(IPrintTarget& target, const ListPrintSource& source, const ListPrintOptions& options)
      : doc_(target), src_(source), opt_(options), columns_(source.titles.size()) {}

  void Run(ListPrintResult& result) {
    SetUpPage();
    FitWidths();
    Measure();
    EstimatePages();
    // The labels name the pages the rows really take; the estimate above
    // only chooses the row height.
    pageCount_ = CountPages();
    PrintRows();
    result.fontSize = size_;
    result.widths = widths_;
    result.rowHeight = r_;
    result.pageCount = pageCount_;
    result.pagesMade = page_;
  }

 private:
  void SetUpPage() {
    const int width = opt_.landscape ? 2970 : 2100;
    const int height = opt_.landscape ? 2100 : 2970;
    content_ = {0, 0, width, height};
    if (opt_.marginLeft || opt_.marginTop || opt_.marginRight || opt_.marginBottom) {
      // Margins come in millimetres and the page is in tenths: 20 on all sides of a portrait page
      // leaves 200 to 1900 across, 1700 wide.
      content_ = {10 * opt_.marginLeft, 10 * opt_.marginTop, width - 10 * opt_.marginRight,
                  height - 10 * opt_.marginBottom};
    }
    doc_.SetPageRect({0, 0, width, height});
    doc_.SetTextClipping(true);
    doc_.SetFontName("Arial");
    doc_.SetLineColor(opt_.lineColor);
    doc_.SetLineWidth(4);
  }

  void ComputeWidths() {
    // The padding depends on the font size, so it is measured again whenever the widths are.
    d_ = doc_.MeasureTextWidth("0", size_, false);
    widths_.assign(columns_, 0);
    for (size_t c = 0; c < columns_; ++c) {
      int widest = doc_.MeasureTextWidth(src_.titles[c], size_, true);
      for (const auto& row : src_.rows) {
        const std::string& stored = CellOf(row, c);
        // A group heading runs across the whole page and must not widen its column.
        if (StartsWithTag(stored, "<group>")) continue;
        // A percentage cell prints as a bar without text, so ten X stand in for its width.
        const std::string text =
            StartsWithTag(stored, "<proz>") ? std::string(10, 'X') : StripListCellTags(stored);
        // Measured in bold, the wider case, because single cells may be printed bold.
        widest = std::max(widest, doc_.MeasureTextWidth(text, size_, true));
      }
      if (src_.hasPanel) {
        widest = std::max(widest, doc_.MeasureTextWidth(CellOf(src_.panelTexts, c), size_, false));
      }
      widths_[c] = widest + 2 * d_;
    }
  }

  void FitWidths() {
    size_ = std::max(12, opt_.minFontSize);
    ComputeWidths();
    // Each step measures all cells again, so a long list costs one full pass per size tried. A
    // minimum above 12 is the starting size itself, and the loop does not run.
    while (Sum(widths_) > ContentWidth() - d_ && size_ > opt_.minFontSize) {
      --size_;
      ComputeWidths();
    }
    const int64_t available = ContentWidth() - d_;
    int64_t sum = Sum(widths_);
    if (sum <= available) return;
    if (columns_ > 1) {
      const int64_t excess = sum - available;
      // With 1800 needed and 1700 available, a second column of 300 shrinks to 200. If the excess
      // is as wide as the column or wider, it falls back to the width of its title, and the
      // scaling below removes what is still too much.
      if (widths_[1] > excess) {
        widths_[1] -= static_cast<int>(excess);
      } else {
        widths_[1] = doc_.MeasureTextWidth(src_.titles[1], size_, false);
      }
    }
    sum = Sum(widths_);
    if (sum > available && sum > 0) {
      // The division truncates, so the total cannot exceed the available width: three columns of
      // 600 on 1700 become 566 each, 1698 together. A negative available width gives columns of 0.
      for (int& w : widths_)
        w = static_cast<int>(int64_t{w} * std::max<int64_t>(available, 0) / sum);
    }
  }

  void Measure() {
    const int width = ContentWidth();
    // Must run after FitWidths, as the height depends on the final font size. A text height of 40
    // gives separator rows of 5 and normal rows of 60.
    h_ = doc_.EstimateTextBlock("0", size_, false, width);
    g_ = h_ / 8;
    r_ = 3 * h_ / 2;
    titleHeight_ = doc_.EstimateTextBlock(opt_.title, 14, true, width);
    x_ = opt_.headerLine.empty() ? 0 : doc_.EstimateTextBlock(opt_.headerLine, 12, false, width);
    head_ = titleHeight_ + x_ + x_ / 2;
  }

  void EstimatePages() {
    // Compares the pages needed at the normal row height (1.5 text heights) with those at a
    // compact one (1.25). The compact height is taken when it saves a page.
    const int compact = 5 * h_ / 4;
    const int64_t fixed = head_ + 3 * r_ + g_;
    const int64_t available1 = ContentHeight() - fixed;
    const int64_t available2 = available1 - head_ - 3 * compact;
    int64_t sum1 = 0;
    int64_t sum2 = 0;
    int64_t fullRows = 0;
    for (const auto& row : src_.rows) {
      if (GetListRowKind(CellOf(row, 0)) == ListRowKind::kLine) {
        sum1 += g_;
        sum2 += g_;
      } else {
        sum1 += r_;
        sum2 += compact;
        ++fullRows;
      }
    }
    if (src_.hasPanel) {
      sum1 += g_ + 2 * r_;
      sum2 += g_ + 2 * compact;
      fullRows += 2;
    }
    // A sum that fills the page exactly counts as one page more, in line with the break test in
    // PrintRow, which also moves a row that would just touch the bottom.
    const int64_t pages1 = available1 > 0 ? sum1 / available1 + 1 : 1;
    const int64_t pages2 = available2 > 0 ? sum2 / available2 + 1 : 1;
    // The compact row height only helps when a compact page has room at all;
    // otherwise its formula would give a row height below the compact one.
    if (available2 > 0 && pages2 < pages1) {
      if (fullRows == 0) {
        r_ = compact;
      } else {
        // The room left on the compact pages is shared among the full rows and the three row
        // heights of a page head. With compact 50, 42 rows and 2250 available, one page has 150 to
        // spare, 150 / 45 adds 3, and rows become 53 high. The cap keeps them from growing past
        // the normal height.
        const int64_t grown = compact + (pages2 * available2 - sum2) / (fullRows + 3);
        r_ = static_cast<int>(std::min<int64_t>(grown, 3 * h_ / 2));
      }
      pageCount_ = static_cast<int>(pages2);
    } else {
      pageCount_ = static_cast<int>(pages1);
    }
  }

  void PageHead() {
    const unsigned plain = kDtNoPrefix;
    // Moves y_ from the top of the content to the first row, by head_ + 3 * r_ in total.
    // CountPages relies on exactly that distance, so a change to the steps here must be made there
    // too.
    y_ = content_.top;
    if (!opt_.headerLine.empty()) {
      doc_.AddText({content_.left, content_.top, content_.right, content_.top + x_},
                   opt_.headerLine, plain, 10, false, kBlack);
      y_ = content_.top + x_;
      doc_.AddLine(content_.left, y_, content_.right, y_, opt_.lineColor);
      y_ += x_ / 2;
    }
    doc_.AddText({content_.left, y_, content_.right, y_ + titleHeight_}, opt_.title, plain, 14,
                 true, kBlack);
    y_ += titleHeight_;
    std::string label;
    foundation::FormatTranslatedString(label, kIdPageLabel, page_, pageCount_);
    // The label's rectangle spans the whole head and is aligned to the bottom right, which puts
    // the page number level with the end of the title.
    doc_.AddText({content_.left, content_.top, content_.right, y_ - 2}, label,
                 kDtRight | kDtBottom | kDtSingleLine, size_, false, kBlack);
    y_ += r_;
    doc_.AddFilledRect({content_.left, y_, content_.right, y_ + r_ + 2}, kHeaderBand);
    int left = content_.left;
    for (size_t c = 0; c < columns_; ++c) {
      doc_.AddText({left + d_, y_, left + widths_[c] - d_, y_ + r_}, src_.titles[c],
                   AlignOf(src_.formats, c) | kDtNoPrefix | kDtSingleLine | kDtVCenter, size_, true,
                   kBlack);
      left += widths_[c];
    }
    y_ += 2 * r_;
  }

  void PrintRow(const std::vector<std::string>& cells, bool& first) {
    const ListRowKind kind = GetListRowKind(CellOf(cells, 0));
    const int height = kind == ListRowKind::kLine ? g_ : r_;
    // The first row gets a head without a page break before it. Later, a row that would reach the
    // bottom opens a new page, and page_ must be raised before PageHead because the label prints
    // it.
    if (first || y_ + height >= content_.bottom) {
      if (!first) {
        ++page_;
        doc_.AddPageBreak();
      }
      first = false;
      PageHead();
    }
    doc_.AddLine(content_.left, y_ + r_, content_.right, y_ + r_, opt_.lineColor);
    const unsigned line = kDtNoPrefix | kDtSingleLine | kDtVCenter;
    switch (kind) {
      case ListRowKind::kGroup:
        // Group and subgroup rows use the first cell alone, across the full width; their other
        // cells are not printed.
        doc_.AddFilledRect({content_.left + 1, y_ + 1, content_.right - 1, y_ + r_ - 1},
                           src_.groupBack);
        doc_.AddText({content_.left + 1 + d_, y_, content_.right, y_ + r_},
                     RowHeadingText(CellOf(cells, 0)), line, size_, true, src_.groupText);
        y_ += r_;
        return;
      case ListRowKind::kSubgroup:
        doc_.AddFilledRect({content_.left + 1, y_ + 1, content_.right - 2, y_ + r_ - 1}, 0xFFFFFF);
        doc_.AddText({content_.left + 1 + d_, y_, content_.right, y_ + r_},
                     RowHeadingText(CellOf(cells, 0)), line, size_, false, kBlack);
        y_ += r_;
        return;
      case ListRowKind::kLine:
        // A separator leaves y_ where it is; its height counts in the break test alone. CountPages
        // does the same.
        return;
      case ListRowKind::kNormal:
        break;
    }
    int left = content_.left;
    for (size_t c = 0; c < columns_; ++c) {
      PrintCellAt(ParsePrintCell(CellOf(cells, c)), c, left);
      left += widths_[c];
    }
    y_ += r_;
  }

  void PrintCellAt(const PrintCell& cell, size_t column, int left) {
    const COLORREF color = PrintColor(cell.color, src_.blue);
    PrintRect rect{left + d_, y_, left + widths_[column] - d_, y_ + r_};
    if (cell.indent) rect.left += 3 * d_;
    if (cell.percent) {
      const int width = rect.right - rect.left;
      // The bar keeps a sixth of the row free above and below: in a row 60 high it starts 10 down
      // and is 40 high.
      const int sixth = (rect.bottom - rect.top) / 6;
      const int length = PercentBarLength(cell.percentValue, width);
      doc_.AddFilledRect({rect.left, rect.top + sixth, rect.left + length, rect.bottom - sixth},
                         cell.percentValue >= 0 ? 0x64E032 : 0x5050E0);
      return;
    }
    const unsigned align = AlignOf(src_.formats, column);
    // Text may use the padding on the side away from its aligned edge, and centred text both
    // sides, so the middle stays in place.
    if (align == kDtLeft || align == kDtCenter) rect.right += d_;
    if (align == kDtRight || align == kDtCenter) rect.left -= d_;
    doc_.AddText(rect, cell.text, align | kDtNoPrefix | kDtSingleLine | kDtVCenter, size_,
                 cell.bold, color);
    if (cell.strike) {
      const int textWidth = doc_.MeasureTextWidth(cell.text, size_, cell.bold);
      const int middle = (rect.top + rect.bottom) / 2;
      doc_.AddLine(rect.left, middle, rect.left + std::min(rect.right - rect.left, textWidth),
                   middle, color);
    }
  }

  // The pages PrintRows makes: it breaks before a row that would reach the
  // bottom, and each page's rows start below its head.
  int CountPages() const {
    // Must equal the value y_ has after PageHead.
    const int rowsTop = content_.top + head_ + 3 * r_;
    int pages = 1;
    int y = 0;
    bool first = true;
    const auto row = [&](const std::string& firstCell) {
      const bool line = GetListRowKind(firstCell) == ListRowKind::kLine;
      // Same test as in PrintRow. With rows from 250, a height of 50 and a bottom of 2000, 34 rows
      // fit; the 35th would end exactly at 2000 and starts page two.
      if (first || y + (line ? g_ : r_) >= content_.bottom) {
        if (!first) ++pages;
        first = false;
        y = rowsTop;
      }
      if (!line) y += r_;
    };
    for (const auto& cells : src_.rows) row(CellOf(cells, 0));
    if (src_.hasPanel) {
      row("");
      row("<line>");
      row(CellOf(src_.panelTexts, 0));
    }
    return pages;
  }

  void PrintRows() {
    bool first = true;
    for (const auto& row : src_.rows) PrintRow(row, first);
    if (src_.hasPanel) {
      // The panel takes a blank row, a separator and the totals row. CountPages and EstimatePages
      // allow for the same three, so they have to change together.
      PrintRow({}, first);
      PrintRow({"<line>"}, first);
      PrintRow(src_.panelTexts, first);
    }
  }

  int ContentWidth() const { return content_.right - content_.left; }
  int ContentHeight() const { return content_.bottom - content_.top; }

  // The three references are not copied, so the arguments must outlive the layout.
  IPrintTarget& doc_;
  const ListPrintSource& src_;
  const ListPrintOptions& opt_;
  size_t columns_;
  PrintRect content_;
  std::vector<int> widths_;
  int size_ = 12;
  // Width of a "0" at size_, used as padding inside the cells.
  int d_ = 0;
  int h_ = 0;
  // Height of a separator row, an eighth of the text height.
  int g_ = 0;
  // Height of a normal row; EstimatePages may lower it, and it stays fixed from CountPages on.
  int r_ = 0;
  int titleHeight_ = 0;
  int x_ = 0;
  // Height of the title, the header line and the gap below that line, without the column title
  // band.
  int head_ = 0;
  int pageCount_ = 1;
  int page_ = 1;
  int y_ = 0;
};

}  // namespace

bool PrintListRows(IPrintTarget& target, const ListPrintSource& source,
                   const ListPrintOptions& options, ListPrintResult* result) {
  // A totals panel alone is not printed: without rows, neither the target nor the result is
  // touched.
  if (source.rows.empty()) return false;
  ListPrintResult local;
  Layout(target, source, options).Run(result ? *result : local);
  return true;
}

}  // namespace controls
