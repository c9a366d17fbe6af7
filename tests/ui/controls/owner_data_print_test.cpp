/*
 * Prints small in-memory lists into a target that only records, then checks the returned layout
 * and the recorded items against each other and against fixed numbers. Text widths come from a
 * simple formula instead of real fonts, so font sizes, column widths and page breaks can be
 * calculated exactly. The list fixture fills a table and the print source that points to it, the
 * job carries the settings, and the printer sends its output to the target in print order.
 * Changing the measuring formula shifts nearly all expected numbers.
 */
#include "ui/controls/core/owner_data_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ui {
namespace {

using controls::PrintRect;

// Records every item and measures texts simply: a character is `points`
// wide (bold 10 % wider) and a line 4 × `points` high.
class RecordingTarget : public controls::IPrintTarget {
 public:
  struct Item {
    // A line stores its two end points in rect, so for kind 1 the rect need not have a positive
    // width or height.
    int kind = 0;  // 1 line, 3 box, 7 page break, 8 text
    std::string text;
    PrintRect rect;
    unsigned flags = 0;
    int points = 0;
    bool bold = false;
    platform::COLORREF color = 0;
    int lineWidth = 0;
  };

  void SetPageRect(const PrintRect& rect) override { page = rect; }
  void SetTextClipping(bool on) override { clipping = on; }
  void SetFontName(const std::string& face) override { font = face; }
  void SetLineColor(platform::COLORREF) override {}
  void SetLineWidth(int w) override { lineWidth = w; }
  int MeasureTextWidth(const std::string& text, int points, bool bold) override {
    // Integer arithmetic cuts fractions: 11 bold characters at 12 points give 132 * 11 / 10 = 145.
    // The expected column widths below depend on this rounding.
    const int width = static_cast<int>(text.size()) * points;
    return bold ? width * 11 / 10 : width;
  }
  // The height ignores text length and width, so a block counts as one line however long it is: 48
  // at 12 points.
  int EstimateTextBlock(const std::string&, int points, bool, int) override { return 4 * points; }
  void AddText(const PrintRect& rect, const std::string& text, unsigned flags, int points,
               bool bold, platform::COLORREF color) override {
    items.push_back({8, text, rect, flags, points, bold, color, 0});
  }
  void AddLine(int x1, int y1, int x2, int y2, platform::COLORREF color) override {
    // Takes the width from the last SetLineWidth call, so the printer has to set it before the
    // line it is meant for.
    items.push_back({1, "", {x1, y1, x2, y2}, 0, 0, false, color, lineWidth});
  }
  void AddFilledRect(const PrintRect& rect, platform::COLORREF color) override {
    items.push_back({3, "", rect, 0, 0, false, color, 0});
  }
  void AddPageBreak() override { items.push_back({7, "", {}, 0, 0, false, 0, 0}); }

  // The pointers lead into items and become invalid when another item is added, so call this after
  // printing has finished.
  std::vector<const Item*> Texts(const std::string& text) const {
    std::vector<const Item*> out;
    for (const Item& item : items) {
      if (item.kind == 8 && item.text == text) out.push_back(&item);
    }
    return out;
  }
  int Count(int kind) const {
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [&](const Item& i) { return i.kind == kind; }));
  }

  PrintRect page;
  std::string font;
  bool clipping = false;
  int lineWidth = 0;
  std::vector<Item> items;
};

// The source points at the table inside the same object. A copied or moved List would still refer
// to the old table, so use it in place and keep it alive while printing.
struct List {
  CListDataTable table;
  OwnerDataPrintSource source;
  explicit List(std::vector<std::string> titles) {
    source.titles = titles;
    // Gives each title a format entry and a table column, so titles, formats and columns keep the
    // same count.
    source.formats.assign(titles.size(), 0);
    for (size_t i = 0; i < titles.size(); ++i) table.AddColumn();
    source.table = &table;
  }
  // Needs at least one cell, because the first creates the row and the rest are set afterwards by
  // the returned index.
  void Row(std::vector<std::string> cells, uint32_t flags = 0) {
    const int row = table.AddRow(cells[0].c_str(), -1, 0, 0, -1);
    for (size_t c = 1; c < cells.size(); ++c)
      table.SetCellText(row, static_cast<int>(c), cells[c].c_str());
    table.SetRowFlags(row, flags);
  }
};

TEST(OwnerDataPrint, EmptyListAddsNothing) {
  List list({"A"});
  RecordingTarget target;
  // Even the column title is left out when there are no rows.
  PrintOwnerDataList(target, list.source, {});
  EXPECT_TRUE(target.items.empty());
}

