/*
 * Tests the layout code behind the multi-line list, where a cell holds several lines separated by
 * line feeds and tags such as <b> or <red> set the look. Column widths are first measured in
 * characters and shrunk if they don't fit, then the rows are cut into printed lines and sent to a
 * print target. RecordingPrintTarget keeps each output item, so the tests can ask for positions,
 * fonts and page breaks without a printer. CSV export and the colours on screen start from the
 * same cell texts.
 */
#include "ui/controls/core/multiline_list_layout.h"

#include <gtest/gtest.h>

#include "recording_print_target.h"

namespace ui {
namespace {

using controls::test::PrintItem;
using controls::test::RecordingPrintTarget;

// Has two columns, so a row should hold two cells. The rows are taken by value and moved into the
// source.
MultiLinePrintSource Source(std::vector<std::vector<std::string>> rows) {
  MultiLinePrintSource source;
  source.titles = {"Name", "Betrag"};
  source.formats = {0, 1};
  source.rows = std::move(rows);
  return source;
}

TEST(MultiLineListLayout, CharWidthsFromTitlesAndLongestLines) {
  int widest = -1;
  const auto widths = MultiLineCharWidths(
      Source({{"<b>Kontoauszug\nzweite Zeile", "1,00"}, {"kurz", "<red>123.456,00"}}), &widest);
  // Each width is the longest line without its tags plus 2: "zweite Zeile" has 12 characters and
  // gives 14, "123.456,00" has 10 and gives 12. widest receives the index of the widest column,
  // not its width.
  EXPECT_EQ(widths, (std::vector<int>{14, 12}));
  EXPECT_EQ(widest, 0);
}

TEST(MultiLineListLayout, PrintedLinesPerTextLineWithShortLinesJoined) {
  const auto lines = MultiLinePrintedLines(
      Source({{"Erste\nZweite", "1,00"}, {"Bank\nAG", "<green>2,00\n<red>3,00"}}));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "Erste\t1,00");
  EXPECT_EQ(lines[1].text, "Zweite\t");
  // "Bank" and "AG" are joined without a blank into the first printed line. The row still needs a
  // second line for "3,00", whose first cell is then empty before the tab.
  EXPECT_EQ(lines[2].text, "BankAG\t2,00");
  EXPECT_EQ(lines[3].text, "\t3,00");
  EXPECT_EQ(lines[1].row, 0);
  EXPECT_EQ(lines[3].row, 1);
}

TEST(MultiLineListLayout, ShrinkTakesTheWidestFirstThenOneCharacterEach) {
  std::vector<int> widths = {300, 100, 50};
  ShrinkMultiLineWidths(widths, 0, 100, 10);
  EXPECT_EQ(widths, (std::vector<int>{200, 100, 50}));
  widths = {150, 100, 50};
  // The widest column stops at 100 after giving 50. The remaining 30 come off the others in steps
  // of 10: 100 to 90, 50 to 40, 90 to 80.
  ShrinkMultiLineWidths(widths, 0, 80, 10);  // 50 off the widest, then 30 from the others
  EXPECT_EQ(widths, (std::vector<int>{100, 80, 40}));
  widths = {100, 10, 10};
  // The first column is already at 100 and the others are down to one step of 10, so the call must
  // return although 500 is still asked for.
  ShrinkMultiLineWidths(widths, 0, 500, 10);  // nothing more to give: ends
  EXPECT_EQ(widths, (std::vector<int>{100, 10, 10}));
}

TEST(MultiLineListLayout, TwoLineRowsPrintWithoutGapInsideAndOneBetween) {
  RecordingPrintTarget target;
  MultiLinePrintJob job;
  job.title = "Bank";
  const MultiLinePrintLayout layout = PrintMultiLineList(
      target, Source({{"Erste\nZweite", "1,00"}, {"Dritte\nVierte", "<b>2,00"}}), job);
  EXPECT_EQ(layout.fontSize, 9);
  const int rh = layout.rowHeight;
  // Evaluated from left to right this is 240 / 5 = 48. The gap between rows is 48 / 5 = 9 in
  // integers, so the second row starts 2 * 48 + 9 = 105 below the first.
  EXPECT_EQ(rh, 10 * 4 * 6 / 5);
  const int first = target.Texts("Erste").at(0).rect.top;
  EXPECT_EQ(target.Texts("Zweite").at(0).rect.top, first + rh);
  EXPECT_EQ(target.Texts("Dritte").at(0).rect.top, first + 2 * rh + rh / 5);
  EXPECT_TRUE(target.Texts("2,00").at(0).bold);
  EXPECT_EQ(target.Texts("1,00").at(0).format & 0x3u, 0x2u);
  EXPECT_EQ(target.Texts("Seite 1").size(), 1u);
  EXPECT_EQ(target.Texts("Bank").at(0).size, 10);
  // Only the second row is striped: two lines, two stripes.
  EXPECT_EQ(target.Count(PrintItem::kRect), 2);
  EXPECT_EQ(target.Count(PrintItem::kBreak), 0);
}

TEST(MultiLineListLayout, PagesRepeatTitleAndColumnTitles) {
  std::vector<std::vector<std::string>> rows(80, {"Zeile\nzwei", "1,00"});
  RecordingPrintTarget target;
  MultiLinePrintJob job;
  job.title = "Konten";
  const MultiLinePrintLayout layout = PrintMultiLineList(target, Source(rows), job);
  ASSERT_GT(layout.pages, 1);
  // Breaks stand between pages and none follows the last one, so three pages would have two.
  EXPECT_EQ(target.Count(PrintItem::kBreak), layout.pages - 1);
  EXPECT_EQ(static_cast<int>(target.Texts("Betrag").size()), layout.pages);
  EXPECT_EQ(target.Texts("Seite 2").size(), 1u);
}

TEST(MultiLineListLayout, CsvLinesJoinCellLinesWithABlank) {
  // A field that contains the separator is quoted, and a row with too few cells is filled up with
  // empty ones, hence "z;".
  EXPECT_EQ(MultiLineCsvLines({"A", "B"}, {{"x\ny", "1;2"}, {"z"}}, ";"),
            (std::vector<std::string>{"A;B", "x y;\"1;2\"", "z;"}));
}

// Regression: the tags of a grey row (a bank account not yet synchronised)
// were printed and exported as text ("<gray>Girokonto").
TEST(MultiLineListLayout, TagsOfEveryLineStayOutOfPrintAndCsv) {
  const MultiLinePrintSource source =
      Source({{"<gray>Girokonto\n<gray>HBCI-Konto", "<blue>1\n<b>2"}});
  const auto lines = MultiLinePrintedLines(source);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Girokonto\t1");
  EXPECT_EQ(lines[1].text, "HBCI-Konto\t<b>2") << "bold stays for the print";
  int widest = 0;
  // "HBCI-Konto" has 10 characters and 2 are added. Counting its tag would give 18.
  EXPECT_EQ(MultiLineCharWidths(source, &widest)[0], 12);
  EXPECT_EQ(MultiLineCsvLines({"A", "B"}, source.rows, ";"),
            (std::vector<std::string>{"A;B", "Girokonto HBCI-Konto;1 2"}));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(MultiLineListLines, FontAndColourPerLine) {
  MultiLineColors colors;
  // Tags may stand before or after a line's text and apply to that line alone. The last argument
  // says whether the row is selected.
  const auto lines = MultiLineCellLines("Bank\n<b>Zweite<red>\n<green>x<gray>", colors, false);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FALSE(lines[0].smaller);
  EXPECT_FALSE(lines[0].bold);
  EXPECT_EQ(lines[0].color, colors.text);
  EXPECT_TRUE(lines[1].smaller);
  EXPECT_TRUE(lines[1].bold);
  EXPECT_EQ(lines[1].text, "Zweite");
  EXPECT_EQ(lines[1].color, colors.red);
  EXPECT_EQ(lines[2].text, "x");
  EXPECT_EQ(lines[2].color, colors.gray);  // the later tag wins
  // In a selected row the selection's text colour replaces the colour of the tag.
  EXPECT_EQ(MultiLineCellLines("<red>x", colors, true)[0].color, colors.selectionText);
  // An empty cell yields no lines at all, not one blank line, so callers can't rely on element 0.
  EXPECT_TRUE(MultiLineCellLines("", colors, false).empty());
}

TEST(MultiLineListLines, RowBackgrounds) {
  MultiLineColors colors;
  colors.even = 0x111111;
  colors.odd = 0x222222;
  EXPECT_EQ(MultiLineRowBack(colors, 0, false), 0x111111u);
  EXPECT_EQ(MultiLineRowBack(colors, 1, false), 0x222222u);
  EXPECT_EQ(MultiLineRowBack(colors, 1, true), colors.selectionBack);
}

}  // namespace
}  // namespace ui
