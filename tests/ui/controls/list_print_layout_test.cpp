/*
 * Checks how a list is laid out on printed pages, using a target that records texts, lines,
 * rectangles and page breaks instead of printing. Each test builds a source with titles and rows,
 * runs PrintListRows and compares the recorded items and the result's font size, column widths,
 * row height and page count. The expected numbers follow from the recorder's fixed character
 * widths, at size 12 60 units for a normal and 72 for a bold character.
 */
#include "ui/controls/core/list_print_layout.h"

#include <gtest/gtest.h>

#include "tests/ui/controls/recording_print_target.h"

namespace controls {
namespace {

using test::PrintItem;
using test::RecordingPrintTarget;

// Margins are in millimetres and the page in tenths, so 10 becomes 100 on a page of 2100 by 2970.
// The line colour is an unusual one so that RuleLines can pick out the row rules by it.
ListPrintOptions Options() {
  ListPrintOptions options;
  options.title = "Test";
  options.marginLeft = options.marginTop = options.marginRight = options.marginBottom = 10;
  options.minFontSize = 8;
  options.lineColor = 0x123456;
  return options;
}

ListPrintSource TwoColumns(std::vector<std::vector<std::string>> rows) {
  ListPrintSource source;
  source.titles = {"Name", "Betrag"};
  source.formats = {kLvcfmtLeft, kLvcfmtRight};
  source.rows = std::move(rows);
  return source;
}

// Returns the heights of the row rules in the order drawn; lines of another colour, such as
// strikes, are left out.
std::vector<int> RuleLines(const RecordingPrintTarget& doc) {
  std::vector<int> ys;
  for (const PrintItem& item : doc.items) {
    if (item.kind == PrintItem::kLine && item.color == 0x123456) ys.push_back(item.rect.top);
  }
  return ys;
}

TEST(ListPrintLayout, EmptyListAddsNothing) {
  RecordingPrintTarget doc;
  // Without rows the function returns false and draws nothing, not even a title or page label.
  EXPECT_FALSE(PrintListRows(doc, TwoColumns({}), Options()));
  EXPECT_TRUE(doc.items.empty());
}

TEST(ListPrintLayout, LaysOutOnePage) {
  RecordingPrintTarget doc;
  ListPrintResult result;
  ASSERT_TRUE(PrintListRows(
      doc, TwoColumns({{"Miete", "500,00"}, {"<line>", ""}, {"<b>Summe", "<red>500,00"}}),
      Options(), &result));
  EXPECT_EQ(doc.pageRect, (PrintRect{0, 0, 2100, 2970}));
  EXPECT_TRUE(doc.clipping);
  EXPECT_EQ(doc.fontName, "Arial");
  EXPECT_EQ(doc.lineWidth, 4);
  EXPECT_EQ(result.fontSize, 12);
  // Widths are measured in bold plus 60 on each side: "Summe" gives 5 * 72 + 120 = 480, and the
  // title "Betrag" 6 * 72 + 120 = 552.
  EXPECT_EQ(result.widths, (std::vector<int>{480, 552}));
  EXPECT_EQ(result.rowHeight, 72);
  EXPECT_EQ(result.pageCount, 1);
  EXPECT_EQ(doc.Count(PrintItem::kBreak), 0);

  const auto label = doc.Texts("Seite 1 von 1");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0].rect, (PrintRect{100, 100, 2000, 154}));
  const auto title = doc.Texts("Test");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_TRUE(title[0].bold);
  EXPECT_EQ(title[0].size, 14);
  const auto header = doc.Texts("Betrag");
  ASSERT_EQ(header.size(), 1u);
  // The second column runs from 100 + 480 = 580 to 1132, and 60 off each side leaves 640 to 1072.
  EXPECT_EQ(header[0].rect, (PrintRect{640, 228, 1072, 300}));
  EXPECT_TRUE(header[0].format & kDtRight);

  // The left-aligned cell reaches d further right, the right-aligned d further left.
  const auto name = doc.Texts("Miete");
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].rect, (PrintRect{160, 372, 580, 444}));
  const auto amounts = doc.Texts("500,00");
  ASSERT_EQ(amounts.size(), 2u);
  EXPECT_EQ(amounts[0].rect, (PrintRect{580, 372, 1072, 444}));
  EXPECT_EQ(amounts[1].color, 0x000078u);
  EXPECT_TRUE(doc.Texts("Summe")[0].bold);
  // The separator adds no height: the next row's rule lies on the separator's.
  EXPECT_EQ(RuleLines(doc), (std::vector<int>{444, 516, 516}));
}