TEST(OwnerDataPrint, FontSizeIsTheLargestThatFits) {
  struct Case {
    int cellLength, minFont, expected;
  };
  // Widths are measured in bold plus one character on each side. 200 characters need 2200 + 20 at
  // 10 points, too much for a page of 2100, but 1980 + 18 at 9. Short texts stop at 12, a higher
  // minimum overrides that, and 400 characters stay at the minimum although they do not fit.
  const Case cases[] = {{10, 8, 12}, {10, 14, 14}, {200, 8, 9}, {400, 8, 8}};
  for (const Case& c : cases) {
    List list({"T"});
    list.Row({std::string(static_cast<size_t>(c.cellLength), 'x')});
    RecordingTarget target;
    OwnerDataPrintJob job;
    job.minFontSize = c.minFont;
    EXPECT_EQ(PrintOwnerDataList(target, list.source, job).fontSize, c.expected)
        << c.cellLength << "/" << c.minFont;
  }
}

TEST(OwnerDataPrint, ShrinkColumnTakesTheExcessOrFallsBackToItsTitle) {
  struct Case {
    int len0, len1, shrink;
    std::vector<int> widths;
  };
  // At 12 points 100 characters take 1320 + 24 = 1344 and 70 take 948, together 2292. The page
  // offers 2100 - 12 = 2088, hence the excess of 204. Scaling multiplies by 2088 / 2292 and cuts
  // fractions: 1224 and 863. In the third row the excess is more than the 156 of column 1, so it
  // drops to 24 and both are scaled by 2088 / 2160.
  const Case cases[] = {
      {100, 70, 0, {1140, 948}},  // excess 204 off column 0
      {100, 70, 1, {1344, 744}},
      {160, 10, 1, {2064, 23}},    // title width 24, then all scaled
      {100, 70, -1, {1224, 863}},  // no shrink column: scaled
  };
  for (const Case& c : cases) {
    List list({"A", "Bt"});
    list.Row({std::string(static_cast<size_t>(c.len0), 'x'),
              std::string(static_cast<size_t>(c.len1), 'y')});
    RecordingTarget target;
    OwnerDataPrintJob job;
    job.minFontSize = 12;
    job.shrinkColumn = c.shrink;
    EXPECT_EQ(PrintOwnerDataList(target, list.source, job).widths, c.widths)
        << c.len0 << "/" << c.len1 << "/" << c.shrink;
  }
}

// A long text ran past its column and off the page in the PDF: the list
// printer never switched text clipping on, which only screen and paper did
// by themselves.
TEST(OwnerDataPrint, TextsAreClippedAtTheirCells) {
  List list({"Text"});
  list.Row({std::string(400, 'x')});
  RecordingTarget target;
  PrintOwnerDataList(target, list.source, {});
  // Looks at the state left after printing, so switching clipping off again at the end would fail
  // too.
  EXPECT_TRUE(target.clipping);
}

// The cash book printed upright with its text column cut, as only columns
// other than the flexible one counted as cut: a flexible column that gives
// way asks for the other orientation too.
TEST(OwnerDataPrint, AFlexibleColumnThatGivesWayAsksForTheOtherOrientation) {
  struct Case {
    int textLength;
    bool narrowed;
  } cases[] = {{20, false}, {160, true}};
  // The date takes 156. With 20 characters the text needs 288 and fits easily; with 160 it needs
  // 2136, which is 204 more than the page has left.
  for (const Case& c : cases) {
    List list({"Datum", "Text"});
    list.Row({"05.01.2024", std::string(static_cast<size_t>(c.textLength), 't')});
    RecordingTarget target;
    OwnerDataPrintJob job;
    job.minFontSize = 12;
    job.shrinkColumn = 1;
    EXPECT_EQ(PrintOwnerDataList(target, list.source, job).narrowed, c.narrowed) << c.textLength;
  }
}

TEST(OwnerDataPrint, RowHeightBetweenFiveQuartersAndThreeHalvesOfALine) {
  struct Case {
    int rows, height, pages;
  };
  // A line is 48 high at 12 points, so rows range from 60 to 72. 40 rows are tightened to 61 to
  // stay on one page. 100 rows would need 6000 even at 60, more than a page, so they keep the full
  // 72.
  const Case cases[] = {{10, 72, 1}, {40, 61, 1}, {100, 72, 3}};
  for (const Case& c : cases) {
    List list({"A"});
    for (int i = 0; i < c.rows; ++i) list.Row({"x"});
    RecordingTarget target;
    const OwnerDataPrintLayout layout = PrintOwnerDataList(target, list.source, {});
    EXPECT_EQ(layout.rowHeight, c.height) << c.rows;
    EXPECT_EQ(layout.pageCount, c.pages) << c.rows;
    // Breaks stand between pages only, so there is one fewer than pages.
    EXPECT_EQ(target.Count(7), c.pages - 1) << c.rows;
  }
}

