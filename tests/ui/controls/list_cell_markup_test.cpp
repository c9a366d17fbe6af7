/*
 * Checks the parsers that split a stored list cell into leading markup tags and the text behind
 * them, and the lengths of percent bars. Each kind of output has its own parser: screen list,
 * check list, print and panel. Tags are looked for at the front in a fixed order, so one that
 * comes too late or is unknown to that parser remains as text. The tables pin down these
 * differences, so a change to one parser should not be carried over to the others unchecked.
 */
#include "ui/controls/core/list_cell_markup.h"

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(ListCellMarkup, DisplayTextStripsTagsInOrder) {
  struct Case {
    const char* stored;
    const char* display;
  };
  // Case does not matter in these tags. A bar cell such as "<proz>50" has no display text, and a
  // tag without its ">" is ordinary text.
  const Case cases[] = {
      {"plain", "plain"},
      {"<b>fett", "fett"},
      {"<B><STRIKE><Tab><icon>3", "3"},
      {"<b><red>rot", "rot"},
      {"<red><green>x", "<green>x"},  // at most one colour tag
      {"<tab><b>x", "<b>x"},          // "<b>" only in front of "<tab>"
      {"<group>Titel", "Titel"},
      {"<subgroup>Teil", "Teil"},
      {"<line>", ""},
      {"<proz>50", ""},
      {"<b><proz>-20", ""},
      {"<gray><group>g", "g"},
      {"", ""},
      {"<b", "<b"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripListCellTags(c.stored), c.display) << c.stored;
}

TEST(ListCellMarkup, RowKindByFirstCell) {
  EXPECT_EQ(GetListRowKind("<GROUP>x"), ListRowKind::kGroup);
  EXPECT_EQ(GetListRowKind("<subgroup>x"), ListRowKind::kSubgroup);
  EXPECT_EQ(GetListRowKind("<line>"), ListRowKind::kLine);
  // Only a tag at the very start decides the row kind, although StripListCellTags also removes
  // "<group>" behind a colour tag.
  EXPECT_EQ(GetListRowKind("<b><group>x"), ListRowKind::kNormal);
  EXPECT_EQ(RowHeadingText("<group>Erlöse"), "Erlöse");
  EXPECT_EQ(RowHeadingText("<Subgroup>Teil"), "Teil");
}

TEST(ListCellMarkup, ScreenCells) {
  struct Case {
    const char* stored;
    bool hasImage;
    bool bold, indent;
    CellColor color;
    bool icon;
    int icons;
    bool percent;
    int value;
    const char* text;
  };
  // Screen text gets a space on both sides. "<icon>" counts only when the list has images, and
  // "<gray>" is not a colour here. A percent cell keeps "<proz>" and the number in its text, and
  // the value is not limited: 150 stays 150.
  const Case cases[] = {
      {"x", false, false, false, CellColor::kDefault, false, 0, false, 0, " x "},
      {"<b><tab><green>x", false, true, true, CellColor::kGreen, false, 0, false, 0, " x "},
      {"<tab><b>x", false, false, true, CellColor::kDefault, false, 0, false, 0, " <b>x "},
      {"<red>x", false, false, false, CellColor::kRed, false, 0, false, 0, " x "},
      {"<blue>x", false, false, false, CellColor::kBlue, false, 0, false, 0, " x "},
      {"<gray>x", false, false, false, CellColor::kDefault, false, 0, false, 0, " <gray>x "},
      {"<icon>3", true, false, false, CellColor::kDefault, true, 3, false, 0, " 3 "},
      {"<icon>3", false, false, false, CellColor::kDefault, false, 0, false, 0, " <icon>3 "},
      {"<proz>150", false, false, false, CellColor::kDefault, false, 0, true, 150, " <proz>150 "},
      {"<b><proz>-7", false, true, false, CellColor::kDefault, false, 0, true, -7, " <proz>-7 "},
  };
  for (const Case& c : cases) {
    const ScreenCell cell = ParseScreenCell(c.stored, c.hasImage);
    EXPECT_EQ(cell.bold, c.bold) << c.stored;
    EXPECT_EQ(cell.indent, c.indent) << c.stored;
    EXPECT_EQ(cell.color, c.color) << c.stored;
    EXPECT_EQ(cell.iconMode, c.icon) << c.stored;
    EXPECT_EQ(cell.iconCount, c.icons) << c.stored;
    EXPECT_EQ(cell.percent, c.percent) << c.stored;
    EXPECT_EQ(cell.percentValue, c.value) << c.stored;
    EXPECT_EQ(cell.text, c.text) << c.stored;
  }
}

TEST(ListCellMarkup, CheckListCells) {
  struct Case {
    const char* stored;
    bool indent, strike, bold;
    CellColor color;
    bool percent;
    const char* text;
  };
  // Bold is looked for before strike, so "<strike><b>x" keeps "<b>" as text. Gray is a colour
  // here, unlike in screen cells. "<proz>0" shows why percent is a flag of its own: a value of 0
  // is still a bar.
  const Case cases[] = {
      {"<tab><strike>x", true, true, false, CellColor::kDefault, false, " x "},
      {"<strike><b>x", false, true, false, CellColor::kDefault, false, " <b>x "},
      {"<b><gray>x", false, false, true, CellColor::kGray, false, " x "},
      {"<green><red>x", false, false, false, CellColor::kGreen, false, " <red>x "},
      {"<group>x", false, false, false, CellColor::kDefault, false, " <group>x "},
      {"<proz>0", false, false, false, CellColor::kDefault, true, " <proz>0 "},
  };
  for (const Case& c : cases) {
    const CheckListCell cell = ParseCheckListCell(c.stored);
    EXPECT_EQ(cell.indent, c.indent) << c.stored;
    EXPECT_EQ(cell.strike, c.strike) << c.stored;
    EXPECT_EQ(cell.bold, c.bold) << c.stored;
    EXPECT_EQ(cell.color, c.color) << c.stored;
    EXPECT_EQ(cell.percent, c.percent) << c.stored;
    EXPECT_EQ(cell.text, c.text) << c.stored;
  }
}

TEST(ListCellMarkup, PrintCells) {
  const PrintCell all = ParsePrintCell("<b><strike><tab><gray>x");
  EXPECT_TRUE(all.bold && all.strike && all.indent);
  EXPECT_EQ(all.color, CellColor::kGray);
  // Printed text is not padded with spaces as screen and check list text is.
  EXPECT_EQ(all.text, "x");
  const PrintCell bar = ParsePrintCell("<red><proz>-30");
  EXPECT_TRUE(bar.percent);
  EXPECT_EQ(bar.percentValue, -30);
  EXPECT_EQ(ParsePrintCell("<strike><b>x").text, "<b>x");
}

TEST(ListCellMarkup, PanelCells) {
  const PanelCell bigBold = ParsePanelCell("<big><b>Summe");
  EXPECT_TRUE(bigBold.big && bigBold.bold);
  EXPECT_EQ(bigBold.text, "Summe");
  const PanelCell heading = ParsePanelCell("<h1>Titel<H1>");
  // The closing "<H1>" is removed from the end too, and a heading does not set the bold flag.
  EXPECT_TRUE(heading.heading);
  EXPECT_FALSE(heading.bold);
  EXPECT_EQ(heading.text, "Titel");
  const PanelCell green = ParsePanelCell("<red><green>12,00");
  // Here two colour tags in a row are both removed and the later one wins, whereas the parsers
  // above take one.
  EXPECT_EQ(green.color, CellColor::kGreen);
  EXPECT_EQ(green.text, "12,00");
  EXPECT_EQ(ParsePanelCell("<green><red>x").color, CellColor::kGreen);  // red must come first
}

TEST(ListCellMarkup, PercentBarLengths) {
  struct Case {
    int value, width, screen, checkList;
  };
  // Lengths use the absolute value and are at least 5. The screen bar is then cut to the width
  // less 2, so 3 percent of 4 pixels goes from 0 to 5 and ends at 2. The check list bar stops at
  // the full width, but its minimum of 5 holds even in a cell 4 wide.
  const Case cases[] = {
      {150, 100, 98, 100}, {0, 100, 5, 5}, {-50, 100, 50, 50}, {50, 100, 50, 50},
      {-250, 80, 78, 80},  {1, 100, 5, 5}, {3, 4, 2, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentBarLength(c.value, c.width), c.screen) << c.value << " in " << c.width;
    EXPECT_EQ(CheckListPercentBarLength(c.value, c.width), c.checkList)
        << c.value << " in " << c.width;
  }
}

}  // namespace
}  // namespace controls