TEST(ListPrintLayout, FontShrinksOnlyWhenNeeded) {
  struct Case {
    int chars, minimum, size;
  };
  // Thirty bold X at size 12 need 30 * 72 + 120 = 2280, more than the 1900 between the margins, so
  // the font shrinks. The minimum ends the shrinking even if 40 characters still do not fit, and a
  // minimum of 14 also beats the usual 12.
  const Case cases[] = {{20, 8, 12}, {30, 8, 9}, {40, 8, 8}, {40, 14, 14}};
  for (const Case& c : cases) {
    RecordingPrintTarget doc;
    ListPrintSource source;
    source.titles = {"T"};
    source.rows = {{std::string(static_cast<size_t>(c.chars), 'X')}};
    ListPrintOptions options = Options();
    options.minFontSize = c.minimum;
    ListPrintResult result;
    PrintListRows(doc, source, options, &result);
    EXPECT_EQ(result.fontSize, c.size) << c.chars << " chars, minimum " << c.minimum;
  }
}

TEST(ListPrintLayout, SqueezesSecondColumnThenScales) {
  struct Case {
    int firstChars;
    const char* second;
    std::vector<int> widths;
  };
  // The columns share 1840. First case: 1560 + 480 is 200 too much, so column 1 drops to 280.
  // Second case: column 0 needs 1920 and column 1 goes down to 60 for a plain "B"; 1980 is still
  // too much, so both are scaled by 1840 / 1980 to 1784 and 55.
  const Case cases[] = {
      {20, "XXXXX", {1560, 280}},  // the overflow comes off column 1
      {25, "XYZ", {1784, 55}},     // column 1 to its plain title, then all scaled
  };
  for (const Case& c : cases) {
    RecordingPrintTarget doc;
    ListPrintSource source;
    source.titles = {"A", "B"};
    source.rows = {{std::string(static_cast<size_t>(c.firstChars), 'X'), c.second}};
    ListPrintOptions options = Options();
    // A minimum equal to the normal size keeps the font from shrinking, so the columns themselves
    // have to give way.
    options.minFontSize = 12;
    ListPrintResult result;
    PrintListRows(doc, source, options, &result);
    EXPECT_EQ(result.widths, c.widths) << c.firstChars;
  }
}

TEST(ListPrintLayout, PercentBarsAndStrikes) {
  RecordingPrintTarget doc;
  ListPrintSource source;
  source.titles = {"Anteil", "Text"};
  source.rows = {{"<proz>0", "<strike>alt"}, {"<proz>-100", "x"}};
  ListPrintResult result;
  PrintListRows(doc, source, Options(), &result);
  // Measured as ten bold X: 10 * 72 + 2 * 60.
  EXPECT_EQ(result.widths[0], 840);
  std::vector<PrintItem> bars;
  for (const PrintItem& item : doc.items) {
    // Bars are recognised by their two fill colours, which sets them apart from other rectangles
    // on the page.
    if (item.kind == PrintItem::kRect && (item.color == 0x64E032 || item.color == 0x5050E0))
      bars.push_back(item);
  }
  ASSERT_EQ(bars.size(), 2u);
  // A value of 0 still draws a bar of the minimum length.
  EXPECT_EQ(bars[0].rect.right - bars[0].rect.left, 5);
  EXPECT_EQ(bars[0].rect.top, 372 + 12);  // a sixth of 72 off the top
  EXPECT_EQ(bars[1].color, 0x5050E0u);
  // The cell is 840 - 120 = 720 wide inside, and a full bar stays 2 short of that. Its length
  // comes from the absolute value, while the sign picks the colour.
  EXPECT_EQ(bars[1].rect.right - bars[1].rect.left, 720 - 2);
  EXPECT_TRUE(doc.Texts("alt").size() == 1);
  bool struck = false;
  for (const PrintItem& item : doc.items) {
    // The strike is as long as the text, 3 characters of 5 * 12 units, and not as wide as the
    // column.
    struck = struck || (item.kind == PrintItem::kLine && item.color == 0 &&
                        item.rect.right - item.rect.left == 3 * 12 * 5);
  }
  EXPECT_TRUE(struck);
}