// The last-resort scaling once cut "05.01.2024" and "-1000000,00" at the
// column edge: now the text column gives way and numbers keep their width.
TEST(OwnerDataPrint, DatesAndAmountsAreNeverCutTheTextColumnGivesWay) {
  List list({"Datum", "Text", "Betrag"});
  list.source.formats = {0, 0, 1};
  list.Row({"05.01.2024", std::string(180, 't'), "-1000000,00"});
  list.Row({"31.12.2024", "kurz", "5,00"});
  RecordingTarget target;
  OwnerDataPrintJob job;
  // No shrink column is named here, so the printer itself has to pick the text column as the one
  // that gives way.
  job.minFontSize = 12;
  const OwnerDataPrintLayout layout = PrintOwnerDataList(target, list.source, job);
  ASSERT_EQ(layout.widths.size(), 3u);
  const int zero = 12;
  // The bounds are the full bold widths with padding, 156 for the date and 169 for the amount. The
  // text alone would need 2400, so it cannot keep its width within 2088.
  EXPECT_GE(layout.widths[0], 10 * 12 * 11 / 10 + 2 * zero);
  EXPECT_GE(layout.widths[2], 11 * 12 * 11 / 10 + 2 * zero);
  EXPECT_LE(layout.widths[0] + layout.widths[1] + layout.widths[2], 2100 - zero);
  EXPECT_LT(layout.widths[1], 180 * 12);
  EXPECT_TRUE(layout.narrowed);
  List fitting({"Datum", "Text"});
  fitting.Row({"05.01.2024", "kurz"});
  EXPECT_FALSE(PrintOwnerDataList(target, fitting.source, job).narrowed);
}

// "Seite x von y" promised more or fewer pages than were printed when
// separator rows or the totals changed the breaks.
TEST(OwnerDataPrint, PageCountIsThePagesReallyPrinted) {
  // Going through each length up to 400 lets the page end fall on ordinary rows, separators and
  // totals in turn. A single length could pass by luck.
  for (int rows = 1; rows <= 400; ++rows) {
    List list({"A", "B"});
    for (int i = 0; i < rows; ++i) list.Row({i % 3 == 2 ? "<line>" : "x", "1,00"});
    list.source.hasTotals = true;
    list.source.totals = {"Summe", "9,00"};
    RecordingTarget target;
    OwnerDataPrintJob job;
    job.headerLine = "Firma";
    const OwnerDataPrintLayout layout = PrintOwnerDataList(target, list.source, job);
    EXPECT_EQ(layout.pageCount, target.Count(7) + 1) << rows;
    const std::string last =
        "Seite " + std::to_string(layout.pageCount) + " von " + std::to_string(layout.pageCount);
    // The total is already part of the text on the first page, so it has to be right before the
    // later pages are printed.
    EXPECT_EQ(target.Texts(last).size(), 1u) << rows;
  }
}

TEST(OwnerDataPrint, DamagedMarginsAreKeptInRangeAndRowsKeepTheirHeight) {
  List list({"A"});
  for (int i = 0; i < 30; ++i) list.Row({"x"});
  RecordingTarget target;
  OwnerDataPrintJob job;
  // The side margins would leave only 300 of 2100, the top one is negative and the bottom one
  // takes most of the 2970 height. Rows must still get at least five quarters of a line.
  job.marginLeft = 900;
  job.marginRight = 900;
  job.marginTop = -40;
  job.marginBottom = 2000;
  const OwnerDataPrintLayout layout = PrintOwnerDataList(target, list.source, job);
  EXPECT_GE(layout.rowHeight, 4 * layout.fontSize * 5 / 4);
  for (const auto& item : target.items) {
    if (item.kind != 8) continue;
    EXPECT_GT(item.rect.right, item.rect.left) << item.text;
    EXPECT_GE(item.rect.top, 0) << item.text;
  }
}

