/*
 * Checks the computations behind the report control without creating a widget. Cell strings go
 * through ParseReportCell, which turns leading tags into text, size, colour, span and rule. Whole
 * lines go through ComputeReportLayout, which fills column widths and line heights from fixed
 * metrics, so that results can be stated as exact numbers. The last test lets
 * LayoutReportPrintPages place a long report in a print document and inspects the items it made.
 */
#include "evaluations/report_ctrl_layout.h"

#include <gtest/gtest.h>

#include "printing/core/print_document.h"

namespace evaluations {
namespace {

// In the order the results below show: 3 for an empty or rule line, 12 for a normal line, 20 for a
// big one, and 5 for the width of a character.
ReportMetrics TestMetrics() { return {3, 12, 20, 5}; }

std::vector<int> Widths(const std::vector<std::string>& lines, std::vector<int> align = {},
                        int available = 10000, bool print = false, int stretch = -1) {
  ReportLayoutInput input;
  // The input takes the address, not a copy, so the lines have to live until ComputeReportLayout
  // returns; a temporary list passed by a test does.
  input.lines = &lines;
  input.alignments = std::move(align);
  input.stretchColumn = stretch;
  std::vector<int> widths, heights;
  ComputeReportLayout(input, TestMetrics(), available, print, widths, heights);
  return widths;
}

TEST(ReportCellTest, TagsAreReadAndRemoved) {
  // Cells are parsed at base size 100, so <h1> gives 120 and <small> 80. The rows also fix what
  // wins when tags meet: <h1> over <small>, the later of two colours, and no span for <2> in the
  // last cell, which has nothing to its right. A rule drops the cell's text.
  struct Case {
    const char* cell;
    bool last;
    const char* text;
    int size;
    bool bold;
    COLORREF color;
    bool span;
    int rule;
  } cases[] = {
      {"<h1><b>Titel", false, "Titel", 120, true, 0, false, kRuleNone},
      {"<small>klein", false, "klein", 80, false, 0, false, kRuleNone},
      {"<h1><small>groß", false, "groß", 120, false, 0, false, kRuleNone},
      {"<blue><red>rot", false, "rot", 100, false, 0x0000C0, false, kRuleNone},
      {"<gray>grau", false, "grau", 100, false, 0x464646, false, kRuleNone},
      {"<2>Mitte", false, "Mitte", 100, false, 0, true, kRuleNone},
      {"<2>Ende", true, "Ende", 100, false, 0, false, kRuleNone},
      {"<line>Text", false, "", 100, false, 0, false, kRuleSolid},
      {"<dotted>", false, "", 100, false, 0, false, kRuleDotted},
  };
  for (const Case& c : cases) {
    const ReportCell cell = ParseReportCell(c.cell, 100, c.last);
    EXPECT_EQ(cell.text, c.text) << c.cell;
    EXPECT_EQ(cell.size, c.size) << c.cell;
    EXPECT_EQ(cell.bold, c.bold) << c.cell;
    EXPECT_EQ(cell.hasColor ? cell.color : 0u, c.color) << c.cell;
    EXPECT_EQ(cell.span, c.span) << c.cell;
    EXPECT_EQ(cell.rule, c.rule) << c.cell;
  }
}

TEST(ReportLayoutTest, ColumnWidthsFollowTheLongestCells) {
  // Single-cell lines: one column, the longest line with tags, at least 10.
  EXPECT_EQ(Widths({"kurz"}), std::vector<int>{(10 + 6) * 5});
  // Counted in characters, not bytes: 3 for the tag and 13 for the text, the ö being one.
  EXPECT_EQ(Widths({"<b>zwölf Zeichen"}), std::vector<int>{(16 + 6) * 5});
  EXPECT_EQ(Widths({"kurz"}, {}, 10000, true), std::vector<int>{(10 + 2) * 5});
  // A cell followed by an empty cell does not widen its column.
  EXPECT_EQ(Widths({"langer Text\t\tx", "a\tb\tc"}), (std::vector<int>{35, 35, 35}));
  // Tags do not count in cells of several-cell lines; right-aligned +2.
  EXPECT_EQ(Widths({"<b>abc\t<red>12,00"}, {0, 2}), (std::vector<int>{45, 65}));
}

TEST(ReportLayoutTest, LineHeights) {
  const std::vector<std::string> lines = {"", "Text", "<h1>Titel", "<line>", "a\t<h1>b"};
  ReportLayoutInput input;
  input.lines = &lines;
  std::vector<int> widths, heights;
  const int total = ComputeReportLayout(input, TestMetrics(), 1000, false, widths, heights);
  // A line is as high as its tallest cell, so the last one gets 20 from its second cell; the sum
  // is 3 + 12 + 20 + 3 + 20 = 58.
  EXPECT_EQ(heights, (std::vector<int>{3, 12, 20, 3, 20}));
  EXPECT_EQ(total, 58);
}

// On screen the three columns of 35 make 105 and the stretch column takes what is lacking to 750;
// in print nothing is stretched. In the last case the columns want 45 + 230 = 275 but have 220.
TEST(ReportLayoutTest, NarrowReportWidensTheStretchColumnAndWideOneShrinks) {
  const std::vector<int> wide = Widths({"a\tb\tc"}, {}, 1000, false, 1);
  EXPECT_EQ(wide[1], 35 + (750 - 105));
  const std::vector<int> printed = Widths({"a\tb\tc"}, {}, 1000, true, 1);
  EXPECT_EQ(printed, (std::vector<int>{15, 15, 15}));
  // Too wide by 55: the short column goes down to one character (40), the
  // long one gives the rest (15) above its floor of 41 characters.
  EXPECT_EQ(Widths({"abc\t" + std::string(40, 'x')}, {}, 220, false, 1),
            (std::vector<int>{5, 215}));
}

TEST(ReportPrintTest, PagesBreakAndTitleLinesAreAdded) {
  ReportPrintInput report;
  for (int i = 0; i < 200; ++i) report.lines.push_back("Zeile\t<red>1,00");
  report.backgrounds.assign(report.lines.size(), 1);
  report.alignments = {0, 2};
  printing::CPrintDocument document;
  LayoutReportPrintPages(report, document, false, "Titel\nZweite Zeile", "", 10, 10, 10, 10);
  EXPECT_GT(document.GetPageCount(), 1);
  EXPECT_EQ(document.m_rcPage, (printing::PrintRectT{0, 0, 2100, 2970}));
  int texts = 0;
  bool red = false;
  std::vector<std::string> firstTexts;
  for (const auto& item : document.Items()) {
    if (item->m_nKind != printing::kItemText) continue;
    ++texts;
    if (firstTexts.size() < 3) firstTexts.push_back(item->m_strText);
    red = red || item->m_crColor == 0x0000C0;
    EXPECT_GE(item->m_rect.left, 100) << item->m_strText;
    EXPECT_LE(item->m_rect.right, 2000) << item->m_strText;
  }
  // 200 lines of two cells make 400 texts, and the two title lines appear once, not on each page.
  EXPECT_EQ(texts, 402);
  EXPECT_TRUE(red);
  EXPECT_EQ(firstTexts, (std::vector<std::string>{"Titel", "Zweite Zeile", "Zeile"}));

  printing::CPrintDocument landscape;
  LayoutReportPrintPages(report, landscape, true, "", "Kopfzeile", 10, 10, 10, 10);
  EXPECT_EQ(landscape.m_rcPage, (printing::PrintRectT{0, 0, 2970, 2100}));
  int lines = 0;
  for (const auto& item : landscape.Items()) lines += item->m_nKind == printing::kItemLine;
  EXPECT_EQ(lines, 1) << "the rule under the header line";
}

}  // namespace
}  // namespace evaluations