TEST(ListPrintLayout, PagesGroupsAndPanel) {
  RecordingPrintTarget doc;
  ListPrintSource source = TwoColumns({});
  for (int i = 0; i < 60; ++i) {
    // Rows 0, 10 and so on up to 50 are groups, which makes six.
    source.rows.push_back({i % 10 == 0 ? "<group>Gruppe" : "Zeile", "1,00"});
  }
  source.hasPanel = true;
  source.panelTexts = {"Summe", "60,00"};
  ListPrintOptions options = Options();
  options.headerLine = "Firma";
  ListPrintResult result;
  PrintListRows(doc, source, options, &result);
  EXPECT_EQ(result.pageCount, 2);
  EXPECT_EQ(doc.Count(PrintItem::kBreak), 1);
  EXPECT_EQ(doc.Texts("Seite 1 von 2").size(), 1u);
  EXPECT_EQ(doc.Texts("Seite 2 von 2").size(), 1u);
  const auto titles = doc.Texts("Test");
  // Title and header line are repeated on each page, so two pages give two of each.
  ASSERT_EQ(titles.size(), 2u);
  for (const PrintItem& t : titles) EXPECT_EQ(t.color, 0u);
  EXPECT_EQ(doc.Texts("Firma").size(), 2u);
  EXPECT_EQ(titles[0].rect.top, 100 + 48 + 24);  // below the header line and its rule
  const auto groups = doc.Texts("Gruppe");
  ASSERT_EQ(groups.size(), 6u);
  EXPECT_EQ(groups[0].color, 0xFFFFFFu);
  EXPECT_TRUE(groups[0].bold);
  EXPECT_EQ(doc.Texts("60,00").size(), 1u);  // the panel row comes last
  EXPECT_EQ(doc.items.back().text, "60,00");
}

}  // namespace
}  // namespace controls

namespace controls {
namespace {

TEST(ListPrintLayout, CompactRowsOnlyWhenACompactPageHasRoom) {
  struct Case {
    int bottomMargin, rows, rowHeight, pages;
  };
  // Rows start at 372 and the page ends at 2870, which leaves 2498. 37 rows of 72 need 2664, but
  // at 60 they need 2220 and fit on one page. With a bottom margin of 240 only 570 - 372 = 198
  // remains, two rows of 72, so ten rows take five pages.
  const Case cases[] = {
      {10, 40, 72, 2},   // compact rows would not save a page
      {10, 37, 60, 1},   // compact rows fit all on one page
      {240, 10, 72, 5},  // no room for compact pages: rows keep their height
  };
  for (const Case& c : cases) {
    RecordingPrintTarget doc;
    ListPrintSource source = TwoColumns({});
    for (int i = 0; i < c.rows; ++i) source.rows.push_back({"Zeile", "1"});
    ListPrintOptions options = Options();
    options.marginBottom = c.bottomMargin;
    ListPrintResult result;
    PrintListRows(doc, source, options, &result);
    EXPECT_EQ(result.rowHeight, c.rowHeight) << c.rows << " rows";
    EXPECT_EQ(result.pageCount, c.pages) << c.rows << " rows";
  }
}

}  // namespace
}  // namespace controls

namespace controls {
namespace {

// Every page label names the pages the printout really has, however far
// the estimate that picks the row height is off (rule rows, a totals panel,
// a small page).
TEST(ListPrintLayout, PageLabelsCountThePagesMade) {
  // The cases mix margins, row counts, rule rows and a totals panel. A lineEvery of 0 means no
  // rule rows, and 1 puts one after each row.
  const struct {
    int bottomMargin, rows, lineEvery;
    bool panel;
  } cases[] = {{10, 40, 0, false},  {10, 37, 0, true},   {240, 10, 0, false},
               {10, 120, 2, true},  {200, 30, 3, false}, {10, 75, 1, true}};
  for (const auto& c : cases) {
    RecordingPrintTarget doc;
    ListPrintSource source = TwoColumns({});
    for (int i = 0; i < c.rows; ++i) {
      source.rows.push_back({"Zeile", "1"});
      // The test for 0 has to come first, as it keeps the modulo from dividing by zero.
      if (c.lineEvery > 0 && i % c.lineEvery == 0) source.rows.push_back({"<line>", ""});
    }
    source.hasPanel = c.panel;
    source.panelTexts = {"Summe", "9"};
    ListPrintOptions options = Options();
    options.marginBottom = c.bottomMargin;
    ListPrintResult result;
    PrintListRows(doc, source, options, &result);
    // Breaks stand between pages, so there is one page more than there are breaks. This count is
    // taken from the recorded output and does not rely on the reported pageCount.
    const int made = doc.Count(PrintItem::kBreak) + 1;
    EXPECT_EQ(result.pageCount, made) << c.rows << " rows, margin " << c.bottomMargin;
    for (int page = 1; page <= made; ++page) {
      const std::string label = "Seite " + std::to_string(page) + " von " + std::to_string(made);
      // Exactly one match per label shows that no page number is missing or repeated and that each
      // page names the same total.
      EXPECT_EQ(doc.Texts(label).size(), 1u) << label;
    }
  }
}

}  // namespace
}  // namespace controls