TEST(OwnerDataPrint, EveryPageRepeatsTheHeader) {
  List list({"Datum", "Betrag"});
  list.source.formats = {0, 1};
  // One tagged cell among plain ones shows that the tag is removed from the text, that it colours
  // its own cell, and that the headers of all three pages stay black.
  for (int i = 0; i < 100; ++i) list.Row({"01.01.2024", i == 36 ? "<red>-5,00" : "5,00"});
  list.source.colorTags = true;
  RecordingTarget target;
  OwnerDataPrintJob job;
  job.title = "Kassenbuch";
  job.headerLine = "Firma";
  PrintOwnerDataList(target, list.source, job);
  EXPECT_EQ(target.page.right, 2100);
  EXPECT_EQ(target.font, "Arial");
  for (const char* text : {"Firma", "Kassenbuch", "Datum", "Betrag"}) {
    const auto found = target.Texts(text);
    // ASSERT ends the test here, as the indexed accesses below would otherwise read past an empty
    // result.
    ASSERT_EQ(found.size(), 3u) << text;
    for (const auto* item : found) EXPECT_EQ(item->color, 0u) << text;
  }
  ASSERT_EQ(target.Texts("Seite 2 von 3").size(), 1u);
  EXPECT_EQ(target.Texts("Seite 2 von 3")[0]->flags, 0x2u | 0x8u | 0x20u);
  EXPECT_EQ(target.Texts("-5,00").at(0)->color, 0x0000A4u);
  EXPECT_EQ(target.Texts("Betrag")[0]->flags & 0x3u, 0x2u);
  // A break at the very start would put an empty page in front.
  EXPECT_NE(target.items.front().kind, 7);
}

TEST(OwnerDataPrint, RowFlagsColoursAndIndent) {
  List list({"A", "B"});
  list.source.iconCountColumn = 1;
  list.Row({"purple", "3drei"}, 9u << 2);
  list.Row({"bold", "x"}, 0x1 | 0x100);
  RecordingTarget target;
  PrintOwnerDataList(target, list.source, {});
  EXPECT_EQ(target.Texts("purple").at(0)->color, 0x830E5Du);
  EXPECT_EQ(target.Texts("drei").size(), 1u);
  const auto* bold = target.Texts("bold").at(0);
  EXPECT_TRUE(bold->bold);
  const int z = 12;
  // The character width at 12 points is 12, so the indented text starts at 48.
  EXPECT_EQ(bold->rect.left, 3 * z + z);
  EXPECT_TRUE(target.Texts("x").empty());  // the icon count's character only
}

TEST(OwnerDataPrint, TotalsFollowAnEmptyRowWithADarkerLine) {
  List list({"A", "B"});
  list.source.hasTotals = true;
  list.source.totals = {"Summe", "10,00"};
  list.Row({"a", "4,00"});
  list.Row({"b", "6,00"});
  RecordingTarget target;
  OwnerDataPrintJob job;
  job.lineColor = 0xE6E6E6;
  PrintOwnerDataList(target, list.source, job);
  std::vector<const RecordingTarget::Item*> lines;
  // Keeps only lines, in print order, so the index tells which row a line belongs to. Row b gets
  // none before the empty row.
  for (const auto& item : target.items) {
    if (item.kind == 1) lines.push_back(&item);
  }
  ASSERT_EQ(lines.size(), 2u);  // below row a, below the empty row
  EXPECT_EQ(lines[0]->color, 0xE6E6E6u);
  EXPECT_EQ(lines[0]->lineWidth, 4);
  // The line before the totals is 80 darker in each channel than the set colour: 0xE6 becomes
  // 0x96.
  EXPECT_EQ(lines[1]->color, 0x969696u);
  EXPECT_EQ(target.Texts("Summe").size(), 1u);
  // More than one row height of 72 lies between the two, which proves the empty row.
  EXPECT_GT(target.Texts("Summe")[0]->rect.top, target.Texts("b")[0]->rect.top + 72);
}

TEST(OwnerDataPrint, NoteIsReservedAndPrintedOnEveryPage) {
  List list({"A"});
  for (int i = 0; i < 100; ++i) list.Row({"x"});
  list.source.note = "Hinweis";
  RecordingTarget target;
  const OwnerDataPrintLayout layout = PrintOwnerDataList(target, list.source, {});
  const auto notes = target.Texts("Hinweis");
  ASSERT_EQ(notes.size(), static_cast<size_t>(layout.pageCount));
  EXPECT_EQ(notes[0]->rect.bottom, 2970);
  EXPECT_EQ(notes[0]->rect.top, 2970 - 80);
  EXPECT_EQ(notes[0]->color, 0x1E1E1Eu);
  // The note takes the lowest 80 of the page, so each row has to end above 2890 or the two would
  // overlap.
  for (const auto* row : target.Texts("x")) EXPECT_LT(row->rect.bottom, 2970 - 80);
}

TEST(OwnerDataPrint, LineColoursOfTheSetting) {
  EXPECT_EQ(PrintLineColorForIndex(0), 0xE6E6E6u);
  EXPECT_EQ(PrintLineColorForIndex(1), 0x7F7F7Fu);
  EXPECT_EQ(PrintLineColorForIndex(2), 0x000000u);
  EXPECT_EQ(PrintLineColorForIndex(3), 0xE6B464u);
  // An index outside the known ones falls back to the colour of index 0.
  EXPECT_EQ(PrintLineColorForIndex(7), 0xE6E6E6u);
}

}  // namespace
}  // namespace ui
